#pragma once
// The operating-system node of a device descriptor, opened for one command and
// closed after it, and the array-controller (CISS) and CSMI pass-through
// requests carried through such a node. Every open and ioctl goes through the
// platform seam.

#include "transport/scan/DeviceDescriptor.h"
#include "transport/senders/LinuxIoctl.h"

#include <cstdint>
#include <string>

struct DeviceNode {
    std::uint32_t lastError = 0;     // errno of a failed open
    int fd = -1;                     // platform device handle
    bool bsg = false;                // a bsg node: SG_IO version 4, sysfs rescan
    std::string controllerPath;      // descriptor field 3
    int csmiControllerNumber = -1;   // from ":CSMIDEVID:" in the node text

    DeviceNode() = default;
    DeviceNode(const DeviceNode&) = delete;
    DeviceNode& operator=(const DeviceNode&) = delete;
    ~DeviceNode() { Close(); }

    // Field 4 is the node, field 3 the controller path. Non-blocking opens
    // read-only with O_NONBLOCK, otherwise read-write.
    bool Open(const DescriptorFields& fields, bool nonBlocking);
    // A bare node text: read-only when asked, read-write otherwise.
    bool Open(const std::string& nodeText, bool readOnly);
    void Close();
    bool IsOpen() const { return fd >= 0; }

private:
    bool openPath(std::string path, int flags);
};

// True when the request succeeded; otherwise the errno goes to the error word.
bool NodeIoctl(int fd, unsigned long request, void* argument, std::uint32_t& error);

// An SG_IO version 4 request for a bsg node: data goes in for directions 0
// and 4, out for 2 and 4; everything else is zero.
void FillSgV4Header(sg_io_v4& header, const std::uint8_t* cdb, std::uint32_t cdbLength, std::uint32_t direction,
                    std::uint8_t* data, std::uint32_t dataLength, std::uint8_t* sense, std::uint32_t senseLength,
                    std::uint32_t timeoutMs);

// CISS pass-through to an 8-byte LUN address. Data of 128000 bytes or more
// goes through the large request; the timeout is clamped to what the driver
// accepts. A CDB longer than 16 bytes is refused without sending.
bool SendCISSPassthrough(std::uint32_t& lowLevelError, DeviceNode& node, const std::uint8_t lun[8],
                         std::uint32_t direction, const std::uint8_t* cdb, std::uint32_t cdbLength,
                         std::uint32_t timeoutSeconds, std::uint8_t* data, std::uint32_t dataLength,
                         std::uint8_t* sense, std::uint32_t senseLength, std::uint8_t& scsiStatus,
                         std::uint16_t& commandStatus);

// CISS message (directions 1 and 3).
bool SendCISSMessage(std::uint32_t& lowLevelError, DeviceNode& node, const std::uint8_t lun[8],
                     std::uint32_t direction, const std::uint8_t* cdb, std::uint32_t cdbLength,
                     std::uint32_t timeoutSeconds, std::uint16_t& commandStatus);

// One CSMI request: fills the header's controller number, length and timeout.
bool SendCSMIRequest(std::uint32_t& lowLevelError, DeviceNode& node, unsigned long code, void* buffer,
                     std::uint32_t bufferSize, std::uint32_t& returnCode);

struct CSMIAddress {
    std::uint8_t port = 0;
    std::uint8_t sasAddress[8] = {};
};

// SCSI command through CSMI SSP pass-through; true when sent and the CSMI
// return code is 0. The data length becomes the number of bytes returned,
// never more than the caller's buffer holds.
bool SendCSMISSPPassthrough(std::uint32_t& lowLevelError, DeviceNode& node, std::uint32_t direction,
                            const CSMIAddress& address, const std::uint8_t* cdb, std::uint32_t cdbLength,
                            std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* sense,
                            std::uint32_t senseLength, std::uint8_t& scsiStatus);

bool SendCSMIActivityControl(std::uint32_t& lowLevelError, DeviceNode& node, const CSMIAddress& address, bool pause);

// Adapter information requests, without trace lines.
bool GetCSMIDriverInfo(LinuxIoctl::CsmiDriverInfoBuffer& buffer, DeviceNode& node);
bool GetCSMIControllerConfig(LinuxIoctl::CsmiControllerConfigBuffer& buffer, DeviceNode& node);
bool GetCSMIControllerStatus(LinuxIoctl::CsmiControllerStatusBuffer& buffer, DeviceNode& node);
