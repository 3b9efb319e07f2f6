// The diagnostic reader's framework: value texts, the status entries of a
// failed read, structures described from the payload dictionary and the
// decoders that decorate them.

#include "commands/FakeTransports.h"

#include "commands/payload/CommandModule.h"
#include "commands/payload/TypeProxyFactory.h"
#include "core/KeelMod.h"
#include "diagnostics/DiagnosticNames.h"
#include "diagnostics/DiagnosticTree.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/ValueProxies.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::Bytes;

Core::AttributeMap propertiesOf(const Core::AttributeCompositePtr& node) { return DiagTree::PropertiesOf(*node); }
std::string at(const Core::AttributeMap& map, const std::string& key) {
    auto it = map.find(key);
    if (it == map.end()) return "<absent>";
    using Meaning = Common::pair<std::string, Core::AttributeValue>;
    if (const auto* meaning = it->second.value().valuePtr<Meaning>()) return meaning->first + ":" + meaning->second.text();
    return it->second.text();
}
// The tree a result carries under name; empty when there is none.
Core::AttributeCompositePtr treeOf(const Core::OperationReturn& result, const char* name) {
    const Core::AttributeValue value = result.GetValue(name);
    const auto* tree = value.value().valuePtr<Core::AttributeCompositePtr>();
    return tree ? *tree : Core::AttributeCompositePtr();
}

std::vector<Core::AttributeCompositePtr> children(const Core::AttributeCompositePtr& node) {
    return std::vector<Core::AttributeCompositePtr>(node->ChildrenBegin(), node->ChildrenEnd());
}
// "kind: NAME=value ..." for the listed keys of each child.
std::vector<std::string> rows(const Core::AttributeCompositePtr& node, std::initializer_list<const char*> keys) {
    std::vector<std::string> out;
    for (const auto& child : children(node)) {
        std::string row = child->first + ":";
        const Core::AttributeMap map = propertiesOf(child);
        for (const char* key : keys) row += std::string(" ") + at(map, key);
        out.push_back(row);
    }
    return out;
}

TEST(ValueProxies, TextForms) {
    RegisterDiagnosticValueProxies();
    struct Case {
        const char* type;
        Bytes bytes;
        std::string text;
    };
    const Case cases[] = {
        {"WORD", {0x34, 0x12}, "0x1234"},
        {"WORD", {0x34, 0x12, 0x99}, "0x1234"},
        {"BYTE []", {0x34, 0x12}, "0x34 0x12"},
        {"DWORD", {0xFF, 0xFF, 0xFF, 0xFF}, "0xFFFFFFFF"},
        {"QWORD", {0x01, 0, 0, 0, 0, 0, 0, 0x80}, "0x8000000000000001"},
        {"char []", {'A', 'B', 'C', 0, 0}, std::string("ABC\0\0", 5)},
        {"RESERVED []", {1, 2, 3}, ""},
        {"BYTE", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto proxy = TypeProxyFactory::Find(c.type);
        ASSERT_TRUE(proxy);
        std::string text = "stale";
        proxy->Format(c.bytes.data(), c.bytes.size(), text);
        EXPECT_EQ(text, c.text);
    }
    std::uint8_t field[4] = {0xAA, 0xBB, 0xCC, 0xDD};
    TypeProxyFactory::Find("char []")->Parse(field, 4, std::string("Z\0Q", 3));
    EXPECT_EQ(Bytes(field, field + 4), (Bytes{'Z', 0, 0, 0}));
    TypeProxyFactory::Find("RESERVED []")->Parse(field, 4, "0x11");
    EXPECT_EQ(Bytes(field, field + 4), (Bytes{0, 0, 0, 0}));

    std::string text;
    const std::int32_t values[] = {1, -1};
    EXPECT_EQ(FormatInt32ArrayHex(values, 8), "0x00000001 0xFFFFFFFF");
    EXPECT_EQ(FormatInt32ArrayHex(values, 6), "0x00000001");
    EXPECT_EQ(FormatInt32ArrayHex(values, 0), "");
    EXPECT_EQ(FormatWordHex(43981), "0xABCD");
}

// A command whose status fields are set as a send would leave them.
class FailedCommand : public SCSIStatus {
public:
    FailedCommand(std::int32_t lowLevel, std::uint16_t command, std::uint8_t scsi, std::uint8_t key, std::uint8_t asc,
                  std::uint8_t ascq) {
        std::uint8_t sense[18] = {0x70, 0, key, 0, 0, 0, 0, 10, 0, 0, 0, 0, asc, ascq};
        RecordResult(false, lowLevel, command, scsi, sense, sizeof sense, sizeof sense, false);
    }
};

TEST(CommandStatus, EntriesOfAFailedRead) {
    struct Case {
        const char* what;
        FailedCommand command;
        const char* variation;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"never reached the controller", FailedCommand(-1, 4, 2, 5, 0x24, 0), nullptr,
         {"ATTR_NAME_ERROR: INT32 i32LowLevelStatus 0xFFFFFFFF"}},
        {"refused by the controller", FailedCommand(0, 4, 2, 5, 0x24, 0), "ATTR_VALUE_VARIATION_MNP_SINCE_RESET",
         {"ATTR_NAME_ERROR: WORD wCommandStatus 0x0004", "ATTR_NAME_ERROR: BYTE bScsiStatus 0x02",
          "ATTR_NAME_ERROR: BYTE bSenseKey 0x05", "ATTR_NAME_ERROR: BYTE bASC 0x24",
          "ATTR_NAME_ERROR: BYTE bASCQ 0x00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Core::AttributeCompositePtr parent(new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", Core::AttributeValue()));
        DiagTree::AddNode(parent, DiagTree::kStructure, Core::AttributeMap());
        DecodeCommandStatus(c.command, "SENSE_MNP_STATISTICS", parent, c.variation);
        const auto nodes = children(parent);
        ASSERT_EQ(nodes.size(), 2u);
        const Core::AttributeMap structure = propertiesOf(nodes[1]);
        EXPECT_EQ(at(structure, "ATTR_NAME_NAME"), "SENSE_MNP_STATISTICS");
        EXPECT_EQ(at(structure, "ATTR_NAME_VARIATION"), c.variation ? c.variation : "<absent>");
        EXPECT_EQ(structure.size(), c.variation ? 2u : 1u);
        EXPECT_EQ(rows(nodes[1], {"ATTR_NAME_TYPE", "ATTR_NAME_NAME", "ATTR_NAME_VALUE"}), c.entries);
    }
}

TEST(DescribeStructure, MembersStructuresAndArraysOfStructures) {
    initializeCommandModule(false);
    Operations::ReadDeviceDiagnosticInfo reader;
    const Bytes power = {1, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    Core::AttributeCompositePtr node = DiagTree::AddNode(Core::AttributeCompositePtr(), DiagTree::kStructure,
                                                         Core::AttributeMap());
    reader.DescribeStructure("GET_POWER_MODE", power.data(), power.size(), node);
    EXPECT_EQ(at(propertiesOf(node), "ATTR_NAME_SIZE"), "12");
    EXPECT_EQ(rows(node, {"ATTR_NAME_TYPE", "ATTR_NAME_SIZE", "ATTR_NAME_OFFSET", "ATTR_NAME_NAME", "ATTR_NAME_VALUE"}),
              (std::vector<std::string>{"ATTR_NAME_MEMBER: DWORD 4 0 dwPowerModeOperational 0x00000001",
                                        "ATTR_NAME_MEMBER: DWORD 4 4 dwPowerModeConfigured 0x00000004",
                                        "ATTR_NAME_MEMBER: DWORD 4 8 dwWarningMap 0x0000FFFF"}));
    EXPECT_EQ(reader.FindMember(node, "dwWarningMap"), children(node)[2]);
    EXPECT_EQ(reader.FindMember(node, "dwwarningmap")->first, "");

    // The subsystem information: its port maps are arrays of 8 twelve-byte records.
    Bytes subsystem(2048, 0);
    subsystem[496] = 0x0F;            // internal port 0: phys 0-3
    subsystem[496 + 8] = '1';
    subsystem[496 + 9] = 'I';
    Core::AttributeCompositePtr whole = DiagTree::AddNode(Core::AttributeCompositePtr(), DiagTree::kStructure,
                                                          Core::AttributeMap());
    reader.DescribeStructure("SUBSYSTEM_PARAMETERS", subsystem.data(), subsystem.size(), whole);
    Core::AttributeCompositePtr ports = reader.FindMember(whole, "internalPortInfo");
    const Core::AttributeMap portProperties = propertiesOf(ports);
    EXPECT_EQ(ports->first, "ATTR_NAME_MEMBER_STRUCTURE");
    EXPECT_EQ(at(portProperties, "ATTR_NAME_TYPE"), "PHYSICAL_PORT_INFO []");
    EXPECT_EQ(at(portProperties, "ATTR_NAME_OFFSET"), "496");
    const auto instances = children(ports);
    ASSERT_EQ(instances.size(), 8u);
    EXPECT_EQ(at(propertiesOf(instances[1]), "ATTR_NAME_OFFSET"), "12");
    EXPECT_EQ(at(propertiesOf(instances[1]), "ATTR_NAME_SIZE"), "12");
    Core::AttributeCompositePtr first = instances[0];
    EXPECT_EQ(rows(first, {"ATTR_NAME_OFFSET", "ATTR_NAME_NAME", "ATTR_NAME_VALUE"}),
              (std::vector<std::string>{"ATTR_NAME_MEMBER: 0 qwControllerPhyMap 0x000000000000000F",
                                        "ATTR_NAME_MEMBER: 8 sPhysicalPort 1I"}));

    // A buffer shorter than the structure: members beyond it are left out.
    Core::AttributeCompositePtr cut = DiagTree::AddNode(Core::AttributeCompositePtr(), DiagTree::kStructure,
                                                        Core::AttributeMap());
    reader.DescribeStructure("GET_POWER_MODE", power.data(), 6, cut);
    EXPECT_EQ(children(cut).size(), 1u);
}

TEST(FrameworkDecoders, PowerModeBitsAndAFailedRead) {
    initializeCommandModule(false);
    Operations::ReadDeviceDiagnosticInfo reader;
    testsupport::FakeBmicDevice controller;
    controller.replies.push_back(testsupport::dataReply({4, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0}));
    controller.replies.push_back(testsupport::checkCondition(5, 0x20));
    Core::AttributeCompositePtr root(new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", Core::AttributeValue()));
    reader.DecodeGetPowerMode(controller, root);
    ASSERT_EQ(children(root).size(), 1u);
    Core::AttributeCompositePtr structure = children(root)[0];
    EXPECT_EQ(rows(reader.FindMember(structure, "dwPowerModeOperational"), {"ATTR_NAME_VALUE", "ATTR_NAME_META_VALUE"}),
              (std::vector<std::string>{"ATTR_NAME_BIT_POSITION: 2 Pending Power Mode:ATTR_VALUE_POWER_MODE_PERFORMANT"}));
    EXPECT_EQ(rows(reader.FindMember(structure, "dwPowerModeConfigured"), {"ATTR_NAME_VALUE", "ATTR_NAME_META_VALUE"}),
              (std::vector<std::string>{"ATTR_NAME_BIT_POSITION: 0 Current Power Mode:ATTR_VALUE_POWER_MODE_LOW",
                                        "ATTR_NAME_BIT_POSITION: 2 Current Power Mode:ATTR_VALUE_POWER_MODE_PERFORMANT"}));
    EXPECT_TRUE(children(reader.FindMember(structure, "dwWarningMap")).empty());
    ASSERT_EQ(controller.submissions.size(), 1u);
    EXPECT_EQ(controller.submissions[0].cdb, (Bytes{0x26, 0, 0, 0, 0, 1, 0xEE, 0, 12, 0}));

    controller.SetTransferLength(0xEE, 12);
    reader.DecodeGetPowerMode(controller, root);
    ASSERT_EQ(children(root).size(), 2u);
    EXPECT_EQ(children(children(root)[1])[0]->first, "ATTR_NAME_ERROR");
}

TEST(FrameworkDecoders, WearGaugeFromTheDriveAttributes) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> attributes;
        std::vector<std::string> members;
    };
    const Case cases[] = {
        {"no support attribute", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}},
         {"ATTR_NAME_MEMBER: Status OK 2", "ATTR_NAME_MEMBER: Supported FALSE 5"}},
        {"worn out: no estimate",
         {{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
          {"ATTR_NAME_EXINFO_SSD_UTILIZATION", "98.500000"},
          {"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"},
          {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", "12"},
          {"ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_FALSE"}},
         {"ATTR_NAME_MEMBER: Supported TRUE 4", "ATTR_NAME_MEMBER: Utilization 98.500000 9",
          "ATTR_NAME_MEMBER: HasSmartTripSSDWearout TRUE 4", "ATTR_NAME_MEMBER: HasMediaInReadOnlyModeWarning FALSE 5"}},
        {"not worn out",
         {{"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_TRUE"},
          {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", "12"},
          {"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT"}},
         {"ATTR_NAME_MEMBER: Supported TRUE 4", "ATTR_NAME_MEMBER: RemainingDaysUntilWearout 12 2",
          "ATTR_NAME_MEMBER: HasUtilizationWarning 2PERCENT 8"}},
    };
    Operations::ReadDeviceDiagnosticInfo reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Core::AttributeSource drive;
        for (const auto& [name, value] : c.attributes) drive.SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
        Core::AttributeCompositePtr root(new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", Core::AttributeValue()));
        reader.DecodeVelarSsdWearGauge(drive, root);
        ASSERT_EQ(children(root).size(), 1u);
        EXPECT_EQ(rows(children(root)[0], {"ATTR_NAME_NAME", "ATTR_NAME_VALUE", "ATTR_NAME_SIZE"}), c.members);
    }
}

TEST(DiagnosticReader, AnArrayHasAnEmptyRootThatNamesIt) {
    Operations::ReadDeviceDiagnosticInfo reader;
    EXPECT_EQ(reader.Name(), "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO");
    EXPECT_EQ(reader.Category(), 0);
    EXPECT_EQ(reader.GetPhaseFlags(), 0);
    Schema::Array array(0, LogicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(), PhysicalDriveMap(),
                        PhysicalDriveMap(), PhysicalDriveMap(), {}, 0, false);
    array.SetAttribute(Core::AttributePair("ATTR_NAME_UNIQUE_ID", Core::AttributeValue("AR:7")));
    const Core::OperationReturn result = reader.visit(array);
    EXPECT_TRUE(result.IsSuccess());
    const Core::AttributeCompositePtr root = treeOf(result, "ATTR_NAME_DIAGNOSTIC_DATA");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->first, "ATTR_NAME_DIAGNOSTIC_DATA");
    EXPECT_TRUE(children(root).empty());
    const Core::AttributeMap properties = propertiesOf(root);
    EXPECT_EQ(at(properties, "ATTR_NAME_TYPE"), "ATTR_VALUE_TYPE_ARRAY");
    const auto* key = properties.find("ATTR_NAME_ASSOCIATION")->second.value().valuePtr<Core::AttributeMap>();
    ASSERT_TRUE(key);
    EXPECT_EQ(at(*key, "ATTR_NAME_UNIQUE_ID"), "AR:7");
}

} // namespace
