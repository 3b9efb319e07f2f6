#include "commands/ATACommand.h"
#include "core/DeviceOperation.h"
#include "core/GlobalCapabilityMask.h"
#include "core/ModRoot.h"
#include "core/Registry.h"
#include "discovery/Sanitize.h"
#include "registry/OperationSets.h"
#include "schema/Schema.h"
#include "sim/MachineState.h"
#include "transport/identification/AllowedControllers.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace {

using Names = Interface::KeelMod::OperationReturn;

// Drives 0-4 by their sanitize abilities; the controller reports 256 devices,
// so its erase states carry the per-drive words.
const char* const kMachine = R"(machine name=sanitize
controller slot=1 pci=0000:0b:00.0 serial=SANSIM max-physical=256
drive port=1I box=1 bay=1 size=600GB interface=sas rpm=15000 sanitize=crypto,block,overwrite,unrestricted
drive port=1I box=1 bay=2 size=600GB interface=sas rpm=0 sanitize=crypto,overwrite,vendor-data,unrestricted
drive port=1I box=1 bay=3 size=1TB interface=sata rpm=7200 sanitize=crypto,block,overwrite
drive port=1I box=1 bay=4 size=480GB interface=sata rpm=0 sanitize=crypto,overwrite,vendor-data
drive port=1I box=1 bay=5 size=1TB interface=sata rpm=7200
)";

std::size_t commandsTo(const sim::Machine& machine, std::uint8_t opcode) {
    std::size_t count = 0;
    for (const auto& entry : machine.log())
        if (!entry.cdb.empty() && entry.cdb[0] == opcode) ++count;
    return count;
}

// The physical drives at or below a device, by device number.
void collectDrives(const Core::DevicePtr& parent, std::map<unsigned, Core::DevicePtr>& found) {
    for (auto it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it) {
        if (auto* drive = dynamic_cast<Schema::PhysicalDrive*>(it->get())) found[drive->GetDeviceNumber()] = *it;
        collectDrives(*it, found);
    }
}

class SanitizeMachine : public ::testing::Test {
protected:
    SanitizeMachine() {
        SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
        registerDiscoveryOperations();
        Core::Device::ReenumeratePredicate everything;
        root->Reenumerate(everything);
        controller = *root->ChildrenBegin();
        // The drives as discovery built them, by device number.
        std::map<unsigned, Core::DevicePtr> found;
        collectDrives(controller, found);
        for (unsigned n = 0; n < 5; ++n) drives.push_back(found[n]);
        for (const auto& drive : drives) EXPECT_TRUE(drive);
        set(controller, "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VORNAX");
        for (int n : {0, 1}) set(drives[n], "ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS");
        for (int n : {2, 3, 4}) set(drives[n], "ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA");
        machine->clearLog();
    }
    ~SanitizeMachine() override { Interface::RizededAra::GlobalCapabilityMaskClass::m_SanitizeSupport = true; }

    static void set(const Core::DevicePtr& device, const char* name, const char* value) {
        device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    }

    std::unique_ptr<sim::Machine> machine = sim::Machine::fromText(kMachine);
    platform::ScopedPlatform scope{machine->platform()};
    Core::DevicePtr root = Core::Device::CloneTree(Core::DeviceFactory().GetRoot());
    Core::DevicePtr controller;
    std::vector<Core::DevicePtr> drives;
};

struct Capabilities {
    bool supported, crypto, block, overwrite, reports, unrestricted;
    std::uint16_t time, cryptoTime;
    bool operator==(const Capabilities&) const = default;
};

Capabilities capabilitiesOf(const Sanitize& s) {
    return {s.mSanitizeSupported, s.mCryptoScrambleSupported, s.mBlockEraseSupported, s.mOverwriteSupported,
            s.mDriveReportsSanitize, s.mUnrestrictedSupported, s.mEstimatedTime, s.mCryptoScrambleEstimatedTime};
}

std::ostream& operator<<(std::ostream& out, const Capabilities& c) {
    return out << c.supported << c.crypto << c.block << c.overwrite << c.reports << c.unrestricted << " " << c.time
               << "/" << c.cryptoTime;
}

TEST_F(SanitizeMachine, DirectCapabilitiesComeFromEachSourceInTurn) {
    struct Case {
        const char* what;
        int drive;
        const char* interface;
        Capabilities expected;
    };
    // The machine's times: overwrite 120, block erase 30, crypto scramble 2.
    const Case cases[] = {
        {"SAS, supported-opcode report", 0, "ATTR_VALUE_INTERFACE_SAS", {true, true, true, true, false, true, 0, 0}},
        {"SAS, vendor page", 1, "ATTR_VALUE_INTERFACE_SAS", {true, true, false, true, true, true, 120, 2}},
        {"SAS SSD, vendor page: no overwrite for solid state", 1, "ATTR_VALUE_INTERFACE_SAS_SSD",
         {true, true, false, false, true, true, 0, 2}},
        {"SATA, identify", 2, "ATTR_VALUE_INTERFACE_SATA", {true, true, true, true, false, true, 0, 0}},
        {"SATA, vendor log", 3, "ATTR_VALUE_INTERFACE_SATA", {true, true, false, true, true, false, 120, 2}},
        {"SATA, no sanitize", 4, "ATTR_VALUE_INTERFACE_SATA", {false, false, false, false, false, false, 0, 0}},
        {"another interface", 2, "ATTR_VALUE_INTERFACE_SATA_LOGICAL", {false, false, false, false, false, false, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(drives[c.drive], "ATTR_NAME_INTERFACE", c.interface);
        Sanitize sanitize(drives[c.drive].get());
        EXPECT_TRUE(sanitize.IsDirectSanitize());
        EXPECT_FALSE(sanitize.IsControllerManaged());
        EXPECT_EQ(capabilitiesOf(sanitize), c.expected);
    }
}

TEST_F(SanitizeMachine, TheControllerAnswersForItsScrubberAndOtherwiseNothingIsAsked) {
    set(controller, "ATTR_NAME_CONTROLLER_SCRUBBER_SUPPORTED", "ATTR_VALUE_CONTROLLER_SCRUBBER_SUPPORTED_TRUE");
    Sanitize managed(drives[1]);
    EXPECT_TRUE(managed.IsControllerManaged());
    // Identify byte 0x35: overwrite, crypto scramble, unrestricted, the drive's own data.
    EXPECT_EQ(capabilitiesOf(managed), (Capabilities{true, true, false, true, true, true, 120, 2}));
    EXPECT_EQ(commandsTo(*machine, 0x85) + commandsTo(*machine, 0x12) + commandsTo(*machine, 0xA3), 0u);
    std::string model = "anything";
    EXPECT_TRUE(managed.IsWhitelisted(model));

    struct Case {
        const char* what;
        const char* family;
        bool globalSwitch;
    };
    const Case cases[] = {
        {"a family without direct sanitize", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR", true},
        {"the global switch off", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_STARFLARE", false},
    };
    set(controller, "ATTR_NAME_CONTROLLER_SCRUBBER_SUPPORTED", "ATTR_VALUE_CONTROLLER_SCRUBBER_SUPPORTED_FALSE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(controller, "ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", c.family);
        Interface::RizededAra::GlobalCapabilityMaskClass::m_SanitizeSupport = c.globalSwitch;
        machine->clearLog();
        Sanitize none(drives[0]);
        EXPECT_EQ(capabilitiesOf(none), (Capabilities{false, false, false, false, false, false, 0, 0}));
        std::string status = "s", erase = "e", pattern = "p";
        std::int16_t percent = -1;
        none.GetEraseStatus(status, erase, pattern, percent);
        Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
        none.Start(result, 0x80);
        EXPECT_EQ(status + erase + pattern, "sep");
        EXPECT_EQ(percent, -1);
        EXPECT_TRUE(machine->log().empty());
    }
}

TEST_F(SanitizeMachine, QualifiedModelsAfterTheMakersPrefix) {
    Sanitize sanitize(drives[0]);   // the drive does not report its own data
    struct Case {
        const char* model;
        bool qualified;
        const char* after;
    };
    const Case cases[] = {
        {"QZ VLR0480SA6M  ", true, "VLR0480SA6M"},
        {"VLR0480SA6M", true, "VLR0480SA6M"},
        {"VLR0480SA6M  ", false, "VLR0480SA6M  "},
        {"QZ VLR0480SA6", false, "VLR0480SA6"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string model = c.model;
        EXPECT_EQ(sanitize.IsWhitelisted(model), c.qualified) << c.model;
        EXPECT_EQ(model, c.after);
    }
}

struct Outputs {
    std::string status, erase, pattern;
    std::int16_t percent;
    bool operator==(const Outputs&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Outputs& o) {
    return out << o.status << " | " << o.erase << " | " << o.pattern << " | " << o.percent;
}

Outputs read(Sanitize& sanitize, bool controllerOnly = false) {
    Outputs o{"keep", "keep", "keep", -1};
    if (controllerOnly) sanitize.GetControllerEraseStatus(o.status, o.erase, o.pattern, o.percent);
    else sanitize.GetEraseStatus(o.status, o.erase, o.pattern, o.percent);
    return o;
}

TEST_F(SanitizeMachine, ControllerEraseStateWords) {
    struct Case {
        unsigned word;   // 0xFFFF: the controller keeps no word for the drive
        Outputs expected;
    };
    const Case cases[] = {
        {0x3293, {"ATTR_VALUE_STATUS_ERASE_COMPLETED", "ATTR_VALUE_ERASE_STATUS_COMPLETED", "keep", 50}},
        {0x1A8A, {"ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_ERASE_STATUS_ERASING", "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE", 26}},
        {0x00E1, {"ATTR_VALUE_STATUS_QUEUED_FOR_ERASE", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE", "ATTR_VALUE_ERASE_PATTERN_2", 0}},
        {0x0541, {"ATTR_VALUE_STATUS_QUEUED_FOR_ERASE", "ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE", "ATTR_VALUE_ERASE_PATTERN_3", 5}},
        {0x0AC2, {"ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_ERASE_STATUS_ERASING", "ATTR_VALUE_ERASE_PATTERN_UNMAP", 10}},
        {0x00BA, {"ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_ERASE_STATUS_ERASING", "ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN", 0}},
        {0x0004, {"ATTR_VALUE_STATUS_ERASE_FAILED", "ATTR_VALUE_ERASE_STATUS_FAILED", "keep", 0}},
        {0x6405, {"ATTR_VALUE_STATUS_ERASE_ABORTED", "ATTR_VALUE_ERASE_STATUS_ABORTED", "keep", 100}},
        {0x0500, {"ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_ERASE_STATUS_ERASING", "keep", 5}},
        {0x0007, {"ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_ERASE_STATUS_ERASING", "keep", 0}},
        {0xFFFF, {"ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_ERASE_STATUS_ERASING", "keep", 0}},
    };
    set(controller, "ATTR_NAME_CONTROLLER_SCRUBBER_SUPPORTED", "ATTR_VALUE_CONTROLLER_SCRUBBER_SUPPORTED_TRUE");
    for (const Case& c : cases) {
        auto& erasing = machine->state(0).erasing;
        erasing.clear();
        if (c.word != 0xFFFF) erasing[2] = c.word;
        Sanitize sanitize(drives[2]);
        EXPECT_EQ(read(sanitize), c.expected) << std::hex << c.word;
    }
}

TEST(SanitizeControllerReading, NoWordArrayAtOrBelow128DevicesAndAFailedSense) {
    SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
    registerDiscoveryOperations();
    auto machine = sim::Machine::fromText(
        "machine name=small\ncontroller slot=1 max-physical=128\n"
        "drive port=1I box=1 bay=1 size=600GB interface=sas rpm=15000\n");
    platform::ScopedPlatform scope(machine->platform());
    Core::DevicePtr root = Core::Device::CloneTree(Core::DeviceFactory().GetRoot());
    Core::Device::ReenumeratePredicate everything;
    root->Reenumerate(everything);
    Core::DevicePtr controller = *root->ChildrenBegin();
    std::map<unsigned, Core::DevicePtr> found;
    collectDrives(controller, found);
    Core::DevicePtr drive = found[0];
    ASSERT_TRUE(drive);
    machine->state(0).erasing[0] = 0x1A8A;
    Sanitize sanitize(drive);
    const Outputs onlyInProgress{"ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "keep", "keep", -1};
    EXPECT_EQ(read(sanitize, true), onlyInProgress);
    sim::FaultSpec fault;
    fault.bmicOpcode = 0xE5;
    machine->injectFault(fault);
    EXPECT_EQ(read(sanitize, true), onlyInProgress);
}

TEST_F(SanitizeMachine, DrivesReportTheirOwnSanitizeState) {
    struct Case {
        const char* what;
        int drive;
        const char* state;   // the drive's sanitize state before the reading
        Outputs expected;
        const char* after;   // its state after the reading
    };
    const char* unknown = "ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN";
    const Case cases[] = {
        {"ATA halfway", 2, "running:32768",
         {"ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_ERASE_STATUS_ERASING", unknown, 50}, "running:32768"},
        {"ATA at the end", 2, "running:65535",
         {"ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_ERASE_STATUS_ERASING", unknown, 100}, "running:65535"},
        {"ATA done", 2, "completed", {"ATTR_VALUE_STATUS_OK", "ATTR_VALUE_ERASE_STATUS_COMPLETED", "keep", -1}, "completed"},
        {"ATA never sanitized", 2, "", {"keep", "ATTR_VALUE_ERASE_STATUS_UNKNOWN", "keep", -1}, ""},
        {"ATA failed, cleared", 2, "failed",
         {"ATTR_VALUE_STATUS_ERASE_FAILED", "ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED", "keep", -1}, ""},
        {"ATA failed restricted", 2, "failed-restricted",
         {"ATTR_VALUE_STATUS_ERASE_FAILED", "ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED", "keep", -1},
         "failed-restricted"},
        {"SCSI a quarter", 0, "running:16384",
         {"ATTR_VALUE_STATUS_ERASE_IN_PROGRESS", "ATTR_VALUE_ERASE_STATUS_ERASING", unknown, 25}, "running:16384"},
        {"SCSI nothing pending", 0, "completed", {"keep", "keep", "keep", -1}, "completed"},
        {"SCSI failed, left", 0, "failed",
         {"ATTR_VALUE_STATUS_ERASE_FAILED", "ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED", "keep", -1}, ""},
        {"SCSI failed restricted", 0, "failed-restricted",
         {"ATTR_VALUE_STATUS_ERASE_FAILED", "ATTR_VALUE_ERASE_STATUS_RESTRICTED_SANITIZE_FAILED", "keep", -1},
         "failed-restricted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& states = machine->state(0).sanitize;
        if (*c.state) states[c.drive] = c.state;
        else states.erase(c.drive);
        Sanitize sanitize(drives[c.drive]);
        EXPECT_EQ(read(sanitize), c.expected);
        EXPECT_EQ(states.count(c.drive) ? states[c.drive] : std::string(), c.after);
    }
}

TEST_F(SanitizeMachine, FailingCommandsReadAsSourcesThatReportNothing) {
    struct Case {
        const char* what;
        int drive;
        bool managed;
        std::optional<std::uint8_t> bmic, scsi;
        int error;   // errno of the ioctl, or 0 for a CHECK CONDITION
        Capabilities expected;
        std::uint8_t counted;   // opcode whose sends are counted
        std::size_t sends;
    };
    const Capabilities none{false, false, false, false, false, false, 0, 0};
    const Case cases[] = {
        {"identify physical drive fails", 1, true, 0x15, std::nullopt, 0, none, 0x85, 0},
        {"the page list fails: the supported-opcode report decides", 1, false, std::nullopt, 0x12, 0,
         {true, true, false, true, false, true, 0, 0}, 0xA3, 3},
        {"every supported-opcode report fails", 0, false, std::nullopt, 0xA3, 0, none, 0xA3, 3},
        {"the ATA pass-through reaches nothing", 3, false, std::nullopt, 0x85, 5, none, 0x85, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(controller, "ATTR_NAME_CONTROLLER_SCRUBBER_SUPPORTED",
            c.managed ? "ATTR_VALUE_CONTROLLER_SCRUBBER_SUPPORTED_TRUE" : "ATTR_VALUE_CONTROLLER_SCRUBBER_SUPPORTED_FALSE");
        sim::FaultSpec fault;
        fault.bmicOpcode = c.bmic;
        fault.scsiOpcode = c.scsi;
        fault.error = c.error;
        machine->clearFaults();
        machine->injectFault(fault);
        machine->clearLog();
        Sanitize sanitize(drives[c.drive]);
        EXPECT_EQ(capabilitiesOf(sanitize), c.expected);
        EXPECT_EQ(commandsTo(*machine, c.counted), c.sends);
    }
    machine->clearFaults();
}

// The pass-through operation of SATA drives, as the drive offers it.
class SendAtaCommand : public Core::DeviceOperation {
public:
    SendAtaCommand() : Core::DeviceOperation(7) {}
    std::string NameImpl() const override { return "OPERATION_SEND_ATA_COMMAND"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Core::OperationReturn visit(Core::Device& device) override {
        const Core::AttributeValue value = GetArgumentValue("ATTR_NAME_ATA_COMMAND");
        auto* const* command = value.value().valuePtr<ATACommand*>();
        if (command == nullptr) return Core::OperationReturn(Names::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
        const bool sent = (*command)->Send(dynamic_cast<Schema::PhysicalDrive&>(device));
        return Core::OperationReturn(sent ? Names::ATTR_VALUE_STATUS_SUCCESS : Names::ATTR_VALUE_STATUS_FAILURE);
    }
};

TEST_F(SanitizeMachine, StartSendsTheMethodOfThePatternCode) {
    // Without the pass-through operation nothing is sent and nothing succeeded.
    Sanitize sanitize(drives[2]);
    machine->clearLog();
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    sanitize.Start(result, 0xA8);
    EXPECT_EQ(result.GetValueAsString(Names::ATTR_NAME_STATUS), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(commandsTo(*machine, 0x85), 0u);

    auto& list = DeviceOperationRegistry<Schema::PhysicalDrive>::sm_operations;
    Core::OperationPtr passThrough(new SendAtaCommand());
    list.push_back(passThrough);
    for (const auto& drive : drives) drive->RegisterWriteOperations();
    struct Case {
        const char* what;
        int drive;
        std::uint16_t pattern;
        std::vector<std::uint8_t> sent;   // the command bytes that tell the method apart
        const char* status;
    };
    const Case cases[] = {
        // SATA: feature (CDB 4), count (CDB 6), command (CDB 14).
        {"SATA unrestricted block erase", 2, 0xA8, {0x12, 0x08, 0xB4}, "ATTR_VALUE_STATUS_SUCCESS"},
        {"SATA restricted, method not given: overwrite", 2, 0x98, {0x14, 0x01, 0xB4}, "ATTR_VALUE_STATUS_SUCCESS"},
        {"SATA crypto scramble", 2, 0x80, {0x11, 0x00, 0xB4}, "ATTR_VALUE_STATUS_SUCCESS"},
        {"SATA, a method the drive lacks", 3, 0x88, {0x12, 0x00, 0xB4}, "ATTR_VALUE_STATUS_FAILURE"},
        // SAS: CDB byte 1 (immediate, allow-unrestricted-exit, service action).
        {"SAS crypto scramble unrestricted", 0, 0xA0, {0xA3}, "ATTR_VALUE_STATUS_SUCCESS"},
        {"SAS block erase", 0, 0x88, {0x82}, "ATTR_VALUE_STATUS_SUCCESS"},
        {"SAS: another pattern kind overwrites", 0, 0x20, {0x81}, "ATTR_VALUE_STATUS_SUCCESS"},
        {"SAS, a method the drive lacks", 1, 0x88, {0x82}, "ATTR_VALUE_STATUS_FAILURE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine->state(0).sanitize.clear();
        Sanitize sanitize(drives[c.drive]);
        machine->clearLog();
        // The SCSI start replaces whatever the result held.
        Core::OperationReturn result(c.drive < 2 ? "ATTR_VALUE_STATUS_FAILURE" : "ATTR_VALUE_STATUS_SUCCESS");
        sanitize.Start(result, c.pattern);
        EXPECT_EQ(result.GetValueAsString(Names::ATTR_NAME_STATUS), c.status);
        const std::uint8_t opcode = c.drive < 2 ? 0x48 : 0x85;
        ASSERT_EQ(commandsTo(*machine, opcode), 1u);
        std::vector<std::uint8_t> sent;
        for (const auto& entry : machine->log())
            if (entry.cdb[0] == opcode) {
                if (opcode == 0x85) sent = {entry.cdb[4], entry.cdb[6], entry.cdb[14]};
                else sent = {entry.cdb[1]};
            }
        EXPECT_EQ(sent, c.sent);
        const bool done = std::string(c.status) == "ATTR_VALUE_STATUS_SUCCESS";
        EXPECT_EQ(machine->state(0).sanitize.count(c.drive) ? machine->state(0).sanitize[c.drive] : "",
                  done ? "completed" : "");
    }
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == passThrough.get()) {
            list.erase(it);
            break;
        }
}

} // namespace
