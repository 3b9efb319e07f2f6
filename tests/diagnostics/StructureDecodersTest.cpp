// The controller structure decoders: the members of each structure as an
// independent reader of the payload dictionary sees them, the meanings
// attached to codes and flags, and the read that fails.

#include "commands/FakeTransports.h"

#include "commands/payload/CommandModule.h"
#include "diagnostics/DiagnosticTree.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using testsupport::Bytes;
using Meaning = Common::pair<std::string, Core::AttributeValue>;

std::vector<Core::AttributeCompositePtr> children(const Core::AttributeCompositePtr& node) {
    return std::vector<Core::AttributeCompositePtr>(node->ChildrenBegin(), node->ChildrenEnd());
}

std::string at(const Core::AttributeMap& map, const std::string& key) {
    auto it = map.find(key);
    if (it == map.end()) return "-";
    if (const auto* meaning = it->second.value().valuePtr<Meaning>()) return meaning->first + "=" + meaning->second.text();
    if (const auto* nested = it->second.value().valuePtr<Core::AttributeMap>()) {
        std::string text = "{";
        for (const auto& [name, value] : *nested) text += name + "=" + value.text();
        return text + "}";
    }
    return it->second.text();
}

// The children of a node, one row each: "VALUE META STATUS" (or the listed keys).
std::vector<std::string> rows(const Core::AttributeCompositePtr& node,
                              std::initializer_list<const char*> keys = {"ATTR_NAME_VALUE", "ATTR_NAME_META_VALUE",
                                                                         "ATTR_NAME_STATUS"}) {
    std::vector<std::string> out;
    for (const auto& child : children(node)) {
        std::string row;
        const Core::AttributeMap map = DiagTree::PropertiesOf(*child);
        for (const char* key : keys) row += (row.empty() ? "" : " ") + at(map, key);
        out.push_back(row);
    }
    return out;
}

std::string property(const Core::AttributeCompositePtr& node, const char* key) {
    return at(DiagTree::PropertiesOf(*node), key);
}

Core::AttributeCompositePtr newRoot() {
    return Core::AttributeCompositePtr(new Core::AttributeComposite("ATTR_NAME_DIAGNOSTIC_DATA", Core::AttributeValue()));
}

Bytes filled(std::size_t size, std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    Bytes data(size, 0);
    for (const auto& [offset, value] : bytes) data[offset] = value;
    return data;
}

// Every text anywhere in the tree: names and values of all maps, nested too.
void collectTexts(const Core::AttributeValue& value, std::vector<std::string>& out) {
    if (const auto* map = value.value().valuePtr<Core::AttributeMap>()) {
        for (const auto& [name, inner] : *map) {
            out.push_back(name);
            collectTexts(inner, out);
        }
    } else if (const auto* meaning = value.value().valuePtr<Meaning>()) {
        out.push_back(meaning->first);
        collectTexts(meaning->second, out);
    } else {
        out.push_back(value.text());
    }
}
void collectTexts(const Core::AttributeCompositePtr& node, std::vector<std::string>& out) {
    out.push_back(node->first);
    collectTexts(node->second, out);
    for (const auto& child : children(node)) collectTexts(child, out);
}

class StructureDecoders : public ::testing::Test {
protected:
    void SetUp() override { initializeCommandModule(false); }
    Operations::ReadDeviceDiagnosticInfo reader;
};

TEST_F(StructureDecoders, PlainStructuresAndAFailedRead) {
    testsupport::FakeBmicDevice controller;
    controller.replies.push_back(testsupport::dataReply(filled(512, {{0, 0x05}, {2, 0x10}, {4, 0x20}})));
    controller.replies.push_back(testsupport::checkCondition(5, 0x24));
    Core::AttributeCompositePtr root = newRoot();
    reader.DecodeMnpStatus(controller, root);
    reader.DecodeSensorInfo(controller, root);
    ASSERT_EQ(children(root).size(), 2u);
    const Core::AttributeCompositePtr mnp = children(root)[0];
    EXPECT_EQ(property(mnp, "ATTR_NAME_SIZE"), "512");
    EXPECT_EQ(rows(mnp, {"ATTR_NAME_NAME", "ATTR_NAME_OFFSET", "ATTR_NAME_SIZE", "ATTR_NAME_VALUE"}),
              (std::vector<std::string>{"wCurrentDrive 0 2 0x0005", "wTimerRemaining 2 2 0x0010",
                                        "wMNPDelay 4 2 0x0020"}));
    const Core::AttributeCompositePtr sensor = children(root)[1];
    EXPECT_EQ(property(sensor, "ATTR_NAME_NAME"), "SENSOR_INFO");
    for (const auto& entry : children(sensor)) EXPECT_EQ(entry->first, "ATTR_NAME_ERROR");
    EXPECT_FALSE(children(sensor).empty());
    ASSERT_EQ(controller.submissions.size(), 2u);
    EXPECT_EQ(controller.submissions[0].cdb[6], 0x72);
    EXPECT_EQ(controller.submissions[1].cdb[6], 0x78);
}

TEST_F(StructureDecoders, ControllerParameters) {
    const std::string password = "Zq7!";
    Bytes parameters = filled(512, {{5, 0x04}, {10, 1}, {12, 9}, {13, 5}, {14, 76}, {15, 0}, {121, 0xFE}, {122, 7},
                                    {125, 0x3F}});
    for (std::size_t i = 0; i < password.size(); ++i) parameters[136 + i] = static_cast<std::uint8_t>(password[i]);
    testsupport::FakeBmicDevice controller;
    // 255 configured logical drives means: count in the extended field (300).
    controller.replies.push_back(testsupport::dataReply(filled(1024, {{0, 255}, {154, 0x2C}, {155, 0x01}})));
    controller.replies.push_back(testsupport::dataReply(parameters));
    Core::AttributeSource attributes;
    attributes.SetAttribute(Core::AttributePair("ATTR_NAME_RAPID_REBUILD_SUPPORTED",
                                                Core::AttributeValue("ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE")));
    Core::AttributeCompositePtr root = newRoot();
    reader.DecodeControllerParameters(attributes, controller, root);
    ASSERT_EQ(children(root).size(), 1u);
    Core::AttributeCompositePtr structure = children(root)[0];
    EXPECT_EQ(property(structure, "ATTR_NAME_NAME"), "CONTROLLER_PARAMETERS");
    ASSERT_EQ(controller.submissions.size(), 2u);
    EXPECT_EQ(controller.submissions[0].cdb[6], 0x11);
    EXPECT_EQ(controller.submissions[1].cdb[6], 0x64);

    const std::initializer_list<const char*> whole = {"ATTR_NAME_VALUE", "ATTR_NAME_META_VALUE", "ATTR_NAME_STATUS"};
    struct Field {
        const char* name;
        std::vector<std::string> member; // the member's own map
        std::vector<std::string> bits;
    };
    const Field fields[] = {
        {"bControllerConfigurationFlags", {"0x04 - -"},
         {"2 ATTR_NAME_CONTROLLER_CONFIGURATION_FLAG=ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_INCONSISTENCY_REPAIR_POLICY_ENABLED -",
          "3 ATTR_NAME_CONTROLLER_CONFIGURATION_FLAG=ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED -"}},
        {"bElevatorState", {"0x01 ATTR_NAME_ELEVATOR_SORT=ATTR_VALUE_ELEVATOR_SORT_DISABLED -"}, {}},
        {"bForcedTransferMode",
         {"0x09 ATTR_NAME_FORCED_TRANSFER_MODE=ATTR_VALUE_FORCED_TRANSFER_MODE_ULTRA_320_DISABLE ATTR_VALUE_STATUS_INFORMATIONAL"},
         {}},
        {"bForcedTransferWidth",
         {"0x05 ATTR_NAME_FORCED_TRANSFER_WIDTH=ATTR_VALUE_FORCED_TRANSFER_WIDTH_AUTOMATIC_DETECTION ATTR_VALUE_STATUS_INFORMATIONAL"},
         {}},
        {"bRebuildPriority", {"0x4C ATTR_NAME_REBUILD_PRIORITY=ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH -"}, {}},
        {"bExpandPriority", {"0x00 ATTR_NAME_EXPAND_PRIORITY=ATTR_VALUE_EXPAND_PRIORITY_LOW -"}, {}},
        {"bAutomaticDriveSlamming", {"0xFE - -"},
         {"0 ATTR_NAME_AUTOMATIC_DRIVE_SLAMMING=ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_DISABLED -"}},
        {"bDevicePathSelectionMethod",
         {"0x07 ATTR_NAME_DEVICE_PATH_SELECTION_METHOD=ATTR_VALUE_DEVICE_PATH_SELECTION_METHOD_UNKNOWN -"}, {}},
        {"bDriveConfigurationFlags", {"0x3F - -"},
         {"0 ATTR_NAME_DRIVE_CONFIGURATION_FLAG=ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DRIVE_WRITE_CACHE_ENABLED ATTR_VALUE_STATUS_WARNING",
          "1 ATTR_NAME_DRIVE_CONFIGURATION_FLAG=ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_TELK_POST_PROMPT_DISABLED -",
          "2 ATTR_NAME_DRIVE_CONFIGURATION_FLAG=ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_DISABLED -",
          "3 ATTR_NAME_DRIVE_CONFIGURATION_FLAG=ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_DISABLED -",
          "4 ATTR_NAME_DRIVE_CONFIGURATION_FLAG=ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIPPING_READ_BUT_NEVER_WRITTEN_REGIONS -",
          "5 ATTR_NAME_DRIVE_CONFIGURATION_FLAG=ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DISABLE_FIRMWARE_ENABLEMENT_OF_DRIVE_WRITE_CACHE -"}},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        Core::AttributeCompositePtr member = reader.FindMember(structure, field.name);
        const Core::AttributeMap map = DiagTree::PropertiesOf(*member);
        std::string own;
        for (const char* key : whole) own += (own.empty() ? "" : " ") + at(map, key);
        EXPECT_EQ(std::vector<std::string>{own}, field.member);
        EXPECT_EQ(rows(member), field.bits);
    }

    // The password keeps its entry, with an empty value, and appears nowhere.
    Core::AttributeCompositePtr passwordMember = reader.FindMember(structure, "sKIVAPassword");
    EXPECT_EQ(rows(structure, {"ATTR_NAME_NAME"}).size(), children(structure).size());
    EXPECT_EQ(property(passwordMember, "ATTR_NAME_OFFSET"), "136");
    EXPECT_EQ(property(passwordMember, "ATTR_NAME_SIZE"), "4");
    EXPECT_EQ(property(passwordMember, "ATTR_NAME_VALUE"), "");
    std::vector<std::string> texts;
    collectTexts(root, texts);
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find(password), std::string::npos) << text;
        EXPECT_EQ(text.find("0x5A 0x71 0x37 0x21"), std::string::npos) << text;
    }
}

TEST_F(StructureDecoders, ControllerParametersWithoutIdentifyOrAnswer) {
    testsupport::FakeBmicDevice controller;
    controller.replies.push_back(testsupport::checkCondition(5, 0x20));
    controller.replies.push_back(testsupport::dataReply(filled(512, {{10, 1}, {14, 100}})));
    controller.replies.push_back(testsupport::dataReply({}));
    controller.replies.push_back(testsupport::checkCondition(5, 0x24));
    Core::AttributeSource attributes;
    Core::AttributeCompositePtr root = newRoot();
    reader.DecodeControllerParameters(attributes, controller, root);
    // No logical drive counted: sorting on, priorities medium.
    Core::AttributeCompositePtr structure = children(root)[0];
    EXPECT_EQ(property(reader.FindMember(structure, "bElevatorState"), "ATTR_NAME_META_VALUE"),
              "ATTR_NAME_ELEVATOR_SORT=ATTR_VALUE_ELEVATOR_SORT_ENABLED");
    EXPECT_EQ(property(reader.FindMember(structure, "bRebuildPriority"), "ATTR_NAME_META_VALUE"),
              "ATTR_NAME_REBUILD_PRIORITY=ATTR_VALUE_REBUILD_PRIORITY_MEDIUM");

    reader.DecodeControllerParameters(attributes, controller, root);
    ASSERT_EQ(children(root).size(), 2u);
    EXPECT_EQ(property(children(root)[1], "ATTR_NAME_NAME"), "CONTROLLER_PARAMETERS");
    for (const auto& entry : children(children(root)[1])) EXPECT_EQ(entry->first, "ATTR_NAME_ERROR");
}

std::vector<std::string> flagRows(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes, const char* field) {
    Operations::ReadDeviceDiagnosticInfo reader;
    testsupport::FakeBmicDevice drive;
    drive.replies.push_back(testsupport::dataReply(filled(2560, bytes)));
    Core::AttributeCompositePtr root = newRoot();
    reader.DecodePhysicalDriveStatus(drive, root, 3);
    Core::AttributeCompositePtr structure = children(root).at(0);
    Core::AttributeCompositePtr member = reader.FindMember(structure, field);
    std::vector<std::string> out;
    const Core::AttributeMap own = DiagTree::PropertiesOf(*member);
    if (own.find("ATTR_NAME_META_VALUE") != own.end() || own.find("ATTR_NAME_STATUS") != own.end())
        out.push_back("own " + at(own, "ATTR_NAME_META_VALUE") + " " + at(own, "ATTR_NAME_STATUS"));
    for (const std::string& row : rows(member)) out.push_back(row);
    return out;
}

constexpr const char* kFlag = "ATTR_NAME_DEVICE_FLAG=ATTR_VALUE_DEVICE_FLAG_";

TEST_F(StructureDecoders, PhysicalDriveFlagsAndCodes) {
    const std::string f = kFlag;
    struct Case {
        const char* what;
        std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes;
        const char* field;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"stamped: no, with a warning", {}, "bTrevianDriveStamped",
         {"own ATTR_NAME_STAMPED=ATTR_VALUE_STAMPED_NO ATTR_VALUE_STATUS_WARNING"}},
        {"stamped: yes", {{101, 7}}, "bTrevianDriveStamped", {"own ATTR_NAME_STAMPED=ATTR_VALUE_STAMPED_YES -"}},
        {"failure reason", {{102, 7}}, "bLastFailureReason",
         {"own ATTR_NAME_LAST_FAILURE_REASON=ATTR_VALUE_LAST_FAILURE_REASON_TIMEOUT -"}},
        {"device flags", {{103, 0x21}}, "bDeviceFlags",
         {"0 " + f + "DISK_DRIVE_PRESENT -",
          "5 " + f + "WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI ATTR_VALUE_STATUS_WARNING"}},
        {"no smart, no device", {}, "bMoreDeviceFlags", {"0 " + f + "SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED -"}},
        {"no smart, a disk", {{103, 1}}, "bMoreDeviceFlags",
         {"0 " + f + "SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED -", "4 " + f + "DEVICE_ATTACHED_TO_INTERNAL_CONNECTOR -"}},
        {"smart, disabled", {{104, 0x01}}, "bMoreDeviceFlags",
         {"0 " + f + "SMART_PREDICTIVE_FAILURE_SUPPORTED -",
          "2 " + f + "SMART_PREDICTIVE_FAILURE_DISABLED ATTR_VALUE_STATUS_INFORMATIONAL"}},
        {"smart, all", {{104, 0x0F}}, "bMoreDeviceFlags",
         {"0 " + f + "SMART_PREDICTIVE_FAILURE_SUPPORTED -",
          "1 " + f + "MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES ATTR_VALUE_STATUS_WARNING",
          "2 " + f + "SMART_PREDICTIVE_FAILURE_ENABLED -",
          "3 " + f + "MNP_SINCE_POWER_RECORDS_SMART_PREDICTIVE_FAILURES ATTR_VALUE_STATUS_WARNING"}},
        {"smart bits ignored without support", {{104, 0x0A}}, "bMoreDeviceFlags",
         {"0 " + f + "SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED -"}},
        {"external, configured, saved cache", {{103, 2}, {104, 0xF0}}, "bMoreDeviceFlags",
         {"0 " + f + "SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED -", "4 " + f + "DEVICE_ATTACHED_TO_EXTERNAL_CONNECTOR -",
          "5 " + f + "CONFIGURED_DATA_DRIVE -", "6 " + f + "CONFIGURED_SPARE_DRIVE -",
          "7 " + f + "WRITE_CACHE_ENABLED_IN_SAVED_MODE_PAGE ATTR_VALUE_STATUS_INFORMATIONAL"}},
        {"ST clocking", {{106, 0x04}}, "bYetMoreDeviceFlags",
         {"0 " + f + "ST_CLOCKING_MODE -", "2 " + f + "SUPPORTS_DT_AND_ST_CLOCKING -"}},
        {"DT clocking with both", {{106, 0x05}}, "bYetMoreDeviceFlags",
         {"0 " + f + "DT_CLOCKING_MODE -", "2 " + f + "SUPPORTS_DT_AND_ST_CLOCKING -"}},
        {"DT clocking alone", {{106, 0x01}}, "bYetMoreDeviceFlags", {"0 " + f + "DT_CLOCKING_MODE -"}},
        {"no clocking", {}, "bYetMoreDeviceFlags", {}},
        {"bit 5 not decoded", {{107, 0x20}}, "bEvenMoreDeviceFlags", {}},
        {"overheat", {{107, 0x08}}, "bEvenMoreDeviceFlags",
         {"3 " + f + "SMART_REPORTS_OVERHEAT ATTR_VALUE_STATUS_CRITICAL"}},
        {"extra flags 10 and 14", {{1223, 0x44}}, "wExtraDeviceFlags",
         {"10 " + f + "WEAR_GAUGE_SUPPORTED -", "14 " + f + "RAPID_PARITY_INITIALIZATION_CAPABLE -"}},
        {"solid-state bit not decoded", {{1222, 0x20}}, "wExtraDeviceFlags", {}},
        {"misc flags: first byte only", {{1932, 0x80}, {1933, 0x01}}, "dwMiscDriveFlags",
         {"7 ATTR_NAME_MISC_DRIVE_FLAGS=ATTR_VALUE_MISC_DRIVE_FLAGS_MASKED_FROM_HBA_HAS_RIS -"}},
        {"encryption", {{1867, 0x01}}, "bEncryptionFlags",
         {"0 ATTR_NAME_ENCRYPTION_FLAGS=ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_NEEDS_MORVO_TO_RETREIVE_KEY -"}},
        {"SATA solid-state", {{120, 1}, {116, 1}}, "bDeviceType",
         {"own ATTR_NAME_INTERFACE=ATTR_VALUE_INTERFACE_SATA_SSD -"}},
        {"SAS solid-state", {{120, 2}, {1222, 0x20}}, "bDeviceType",
         {"own ATTR_NAME_INTERFACE=ATTR_VALUE_INTERFACE_SAS_SSD -"}},
        {"no support byte", {}, "bQVMSupport", {}},
        {"support byte", {{1221, 2}}, "bQVMSupport",
         {"own ATTR_NAME_QVM_SUPPORT=ATTR_VALUE_QVM_SUPPORT_SATA_DRIVE_NOT_SUPPORTED ATTR_VALUE_STATUS_WARNING"}},
        {"path failure", {{1737, 2}}, "bRedundantPathFailureMap", {"own - ATTR_VALUE_STATUS_CRITICAL"}},
        {"no path failure", {}, "bRedundantPathFailureMap", {}},
        {"two PHYs", {{194, 2}, {196, 2}, {197, 0xFF}}, "bPHYConnectedDeviceType",
         {"0 ATTR_NAME_INTERFACE=ATTR_VALUE_INTERFACE_SAS -",
          "1 ATTR_NAME_INTERFACE=ATTR_VALUE_INTERFACE_PHY_NOT_CONNECTED -"}},
        {"link rate", {{194, 1}, {1224, 10}}, "bNegotiatedLinkRate",
         {"0 ATTR_NAME_NEGOTIATED_LINK_RATE=ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS -"}},
        {"no PHYs", {{196, 2}}, "bPHYConnectedDeviceType", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(flagRows(c.bytes, c.field), c.expected);
    }
}

TEST_F(StructureDecoders, PhysicalDriveSpeedPhysAndAddress) {
    struct Speed {
        std::uint32_t rpm;
        std::uint32_t shown;
    };
    const Speed speeds[] = {{7200, 7200}, {10025, 10000}, {14950, 15000}, {15049, 15000}, {1, 0}, {0xFFFFFFFFu, 0}};
    for (const Speed& s : speeds) {
        SCOPED_TRACE(s.rpm);
        Bytes data(2560, 0);
        for (int i = 0; i < 4; ++i) data[116 + i] = static_cast<std::uint8_t>(s.rpm >> (8 * i));
        testsupport::FakeBmicDevice drive;
        drive.replies.push_back(testsupport::dataReply(data));
        Core::AttributeCompositePtr root = newRoot();
        reader.DecodePhysicalDriveStatus(drive, root, 3);
        Core::AttributeCompositePtr structure = children(root)[0];
        const Core::AttributeMap map = DiagTree::PropertiesOf(*reader.FindMember(structure, "dwRPM"));
        auto found = map.find("ATTR_NAME_META_VALUE");
        ASSERT_TRUE(found != map.end());
        const auto* meaning = found->second.value().valuePtr<Meaning>();
        ASSERT_NE(meaning, nullptr);
        EXPECT_EQ(meaning->first, "ATTR_NAME_ROTATIONAL_SPEED");
        const auto* number = meaning->second.value().valuePtr<std::uint32_t>();
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(*number, s.shown);
    }

    // A PHY count past the arrays' 256 elements: 256 PHYs, each association
    // from its own element (device 0 included).
    Bytes data(2560, 0);
    data[194] = 0x2C;
    data[195] = 0x01;
    data[708 + 2 * 255] = 0x34;
    data[708 + 2 * 255 + 1] = 0x12;
    testsupport::FakeBmicDevice drive;
    drive.replies.push_back(testsupport::dataReply(data));
    Core::AttributeCompositePtr root = newRoot();
    reader.DecodePhysicalDriveStatus(drive, root, 0x0105);
    Core::AttributeCompositePtr structure = children(root)[0];
    for (const char* field : {"bPHYConnectedDeviceType", "wPHYToAttachedDeviceIndex", "bNegotiatedLinkRate"})
        EXPECT_EQ(children(reader.FindMember(structure, field)).size(), 256u) << field;
    const auto attached = rows(reader.FindMember(structure, "wPHYToAttachedDeviceIndex"),
                               {"ATTR_NAME_VALUE", "ATTR_NAME_ASSOCIATION"});
    EXPECT_EQ(attached.front(), "0 {ATTR_NAME_DEVICE_NUMBER=0}");
    EXPECT_EQ(attached.back(), "255 {ATTR_NAME_DEVICE_NUMBER=4660}");
    ASSERT_EQ(drive.submissions.size(), 1u);
    EXPECT_EQ(drive.submissions[0].cdb[6], 0x15);

    testsupport::FakeBmicDevice failing;
    failing.replies.push_back(testsupport::checkCondition(5, 0x24));
    Core::AttributeCompositePtr failed = newRoot();
    reader.DecodePhysicalDriveStatus(failing, failed, 3);
    ASSERT_EQ(children(failed).size(), 1u);
    EXPECT_EQ(property(children(failed)[0], "ATTR_NAME_NAME"), "PHYSICAL_DRIVE_STATUS");
    for (const auto& entry : children(children(failed)[0])) EXPECT_EQ(entry->first, "ATTR_NAME_ERROR");
}

// The members of a structure as read by an independent reader of the payload
// dictionary, for a payload whose bytes all differ from their neighbours.
std::vector<std::string> independentMembers(const char* structure, const Bytes& payload) {
    const std::string path = ::testing::TempDir() + "/payload-" + structure + ".bin";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(payload.data()), payload.size());
    const std::string command = std::string("python3 '") + DRX_TEST_DATA_DIR + "/payload_members.py' '" +
                                DRX_SOURCE_DIR + "/commands/payload/PayloadLayouts.tsv' " + structure + " '" + path + "'";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0);
    std::remove(path.c_str());
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(out.substr(start, end - start));
    return lines;
}

std::vector<std::string> decodedMembers(const Core::AttributeCompositePtr& structure) {
    static const char* const kHex = "0123456789abcdef";
    std::vector<std::string> lines;
    for (const auto& member : children(structure)) {
        const Core::AttributeMap map = DiagTree::PropertiesOf(*member);
        std::string value = at(map, "ATTR_NAME_VALUE");
        if (at(map, "ATTR_NAME_TYPE") == "char []") {
            std::string hex = "chars ";
            for (unsigned char c : value) hex += std::string{kHex[c >> 4], kHex[c & 15]};
            value = hex;
        }
        lines.push_back(at(map, "ATTR_NAME_NAME") + "\t" + at(map, "ATTR_NAME_OFFSET") + "\t" +
                        at(map, "ATTR_NAME_SIZE") + "\t" + value);
    }
    return lines;
}

TEST_F(StructureDecoders, MembersAgreeWithAnIndependentReaderOfTheDictionary) {
    struct Case {
        const char* structure;
        std::size_t size;
        std::size_t members;
        std::size_t lengthField; // the structure's own length, which the reply must keep within the buffer
        void (*decode)(Operations::ReadDeviceDiagnosticInfo&, BMICDevice&, Core::AttributeCompositePtr&);
    };
    const Case cases[] = {
        {"PHYSICAL_DRIVE_STATUS", 2560, 88, 0,
         [](Operations::ReadDeviceDiagnosticInfo& r, BMICDevice& d, Core::AttributeCompositePtr& root) {
             r.DecodePhysicalDriveStatus(d, root, 9);
         }},
        {"SURFACE_STATUS", 8192, 33, 1422,
         [](Operations::ReadDeviceDiagnosticInfo& r, BMICDevice& d, Core::AttributeCompositePtr& root) {
             r.DecodeSurfaceStatus(Core::DevicePtr(), d, root);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.structure);
        Bytes payload(c.size);
        for (std::size_t i = 0; i < c.size; ++i) payload[i] = static_cast<std::uint8_t>((i * 37 + i / 256 + 1) & 0xFF);
        for (std::size_t i = 0; i < 4; ++i) payload[c.lengthField + i] = static_cast<std::uint8_t>(c.size >> (8 * i));
        testsupport::FakeBmicDevice device;
        device.replies.push_back(testsupport::dataReply(payload));
        Core::AttributeCompositePtr root = newRoot();
        c.decode(reader, device, root);
        ASSERT_EQ(children(root).size(), 1u);
        const Core::AttributeCompositePtr structure = children(root)[0];
        EXPECT_EQ(property(structure, "ATTR_NAME_SIZE"), std::to_string(c.size));
        const std::vector<std::string> decoded = decodedMembers(structure);
        EXPECT_EQ(decoded.size(), c.members);
        EXPECT_EQ(decoded, independentMembers(c.structure, payload));
    }
}

} // namespace

namespace {

std::string repeated(const std::string& first, const std::string& rest, unsigned restCount) {
    std::string text = first;
    for (unsigned i = 0; i < restCount; ++i) text += " " + rest;
    return text;
}

void put(Bytes& data, std::size_t offset, std::uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) data[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST_F(StructureDecoders, SurfaceStatusArraysBeyondTheFixedLayoutAreCutAtTheEndOfTheReply) {
    Bytes data(8192, 0);
    put(data, 1422, 8192, 4);
    put(data, 1394, 2000, 4);
    put(data, 2000, 2, 2);
    put(data, 2002, 0xFFFF, 2);
    put(data, 1398, 0xFFFFFFF0u, 4); // wholly outside
    put(data, 1402, 3000, 4);
    put(data, 3000, 171, 4);
    put(data, 1406, 8188, 4); // two of 33 entries inside
    put(data, 8188, 1, 2);
    put(data, 8190, 2, 2);
    put(data, 1410, 4000, 4);
    put(data, 1414, 5000, 4);
    put(data, 5000, 5, 8);
    put(data, 1418, 8176, 4); // two of 129 entries inside
    put(data, 8176, 5, 8);
    testsupport::FakeBmicDevice controller;
    controller.maxLogical = 33;
    controller.maxPhysical = 129;
    controller.replies.push_back(testsupport::dataReply(data));
    Core::AttributeCompositePtr root = newRoot();
    reader.DecodeSurfaceStatus(Core::DevicePtr(), controller, root);
    ASSERT_EQ(children(root).size(), 1u);
    const Core::AttributeCompositePtr structure = children(root)[0];
    std::vector<std::string> added = rows(structure, {"ATTR_NAME_TYPE", "ATTR_NAME_SIZE", "ATTR_NAME_OFFSET",
                                                      "ATTR_NAME_NAME", "ATTR_NAME_VALUE"});
    ASSERT_EQ(added.size(), 33u + 7u);
    added.erase(added.begin(), added.begin() + 33);
    const std::vector<std::string> expected = {
        "WORD [] 33 2000 wExtendedSurfaceAnalysisStatus " + repeated("0x0002 0xFFFF", "0x0000", 31),
        "DWORD [] 0 4294967280 dwExtendedSurfaceAnalysisPassTime ",
        "DWORD [] 33 3000 dwExtendedSurfaceAnalysisPassCount " + repeated("0x000000AB", "0x00000000", 32),
        "WORD [] 2 8188 wExtendedControllerResets 0x0001 0x0002",
        "DWORD [] 33 4000 dwExtendedBlocksReassigned " + repeated("0x00000000", "0x00000000", 32),
        "QWORD [] 33 5000 qwExtendedInconsistentBlock " + repeated("0x0000000000000005", "0x0000000000000000", 32),
        // Its second entry holds the bytes of the resets cut at 8188.
        "QWORD [] 2 8176 qwExtendedCurrentBlock 0x0000000000000005 0x0002000100000000",
    };
    EXPECT_EQ(added, expected);

    // At the fixed layout's limits nothing is added, whatever the offsets hold.
    testsupport::FakeBmicDevice small;
    small.maxLogical = 32;
    small.maxPhysical = 128;
    small.replies.push_back(testsupport::dataReply(data));
    small.replies.push_back(testsupport::checkCondition(5, 0x24));
    Core::AttributeCompositePtr second = newRoot();
    reader.DecodeSurfaceStatus(Core::DevicePtr(), small, second);
    reader.DecodeSurfaceStatus(Core::DevicePtr(), small, second);
    ASSERT_EQ(children(second).size(), 2u);
    EXPECT_EQ(children(children(second)[0]).size(), 33u);
    for (const auto& entry : children(children(second)[1])) EXPECT_EQ(entry->first, "ATTR_NAME_ERROR");
}

} // namespace

namespace {

// Every member below node, depth first, as "NAME TYPE SIZE VALUE".
void memberRows(const Core::AttributeCompositePtr& node, std::vector<std::string>& out) {
    for (const auto& child : children(node)) {
        const Core::AttributeMap map = DiagTree::PropertiesOf(*child);
        if (child->first == "ATTR_NAME_MEMBER")
            out.push_back(at(map, "ATTR_NAME_NAME") + " " + at(map, "ATTR_NAME_TYPE") + " " + at(map, "ATTR_NAME_SIZE") +
                          " " + at(map, "ATTR_NAME_VALUE"));
        else
            out.push_back(child->first + " " + at(map, "ATTR_NAME_NAME") + " " + at(map, "ATTR_NAME_OFFSET"));
        memberRows(child, out);
    }
}

TEST_F(StructureDecoders, ScsiPages) {
    Bytes serial = {0x00, 0x80, 0x00, 20, 'A', 'B', 'C'};
    serial.resize(24, ' ');
    Bytes overlong(255, 'S');
    overlong[0] = 0x00;
    overlong[1] = 0x80;
    overlong[2] = 0x00;
    overlong[3] = 255; // claims more than the 255-byte buffer holds after its header
    Bytes identification = {0x00, 0x83, 0x00, 0x0C, 0x01, 0x03, 0x00, 0x08, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57};
    // Pages 0x08 and 0x01, in that order, after an 8-byte header.
    Bytes modes = {0x00, 0x0E, 0, 0, 0, 0, 0, 0, 0x08, 0x02, 0xAA, 0xBB, 0x01, 0x02, 0xCC, 0xDD};

    struct Case {
        const char* what;
        Bytes reply;
        void (Operations::ReadDeviceDiagnosticInfo::*decode)(SCSIDevice&, Core::AttributeCompositePtr&) const;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"serial number with blanks", serial, &Operations::ReadDeviceDiagnosticInfo::DecodeVpdPage80,
         {"bProductSerialNumber char [] 20 ABC                 "}},
        {"serial number cut at the buffer's end", overlong, &Operations::ReadDeviceDiagnosticInfo::DecodeVpdPage80,
         {"bProductSerialNumber char [] 255 " + std::string(251, 'S')}},
        {"one designator", identification, &Operations::ReadDeviceDiagnosticInfo::DecodeVpdPage83,
         {"ATTR_NAME_MEMBER_STRUCTURE array -", "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE - 0", "bCodeSet BYTE 1 0x01",
          "bIdentifierType BYTE 1 0x03", "bAssociation BYTE 1 0x00", "bIdentifierLength BYTE 1 0x08",
          "bIdentifier BYTE [] 124 0x50 0x51 0x52 0x53 0x54 0x55 0x56 0x57"}},
        {"mode pages by page code", modes, &Operations::ReadDeviceDiagnosticInfo::DecodeModeSense10,
         {"bHeader BYTE [] 0 0x00 0x0E 0x00 0x00 0x00 0x00 0x00 0x00", "ATTR_NAME_MEMBER_STRUCTURE ModePage -",
          "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE - 0", "bPageNumber BYTE 1 0x01", "bPageData BYTE [] 0 0x01 0x02 0xCC 0xDD",
          "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE - 0", "bPageNumber BYTE 1 0x08",
          "bPageData BYTE [] 0 0x08 0x02 0xAA 0xBB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::FakeScsiDevice device;
        device.replies.push_back(testsupport::dataReply(c.reply));
        Core::AttributeCompositePtr root = newRoot();
        (reader.*c.decode)(device, root);
        ASSERT_EQ(children(root).size(), 1u);
        EXPECT_EQ(property(children(root)[0], "ATTR_NAME_SIZE"), "-");
        std::vector<std::string> found;
        memberRows(children(root)[0], found);
        EXPECT_EQ(found, c.expected);
    }

    testsupport::FakeScsiDevice failing;
    failing.replies.push_back(testsupport::checkCondition(5, 0x24));
    Core::AttributeCompositePtr root = newRoot();
    reader.DecodeVpdPage80(failing, root);
    ASSERT_EQ(children(root).size(), 1u);
    EXPECT_EQ(property(children(root)[0], "ATTR_NAME_NAME"), "VPD_PAGE_80");
    for (const auto& entry : children(children(root)[0])) EXPECT_EQ(entry->first, "ATTR_NAME_ERROR");
}

} // namespace

namespace {

TEST_F(StructureDecoders, SubsystemParametersAndSubcomponentVersions) {
    Bytes parameters(2048, 0);
    const std::string firmware = "1.50";
    for (std::size_t i = 0; i < firmware.size(); ++i) parameters[1224 + i] = static_cast<std::uint8_t>(firmware[i]);
    for (std::size_t i = 0; i < 16; ++i) parameters[1240 + i] = static_cast<std::uint8_t>('A' + i); // no zero byte
    put(parameters, 0x2C0, 2048, 4); // the structure's own length
    testsupport::FakeBmicDevice controller;
    controller.replies.push_back(testsupport::dataReply(parameters));
    Core::AttributeCompositePtr root = newRoot();
    reader.DecodeSubsystemParameters(controller, root);
    ASSERT_EQ(children(root).size(), 1u);
    Core::AttributeCompositePtr structure = children(root)[0];
    EXPECT_EQ(property(structure, "ATTR_NAME_NAME"), "SUBSYSTEM_PARAMETERS");
    EXPECT_EQ(property(reader.FindMember(structure, "sHBAFirmwareRev"), "ATTR_NAME_META_VALUE"),
              "ATTR_NAME_ORCHIDE_HBA_FIRMWARE_REV=1.50");
    EXPECT_EQ(property(reader.FindMember(structure, "sHBAModeOptionROMRev"), "ATTR_NAME_META_VALUE"),
              "ATTR_NAME_ORCHIDE_HBA_MODE_OPTION_ROM_REV=ABCDEFGHIJKLMNOP");
    EXPECT_EQ(property(reader.FindMember(structure, "sHBAFirmwareRev"), "ATTR_NAME_OFFSET"), "1224");

    // Version descriptors: kind 6 (power supplies) twice, kind 0 once.
    Bytes page(164, 0);
    auto descriptor = [&](unsigned slot, std::uint8_t kind, const char* version) {
        page[4 + 8 * slot] = 0x10;
        page[4 + 8 * slot + 2] = kind;
        for (unsigned i = 0; i < 4 && version[i] != '\0'; ++i) page[4 + 8 * slot + 4 + i] = static_cast<std::uint8_t>(version[i]);
    };
    descriptor(0, 6, "1.10");
    descriptor(1, 0, "2.04");
    descriptor(2, 6, "1.12");
    testsupport::FakeScsiDevice sep;
    sep.replies.push_back(testsupport::dataReply(page));
    sep.replies.push_back(testsupport::checkCondition(5, 0x24));
    Core::AttributeCompositePtr enclosure = newRoot();
    reader.DecodeSubcomponentVersions2(sep, enclosure);
    reader.DecodeSubcomponentVersions2(sep, enclosure);
    ASSERT_EQ(children(enclosure).size(), 2u);
    EXPECT_EQ(rows(children(enclosure)[0], {"ATTR_NAME_TYPE", "ATTR_NAME_SIZE", "ATTR_NAME_NAME", "ATTR_NAME_VALUE",
                                            "ATTR_NAME_OFFSET"}),
              (std::vector<std::string>{"BYTE 1 SEP (1) 2.04 -", "BYTE 1 PowerSupply (1) 1.10, (2) 1.12 -"}));
    EXPECT_EQ(property(children(enclosure)[1], "ATTR_NAME_NAME"), "SUBCOMPONENT_VERSIONS");
    for (const auto& entry : children(children(enclosure)[1])) EXPECT_EQ(entry->first, "ATTR_NAME_ERROR");
}

} // namespace

namespace {

TEST_F(StructureDecoders, MaintenanceFlagsWithAnExtendedListCutAtTheEndOfTheReply) {
    Bytes data(512, 0);
    data[8 + 3] = 0x05;
    data[8 + 7] = 0x08;
    put(data, 264, 500, 2); // 129 entries claimed, 12 inside the reply
    data[500 + 1] = 0x02;
    testsupport::FakeBmicDevice controller;
    controller.maxPhysical = 129;
    controller.replies.push_back(testsupport::dataReply(data));
    Core::AttributeCompositePtr root = newRoot();
    reader.DecodeMaintenanceOperation(controller, root);
    ASSERT_EQ(children(root).size(), 1u);
    Core::AttributeCompositePtr structure = children(root)[0];
    const Core::AttributeCompositePtr legacy = reader.FindMember(structure, "pbMaintenanceFlags");
    EXPECT_EQ(rows(legacy, {"ATTR_NAME_VALUE", "ATTR_NAME_ASSOCIATION"}),
              (std::vector<std::string>{"3 {ATTR_NAME_DEVICE_NUMBER=3}", "7 {ATTR_NAME_DEVICE_NUMBER=7}"}));
    EXPECT_EQ(rows(children(legacy)[0]),
              (std::vector<std::string>{"0 ATTR_NAME_MAINTENANCE_FLAGS=ATTR_VALUE_MAINTENANCE_FLAGS_BLINKING -",
                                        "2 ATTR_NAME_MAINTENANCE_FLAGS=ATTR_VALUE_MAINTENANCE_FLAGS_POWER_SUPPLY_LOAD_TEST_B_RUNNING -"}));
    EXPECT_TRUE(children(children(legacy)[1]).empty());

    const Core::AttributeCompositePtr extended = children(structure).back();
    EXPECT_EQ(rows(structure, {"ATTR_NAME_NAME", "ATTR_NAME_TYPE", "ATTR_NAME_SIZE", "ATTR_NAME_OFFSET",
                               "ATTR_NAME_VALUE"}).back(),
              "bExtendedMaintenanceFlags BYTE [] 12 500 0x00 0x02 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00");
    EXPECT_EQ(rows(extended, {"ATTR_NAME_VALUE", "ATTR_NAME_ASSOCIATION"}),
              (std::vector<std::string>{"1 {ATTR_NAME_DEVICE_NUMBER=1}"}));
    EXPECT_EQ(rows(children(extended)[0]),
              (std::vector<std::string>{"1 ATTR_NAME_MAINTENANCE_FLAGS=ATTR_VALUE_MAINTENANCE_FLAGS_POWER_SUPPLY_LOAD_TEST_A_RUNNING -"}));
}

} // namespace
