// The small controller readers and the frame every reader shares: names,
// categories, phase flags and filters; the boot controller decision and the
// identify-LED period.

#include "ReaderRig.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "readers/ReadArrayControllerBootableStatus.h"
#include "readers/ReadArrayControllerInfo.h"
#include "readers/ReadDeviceLEDInfo.h"
#include "commands/PowerCommands.h"
#include "transport/systemrom/BootRecords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using readertest::demoWith;
using readertest::Rig;
using Core::SysMod::BootUtils;

TEST(ReaderFrame, NamesCategoriesPhasesAndFilters) {
    Operations::ReadArrayControllerInfo info;
    Operations::ReadArrayControllerBootableStatus bootable;
    Operations::ReadDeviceLEDInfo led;
    struct Case {
        Core::DeviceOperation* operation;
        const char* name;
        int category, phases;
    };
    const Case cases[] = {
        {&info, "OPERATION_READ_ARRAY_CONTROLLER_INFO", 0, 15},
        {&bootable, "OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS", 0, 7},
        {&led, "OPERATION_READ_DEVICE_LED_INFO", 1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.operation->Name(), c.name);
        EXPECT_EQ(c.operation->Category(), c.category);
        EXPECT_EQ(c.operation->GetPhaseFlags(), c.phases);
        // A new filter object on every call, owned by the caller alone.
        Common::shared_ptr<Core::Filter> first = c.operation->pFilter(), second = c.operation->pFilter();
        ASSERT_FALSE(first.isNull());
        EXPECT_NE(first.get(), second.get());
        EXPECT_EQ(first.useCount(), 1u);
    }
    // Readers without a filter of their own are always available, whatever the device.
    Core::DevicePtr hba(new Schema::HostBusAdapter("hba"));
    EXPECT_TRUE(info.pFilter()->Apply(hba).IsAvailable());
    EXPECT_TRUE(led.pFilter()->Apply(hba).IsAvailable());
}

TEST(BootableStatus, FilterRefusesWhatIsNoInternalControllerOrHasNoBootOrder) {
    Rig rig(demoWith(""));
    rig.set("ATTR_NAME_SLOT", "1");
    rig.set("ATTR_NAME_SUBSYSTEM_ID", "475926588");
    Operations::ReadArrayControllerBootableStatus reader;
    Core::DevicePtr hba(new Schema::HostBusAdapter("hba"));
    struct Case {
        const char* what;
        Core::DevicePtr device;
        const char* reason;
    };
    // The simulated machine offers no system-management interface, so the
    // boot order cannot be read even for a controller in a known slot.
    const Case cases[] = {
        {"not an array controller", hba, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE"},
        {"no system ROM interface", rig.controller, "ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_SUPPORTED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Core::FilterReturn verdict = reader.pFilter()->Apply(c.device);
        EXPECT_FALSE(verdict.IsAvailable());
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"), c.reason);
    }
}

TEST(BootableStatus, OnlyTheControllerOfTheFirstBootRecordIsTheBootController) {
    struct Record {
        std::uint32_t subsystemId;
        std::uint8_t slot;
    };
    struct Case {
        const char* what;
        std::vector<Record> records;
        const char* family;
        const char* slot;
        const char* subsystemId;
        const char* expected;
    };
    const char* yes = "ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE";
    const char* no = "ATTR_VALUE_IS_BOOT_CONTROLLER_FALSE";
    const char* brisket = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET";
    const char* glenmoor = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR";
    // 0x1C5E103C is 475926588.
    const Case cases[] = {
        {"first record", {{0x1C5E103C, 1}, {0x1C5E1000, 2}}, glenmoor, "1", "475926588", yes},
        {"second record", {{0x1C5E1000, 2}, {0x1C5E103C, 1}}, glenmoor, "1", "475926588", no},
        {"same slot, other board", {{0x1C5E1000, 1}}, glenmoor, "1", "475926588", no},
        {"no records at all", {}, glenmoor, "1", "475926588", no},
        {"a two-character slot of this family loses its last character", {{0x1C5E103C, 1}}, brisket, "1a",
         "475926588", yes},
        {"a one-character slot of this family is kept", {{0x1C5E103C, 1}}, brisket, "1", "475926588", yes},
        {"other families keep the whole slot", {{0x1C5E103C, 1}}, glenmoor, "12", "475926588", no},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BootUtils::Reset();
        std::memset(BootUtils::m_records, 0, sizeof BootUtils::m_records);
        std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(BootUtils::m_records);
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            std::uint8_t* r = bytes + 8 * i;
            r[0] = std::uint8_t(c.records[i].subsystemId >> 24);
            r[1] = std::uint8_t(c.records[i].subsystemId >> 16);
            r[2] = std::uint8_t(c.records[i].subsystemId >> 8);
            r[3] = std::uint8_t(c.records[i].subsystemId);
            r[4] = c.records[i].slot;
            r[7] = 1;
        }
        BootUtils::m_recordsLength = c.records.empty() ? 0 : 256;
        BootUtils::m_bRecordsValid = true;

        Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
        Core::DevicePtr controller(new Schema::ArrayController("ctl", false, 32, 128, "boot"));
        root->OnDeviceAdded(controller);
        controller->SetAttribute(Core::AttributePair("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", Core::AttributeValue(c.family)));
        controller->SetAttribute(Core::AttributePair("ATTR_NAME_SLOT", Core::AttributeValue(c.slot)));
        controller->SetAttribute(Core::AttributePair("ATTR_NAME_SUBSYSTEM_ID", Core::AttributeValue(c.subsystemId)));
        Operations::ReadArrayControllerBootableStatus reader;
        EXPECT_TRUE(reader.visit(*controller).IsSuccess());
        EXPECT_EQ(controller->GetValueAsString("ATTR_NAME_IS_BOOT_CONTROLLER"), c.expected);
    }
    BootUtils::Reset();
}

// Puts a maintenance reply into the simulated controller, as a set request does.
void storeMaintenance(Rig& rig, std::vector<std::uint8_t> bytes) {
    SetControllerCommand<SetMaintenanceTrait> set;
    set.SetBuffer(bytes.data(), std::uint32_t(bytes.size()));
    ASSERT_TRUE(set.Send(rig.ctl()));
    rig.machine().clearLog();
}

void putLittle(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) bytes[offset + i] = std::uint8_t(value >> (8 * i));
}

TEST(DeviceLEDInfo, IdentifyPeriodAndBlinkingDevices) {
    struct Case {
        const char* what;
        const char* keys;
        std::size_t size;
        std::uint32_t duration, elapsed;
        std::uint16_t extendedOffset;
        std::vector<std::pair<std::size_t, std::uint8_t>> bytes;   // reply offset, value
        const char* durationText;
        const char* elapsedText;   // nullptr: absent
        const char* countText;
    };
    const Case cases[] = {
        {"no period running", "", 512, 0, 0, 0, {}, "0", nullptr, "0"},
        {"two drives blink", "", 512, 120, 30, 0, {{8 + 0, 1}, {8 + 5, 1}}, "120", "30", "2"},
        {"any non-zero byte counts once", "", 512, 60, 0, 0, {{8 + 3, 0xFF}}, "60", "0", "1"},
        {"elapsed is not reported without a duration", "", 512, 0, 9, 0, {{8 + 1, 1}}, "0", nullptr, "1"},
        {"a 64-drive controller reads 64 bytes", "max-physical=64", 512, 10, 1, 0, {{8 + 0, 1}, {8 + 100, 1}}, "10",
         "1", "1"},
        {"a 256-drive controller reads the extended bytes", "max-physical=256", 600, 10, 2, 300,
         {{8 + 1, 1}, {300 + 0, 1}, {300 + 200, 1}, {300 + 255, 1}}, "10", "2", "3"},
        {"extended bytes beyond the reply are not read", "max-physical=256", 512, 10, 2, 400,
         {{400 + 0, 1}, {400 + 111, 1}}, "10", "2", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(demoWith(c.keys));
        std::vector<std::uint8_t> reply(c.size, 0);
        putLittle(reply, 0, c.duration, 4);
        putLittle(reply, 4, c.elapsed, 4);
        putLittle(reply, 264, c.extendedOffset, 2);
        putLittle(reply, 268, std::uint32_t(c.size), 4);
        for (const auto& [offset, value] : c.bytes) reply[offset] = value;
        if (c.duration || !c.bytes.empty()) storeMaintenance(rig, reply);

        Operations::ReadDeviceLEDInfo reader;
        Core::OperationReturn result = rig.visit(reader, 1);
        EXPECT_TRUE(result.IsSuccess());
        EXPECT_EQ(result.GetValueAsString("ATTR_NAME_IDENTIFY_ORIGINAL_DURATION"), c.durationText);
        EXPECT_EQ(result.HasAttribute("ATTR_NAME_IDENTIFY_ELAPSED_DURATION"), c.elapsedText != nullptr);
        if (c.elapsedText) {
            EXPECT_EQ(result.GetValueAsString("ATTR_NAME_IDENTIFY_ELAPSED_DURATION"), c.elapsedText);
        }
        EXPECT_EQ(result.GetValueAsString("ATTR_NAME_NUM_DEVICES_IDENTIFYING"), c.countText);
        // Nothing is kept on the controller.
        EXPECT_FALSE(rig.has("ATTR_NAME_IDENTIFY_ORIGINAL_DURATION"));
    }
}

TEST(DeviceLEDInfo, FailedSenseReturnsItsStatusOnly) {
    Rig rig(demoWith(""));
    sim::FaultSpec fault;
    fault.bmicOpcode = 0x17;
    fault.target = "controller";
    rig.machine().injectFault(fault);
    Operations::ReadDeviceLEDInfo reader;
    Core::OperationReturn result = rig.visit(reader, 1);
    EXPECT_EQ(result.GetValueAsString("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
    EXPECT_EQ(result.GetValueAsString("ATTR_NAME_SCSI_SENSE_KEY"), "4");
    for (const char* name : {"ATTR_NAME_IDENTIFY_ORIGINAL_DURATION", "ATTR_NAME_IDENTIFY_ELAPSED_DURATION",
                             "ATTR_NAME_NUM_DEVICES_IDENTIFYING"})
        EXPECT_FALSE(result.HasAttribute(name)) << name;
}

} // namespace

namespace {

// The board power sense of the power step: a 4-byte reply taken as sent.
TEST(ControllerReaderCommands, TotalBoardPowerReadsFourBytes) {
    Rig rig(demoWith(""));
    GetTotalBoardPower command;
    ASSERT_TRUE(command.Send(rig.ctl()));
    ASSERT_EQ(command.GetBufferSize(), 4u);
    const std::uint8_t* reply = command.GetBuffer();
    EXPECT_EQ(std::uint32_t(reply[0]) | std::uint32_t(reply[1]) << 8 | std::uint32_t(reply[2]) << 16 |
                  std::uint32_t(reply[3]) << 24,
              11500u);
    ASSERT_EQ(rig.machine().log().size(), 1u);
    EXPECT_EQ(rig.machine().log().front().length, 4u);
}

} // namespace
