// The logical drive configuration commands, the SSD cache destroy request
// and the layout plan on the simulated machine, through the library as the
// command-line program sets it up. What the controller holds afterwards is
// read back with the configuration sense.

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/SSDCacheCommands.h"
#include "core/DeviceFinder.h"
#include "operations/VirtualArray.h"
#include "operations/WriteDeleteSSDCaching.h"
#include "schema/Schema.h"
#include "schema/SendCommand.h"
#include "support/ProgramModel.h"
#include "support/SimControllerTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Demo {
    Demo() = default;
    explicit Demo(const std::string& topology) : model(topology) {}

    testsupport::ProgramModel model;
    Core::DevicePtr controller = *model.root->ChildrenBegin();

    Core::DevicePtr find(const char* type, const char* name = nullptr, const std::string& value = "") {
        Core::DeviceFinder finder(controller);
        finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(type)));
        if (name) finder.AddCriterion(Core::AttributePair(name, Core::AttributeValue(value)));
        return finder.Find(Core::DeviceFinder::DOWN);
    }
    Core::DevicePtr logicalDrive(unsigned number) {
        return find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", std::to_string(number));
    }
    Schema::LogicalDrive& ld(unsigned number) { return dynamic_cast<Schema::LogicalDrive&>(*logicalDrive(number)); }
    BMICDevice& bmic() { return dynamic_cast<BMICDevice&>(*controller); }

    std::vector<std::uint8_t> sense(unsigned number) {
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> read{std::uint16_t(number)};
        read.SetSkipCacheLookup(true);
        EXPECT_TRUE(read.Send(bmic()));
        return std::vector<std::uint8_t>(read.GetBuffer(), read.GetBuffer() + read.GetBufferSize());
    }
    // Commands that carried data to the controller or a volume.
    std::size_t writes() {
        std::size_t count = 0;
        for (const auto& entry : model.machine().log())
            if (entry.direction == 2 || entry.direction == 4) ++count;
        return count;
    }
};

TEST(ConfigurationCommands, AChangedRecordIsWhatTheControllerAnswers) {
    Demo demo;
    std::vector<std::uint8_t> record = demo.sense(0);
    ASSERT_EQ(record.size(), 1024u);
    ASSERT_NE(record[10], 0);                       // assigned drives
    record[57] ^= 0x10;                             // a configuration flag
    Core::OperationReturn result;
    SetLogicalDriveCommand<ChangeLogicalDriveConfigurationTrait> change(0);
    change.SetBuffer(record.data(), std::uint32_t(record.size()));
    EXPECT_TRUE(SendCommand(change, demo.ld(0), result));
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(demo.sense(0), record);
}

TEST(ConfigurationCommands, ClearingTheAssignedDrivesDeletesTheDrive) {
    Demo demo;
    const std::vector<std::uint8_t> before = demo.sense(1);
    demo.model.machine().clearLog();
    EXPECT_TRUE(Schema::LogicalDrive::ClearAssignedDrives(demo.ld(1)).IsSuccess());
    // One whole record is written for the drive.
    const sim::LogEntry* written = nullptr;
    for (const auto& entry : demo.model.machine().log())
        if (entry.cdb.size() > 6 && entry.cdb[0] == 0x27 && entry.cdb[6] == 0x51) written = &entry;
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->cdb[1], 1);
    EXPECT_EQ(written->length, 1024u);
    EXPECT_EQ(demo.sense(1), std::vector<std::uint8_t>(1024, 0));
    EXPECT_NE(before, std::vector<std::uint8_t>(1024, 0));
}

// A RAID 5 data drive cached by a RAID 1 drive of the controller's cache array.
const char kCachingMachine[] = R"(
machine name=caching
controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMCFGC01 firmware=1.04 build=39 model="C310" max-logical=64 max-physical=128 cache=1024 ssd-cache=yes ports=1I
drive port=1I box=1 bay=1-4 vendor=VELAR model=SIM600SAS serial=SIMC firmware=VQA4 size=600GB interface=sas rpm=15000
drive port=1I box=1 bay=5-6 vendor=VELAR model=SIM480SSD serial=SIMCS firmware=SSD2 size=480GB interface=sata rpm=0
array name=A drives=1I:1:1-4
array name=B drives=1I:1:5-6
logicaldrive number=0 array=A raid=5 size=8160000
logicaldrive number=1 array=B raid=1 size=4080000 cache-for=0
)";

TEST(ConfigurationCommands, SSDCacheDestroyNamesTheCachePair) {
    struct Case {
        const char* destroyType;   // null: no argument
        const char* status;
        std::vector<std::uint8_t> qualifier;   // CDB bytes 2-5; empty: nothing sent
    };
    const Case cases[] = {
        {nullptr, "ATTR_VALUE_STATUS_SUCCESS", {0x00, 0x02, 0x00, 0x01}},
        {"ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED", "ATTR_VALUE_STATUS_SUCCESS", {0x00, 0x02, 0x00, 0x01}},
        {"ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE", "ATTR_VALUE_STATUS_SUCCESS", {0x00, 0x03, 0x00, 0x01}},
        {"ATTR_VALUE_CACHE_DESTROY_TYPE_LATER", "ATTR_VALUE_STATUS_ARGUMENT_INVALID", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destroyType ? c.destroyType : "no argument");
        Demo demo(kCachingMachine);
        Operations::WriteDeleteSSDCaching operation;
        if (c.destroyType)
            operation.SetArgument(Core::DeviceOperation::Argument(
                Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                Core::AttributePair("ATTR_NAME_CACHE_DESTROY_TYPE", Core::AttributeValue(c.destroyType))));
        demo.model.machine().clearLog();
        const Core::OperationReturn result = operation.visit(demo.ld(0));
        EXPECT_EQ(result.GetValueAsString("ATTR_NAME_STATUS"), c.status);
        std::vector<const sim::LogEntry*> sent;
        for (const auto& entry : demo.model.machine().log())
            if (entry.cdb.size() > 9 && entry.cdb[0] == 0x27 && entry.cdb[6] == 0xC0) sent.push_back(&entry);
        if (c.qualifier.empty()) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]->cdb[1], 1);   // the SSD cache requests' target byte
        EXPECT_EQ(std::vector<std::uint8_t>(sent[0]->cdb.begin() + 2, sent[0]->cdb.begin() + 6), c.qualifier);
        EXPECT_EQ(sent[0]->length, 512u);
    }
}

TEST(ConfigurationCommands, DeleteSSDCachingAvailability) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> attributes;
        const char* reason;   // null: available
    };
    const Case cases[] = {
        {{}, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_CACHED_PRIMARY_VOLUME"},
        {{{"ATTR_NAME_CACHE_LUN", "3"}, {"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH"}}, nullptr},
        {{{"ATTR_NAME_CACHE_LUN", "3"}, {"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK"},
        {{{"ATTR_NAME_CACHE_LUN", "3"},
          {"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"},
          {"ATTR_NAME_LU_CACHE_STATE", "ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP"}},
         nullptr},
    };
    Operations::WriteDeleteSSDCaching operation;
    for (const Case& c : cases) {
        Core::DevicePtr drive(new Schema::LogicalDrive(0, ""));
        for (const auto& [name, value] : c.attributes) drive->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
        const Core::FilterReturn verdict = operation.pFilter()->Apply(drive);
        EXPECT_EQ(verdict.IsAvailable(), c.reason == nullptr);
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"), c.reason ? c.reason : "");
        EXPECT_FALSE(verdict.HasAttribute("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"));
    }
    // Two values, forced first, neither the default.
    Core::CapabilityPtr capability = operation.BuildCapability(Core::DevicePtr());
    Core::CapabilityPtr types = *capability->InstancesBegin();
    std::vector<std::string> values;
    for (auto it = types->InstancesBegin(); it != types->InstancesEnd(); ++it) {
        values.push_back((*it)->GetValueAsString("ATTR_NAME_CACHE_DESTROY_TYPE"));
        EXPECT_FALSE((*it)->HasAttribute("ATTR_NAME_DEFAULT_VALUE"));
    }
    EXPECT_EQ(values, (std::vector<std::string>{"ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED", "ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE"}));
}

TEST(ConfigurationCommands, StatusOfALogicalDriveLearnsItsLengthOnce) {
    struct Case {
        const char* limits;
        std::vector<std::size_t> submissions;   // per command sent
    };
    const Case cases[] = {
        // Beyond 32 logical drives the first command probes the structure's length.
        {"max-logical=64 max-physical=128", {2, 1}},
        {"max-logical=32 max-physical=128", {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits);
        const std::string machine = std::string("machine name=status\n") +
                                    "controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva "
                                    "serial=PSIMSTAT01 firmware=1.04 build=39 model=\"C310\" " + c.limits +
                                    " mode=raid cache=1024 ports=1I\n"
                                    "drive port=1I box=1 bay=1-2 vendor=VELAR model=SIM600SAS serial=SIMD firmware=VQA4 "
                                    "size=600GB interface=sas rpm=15000\n"
                                    "array name=A drives=1I:1:1-2\n"
                                    "logicaldrive number=0 array=A raid=1\n";
        simtree::Tree tree(machine);
        std::vector<std::size_t> submissions;
        for (std::size_t i = 0; i < c.submissions.size(); ++i) {
            tree.machine->clearLog();
            SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(0);
            EXPECT_TRUE(status.Send(tree.arrayController()));
            EXPECT_EQ(status.GetBufferSize(), 1536u);
            EXPECT_EQ(status.GetBuffer()[0], 0);   // OK
            submissions.push_back(tree.machine->log().size());
        }
        EXPECT_EQ(submissions, c.submissions);
    }
}

TEST(ConfigurationCommands, PlansAreComputedWithoutWritingAnything) {
    Demo demo;
    ASSERT_FALSE(demo.model.machine().log().empty());
    const Core::DevicePtr parity = demo.logicalDrive(0)->GetParent();     // RAID 5 on four drives
    const Core::DevicePtr mirrored = demo.logicalDrive(1)->GetParent();   // RAID 1 on two drives
    PhysicalDriveMap added;
    added.SetRepresentation(0, 16, true, 0);

    // Expanding the mirror by one drive turns it into RAID 5, by three into RAID 6.
    for (const auto& [drives, level] : std::vector<std::pair<std::vector<unsigned>, std::string>>{
             {{20}, "ATTR_VALUE_RAID_5"}, {{20, 21, 22}, "ATTR_VALUE_RAID_6"}}) {
        SCOPED_TRACE(level);
        auto plan = VirtualArrayFactory::GetVirtualArray(mirrored);
        ASSERT_TRUE(plan->IsRaid5Available());
        ASSERT_TRUE(plan->IsRaid6Available());
        added.Clear();
        for (unsigned d : drives) added.SetDrive(std::uint16_t(d));
        ASSERT_TRUE(plan->AddDataDrives(added, false, 0).IsSuccess());
        const VirtualLogicalDrive& drive = *plan->LogicalDrivesBegin();
        EXPECT_EQ(drive.m_current.raidLevel, "ATTR_VALUE_RAID_1");
        EXPECT_EQ(drive.m_planned.raidLevel, level);
        EXPECT_EQ(drive.m_planned.stripeSize, level == "ATTR_VALUE_RAID_5" ? plan->GetRaid5DefaultStripeSize()
                                                                          : plan->GetRaid6DefaultStripeSize());
        EXPECT_NE(drive.m_planned.stripeSize, 0);
        EXPECT_EQ(drive.m_planned.faultToleranceDriveCount, level == "ATTR_VALUE_RAID_5" ? 1 : 2);
        EXPECT_EQ(drive.m_planned.dataDriveMap.CountDrives(), 2 + drives.size());
        VirtualArrayFactory::RemoveVirtualArray(plan);
    }

    // Extend, migrate and shrink the parity array's logical drive.
    auto plan = VirtualArrayFactory::GetVirtualArray(parity);
    const VirtualLogicalDrive& drive = *plan->LogicalDrivesBegin();
    const std::uint64_t size = drive.m_current.usableBlocks;
    ASSERT_GT(size, 0u);
    ASSERT_TRUE(plan->ResizeLogicalDrive(drive.number, size + 1000000).IsSuccess());
    EXPECT_GT(drive.m_planned.blocksPerDrive, drive.m_current.blocksPerDrive);
    ASSERT_TRUE(plan->UpdateLogicalDrive(drive.number, "ATTR_VALUE_RAID_6", 0, 256, "", "").IsSuccess());
    EXPECT_EQ(drive.m_planned.faultToleranceDriveCount, 2);
    added.Clear();
    added.SetDrive(3);
    ASSERT_TRUE(plan->RemoveDataDrives(added, false, 0).IsSuccess());
    EXPECT_EQ(drive.m_planned.dataDriveMap.CountDrives(), 3u);
    EXPECT_TRUE(drive.HasChanged());
    VirtualArrayFactory::RemoveVirtualArray(plan);

    EXPECT_EQ(demo.writes(), 0u);
}

} // namespace

namespace {

void collect(const Core::DevicePtr& device, std::vector<Core::DevicePtr>& all) {
    all.push_back(device);
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) collect(*it, all);
}

TEST(ConfigurationCommands, NoDeviceOffersUndoOrRedo) {
    // Recorded changes find their logical drives again by number, which a
    // later change may have given to another drive: the program offers
    // neither direction anywhere.
    Demo demo;
    std::vector<Core::DevicePtr> all;
    collect(demo.model.root, all);
    ASSERT_GT(all.size(), 10u);
    bool offersDeletion = false;
    for (const auto& device : all) {
        SCOPED_TRACE(device->GetValueAsString("ATTR_NAME_TYPE"));
        EXPECT_FALSE(device->GetOperation("OPERATION_WRITE_UNDO"));
        EXPECT_FALSE(device->GetOperation("OPERATION_WRITE_REDO"));
        offersDeletion = offersDeletion || device->GetOperation("OPERATION_WRITE_DELETE_SSD_CACHING");
    }
    // Made known, but no set of the program enables it.
    EXPECT_FALSE(offersDeletion);
}

} // namespace

namespace {

TEST(ConfigurationCommands, LabelAndCacheCreateRequests) {
    Demo demo;
    // A label travels as built: the identifier, then the text at byte 4.
    SetLogicalDriveCommand<LabelLogicalDriveTrait> label(1);
    std::memcpy(label.GetBuffer() + 4, "archive", 7);
    Core::OperationReturn result;
    EXPECT_TRUE(SendCommand(label, demo.ld(1), result));
    SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> identify(1);
    identify.SetSkipCacheLookup(true);
    ASSERT_TRUE(identify.Send(demo.bmic()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(identify.GetBuffer() + 30)), "archive");

    // The create request names its sub-operation and caching logical drive.
    demo.model.machine().clearLog();
    SetSSDCacheConfigCreate create(3);
    EXPECT_EQ(create.GetQualifier(), 0x00010003u);
    create.Send(demo.bmic());
    ASSERT_FALSE(demo.model.machine().log().empty());
    const auto& cdb = demo.model.machine().log().back().cdb;
    EXPECT_EQ(cdb[0], 0x27);
    EXPECT_EQ(cdb[6], 0xC0);
    EXPECT_EQ(std::vector<std::uint8_t>(cdb.begin() + 1, cdb.begin() + 6), (std::vector<std::uint8_t>{1, 0x00, 0x01, 0x00, 0x03}));
}

} // namespace
