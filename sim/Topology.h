#pragma once
// The description of a simulated machine: its controllers with their drives,
// enclosures, arrays and logical drives, and the faults to inject. It is read
// from a small line-oriented text (see sim/machines/demo.topology for the
// format, documented in its header).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct DriveSpec {
    std::string port;            // "1I", "2E", ...
    unsigned box = 1;
    unsigned bay = 1;
    std::string model = "SIMDISK";
    std::string vendor = "ATA";
    std::string serial;
    std::string firmware = "0001";
    std::uint64_t blocks = 0;    // in units of blockSize
    unsigned blockSize = 512;
    unsigned blocksPerPhysicalShift = 0;   // a physical block holds 2^this logical blocks
    std::string interface = "sas";   // sas, sata, nvme
    unsigned rpm = 0;                // 0: solid state
    std::string status = "ok";      // ok, failed, offline
    // Sanitize methods the drive supports ("crypto", "block", "overwrite"),
    // "unrestricted" when a failed sanitize may be left, "vendor-data" when
    // the drive reports them in its own log or page 0xD0.
    std::vector<std::string> sanitize;
    // Sanitize state at power-on: "" (none), "running:PROGRESS" (0-65535),
    // "completed", "failed" or "failed-restricted".
    std::string sanitizeState;
    bool stamped = true;             // carries the maker's stamp: MNP counters kept
    // The controller's error-log ring for the drive: entries held (at most
    // 64) and errors logged in all (may exceed the entries, or not match them).
    unsigned errorLogEntries = 0;
    std::uint32_t errorsLogged = 0;
    std::string ris = "valid";       // valid, none, bad-signature, bad-crc
    std::uint64_t risStart = 32;     // where the reserved information sector lies, 512-byte blocks
    std::uint32_t risBlocks = 64;
    unsigned risSignatureAt = 16;    // offset of the signature in the sector: 16, or 8 (the drive-side image)
    // The workload figures the drive answers: "no", "yes" (LOG SENSE page
    // 0x36, ATA logs 0xB6 and 4) or "statistics" (ATA log 4 only).
    std::string wll = "no";
    int erasePercent = -1;           // >= 0: a sanitize erase is running, this far
    unsigned index = 0;              // controller's physical drive number
    // Mounted pieces of the drive's block device (HBA or mixed mode):
    // partition number (0: the whole device) and mount point.
    std::vector<std::pair<unsigned, std::string>> mounts;
    // Wear and health that the drive's own logs report (drives of a host bus
    // adapter): power-on hours, the used share of its endurance in
    // hundredths of a percent, power cycles, temperature in degrees Celsius,
    // the NVMe critical-warning byte, an informational exception for the
    // endurance limit and a full wear log.
    std::uint32_t powerOnHours = 0;
    std::uint32_t usedHundredths = 0;
    std::uint32_t powerCycles = 0;
    unsigned temperature = 30;
    std::uint8_t criticalWarning = 0;
    bool wearTrip = false;
    // A controller's solid state drive whose wear the controller reports
    // (its trip flag in wearTrip).
    bool controllerWear = false;
    bool logFull = false;
    std::uint64_t wwn = 0;   // 0: made from the serial number
    bool hasWwn = true;      // false: the drive reports a world wide name of zeros

    std::string location() const;   // "1I:1:3"
    bool solidState() const { return rpm == 0; }
    bool sanitizes(const std::string& word) const;
};

struct EnclosureSpec {
    std::string port;
    unsigned box = 1;
    unsigned bays = 8;
    std::string vendor = "SIMENC";
    std::string model = "SIM BACKPLANE";
    std::string serial;
    std::string firmware = "0100";
    unsigned index = 0;   // device number in the physical LUN report
    int bus = -1;         // bus index the controller reports it under; -1: its place in the list
    std::string path2;    // port of a second (redundant) path; empty: one path
    bool path2Failed = false;
    std::string fan = "ok";            // ok, degraded, failed, none (not sensed)
    std::string power = "redundant";   // redundant, degraded, single
    std::string temperature = "ok";    // ok, warning, critical, none
    bool pic = false;                  // a backplane microcontroller among its processors
    int busMapOffset = -1;             // >= 0: the extended bay map offset reported instead of the true one
    std::string sepProduct;            // the processor's product id; empty: the model
    unsigned asicRevision = 1;         // the expander ASIC revision the processor reports
};

// A tape, optical or 4K-native direct-access device the controller lists
// as a tape device.
struct TapeSpec {
    std::string port;
    unsigned box = 1;
    unsigned bay = 1;
    std::string vendor = "SIMTAPE";
    std::string model = "SIM LTO";
    std::string serial;
    std::string firmware = "0001";
    std::string type = "tape";   // tape, optical, disk4k
    bool recovery = false;       // offers the one-button disaster-recovery boot mode
    unsigned index = 0;          // controller's physical device number
};

// A SAS expander, in an enclosure's box or (box=0) the controller's own.
struct ExpanderSpec {
    std::string port;
    unsigned box = 0;
    unsigned phys = 24;
    std::string vendor = "SIMEXP";
    std::string model = "SIM EXPANDER";
    std::string serial;
    std::string firmware = "0100";
    unsigned index = 0;   // device number in the physical LUN report
};

struct ArraySpec {
    std::string name;                  // "A", "B", ...
    std::vector<std::string> drives;   // drive locations
    std::vector<std::string> spares;
    std::vector<std::string> activeSpares;   // spares standing in for failed drives
    std::vector<std::string> transient;      // drives a transformation is taking out
};

struct LogicalDriveSpec {
    unsigned number = 0;      // controller's logical drive number (0-based)
    std::string array;
    unsigned raid = 0;        // 0, 1, 5, 6, 10, 50, 60
    unsigned stripKiB = 256;
    std::uint64_t blocks = 0; // 512-byte blocks; 0: all the array can give
    std::string label;
    std::string blockDevice;  // "sda"; empty: assigned in order
    std::string boot;         // boot records it starts with: "" (none), "mbr" or "gpt"
    // Work under way, as the status sense reports it: "" or ok (none),
    // rpi-queued, rpi-in-progress (parity initialisation), rebuilding, ready-for-rebuild, expanding, queued-expansion, erasing, parity-init.
    std::string state;
    std::uint64_t left = 0;             // blocks left of that work
    std::vector<std::string> rebuild;   // replacement drives; the first is being rebuilt
    std::optional<unsigned> cacheFor;   // this drive is the SSD cache of that logical drive
    std::optional<unsigned> mirrorOf;   // this drive is the split-off backup of that one
    // Mounted pieces of its block device: partition number (0: the whole
    // device) and mount point.
    std::vector<std::pair<unsigned, std::string>> mounts;
};

// The array controller of an external enclosure that the controller reaches,
// and the volumes it presents.
struct ExternalSpec {
    unsigned box = 1;            // remote enclosure box
    unsigned number = 200;       // device number, above the drives'
    std::string vendor = "VELAR";
    std::string model = "SIM EXTERNAL";
    std::string firmware = "0100";
    std::string port = "1E";
    std::string serial;
    unsigned volumes = 0;        // remote volumes, numbered from 0
};

struct FaultSpec {
    std::optional<std::uint8_t> bmicOpcode;  // matches a BMIC command
    std::optional<std::uint8_t> scsiOpcode;  // matches CDB byte 0
    std::optional<std::uint32_t> bmicBlock;  // with bmicOpcode: matches the block field (sub-command, code word)
    std::string target;                     // "", "controller", "ld:N", "drive:LOC"
    bool once = false;                       // conditions the senders retry are always once
    // What the command gets instead of its answer.
    int error = 0;                           // errno of the ioctl itself when not 0
    std::uint8_t scsiStatus = 2;             // CHECK CONDITION by default
    std::uint8_t senseKey = 4;               // hardware error
    std::uint8_t asc = 0x44;
    std::uint8_t ascq = 0;
    std::uint16_t commandStatus = 0;
    // The command is answered as usual and its data delivered, then ends with
    // the status above (a controller answering from the values it keeps).
    bool carriesData = false;
    std::optional<std::uint8_t> nvmeOpcode;   // matches an NVMe admin command instead; answered with status 2
};

// A host bus adapter that is not an array controller: a SAS adapter whose
// drives the host sees as SCSI disks, or an NVMe controller with one drive.
struct HbaSpec {
    unsigned slot = 0;
    std::string pciAddress;
    std::uint16_t vendorId = 0x1C5E;
    std::uint16_t deviceId = 0x0B20;
    std::uint16_t subsystemVendorId = 0x1C5E;
    std::uint16_t subsystemDeviceId = 0x0201;
    std::string driver = "mpt2sas";   // mpt2sas (SAS) or nvme
    std::string model = "SIM SAS HBA";
    std::vector<DriveSpec> drives;

    bool nvme() const { return driver == "nvme"; }
};

struct ControllerSpec {
    unsigned slot = 0;
    std::string pciAddress = "0000:0b:00.0";
    std::uint16_t vendorId = 0x1C5E;
    std::uint16_t deviceId = 0x0A10;
    std::uint16_t subsystemVendorId = 0x1C5E;
    std::uint16_t subsystemDeviceId = 0x103C;
    std::string driver = "qzva";
    std::string driverVersion = "3.4.20";
    std::string serial;
    std::string firmware = "1.04";
    unsigned firmwareBuild = 0;  // 0: the controller reports no build number
    std::string model = "SIM RAID";
    unsigned maxLogical = 64;
    unsigned maxPhysical = 256;
    std::string mode = "raid";   // raid, hba, mixed
    unsigned cacheMiB = 0;       // 0: no cache module
    bool encryption = false;     // answers the encryption senses
    std::string encryptionKeys;  // "": not set up; "local" or "remote": enabled with those keys
    std::string battery = "ok";  // ok, charging, failed, none: the cache module's battery pack
    bool ssdCache = false;       // answers the SSD-cache senses
    bool clearConfig = true;     // clears its whole configuration in one command
    int modeCode = -1;           // current-mode code identify reports; -1: the mode's own
    bool qmr = false;            // reports the unsupported QMR mode
    unsigned nvramChecksum = 0;  // NVRAM checksum state identify reports: 0 good, 1 no board id,
                                 // 2 restored from the backup image, 3 failed
    unsigned configModule = 4;   // major version of the module that wrote the records
    bool rapidParityInit = true;  // offers rapid parity initialisation
    std::vector<std::string> internalPorts;
    std::vector<std::string> externalPorts;
    std::vector<DriveSpec> drives;
    std::vector<EnclosureSpec> enclosures;
    std::vector<ExpanderSpec> expanders;
    std::vector<std::string> cables;   // ports with a managed cable of the maker's
    // Temperature sensors as LOCATION:CURRENT:HIGHEST[:REPORTED] texts (empty:
    // the board's own), and the count the table claims (-1: their number).
    std::vector<std::string> sensors;
    long long sensorCount = -1;
    // Diagnostics: the debug log's length in bytes; the structure version of
    // the performance sample (100, 105 or 110); a phy whose link-error
    // request fails (-1: none).
    std::uint32_t debugLog = 0;
    unsigned pmsVersion = 110;
    int badPhy = -1;
    std::vector<TapeSpec> tapes;
    std::vector<ArraySpec> arrays;
    std::vector<LogicalDriveSpec> logicalDrives;
    std::vector<ExternalSpec> externals;

    std::uint32_t boardId() const { return std::uint32_t(subsystemVendorId) << 16 | subsystemDeviceId; }
    const DriveSpec* findDrive(const std::string& location) const;
    const ArraySpec* findArray(const std::string& name) const;
    // The bus index under which the controller reports an enclosure.
    unsigned busOf(const EnclosureSpec& e) const;
};

// A USB storage device: its /dev/disk/by-id links are "usb-" + name + "-0:0"
// for the disk and that followed by "-partN" for each partition.
struct UsbDiskSpec {
    std::string name;
    unsigned partitions = 1;
    std::string mountPoint;   // where its first partition (or the disk) is mounted; empty: nowhere
};

// A line of the mount table as written.
struct MountSpec {
    std::string device;
    std::string path;
    std::string type = "vfat";
};

struct Topology {
    std::string name;
    bool floppy = false;                 // /dev/fd0
    std::vector<UsbDiskSpec> usbDisks;
    std::vector<MountSpec> mounts;
    bool runsAsRoot = true;   // the programs' effective user is the super-user
    std::vector<ControllerSpec> controllers;
    std::vector<HbaSpec> hbas;
    std::vector<FaultSpec> faults;
};

// Parses a topology text. On a fault, returns nullopt and describes it
// (with its line number) in *error.
std::optional<Topology> parseTopology(const std::string& text, std::string* error = nullptr);

// Sizes accept a plain number of blocks or a number with one of the units
// KB, MB, GB, TB (powers of 1000) or KiB, MiB, GiB, TiB; the result is bytes
// when a unit is given, nullopt for anything else.
std::optional<std::uint64_t> parseByteSize(const std::string& text);

// Blocks that a RAID level gives over the given member drives (each holding
// memberBlocks usable blocks); 0 when the level cannot be built on them.
std::uint64_t raidCapacityBlocks(unsigned raid, std::size_t members, std::uint64_t memberBlocks);
// Blocks a logical drive of that level and size takes on each member drive,
// as the controller's configuration record lays it out.
std::uint64_t perDriveBlocks(unsigned raid, std::size_t members, std::uint64_t blocks);

} // namespace sim
