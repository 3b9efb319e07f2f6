#include "SchemaTree.h"

#include "commands/FakeTransports.h"
#include "core/KeelMod.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using schematest::Tree;
namespace LD = Interface::RizededAra::LogicalDrive;
namespace AC = Interface::RizededAra::ArrayController;

void set(Core::Device& device, const std::string& name, const Core::AttributeValue& value) {
    device.SetAttribute(Core::AttributePair(name, value));
}

// Two halves of a split RAID 0 on a controller without encryption.
struct SplitPair {
    Core::DevicePtr controller{new Schema::ArrayController("c", false, 32, 128, "T")};
    Core::DevicePtr a{new Schema::LogicalDrive(1, "a")}, b{new Schema::LogicalDrive(2, "b")};
    SplitPair() {
        set(*a, LD::ATTR_NAME_SIGNATURE, "AAAA");
        set(*a, LD::ATTR_NAME_SIGNATURE_OTHER, "BBBB");
        set(*b, LD::ATTR_NAME_SIGNATURE, "BBBB");
        set(*b, LD::ATTR_NAME_SIGNATURE_OTHER, "AAAA");
        for (auto* d : {a.get(), b.get()}) {
            set(*d, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0);
            set(*d, LD::ATTR_NAME_TOTAL_BLOCKS, "1000");
            set(*d, LD::ATTR_NAME_STRIPE_SIZE, "128");
            set(*d, LD::ATTR_NAME_SECTORS, "32");
            set(*d, LD::ATTR_NAME_ARRAY_ACCELERATOR, "ON");
            set(*d, LD::ATTR_NAME_DATA_OFFSET, "0");
        }
    }
    bool partners() {
        const bool ab = static_cast<Schema::LogicalDrive&>(*a).IsSplitMirrorPartner(controller, b);
        EXPECT_EQ(ab, static_cast<Schema::LogicalDrive&>(*b).IsSplitMirrorPartner(controller, a));
        return ab;
    }
};

TEST(SplitMirrorPartner, Checks) {
    struct Case {
        const char* what;
        void (*change)(SplitPair&);
        bool partners;
    };
    const Case cases[] = {
        {"matching halves", [](SplitPair&) {}, true},
        {"signatures not crossed", [](SplitPair& p) { set(*p.b, LD::ATTR_NAME_SIGNATURE, "CCCC"); }, false},
        {"same drive number", [](SplitPair& p) { set(*p.b, LD::ATTR_NAME_DRIVE_NUMBER, "1"); }, false},
        {"no stripe size", [](SplitPair& p) { p.a->RemoveAttribute(LD::ATTR_NAME_STRIPE_SIZE); }, false},
        {"other data offset", [](SplitPair& p) { set(*p.b, LD::ATTR_NAME_DATA_OFFSET, "64"); }, false},
        {"mirror and plain without n-way", [](SplitPair& p) {
             set(*p.a, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1);
             set(*p.a, LD::ATTR_NAME_TOTAL_BLOCKS, "2000"); }, false},
        {"mirror and plain with n-way", [](SplitPair& p) {
             set(*p.controller, AC::ATTR_NAME_NWAY_MIRRORING_ENABLED, AC::ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE);
             set(*p.a, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1);
             set(*p.a, LD::ATTR_NAME_TOTAL_BLOCKS, "2000"); }, true},
        {"two mirrors", [](SplitPair& p) {
             set(*p.controller, AC::ATTR_NAME_NWAY_MIRRORING_ENABLED, AC::ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE);
             set(*p.a, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1);
             set(*p.b, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1); }, false},
        {"encryption texts differ", [](SplitPair& p) {
             set(*p.controller, AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
             set(*p.a, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
             set(*p.b, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, "OFF"); }, false},
        {"volatile keys on one side only", [](SplitPair& p) {
             set(*p.controller, AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
             for (auto* d : {p.a.get(), p.b.get()}) {
                 set(*d, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
                 for (const char* n : {LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
                                       LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
                                       LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING})
                     set(*d, n, "FALSE");
             }
             set(*p.a, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE, "TRUE"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SplitPair pair;
        c.change(pair);
        EXPECT_EQ(pair.partners(), c.partners);
    }
    SplitPair self;
    EXPECT_FALSE(static_cast<Schema::LogicalDrive&>(*self.a).IsSplitMirrorPartner(self.controller, self.a));
}

TEST(LogicalDriveHelpers, AttributeReaders) {
    Schema::LogicalDrive drive(7, "d");
    EXPECT_EQ(Schema::LogicalDrive::GetDriveNumber(drive), 7);
    EXPECT_EQ(Schema::LogicalDrive::GetBlockSize(drive), 512);
    set(drive, LD::ATTR_NAME_BLOCK_SIZE, " 4096 bytes");
    EXPECT_EQ(Schema::LogicalDrive::GetBlockSize(drive), 4096);
    set(drive, LD::ATTR_NAME_BLOCK_SIZE, "none");
    EXPECT_EQ(Schema::LogicalDrive::GetBlockSize(drive), 512);

    EXPECT_TRUE(Schema::LogicalDrive::IsDataAccessible(drive));
    for (const char* status : {LD::ATTR_VALUE_STATUS_FAILED, LD::ATTR_VALUE_STATUS_EJECTED, LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS}) {
        set(drive, LD::ATTR_NAME_STATUS, status);
        EXPECT_FALSE(Schema::LogicalDrive::IsDataAccessible(drive)) << status;
    }
    set(drive, LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_RECOVERING);
    EXPECT_TRUE(Schema::LogicalDrive::IsDataAccessible(drive));

    set(drive, LD::ATTR_NAME_STATE, "single");
    Schema::LogicalDrive::AddState(drive, "A");
    Schema::LogicalDrive::AddState(drive, "B");
    const auto value = drive.GetValue(LD::ATTR_NAME_STATE);
    const auto* states = value.value().valuePtr<Common::list<Core::AttributeValue>>();
    ASSERT_NE(states, nullptr);
    std::string joined;
    for (auto it = states->begin(); it != states->end(); ++it) joined += it->text();
    EXPECT_EQ(joined, "AB");
}

TEST(LogicalDriveHelpers, ParityStripeSizeFromTheController) {
    Tree tree;
    EXPECT_EQ(Schema::LogicalDrive::GetMaxParityStripeSize(tree.logicalDrive), 512);
    set(*tree.controller, AC::ATTR_NAME_RAID_45_STRIPE_SIZE, std::uint16_t(256));
    set(*tree.controller, AC::ATTR_NAME_RAID_6_STRIPE_SIZE, "1024");   // text: not counted
    EXPECT_EQ(Schema::LogicalDrive::GetMaxParityStripeSize(tree.logicalDrive), 256);
    set(*tree.controller, AC::ATTR_NAME_RAID_6_STRIPE_SIZE, std::uint16_t(1024));
    EXPECT_EQ(Schema::LogicalDrive::GetMaxParityStripeSize(tree.logicalDrive), 1024);
}

TEST(LogicalDriveHelpers, VolumeInUseLooksAtTheFirstVolume) {
    Tree tree;
    auto& drive = *tree.logicalDrive;
    EXPECT_FALSE(Schema::LogicalDrive::IsVolumeInUse(drive));
    Core::DevicePtr busy(new Schema::StorageVolume("v1", "1", "m", "s"));
    set(*busy, "ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE");
    Core::DevicePtr idle(new Schema::StorageVolume("v2", "2", "m", "s"));
    Core::DeviceAssociationOperation::AddAssociatedDevice(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE, tree.logicalDrive, idle);
    Core::DeviceAssociationOperation::AddAssociatedDevice(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE, tree.logicalDrive, busy);
    EXPECT_FALSE(Schema::LogicalDrive::IsVolumeInUse(drive));
    tree.logicalDrive->RemoveAssociation(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE);
    Core::DeviceAssociationOperation::AddAssociatedDevice(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE, tree.logicalDrive, busy);
    EXPECT_TRUE(Schema::LogicalDrive::IsVolumeInUse(drive));
}

TEST(LogicalDriveHelpers, DataOffsetBeyond32Bits) {
    Tree tree;
    auto& drive = static_cast<Schema::LogicalDrive&>(*tree.logicalDrive);
    Common::copy_ptr<LOGICAL_DRIVE_CONFIG> config;
    std::memset(config.get(), 0, sizeof(LOGICAL_DRIVE_CONFIG));
    std::uint64_t offset = 0, blocks = 0;

    drive.SetDataOffset(config, 0x100000000ull);   // cannot be stored without large-drive support
    EXPECT_EQ(+config->dwDataOffset, 0u);
    drive.SetDataOffset(config, 0xFFFFFFFFull);
    EXPECT_EQ(+config->dwDataOffset, 0xFFFFFFFFu);
    drive.GetDataOffsetAndBlocksPerDrive(config, offset, blocks);
    EXPECT_EQ(offset, 0xFFFFFFFFull);

    set(*tree.controller, AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
        AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
    config->dwBlocksPerDrive = 0xFFFFFFFF;
    config->qwExtendedBlocksPerDrive = 0x200000000ull;
    drive.SetDataOffset(config, 0x100000000ull);
    EXPECT_EQ(+config->dwDataOffset, 0xFFFFFFFFu);
    EXPECT_EQ(+config->qwExtendedOffsetToData, 0x100000000ull);
    drive.GetDataOffsetAndBlocksPerDrive(config, offset, blocks);
    EXPECT_EQ(offset, 0x100000000ull);
    EXPECT_EQ(blocks, 0x200000000ull);
}

TEST(LogicalDriveHelpers, ConfigVersionStampAsksTheController) {
    Tree tree;
    testsupport::FakeBmicDevice controller;
    Common::copy_ptr<LOGICAL_DRIVE_CONFIG> config;
    std::memset(config.get(), 0, sizeof(LOGICAL_DRIVE_CONFIG));
    config->bConfigModMinorVer = 9;
    Schema::LogicalDrive::SetConfigVersion(tree.controller, controller, config);
    EXPECT_EQ(config->bConfigModMajorVer, 4);
    EXPECT_EQ(config->bConfigModMinorVer, 9);
    EXPECT_EQ(config->bGUIOptions, 8);
    set(*tree.controller, AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE);
    Schema::LogicalDrive::SetConfigVersion(tree.controller, controller, config);
    EXPECT_EQ(config->bConfigModMajorVer, 15);
}

// Keeps the bytes of every data-out request as well.
struct RecordingController : testsupport::FakeBmicDevice {
    bool Submit(BmicCommand& command) override {
        const auto& request = *command.GetRequest();
        written.emplace_back();
        if (request.direction == Interface::SysMod::Command::kDirectionOut && request.data != nullptr)
            written.back().assign(request.data, request.data + request.dataLength);
        return FakeBmicDevice::Submit(command);
    }
    std::vector<std::vector<std::uint8_t>> written;
};

TEST(LogicalDriveHelpers, FirstBlockIsWrittenOnlyAfterARead) {
    struct Case {
        const char* what;
        bool readable;
        std::uint8_t existing;   // byte 441 of block 0
        std::size_t writes;
        std::uint8_t signatureByte;
    };
    const Case cases[] = {{"blank volume", true, 0, 1, 0x12}, {"signed volume", true, 0x77, 0, 0x77},
                          {"unreadable", false, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingController controller;
        testsupport::Reply read;
        if (!c.readable) read = testsupport::checkCondition(3, 0x11);
        read.data.assign(512, 0);
        read.data[441] = c.existing;
        controller.replies.push_back(read);
        Schema::LogicalDrive::WriteDiskSignature(controller, 3, 0x11223344u);
        ASSERT_EQ(controller.submissions.size(), 1 + c.writes);
        EXPECT_EQ(controller.submissions[0].cdb[6], 0x20);
        if (c.writes) {
            EXPECT_EQ(controller.submissions[1].cdb[6], 0x30);
            EXPECT_EQ(controller.written[1][440], 0x11);
            EXPECT_EQ(controller.written[1][443], 0x44);
        }
    }
    testsupport::FakeBmicDevice controller;
    Schema::LogicalDrive::ClearFirstBlock(controller, 2);
    ASSERT_EQ(controller.submissions.size(), 2u);
    EXPECT_EQ(controller.submissions[1].dataLength, 512u);
    for (const auto& sent : controller.submissions) {   // one block each way
        EXPECT_EQ(sent.cdb[7], 0);
        EXPECT_EQ(sent.cdb[8], 1);
    }
}

TEST(PhysicalDriveIdentify, AddressesTheDriveAndAlwaysHandsOverTheBuffer) {
    struct Case {
        std::uint16_t number;
        bool answers;
        std::uint8_t low, high;   // CDB bytes 2 and 9
    };
    const Case cases[] = {{256, true, 0, 1}, {258, true, 2, 1}, {5, false, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        testsupport::FakeBmicDevice controller;
        testsupport::Reply reply = c.answers ? testsupport::Reply{} : testsupport::checkCondition(3, 0x11);
        if (c.answers) reply.data.assign(2560, 0xAB);
        controller.replies.push_back(reply);
        Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
        identify.allocateArray(4);
        std::memset(static_cast<void*>(identify.get()), 0x77, 4);
        const auto result = Schema::PhysicalDrive::IdentifyPhysicalDrive(Core::DevicePtr(), controller, c.number, identify);
        EXPECT_EQ(result.IsSuccess(), c.answers);
        ASSERT_EQ(controller.submissions.size(), 1u);
        EXPECT_EQ(controller.submissions[0].cdb[2], c.low);
        EXPECT_EQ(controller.submissions[0].cdb[9], c.high);
        ASSERT_EQ(identify.byteLength(), 2560u);
        EXPECT_EQ(reinterpret_cast<std::uint8_t*>(identify.get())[0], c.answers ? 0xAB : 0);
    }
}

TEST(ControllerDevice, UpdateAndState) {
    Tree tree;
    auto& controller = static_cast<Schema::ArrayController&>(*tree.controller);
    controller.SetExpansionMemorySize(512);
    set(controller, "ATTR_NAME_OLD", "x");
    auto* twin = new Schema::ArrayController("other", false, 64, 256, Tree::kIdentity);
    twin->SetPowerlessTransformationSupported(true);
    tree.root->OnDeviceAdded(Core::DevicePtr(twin));
    EXPECT_EQ(controller.GetExpansionMemorySize(), 0u);
    EXPECT_FALSE(controller.HasExpansionMemory());
    EXPECT_TRUE(controller.IsPowerlessTransformationSupported());
    EXPECT_FALSE(controller.HasAttribute("ATTR_NAME_OLD"));
    EXPECT_EQ(controller.GetMaxPhysicalDevices(), 128);   // the transport stays
    EXPECT_EQ(controller.GetUniqueId(), std::string("AC:") + Tree::kIdentity);

    controller.SetNotOkState("ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM");
    EXPECT_EQ(controller.GetValueAsString(AC::ATTR_NAME_STATUS), AC::ATTR_VALUE_STATUS_NOT_OK);
    EXPECT_EQ(controller.GetValueAsString(AC::ATTR_NAME_CONTROLLER_STATE), "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM");
    EXPECT_FALSE(controller.IsStarflareFirmwareFamily());
    set(controller, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_STARFLARE);
    EXPECT_TRUE(controller.IsStarflareFirmwareFamily());
    EXPECT_FALSE(controller.IsAllRaidRpiSupported());
}

TEST(ControllerDevice, CloneCopiesFlagsAndTransport) {
    Tree tree;
    auto& controller = static_cast<Schema::ArrayController&>(*tree.controller);
    Common::copy_ptr<IDENTIFY_CONTROLLER> identify;
    std::memset(identify.get(), 0, sizeof(IDENTIFY_CONTROLLER));
    reinterpret_cast<std::uint8_t*>(identify.get())[145] = 0x10;   // split mirror only
    controller.UpdateIdentifyFlags(identify);
    controller.SetExpansionMemorySize(4096);
    controller.SetPowerlessTransformationSupported(true);
    controller.SetTransferLength(0x50, 2048);
    Core::DevicePtr copy = controller.Clone();
    auto* clone = dynamic_cast<Schema::ArrayController*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetUniqueId(), std::string("AC:") + Tree::kIdentity);
    EXPECT_TRUE(clone->IsSplitMirrorSupported());
    EXPECT_FALSE(clone->IsSASSupported());
    EXPECT_TRUE(clone->IsParityRaidSupported());
    EXPECT_EQ(clone->GetExpansionMemorySize(), 4096u);
    EXPECT_TRUE(clone->IsPowerlessTransformationSupported());
    EXPECT_EQ(clone->GetTransferLength(0x50), 2048u);
    EXPECT_EQ(clone->GetMaxLogicalDevices(), 32);
    EXPECT_EQ(clone->GetMaxPhysicalDevices(), 128);
    EXPECT_EQ(clone->ChildrenBegin(), clone->ChildrenEnd());
}

TEST(EnclosureDevices, RediscoveryReplacesPathsAndBayMaps) {
    Tree tree;
    auto& enclosure = static_cast<Schema::StorageEnclosure&>(*tree.enclosure);
    enclosure.AddPath({1, 2});
    enclosure.AddPath({1, 2});
    EXPECT_EQ(enclosure.GetPathList().size(), 2u);
    enclosure.m_descriptors.push_back("first");
    auto* twin = new Schema::StorageEnclosure(3, "other", "ENC-SN12", 0x30);
    twin->AddPath({2, 3});
    tree.controller->OnDeviceAdded(Core::DevicePtr(twin));
    ASSERT_EQ(enclosure.GetPathList().size(), 1u);
    EXPECT_EQ(enclosure.GetPathList().begin()->first, 2);
    EXPECT_EQ(enclosure.GetEnclosureCode(), 0x30);
    EXPECT_EQ(enclosure.m_descriptors.size(), 1u);
    EXPECT_EQ(enclosure.GetValueAsString("ATTR_NAME_BOX"), "3");

    PhysicalDriveMap bays;
    bays.SetRepresentation(0, 16, false, 0);
    bays.SetDrive(9);
    tree.enclosure->OnDeviceAdded(Core::DevicePtr(new Schema::DriveCage(1, 2, "1I", bays)));
    auto& cage = static_cast<Schema::DriveCage&>(*tree.cage);
    EXPECT_TRUE(cage.GetDriveMap().HasDrive(9));
    EXPECT_FALSE(cage.GetDriveMap().HasDrive(0));
}

TEST(EnclosureDevices, ProcessorProductTests) {
    struct Case {
        const char* product;
        const char* revision;
        bool zoning, configurationMode;
    };
    const Case cases[] = {
        {"VELAR DE24 SAS  ", "3.1", true, false},     {"VELAR DE24 SAS  ", "3.09", false, false},
        {"VELAR DE24 SAS  ", "3.10abc", true, false}, {"VELAR DE24 SAS", "4.0", false, false},
        {"VELAR DE12 SAS  ", "2", false, true}, {"VELAR DE12 SAS  ", "2.00", false, true},
        {"VELAR BLADE PT  ", "x2.5", false, false},   {"VELAR BLADE PT  ", "1.99", false, false},
        {"VELAR DE24 SAS2 ", "1e300", true, false},   {"VELAR DE24 SASX ", "nan", false, false},
        {"VELAR BLADE PT  ", "-1e300", false, false}, {"VELAR DE12 SAS  ", " 2.0", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.product << "/" << c.revision);
        Schema::SEP sep(schematest::descriptor("K", 1, "A"));
        EXPECT_FALSE(sep.IsZoningSupported());
        set(sep, "ATTR_NAME_PRODUCT_ID", c.product);
        set(sep, "ATTR_NAME_FIRMWARE_REVISION", c.revision);
        EXPECT_EQ(sep.IsZoningSupported(), c.zoning);
        EXPECT_EQ(sep.IsConfigurationModeSupported(), c.configurationMode);
    }
}

class DataDrivePredicate : public Core::DeviceAssociationOperation::AssociationPredicate {
public:
    explicit DataDrivePredicate(std::int32_t directions) : AssociationPredicate("ASSOCIATION_DATA_DRIVE", directions) {}
    bool Matches(Core::DevicePtr visited, Core::DevicePtr candidate) override {
        auto* array = dynamic_cast<Schema::Array*>(visited.get());
        auto* drive = dynamic_cast<Schema::PhysicalDrive*>(candidate.get());
        return array && drive && array->GetDataDriveMap().HasDrive(drive->GetDeviceNumber());
    }
};

class ArrayDrives : public Core::DeviceAssociationOperation {
public:
    ArrayDrives() : DeviceAssociationOperation("ATTR_VALUE_TYPE_PHYSICAL_DRIVE") {}
    std::string NameImpl() const override { return "OPERATION_ASSOCIATION_TEST"; }
};

std::size_t listed(const Core::DevicePtr& device, const std::string& name) {
    if (!device->HasAssociation(name)) return 0;
    auto association = device->FindAssociation(name);
    return association->DeviceCount();
}

TEST(AssociationOperation, LinksAcceptedPairs) {
    Tree tree;
    ArrayDrives operation;
    EXPECT_EQ(operation.Category(), 3);
    EXPECT_EQ(operation.GetPhaseFlags(), 7);
    DataDrivePredicate both(3), visitedOnly(2);
    Core::DeviceAssociationOperation::PredicateList predicates;
    predicates.push_back(&both);
    Core::DevicePtr root;
    EXPECT_EQ(operation.AssociateFromRoot(tree.array, predicates, root), 2);
    EXPECT_EQ(root.get(), tree.root.get());
    EXPECT_EQ(listed(tree.array, "ASSOCIATION_DATA_DRIVE"), 1u);
    EXPECT_EQ(listed(tree.drive, "ASSOCIATION_DATA_DRIVE"), 1u);
    // A second run counts again but lists each device once.
    EXPECT_EQ(operation.AssociateFromRoot(tree.array, predicates, root), 2);
    EXPECT_EQ(listed(tree.array, "ASSOCIATION_DATA_DRIVE"), 1u);

    tree.array->ClearAssociations(false);
    tree.drive->ClearAssociations(false);
    Core::DevicePtr none;
    EXPECT_EQ(operation.AssociateBelow(tree.array, visitedOnly, none), 1);
    EXPECT_FALSE(none);
    EXPECT_EQ(listed(tree.drive, "ASSOCIATION_DATA_DRIVE"), 0u);
    // Candidates below the given root only.
    tree.array->ClearAssociations(false);
    EXPECT_EQ(operation.AssociateNamed(tree.array, both, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", tree.enclosure), 0);
    // The search root itself is a candidate.
    EXPECT_EQ(operation.AssociateNamed(tree.array, both, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", tree.drive), 2);
}

TEST(AssociationOperation, AppendsToAnExistingAssociationAndLinksNothingWithoutDirections) {
    Tree tree;
    ArrayDrives operation;
    Core::DeviceAssociationOperation::AddAssociatedDevice("ASSOCIATION_DATA_DRIVE", tree.array, tree.cagedDrive);
    DataDrivePredicate visitedOnly(2), neither(0);
    Core::DevicePtr root;
    EXPECT_EQ(operation.AssociateBelow(tree.array, neither, root), 0);
    EXPECT_EQ(listed(tree.array, "ASSOCIATION_DATA_DRIVE"), 1u);
    EXPECT_EQ(operation.AssociateBelow(tree.array, visitedOnly, root), 1);
    auto association = tree.array->FindAssociation("ASSOCIATION_DATA_DRIVE");
    ASSERT_EQ(association->DeviceCount(), 2u);
    auto it = association->DevicesBegin();
    EXPECT_EQ(it->get(), tree.cagedDrive.get());
    EXPECT_EQ((++it)->get(), tree.drive.get());
}

TEST(DeviceTypeRegistry, BindingANameToAClassList) {
    DeviceOperationRegistry<Schema::RemoteVolume> binder("ATTR_VALUE_TYPE_REMOTE_VOLUME");
    DeviceOperationRegistry<Schema::DiskExtent> late("ATTR_VALUE_TYPE_REMOTE_VOLUME");
    EXPECT_GE(Core::FindDeviceType("ATTR_VALUE_TYPE_REMOTE_VOLUME"), 0);
    Core::RegisterOperationCreator("ATTR_VALUE_TYPE_REMOTE_VOLUME",
                                   Common::shared_ptr<DeviceOperationCreatorBase>(new DeviceOperationCreator<ArrayDrives>()),
                                   true);
    auto& volumes = DeviceOperationRegistry<Schema::RemoteVolume>::sm_operations;
    EXPECT_EQ(volumes.size(), 1u);
    EXPECT_EQ(DeviceOperationRegistry<Schema::DiskExtent>::sm_operations.size(), 0u);
    Schema::RemoteVolume volume;
    auto& list = dynamic_cast<Core::OperationRegistry&>(static_cast<Core::Device&>(volume));
    ASSERT_NE(list.Begin(), list.End());
    EXPECT_EQ((*list.Begin())->Name(), "OPERATION_ASSOCIATION_TEST");
    volumes.clear();
}

} // namespace
