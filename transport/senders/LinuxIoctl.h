#pragma once
// Kernel interface of the storage drivers the device access layer talks to:
// request numbers and the exact byte layouts of the buffers handed to them.
// The production senders fill these, the simulated machine answers them; both
// sides must agree to the byte, hence the layout checks at the bottom.

#include <cstddef>
#include <cstdint>

#include <linux/bsg.h>
#include <linux/nvme_ioctl.h>
#include <scsi/sg.h>

namespace LinuxIoctl {

// ---------------------------------------------------------------------------
// Array-controller pass-through driver (twciss, qzva).

constexpr unsigned long kTwcissPassthru = 0xC058420BUL;        // TwcissPassthru
constexpr unsigned long kTwcissBigPassthru = 0xC0604212UL;     // TwcissBigPassthru
constexpr unsigned long kTwcissGetLunInfo = 0x800C4211UL;      // TwcissLunInfo
constexpr unsigned long kTwcissRegisterNewDisk = 0x420EUL;     // no argument
constexpr unsigned long kTwcissGetDriverVersion = 0x80044209UL; // std::uint32_t
constexpr unsigned long kTwcissGetPciInfo = 0x80084201UL;      // TwcissPciInfo

// Data moves of the type byte, bits 7-6.
constexpr std::uint8_t kTwcissXferNone = 0;
constexpr std::uint8_t kTwcissXferWrite = 1;
constexpr std::uint8_t kTwcissXferRead = 2;
constexpr std::uint8_t kTwcissAttrSimple = 0x20;   // attribute 4 in bits 5-3
constexpr std::uint8_t kTwcissTypeMessage = 0x01;

// A transfer of this many bytes or more goes through the large request.
constexpr std::uint32_t kTwcissBigTransferThreshold = 128000;

struct TwcissErrorInfo {
    std::uint8_t scsiStatus;        // 28
    std::uint8_t senseLength;       // 29
    std::uint16_t commandStatus;    // 30
    std::uint32_t residualCount;    // 32
    std::uint8_t moreErrorInfo[8];  // 36
    std::uint8_t sense[32];         // 44
};

struct TwcissPassthru {
    std::uint8_t lunAddress[8];     // 0
    std::uint8_t cdbLength;         // 8
    std::uint8_t type;              // 9
    std::uint16_t timeout;          // 10, seconds
    std::uint8_t cdb[16];           // 12
    TwcissErrorInfo error;          // 28
    std::uint16_t bufferSize;       // 76
    std::uint8_t reserved[2];
    void* buffer;                   // 80
};

struct TwcissBigPassthru {
    std::uint8_t lunAddress[8];
    std::uint8_t cdbLength;
    std::uint8_t type;
    std::uint16_t timeout;
    std::uint8_t cdb[16];
    TwcissErrorInfo error;
    std::uint32_t chunkSize;        // 76, allocation chunk size
    std::uint32_t bufferSize;       // 80
    std::uint8_t reserved[4];
    void* buffer;                   // 88
};

struct TwcissLunInfo {
    std::uint32_t lunId;
    std::uint32_t openCount;
    std::uint32_t partitionCount;
};

struct TwcissPciInfo {
    std::uint8_t bus;
    std::uint8_t devFn;             // device in bits 7-3, function in bits 2-0
    std::uint16_t domain;
    std::uint32_t boardId;
};

// ---------------------------------------------------------------------------
// SCSI generic and block layer.

constexpr unsigned long kSgIo = 0x2285UL;   // sg_io_hdr ('S') or sg_io_v4 ('Q')

// ---------------------------------------------------------------------------
// NVMe admin pass-through: nvme_admin_cmd handed over unchanged.

constexpr unsigned long kNvmeAdminCommand = 0xC0484E41UL;

// ---------------------------------------------------------------------------
// aacraid management interface.

constexpr unsigned long kAacSendFib = 0x42008UL;
constexpr unsigned long kAacSendRawSrb = 0x4204CUL;
constexpr unsigned long kAacMiniportRevCheck = 0x420ECUL;
constexpr unsigned long kAacResetIop = 0x42170UL;

// FIB buffer: 2048 bytes, the first 512 cleared before every request.
constexpr std::size_t kAacFibSize = 2048;
constexpr std::size_t kAacFibClearedBytes = 512;
constexpr std::size_t kAacFibXferStateOffset = 0;     // 32-bit, 1
constexpr std::size_t kAacFibCommandOffset = 4;       // 16-bit
constexpr std::size_t kAacFibStructTypeOffset = 6;    // 8-bit, 4
constexpr std::size_t kAacFibSizeOffset = 8;          // 16-bit, 4
constexpr std::size_t kAacFibSenderSizeOffset = 10;   // 16-bit, 512
constexpr std::uint16_t kAacFibAdapterInfo = 703;
constexpr std::uint16_t kAacFibSupplementalAdapterInfo = 706;
constexpr std::size_t kAacFibSupplementalFlagOffset = 114;  // bit 0
constexpr std::size_t kAacFibScsiAddressOffset = 232;       // three 16-bit values

// Raw SRB: the request part is 68 bytes with one scatter-gather entry and 56
// without data; the driver's reply follows it directly.
struct AacSrb {
    std::uint32_t function;         // 0
    std::uint32_t channel;          // 4
    std::uint32_t id;               // 8
    std::uint32_t lun;              // 12
    std::uint32_t timeout;          // 16
    std::uint32_t flags;            // 20
    std::uint32_t count;            // 24, size of the SRB part
    std::uint32_t retryLimit;       // 28
    std::uint32_t cdbSize;          // 32
    std::uint8_t cdb[16];           // 36
    std::uint32_t sgCount;          // 52
    std::uint32_t addressLow;       // 56
    std::uint32_t addressHigh;      // 60
    std::uint32_t length;           // 64
};

struct AacSrbReply {
    std::uint32_t status;
    std::uint32_t srbStatus;
    std::uint32_t scsiStatus;
    std::uint32_t dataTransferLength;
    std::uint32_t senseDataSize;
    std::uint8_t senseData[32];
};

constexpr std::size_t kAacSrbSizeWithData = 68;
constexpr std::size_t kAacSrbSizeNoData = 56;
constexpr std::size_t kAacRawSrbBufferWithData = 120;
constexpr std::size_t kAacRawSrbBufferNoData = 108;
constexpr std::uint32_t kAacSrbFlagsDataIn = 0x40;
constexpr std::uint32_t kAacSrbFlagsDataOut = 0x80;
constexpr std::uint32_t kAacSrbFlagsDataInOut = 0xC0;

constexpr std::size_t kAacRevCheckSize = 12;

// CSMI buffers carried inside a raw SRB start with this 28-byte header; the
// CSMI structure follows at offset 28 (8 bytes later than on a CSMI node).
struct AacCsmiHeader {
    std::uint32_t headerLength;     // 0, 28
    std::uint8_t signature[8];      // 4, left zero
    std::uint32_t timeout;          // 12, 60
    std::uint32_t controlCode;      // 16
    std::uint32_t returnCode;       // 20
    std::uint32_t length;           // 24, buffer size - 28
};
constexpr std::uint8_t kAacCsmiCdbOpcode = 0x27;
constexpr std::uint8_t kAacCsmiCdbMarker = 0x68;
constexpr std::uint32_t kAacCsmiSmpControlCode = 23;
constexpr std::uint32_t kAacCsmiSspControlCode = 24;
constexpr std::size_t kAacCsmiSspOverhead = 372;  // + data length
constexpr std::size_t kAacCsmiSmpBufferSize = 2092;

// ---------------------------------------------------------------------------
// CSMI (SAS) interface of host bus adapter drivers.

constexpr unsigned long kCsmiGetDriverInfo = 0xCC770001UL;
constexpr unsigned long kCsmiGetControllerConfig = 0xCC770002UL;
constexpr unsigned long kCsmiGetControllerStatus = 0xCC770003UL;
constexpr unsigned long kCsmiGetPhyInfo = 0xCC770014UL;
constexpr unsigned long kCsmiSmpPassthru = 0xCC770017UL;
constexpr unsigned long kCsmiSspPassthru = 0xCC770018UL;
constexpr unsigned long kCsmiPauseActivity = 0xCC770031UL;
constexpr unsigned long kCsmiResumeActivity = 0xCC770032UL;

constexpr std::uint32_t kCsmiTimeoutSeconds = 60;

struct CsmiHeader {
    std::uint32_t controllerNumber; // 0
    std::uint32_t length;           // 4, whole buffer
    std::uint32_t returnCode;       // 8
    std::uint32_t timeout;          // 12
    std::uint16_t direction;        // 16
    std::uint16_t reserved;
};

struct CsmiDriverInfoBuffer {
    CsmiHeader header;
    char name[81];
    char description[81];
    std::uint16_t majorRevision;
    std::uint16_t minorRevision;
    std::uint16_t buildRevision;
    std::uint16_t releaseRevision;
    std::uint16_t csmiMajorRevision;
    std::uint16_t csmiMinorRevision;
};

struct CsmiControllerConfigBuffer {
    CsmiHeader header;
    std::uint32_t baseIoAddress;
    std::uint32_t baseMemoryLow;
    std::uint32_t baseMemoryHigh;
    std::uint32_t boardId;
    std::uint16_t slotNumber;
    std::uint8_t controllerClass;
    std::uint8_t ioBusType;
    std::uint8_t busAddress[32];    // bus, device, function, reserved
    char serialNumber[81];
    std::uint8_t reserved0;
    std::uint16_t majorRevision;
    std::uint16_t minorRevision;
    std::uint16_t buildRevision;
    std::uint16_t releaseRevision;
    std::uint16_t biosMajorRevision;
    std::uint16_t biosMinorRevision;
    std::uint16_t biosBuildRevision;
    std::uint16_t biosReleaseRevision;
    std::uint32_t controllerFlags;
    std::uint16_t romMajorRevision;
    std::uint16_t romMinorRevision;
    std::uint16_t romBuildRevision;
    std::uint16_t romReleaseRevision;
    std::uint16_t romBiosMajorRevision;
    std::uint16_t romBiosMinorRevision;
    std::uint16_t romBiosBuildRevision;
    std::uint16_t romBiosReleaseRevision;
    std::uint8_t reserved[7];
};

struct CsmiControllerStatusBuffer {
    CsmiHeader header;
    std::uint32_t status;           // 1 OK, 2 failed, 3 offline, 4 power off
    std::uint32_t offlineReason;
    std::uint8_t reserved[28];
};

struct CsmiSasIdentify {
    std::uint8_t deviceType;        // 0x10 end device, 0x20 edge, 0x30 fanout expander
    std::uint8_t restricted;
    std::uint8_t initiatorPortProtocol;
    std::uint8_t targetPortProtocol; // 0x01 SATA, 0x02 SMP, 0x04 STP, 0x08 SSP
    std::uint8_t restricted2[8];
    std::uint8_t sasAddress[8];
    std::uint8_t phyIdentifier;
    std::uint8_t signalClass;
    std::uint8_t reserved[6];
};

struct CsmiPhyEntity {
    CsmiSasIdentify identify;       // 0
    std::uint8_t portIdentifier;    // 28
    std::uint8_t negotiatedLinkRate;
    std::uint8_t minimumLinkRate;
    std::uint8_t maximumLinkRate;
    std::uint8_t phyChangeCount;
    std::uint8_t autoDiscover;
    std::uint8_t phyFeatures;
    std::uint8_t reserved;
    CsmiSasIdentify attached;       // 36
};

constexpr std::size_t kCsmiMaxPhys = 32;

struct CsmiPhyInfoBuffer {
    CsmiHeader header;
    std::uint8_t numberOfPhys;      // 20
    std::uint8_t reserved[3];
    CsmiPhyEntity phy[kCsmiMaxPhys]; // 24
};

constexpr std::size_t kSmpMaxAdditionalBytes = 1016;

struct CsmiSmpPassthruBuffer {
    CsmiHeader header;
    std::uint8_t phyIdentifier;     // 20
    std::uint8_t portIdentifier;    // 21
    std::uint8_t connectionRate;    // 22
    std::uint8_t reserved;
    std::uint8_t destinationSasAddress[8]; // 24
    std::uint32_t requestLength;    // 32
    std::uint8_t requestFrameType;  // 36
    std::uint8_t requestFunction;   // 37
    std::uint8_t requestReserved[2];
    std::uint8_t requestBytes[kSmpMaxAdditionalBytes]; // 40
    std::uint8_t connectionStatus;  // 1056
    std::uint8_t reserved2[3];
    std::uint32_t responseBytes;    // 1060
    std::uint8_t responseFrameType; // 1064: the response frame starts here
    std::uint8_t responseFunction;
    std::uint8_t responseFunctionResult;
    std::uint8_t responseReserved;
    std::uint8_t responseData[kSmpMaxAdditionalBytes];
};

// SSP pass-through: this fixed part, then the data.
struct CsmiSspPassthruBuffer {
    CsmiHeader header;
    std::uint8_t phyIdentifier;     // 20
    std::uint8_t portIdentifier;    // 21
    std::uint8_t connectionRate;    // 22
    std::uint8_t reserved;
    std::uint8_t destinationSasAddress[8]; // 24
    std::uint8_t lun[8];            // 32
    std::uint8_t cdbLength;         // 40
    std::uint8_t additionalCdbLength;
    std::uint8_t reserved2[2];
    std::uint8_t cdb[16];           // 44
    std::uint32_t flags;            // 60: 1 read, 2 write, 4 unspecified
    std::uint8_t additionalCdb[24];
    std::uint32_t dataLength;       // 88
    std::uint8_t connectionStatus;  // 92
    std::uint8_t sspStatus;         // 93
    std::uint8_t reserved3[2];
    std::uint8_t dataPresent;       // 96: 2 when response (sense) data follows
    std::uint8_t status;            // 97, SCSI status
    std::uint8_t responseLength[2]; // 98, big-endian
    std::uint8_t response[256];     // 100
    std::uint32_t dataBytes;        // 356
};
constexpr std::size_t kCsmiSspDataOffset = 360;

constexpr std::uint32_t kCsmiSspFlagRead = 1;
constexpr std::uint32_t kCsmiSspFlagWrite = 2;
constexpr std::uint32_t kCsmiSspFlagUnspecified = 4;

// Pause and resume of an enclosure processor's activity: 92 bytes are sent.
constexpr std::size_t kCsmiActivityBufferSize = 112;
constexpr std::size_t kCsmiActivitySentSize = 92;
constexpr std::size_t kCsmiActivitySasAddressOffset = 20;

// ---------------------------------------------------------------------------
// Layout checks.

static_assert(sizeof(TwcissErrorInfo) == 48);
static_assert(offsetof(TwcissPassthru, cdbLength) == 8);
static_assert(offsetof(TwcissPassthru, type) == 9);
static_assert(offsetof(TwcissPassthru, timeout) == 10);
static_assert(offsetof(TwcissPassthru, cdb) == 12);
static_assert(offsetof(TwcissPassthru, error) == 28);
static_assert(offsetof(TwcissPassthru, error.commandStatus) == 30);
static_assert(offsetof(TwcissPassthru, error.sense) == 44);
static_assert(offsetof(TwcissPassthru, bufferSize) == 76);
static_assert(offsetof(TwcissPassthru, buffer) == 80);
static_assert(sizeof(TwcissPassthru) == 88);
static_assert(offsetof(TwcissBigPassthru, chunkSize) == 76);
static_assert(offsetof(TwcissBigPassthru, bufferSize) == 80);
static_assert(offsetof(TwcissBigPassthru, buffer) == 88);
static_assert(sizeof(TwcissBigPassthru) == 96);
static_assert(sizeof(TwcissLunInfo) == 12);
static_assert(sizeof(TwcissPciInfo) == 8);
static_assert(((kTwcissPassthru >> 16) & 0x3FFF) == sizeof(TwcissPassthru));
static_assert(((kTwcissBigPassthru >> 16) & 0x3FFF) == sizeof(TwcissBigPassthru));
static_assert(((kTwcissGetLunInfo >> 16) & 0x3FFF) == sizeof(TwcissLunInfo));
static_assert(((kTwcissGetPciInfo >> 16) & 0x3FFF) == sizeof(TwcissPciInfo));

static_assert(sizeof(sg_io_hdr) == 88);
static_assert(sizeof(sg_io_v4) == 160);
static_assert(sizeof(nvme_admin_cmd) == 72);
static_assert(SG_IO == kSgIo);

static_assert(sizeof(AacSrb) == kAacSrbSizeWithData);
static_assert(offsetof(AacSrb, cdb) == 36);
static_assert(offsetof(AacSrb, sgCount) == kAacSrbSizeNoData - 4);
static_assert(sizeof(AacSrbReply) == 52);
static_assert(kAacSrbSizeWithData + sizeof(AacSrbReply) == kAacRawSrbBufferWithData);
static_assert(kAacSrbSizeNoData + sizeof(AacSrbReply) == kAacRawSrbBufferNoData);
static_assert(sizeof(AacCsmiHeader) == 28);

static_assert(sizeof(CsmiHeader) == 20);
static_assert(sizeof(CsmiDriverInfoBuffer) == 196);
static_assert(offsetof(CsmiDriverInfoBuffer, majorRevision) == 20 + 162);
static_assert(sizeof(CsmiControllerConfigBuffer) == 200);
static_assert(offsetof(CsmiControllerConfigBuffer, slotNumber) == 20 + 16);
static_assert(offsetof(CsmiControllerConfigBuffer, serialNumber) == 20 + 52);
static_assert(offsetof(CsmiControllerConfigBuffer, majorRevision) == 20 + 134);
static_assert(offsetof(CsmiControllerConfigBuffer, controllerFlags) == 20 + 152);
static_assert(sizeof(CsmiControllerStatusBuffer) == 56);
static_assert(sizeof(CsmiSasIdentify) == 28);
static_assert(sizeof(CsmiPhyEntity) == 64);
static_assert(offsetof(CsmiPhyEntity, attached.deviceType) == 36);
static_assert(offsetof(CsmiPhyEntity, attached.targetPortProtocol) == 39);
static_assert(offsetof(CsmiPhyEntity, attached.sasAddress) == 48);
static_assert(offsetof(CsmiPhyInfoBuffer, phy) == 24);
static_assert(sizeof(CsmiPhyInfoBuffer) == 2072);
static_assert(offsetof(CsmiSmpPassthruBuffer, requestLength) == 32);
static_assert(offsetof(CsmiSmpPassthruBuffer, requestFrameType) == 36);
static_assert(offsetof(CsmiSmpPassthruBuffer, responseBytes) == 1060);
static_assert(offsetof(CsmiSmpPassthruBuffer, responseFrameType) == 1064);
static_assert(sizeof(CsmiSmpPassthruBuffer) == 2084);
static_assert(offsetof(CsmiSspPassthruBuffer, cdb) == 44);
static_assert(offsetof(CsmiSspPassthruBuffer, flags) == 60);
static_assert(offsetof(CsmiSspPassthruBuffer, dataLength) == 88);
static_assert(offsetof(CsmiSspPassthruBuffer, sspStatus) == 93);
static_assert(offsetof(CsmiSspPassthruBuffer, dataPresent) == 96);
static_assert(offsetof(CsmiSspPassthruBuffer, response) == 100);
static_assert(offsetof(CsmiSspPassthruBuffer, dataBytes) == 356);
static_assert(sizeof(CsmiSspPassthruBuffer) == kCsmiSspDataOffset);

} // namespace LinuxIoctl
