// The diagnostic reader's device visits: whole trees, printed as indented
// text, written out by hand from what each device holds and answers.

#include "commands/FakeTransports.h"

#include "commands/payload/CommandModule.h"

#include "core/KeelMod.h"
#include "diagnostics/DiagnosticTree.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::Bytes;

std::string valueText(const Core::AttributeValue& value) {
    using Meaning = Common::pair<std::string, Core::AttributeValue>;
    if (const auto* meaning = value.value().valuePtr<Meaning>()) return meaning->first + ":" + valueText(meaning->second);
    if (const auto* map = value.value().valuePtr<Core::AttributeMap>()) {
        std::string text = "{";
        for (const auto& [key, inner] : *map) text += (text.size() > 1 ? " " : "") + key + "=" + valueText(inner);
        return text + "}";
    }
    return value.text();
}

// One line per node: its kind, then its properties as key=value with the
// common "ATTR_NAME_" prefix dropped; children indented by two blanks.
void print(const Core::AttributeCompositePtr& node, int depth, std::string& out) {
    out += std::string(depth * 2, ' ') + node->first;
    for (const auto& [key, value] : DiagTree::PropertiesOf(*node))
        out += " " + (key.rfind("ATTR_NAME_", 0) == 0 ? key.substr(10) : key) + "=" + valueText(value);
    out += "\n";
    for (auto child = node->ChildrenBegin(); child != node->ChildrenEnd(); ++child) print(*child, depth + 1, out);
}

std::string printed(const Core::OperationReturn& result) {
    EXPECT_TRUE(result.IsSuccess());
    const Core::AttributeValue value = result.GetValue("ATTR_NAME_DIAGNOSTIC_DATA");
    const auto* tree = value.value().valuePtr<Core::AttributeCompositePtr>();
    if (!tree) return "<no tree>";
    std::string out;
    print(*tree, 0, out);
    return out;
}

void set(Core::Device& device, const char* name, const std::string& value) {
    device.SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
}

TEST(DiagnosticVisits, HostBusAdapterInfoFromItsAttributes) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> attributes;
        const char* tree;
    };
    const Case cases[] = {
        {"a SAS adapter with every attribute",
         {{"ATTR_NAME_UNIQUE_ID", "HBA:3"},
          {"ATTR_NAME_MARKETING_NAME", "SIM SAS HBA"},
          {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA"},
          {"ATTR_NAME_SERIAL_NUMBER", "SIMH0001"},
          {"ATTR_NAME_FIRMWARE_VERSION", "2.10"},
          {"ATTR_NAME_OPTION_ROM_VERSION", "7.01"},
          {"ATTR_NAME_PCI_BUS", "33"},
          {"ATTR_NAME_PCI_DEVICE", "0"},
          {"ATTR_NAME_PCI_FUNCTION", "0"},
          {"ATTR_NAME_SUBSYSTEM_ID", "513"}},
         "ATTR_NAME_DIAGNOSTIC_DATA ASSOCIATION={ATTR_NAME_UNIQUE_ID=HBA:3} TYPE=ATTR_VALUE_TYPE_HBA\n"
         "  ATTR_NAME_STRUCTURE NAME=HOST_BUS_ADAPTER_INFO\n"
         "    ATTR_NAME_MEMBER NAME=MarketingName SIZE=11 TYPE=char [] VALUE=SIM SAS HBA\n"
         "    ATTR_NAME_MEMBER NAME=AdapterType SIZE=10 TYPE=char [] VALUE=QZ SAS HBA\n"
         "    ATTR_NAME_MEMBER NAME=SerialNumber SIZE=8 TYPE=char [] VALUE=SIMH0001\n"
         "    ATTR_NAME_MEMBER NAME=FirmwareVersion SIZE=4 TYPE=char [] VALUE=2.10\n"
         "    ATTR_NAME_MEMBER NAME=OptionROMVersion SIZE=4 TYPE=char [] VALUE=7.01\n"
         "    ATTR_NAME_MEMBER NAME=PCIBus SIZE=2 TYPE=char [] VALUE=33\n"
         "    ATTR_NAME_MEMBER NAME=PCIDevice SIZE=1 TYPE=char [] VALUE=0\n"
         "    ATTR_NAME_MEMBER NAME=PCIFunction SIZE=1 TYPE=char [] VALUE=0\n"
         "    ATTR_NAME_MEMBER NAME=PCISubsystemID SIZE=3 TYPE=char [] VALUE=513\n"},
        {"an NVMe adapter",
         {{"ATTR_NAME_UNIQUE_ID", "HBA:4"}, {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME"}},
         "ATTR_NAME_DIAGNOSTIC_DATA ASSOCIATION={ATTR_NAME_UNIQUE_ID=HBA:4} TYPE=ATTR_VALUE_TYPE_HBA\n"
         "  ATTR_NAME_STRUCTURE NAME=HOST_BUS_ADAPTER_INFO\n"
         "    ATTR_NAME_MEMBER NAME=AdapterType SIZE=4 TYPE=char [] VALUE=NVMe\n"},
        {"a type in another letter case is shown unchanged",
         {{"ATTR_NAME_UNIQUE_ID", "HBA:5"}, {"ATTR_NAME_ADAPTER_TYPE", "attr_value_adapter_type_nvme"}},
         "ATTR_NAME_DIAGNOSTIC_DATA ASSOCIATION={ATTR_NAME_UNIQUE_ID=HBA:5} TYPE=ATTR_VALUE_TYPE_HBA\n"
         "  ATTR_NAME_STRUCTURE NAME=HOST_BUS_ADAPTER_INFO\n"
         "    ATTR_NAME_MEMBER NAME=AdapterType SIZE=28 TYPE=char [] VALUE=attr_value_adapter_type_nvme\n"},
        {"no attributes: an empty adapter type",
         {{"ATTR_NAME_UNIQUE_ID", "HBA:6"}},
         "ATTR_NAME_DIAGNOSTIC_DATA ASSOCIATION={ATTR_NAME_UNIQUE_ID=HBA:6} TYPE=ATTR_VALUE_TYPE_HBA\n"
         "  ATTR_NAME_STRUCTURE NAME=HOST_BUS_ADAPTER_INFO\n"
         "    ATTR_NAME_MEMBER NAME=AdapterType SIZE=0 TYPE=char [] VALUE=\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Schema::HostBusAdapter adapter("hba");
        for (const auto& [name, value] : c.attributes) set(adapter, name, value);
        Operations::ReadDeviceDiagnosticInfo reader;
        EXPECT_EQ(printed(reader.visit(adapter)), c.tree);
    }
}

TEST(DiagnosticVisits, DriveOutsideTheArrayControllersFromItsAttributes) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> attributes;
        const char* tree;
    };
    const Case cases[] = {
        {"a rotating SATA drive",
         {{"ATTR_NAME_UNIQUE_ID", "PD:9"},
          {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"},
          {"ATTR_NAME_WWID", "5000C500AABBCC00"},
          {"ATTR_NAME_DRIVE_MODEL", "SIM1TSATA"},
          {"ATTR_NAME_SERIAL_NUMBER", "SIMSA02"},
          {"ATTR_NAME_FIRMWARE_REVISION", "HDD1"},
          {"ATTR_NAME_TOTAL_BLOCKS", "1953525168"},
          {"ATTR_NAME_CURRENT_TEMPERATURE", ""}},
         "ATTR_NAME_DIAGNOSTIC_DATA ASSOCIATION={ATTR_NAME_UNIQUE_ID=PD:9} "
         "TYPE=ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE\n"
         "  ATTR_NAME_STRUCTURE NAME=PHYSICAL_DRIVE_INFO\n"
         "    ATTR_NAME_MEMBER NAME=Interface SIZE=4 TYPE=char [] VALUE=SATA\n"
         "    ATTR_NAME_MEMBER NAME=WWID SIZE=16 TYPE=char [] VALUE=5000C500AABBCC00\n"
         "    ATTR_NAME_MEMBER NAME=DriveModel SIZE=9 TYPE=char [] VALUE=SIM1TSATA\n"
         "    ATTR_NAME_MEMBER NAME=SerialNumber SIZE=7 TYPE=char [] VALUE=SIMSA02\n"
         "    ATTR_NAME_MEMBER NAME=FirmwareRevision SIZE=4 TYPE=char [] VALUE=HDD1\n"
         "    ATTR_NAME_MEMBER NAME=TotalBlocks SIZE=10 TYPE=char [] VALUE=1953525168\n"
         "    ATTR_NAME_MEMBER NAME=CurrentTemperature SIZE=0 TYPE=char [] VALUE=\n"},
        {"an NVMe drive gets the wear gauge after its information",
         {{"ATTR_NAME_UNIQUE_ID", "PD:10"}, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}},
         "ATTR_NAME_DIAGNOSTIC_DATA ASSOCIATION={ATTR_NAME_UNIQUE_ID=PD:10} "
         "TYPE=ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE\n"
         "  ATTR_NAME_STRUCTURE NAME=PHYSICAL_DRIVE_INFO\n"
         "    ATTR_NAME_MEMBER NAME=Interface SIZE=4 TYPE=char [] VALUE=NVME\n"
         "  ATTR_NAME_STRUCTURE NAME=VELAR_SSD_WEAR_GAUGE\n"
         "    ATTR_NAME_MEMBER NAME=Supported SIZE=5 TYPE=char [] VALUE=FALSE\n"},
        {"no attributes",
         {{"ATTR_NAME_UNIQUE_ID", "PD:11"}},
         "ATTR_NAME_DIAGNOSTIC_DATA ASSOCIATION={ATTR_NAME_UNIQUE_ID=PD:11} "
         "TYPE=ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE\n"
         "  ATTR_NAME_STRUCTURE NAME=PHYSICAL_DRIVE_INFO\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Schema::NonVelarArrayPhysicalDrive drive("sd", "");
        for (const auto& [name, value] : c.attributes) set(drive, name, value);
        Operations::ReadDeviceDiagnosticInfo reader;
        EXPECT_EQ(printed(reader.visit(drive)), c.tree);
    }
}

// The lines of a tree down to the given depth.
std::string upTo(const Core::AttributeCompositePtr& node, int depth) {
    std::string out;
    print(node, 0, out);
    std::string kept;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        const std::string line = out.substr(start, end - start + 1);
        if (line.find_first_not_of(' ') <= std::size_t(depth) * 2) kept += line;
        start = end + 1;
    }
    return kept;
}

TEST(DiagnosticVisits, StatisticsAndErrorLogReadsWithTheCachedValuesAnswer) {
    initializeCommandModule(false);
    using testsupport::Reply;
    const Reply cached = testsupport::checkCondition(5, 0x3A, 0x00);
    Bytes page(512, 0);
    page[0] = 'S';
    constexpr const char* kStatus = "  ATTR_NAME_STRUCTURE NAME=SENSE_MNP_STATISTICS VARIATION=ATTR_VALUE_VARIATION_MNP_SINCE_RESET\n";
    struct Case {
        const char* name;
        Reply reply;
        bool errorLog;
        std::string tree;
    };
    const Case cases[] = {
        {"statistics read", testsupport::dataReply(page), false,
         "root\n"
         "  ATTR_NAME_STRUCTURE NAME=SENSE_MNP_STATISTICS SIZE=512 VARIATION=ATTR_VALUE_VARIATION_MNP_SINCE_RESET\n"},
        {"statistics from the cached values: the status, then the values", cached, false,
         std::string("root\n") + kStatus +
             "  ATTR_NAME_STRUCTURE NAME=SENSE_MNP_STATISTICS SIZE=512 "
             "VARIATION=ATTR_VALUE_VARIATION_MNP_SINCE_RESET_CACHED\n"},
        {"ASCQ 1 is an ordinary failure", testsupport::checkCondition(5, 0x3A, 0x01), false,
         std::string("root\n") + kStatus},
        {"sense key 2 is an ordinary failure", testsupport::checkCondition(2, 0x3A, 0x00), false,
         std::string("root\n") + kStatus},
        {"error log read", testsupport::dataReply(Bytes(1536, 0)), true,
         "root\n"
         "  ATTR_NAME_STRUCTURE NAME=SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG SIZE=1536\n"},
        {"error log from the cached values: described, tagged, no status", cached, true,
         "root\n"
         "  ATTR_NAME_STRUCTURE NAME=SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG SIZE=1536 "
         "VARIATION=ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED\n"},
        {"error log failure: the status alone", testsupport::checkCondition(5, 0x3A, 0x01), true,
         "root\n"
         "  ATTR_NAME_STRUCTURE NAME=SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::FakeBmicDevice device;
        device.replies.push_back(c.reply);
        Operations::ReadDeviceDiagnosticInfo reader;
        Core::AttributeCompositePtr root(
            new Core::AttributeComposite("root", Core::AttributeValue(Core::AttributeMap())));
        if (c.errorLog)
            reader.ReadSerialScsiErrorLog(device, 0x0105, root);
        else
            reader.ReadMnpStatistics(device, 0x0105, 1, root);
        ASSERT_EQ(device.submissions.size(), 1u);
        const Bytes expectedCdb = c.errorLog ? Bytes{0x26, 0, 0x05, 0, 0, 0, 0xA6, 0x06, 0x00, 0x01}
                                             : Bytes{0x26, 0, 0x05, 0x01, 0x02, 0, 0xA0, 0x02, 0x00, 0x01};
        EXPECT_EQ(device.submissions[0].cdb, expectedCdb);
        EXPECT_EQ(upTo(root, 1), c.tree);
    }
}

TEST(DiagnosticVisits, StatisticsMembersComeFromThePage) {
    initializeCommandModule(false);
    testsupport::FakeBmicDevice device;
    Bytes page(512, 0);
    page[0] = 'S';
    page[1] = 'N';
    page[208] = 0x03; // predictive failures
    device.replies.push_back(testsupport::dataReply(page));
    Operations::ReadDeviceDiagnosticInfo reader;
    Core::AttributeCompositePtr root(new Core::AttributeComposite("root", Core::AttributeValue(Core::AttributeMap())));
    reader.ReadMnpStatistics(device, 3, 0, root);
    std::string out;
    print(root, 0, out);
    // A text field keeps all its bytes, the padding included.
    EXPECT_NE(out.find("    ATTR_NAME_MEMBER NAME=bSerialNumber OFFSET=0 SIZE=20 TYPE=char [] VALUE=SN" +
                       std::string(18, '\0') + "\n"),
              std::string::npos);
    EXPECT_NE(out.find("    ATTR_NAME_MEMBER NAME=dwPredictiveFailureErrors OFFSET=208 SIZE=4 TYPE=DWORD VALUE=0x00000003\n"),
              std::string::npos);
    EXPECT_EQ(out.find("reserved2"), std::string::npos);
}

} // namespace
