// The drive statistics and error-log reads of the diagnostic reader on the
// simulated machine: the error-log rings it keeps per drive and the
// controller's answer from its cached values.

#include "support/ProgramModel.h"

#include "diagnostics/DiagnosticTree.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kMachine =
    "controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva driver-version=3.4.20 "
    "serial=PSIMC0010A1B2C firmware=1.04 build=39 model=\"C310\" max-logical=64 max-physical=128 mode=raid "
    "cache=2048 ports=1I,2I\n"
    "drive port=1I box=1 bay=1 vendor=VELAR model=SIM600SAS serial=SIMD6A firmware=VQA4 size=600GB "
    "interface=sas rpm=15000 error-log=2/5\n"
    "drive port=1I box=1 bay=2 vendor=VELAR model=SIM600SAS serial=SIMD6B firmware=VQA4 size=600GB "
    "interface=sas rpm=15000 error-log=0/4\n";

Core::DevicePtr findDrive(const Core::DevicePtr& from, const std::string& serial) {
    for (auto c = from->ChildrenBegin(); c != from->ChildrenEnd(); ++c) {
        if ((*c)->GetValueAsString("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" &&
            (*c)->GetValueAsString("ATTR_NAME_SERIAL_NUMBER").find(serial) != std::string::npos)
            return *c;
        if (Core::DevicePtr below = findDrive(*c, serial)) return below;
    }
    return Core::DevicePtr();
}

// Node kind and name, value and variation, indented by depth, down to depth 2.
void print(const Core::AttributeCompositePtr& node, int depth, std::string& out) {
    if (depth > 2) return;
    const Core::AttributeMap p = DiagTree::PropertiesOf(*node);
    auto get = [&](const char* key) {
        auto it = p.find(key);
        return it == p.end() ? std::string() : " " + it->second.text();
    };
    out += std::string(depth * 2, ' ') + node->first + get("ATTR_NAME_NAME") + get("ATTR_NAME_VALUE") +
           get("ATTR_NAME_VARIATION") + "\n";
    for (auto child = node->ChildrenBegin(); child != node->ChildrenEnd(); ++child) print(*child, depth + 1, out);
}

std::string readLog(testsupport::ProgramModel& model, const char* serial) {
    Core::DevicePtr found = findDrive(model.root, serial);
    EXPECT_TRUE(found);
    if (!found) return "";
    auto& drive = static_cast<Schema::PhysicalDrive&>(*found);
    Operations::ReadDeviceDiagnosticInfo reader;
    Core::AttributeCompositePtr root(new Core::AttributeComposite("root", Core::AttributeValue(Core::AttributeMap())));
    reader.ReadSerialScsiErrorLog(drive, drive.GetDeviceNumber(), root);
    std::string out;
    print(root, 0, out);
    return out;
}

TEST(DiagnosticDriveReads, ErrorLogRingsAsTheControllerKeepsThem) {
    struct Case {
        const char* name;
        std::string faults;
        const char* serial;
        std::string tree;
    };
    const std::string twoEntries =
        "    ATTR_NAME_MEMBER bEntrySize 0x14\n"
        "    ATTR_NAME_MEMBER wEntryCount 0x0002\n"
        "    ATTR_NAME_MEMBER bNextEntryOffset 0x02\n"
        "    ATTR_NAME_MEMBER dwErrorsLogged 0x00000005\n"
        "    ATTR_NAME_MEMBER_STRUCTURE PhysicalDriveErrorLogEntries\n"
        "    ATTR_NAME_MEMBER dwReferenceTime 0x000002BC\n";
    const Case cases[] = {
        {"two entries of five errors", "", "SIMD6A",
         "root\n  ATTR_NAME_STRUCTURE SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG\n" + twoEntries},
        {"errors logged without an entry held", "", "SIMD6B",
         "root\n"
         "  ATTR_NAME_STRUCTURE SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG\n"
         "    ATTR_NAME_MEMBER bEntrySize 0x14\n"
         "    ATTR_NAME_MEMBER wEntryCount 0x0000\n"
         "    ATTR_NAME_MEMBER bNextEntryOffset 0x00\n"
         "    ATTR_NAME_MEMBER dwErrorsLogged 0x00000004\n"
         "    ATTR_NAME_MEMBER_STRUCTURE PhysicalDriveErrorLogEntries\n"
         "    ATTR_NAME_MEMBER dwReferenceTime 0x000002BC\n"},
        {"answered from the cached values", "fault bmic=0xA6 target=drive:1I:1:1 status=2 sense=5/3A/00 data=yes\n",
         "SIMD6A",
         "root\n  ATTR_NAME_STRUCTURE SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG "
         "ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED\n" +
             twoEntries},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ProgramModel model(kMachine + c.faults);
        EXPECT_EQ(readLog(model, c.serial), c.tree);
    }
}

} // namespace
