#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/payload/PayloadLayouts.h"
#include "core/ModRoot.h"
#include "core/Registry.h"
#include "discovery/DiscoverLogicalDrive.h"
#include "discovery/PhysicalDriveRIS.h"
#include "discovery/WriteStorageReenumerate.h"
#include "registry/OperationSets.h"
#include "schema/Controllers.h"
#include "schema/LogicalDevices.h"
#include "sim/Machine.h"
#include "transport/identification/AllowedControllers.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/scan/DeviceTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Number -> (the device object, the address field of its descriptor).
using Found = std::map<std::string, std::pair<Core::Device*, std::string>>;

Found logicalDrivesOf(const Core::DevicePtr& array) {
    Found found;
    for (auto it = array->ChildrenBegin(); it != array->ChildrenEnd(); ++it) {
        auto* drive = dynamic_cast<Schema::LogicalDrive*>(it->get());
        if (drive == nullptr) continue;
        DescriptorFields fields;
        ParseDeviceDescriptor(drive->GetDescriptor(), fields);
        found[drive->GetValueAsString("ATTR_NAME_DRIVE_NUMBER")] = {drive, fields[Descriptor::kAddress]};
    }
    return found;
}

// The demo machine's controller, found by discovery, with its array A as the
// array discovery built it: logical drive 0 in its list and its map.
class DemoArray : public ::testing::Test {
protected:
    void SetUp() override {
        SetAllowedControllerDiscovery(AllowedControllerMask::kDisabled, {});
        registerDiscoveryOperations();
        Core::Device::ReenumeratePredicate everything;
        root->Reenumerate(everything);
        ASSERT_NE(root->ChildrenBegin(), root->ChildrenEnd());
        controller = *root->ChildrenBegin();
        for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd() && !array; ++it)
            if (dynamic_cast<Schema::Array*>(it->get()) && (*it)->GetValueAsString("ATTR_NAME_ARRAY_NUMBER") == "0")
                array = *it;
        ASSERT_TRUE(array);

        auto* scsi = dynamic_cast<ConcreteSCSIDevice*>(controller.get());
        Core::SysMod::LogicalDeviceTable table(*scsi);
        const auto& entries = typedArray().GetLogicalDriveEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries.begin()->number, 0u);
        EXPECT_EQ(entries.begin()->descriptor, table.Find(0)->second);
        const LogicalDriveMap& lds = typedArray().GetLogicalDriveMap();
        for (std::uint16_t n = 0; n < lds.GetEntryCount(); ++n) EXPECT_EQ(lds.HasDrive(n), n == 0) << n;
    }

    Schema::Array& typedArray() { return dynamic_cast<Schema::Array&>(*array); }

    // Writes a configuration record for the number through the controller,
    // as a configuration operation would: a copy of logical drive 0's record
    // placed after it on the array's drives creates it, an empty record
    // deletes it.
    void configure(std::uint16_t number, bool create) {
        std::vector<std::uint8_t> record(1024, 0);
        if (create) {
            record = *machine->configRecord(0, 0);
            auto* r = reinterpret_cast<LOGICAL_DRIVE_CONFIG*>(record.data());
            r->qwExtendedOffsetToData = r->qwExtendedBlocksPerDrive;
            r->dwDataOffset = r->dwBlocksPerDrive;
        }
        SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> command(number);
        command.SetBuffer(record.data(), std::uint32_t(record.size()));
        ASSERT_TRUE(command.Send(dynamic_cast<BMICDevice&>(*controller)));
    }

    // The demo machine with room left on array A after its logical drive 0.
    static std::string demoWithRoom() {
        std::string text = sim::defaultMachineText();
        const std::string data = "label=data";
        text.replace(text.find(data), data.size(), data + " size=500GB");
        return text;
    }

    std::unique_ptr<sim::Machine> machine = sim::Machine::fromText(demoWithRoom());
    platform::ScopedPlatform scope{machine->platform()};
    Core::DevicePtr root = Core::Device::CloneTree(Core::DeviceFactory().GetRoot());
    Core::DevicePtr controller, array;
};

TEST_F(DemoArray, AControllerPassTakesTheArrayListAndKeepsTheArray) {
    LogicalReenumeratePredicate logical;
    controller->Reenumerate(logical);
    Found found = logicalDrivesOf(array);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found["0"].second, "CISS:0000004000000000");
    EXPECT_EQ(found["0"].first->GetUniqueId(), "AC:1437425445,LD:0");
    EXPECT_EQ(found["0"].first->GetValueAsString("ATTR_NAME_UNIQUE_ID"), "AC:1437425445,LD:0");
    // The array discovery of this pass found array A again: the object stays.
    auto first = std::find_if(controller->ChildrenBegin(), controller->ChildrenEnd(),
                              [](const Core::DevicePtr& child) { return dynamic_cast<Schema::Array*>(child.get()) != nullptr; });
    ASSERT_NE(first, controller->ChildrenEnd());
    EXPECT_EQ(*first, array);
    EXPECT_TRUE(array->IsPresent());
}

TEST_F(DemoArray, AnArrayPassFollowsDrivesTheMachineAddsAndRemoves) {
    LogicalReenumeratePredicate logical;
    controller->Reenumerate(logical);
    Core::Device* first = logicalDrivesOf(array)["0"].first;

    configure(2, true);
    typedArray().AddLogicalDrive(2);
    Core::Device::ReenumeratePredicate everything;
    array->Reenumerate(everything);
    Found found = logicalDrivesOf(array);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found["0"].first, first);
    EXPECT_EQ(found["2"].second, "CISS:0200004000000000");   // the operating system now shows it

    configure(2, false);
    typedArray().RemoveLogicalDrive(2);
    array->Reenumerate(everything);
    found = logicalDrivesOf(array);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found["0"].first, first);
}

TEST_F(DemoArray, OnlyAPassStartedOnTheArrayItselfReadsTheMap) {
    typedArray().AddLogicalDrive(5);   // in the map, not in the list
    const std::string id = array->GetUniqueId();
    ASSERT_EQ(id, "AC:1437425445,A:0");
    struct Case {
        const char* what;
        const char* source;   // null: no source in the context
        std::size_t drives;
    };
    const Case cases[] = {
        {"no source", nullptr, 1},
        {"the controller", "AC:1437425445", 1},
        {"a prefix of the array's id", "AC:1437425445,A:", 1},
        {"longer than the array's id", "AC:1437425445,A:00", 1},
        {"the array", "AC:1437425445,A:0", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Core::DevicePtr> children(array->ChildrenBegin(), array->ChildrenEnd());
        for (const auto& child : children) array->OnDeviceDeleted(child);
        Core::OperationContextPtr context(new Core::OperationContext(1));
        if (c.source) context->SetValue(Core::OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID, c.source);
        Operations::DiscoverLogicalDrive discover;
        discover.SetOperationContext(context);
        EXPECT_TRUE(discover.visit(typedArray()).IsSuccess());
        Found found = logicalDrivesOf(array);
        EXPECT_EQ(found.size(), c.drives);
        if (c.drives == 2) { EXPECT_EQ(found["5"].second, "BMIC:5"); }   // no device: addressed through the controller
    }
}

TEST(PhysicalDriveRISRecord, CreatorEntriesAreReadInsideTheSectorOnly) {
    struct Case {
        std::uint8_t index;
        std::size_t length;
        std::uint8_t box, bay;
    };
    // Entry of index i at 0x5330 + 32 i; box at +21, bay at +22.
    const Case cases[] = {
        {0, 0x6000, 0x11, 0x12},
        {3, 0x6000, 0x41, 0x42},
        {3, 0x5330 + 32 * 3 + 22, 0x41, 0},     // the bay byte lies just past the data
        {255, 0x6000, 0, 0},                    // 0x5330 + 32 x 255 lies beyond
    };
    for (const Case& c : cases) {
        PhysicalDriveRIS ris;
        ris.m_driveIndex = c.index;
        ris.m_data.assign(c.length, 0);
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t at = 0x5330 + 32 * i;
            if (at + 22 < ris.m_data.size()) ris.m_data[at + 22] = std::uint8_t(0x12 + 0x10 * i);
            if (at + 21 < ris.m_data.size()) ris.m_data[at + 21] = std::uint8_t(0x11 + 0x10 * i);
        }
        EXPECT_EQ(ris.GetDriveBox(), c.box) << int(c.index);
        EXPECT_EQ(ris.GetDriveBay(), c.bay) << int(c.index);
        EXPECT_EQ(ris.GetDriveIndex(), c.index);
    }
}

} // namespace
