// The diagnostic operations on the simulated machine, set up as the
// command-line program sets up the library: the commands they send, byte for
// byte, and what they make of the answers.

#include "support/ProgramModel.h"

#include "diagnostics/CacheRecoveryAndRescan.h"
#include "diagnostics/DiagnosticNames.h"
#include "diagnostics/PerformanceMonitoring.h"
#include "diagnostics/ReadConfigurationData.h"
#include "diagnostics/ReadDebugLog.h"
#include "diagnostics/ReadLinkErrors.h"
#include "diagnostics/ReadPhysicalDriveExtInfo.h"
#include "diagnostics/ReadSEPInfo.h"
#include "core/KeelMod.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

namespace AC = Interface::DiagnosticMod::ArrayController;
using Status = Interface::KeelMod::OperationReturn;
using Bytes = std::vector<std::uint8_t>;

const std::string kController =
    "controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva driver-version=3.4.20 "
    "serial=PSIMC0010A1B2C firmware=1.04 build=39 model=\"C310\" max-logical=64 max-physical=128 mode=raid "
    "cache=2048 ports=1I,2I";

std::string machine(const std::string& controllerKeys, const std::string& rest = "") {
    return kController + " " + controllerKeys + "\n" +
           "drive port=1I box=1 bay=1-3 vendor=VELAR model=SIM600SAS serial=SIMD6A firmware=VQA4 size=600GB "
           "interface=sas rpm=15000 ris-signature=8 ris-blocks=16\n"
           "drive port=1I box=1 bay=4 vendor=VELAR model=SIM600SAS serial=SIMD6B firmware=VQA4 size=600GB "
           "interface=sas rpm=15000 ris-blocks=16\n" +
           rest + "array name=A drives=1I:1:1-2\nlogicaldrive number=0 array=A raid=1 strip=256\n";
}

Core::DevicePtr findType(const Core::DevicePtr& from, const std::string& type) {
    for (auto c = from->ChildrenBegin(); c != from->ChildrenEnd(); ++c) {
        if ((*c)->GetValueAsString("ATTR_NAME_TYPE") == type) return *c;
        if (Core::DevicePtr below = findType(*c, type)) return below;
    }
    return Core::DevicePtr();
}

Schema::ArrayController& controllerOf(testsupport::ProgramModel& model) {
    Core::DevicePtr controller = findType(model.root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    EXPECT_TRUE(controller);
    return static_cast<Schema::ArrayController&>(*controller);
}

void argument(Core::DeviceOperation& operation, const char* name, const char* value) {
    operation.SetArgument(Core::DeviceOperation::Argument(Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                                                          Core::AttributePair(name, Core::AttributeValue(value))));
}

// The command blocks sent with one BMIC opcode, in order.
std::vector<Bytes> sent(sim::Machine& machine, std::uint8_t opcode) {
    std::vector<Bytes> cdbs;
    for (const auto& entry : machine.log())
        if (entry.cdb.size() >= 10 && (entry.cdb[0] == 0x26 || entry.cdb[0] == 0x27) && entry.cdb[6] == opcode)
            cdbs.push_back(entry.cdb);
    return cdbs;
}

// The tree a result carries under name; empty when there is none.
Core::AttributeCompositePtr treeOf(const Core::OperationReturn& result, const char* name) {
    const Core::AttributeValue value = result.GetValue(name);
    const auto* tree = value.value().valuePtr<Core::AttributeCompositePtr>();
    return tree ? *tree : Core::AttributeCompositePtr();
}

std::string text(const Core::AttributeSource& source, const char* name) { return source.GetValueAsString(name); }

TEST(DebugLog, ReadsTheLengthThenPiecesOfAtMost16384Bytes) {
    testsupport::ProgramModel model(machine("debug-log=40000"));
    Schema::ArrayController& controller = controllerOf(model);
    model.machine().clearLog();
    Operations::ReadDebugLog read;
    argument(read, AC::ATTR_NAME_LOG_TYPE, AC::ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG);
    const Core::OperationReturn result = read.visit(controller);
    EXPECT_TRUE(result.IsSuccess());
    EXPECT_EQ(sent(model.machine(), 0x77), (std::vector<Bytes>{
                                               {0x26, 0x01, 0x00, 0x00, 0x00, 0x00, 0x77, 0x00, 0x04, 0x00},
                                               {0x26, 0x01, 0x00, 0x00, 0x00, 0x00, 0x77, 0x40, 0x00, 0x01},
                                               {0x26, 0x01, 0x00, 0x00, 0x40, 0x00, 0x77, 0x40, 0x00, 0x01},
                                               {0x26, 0x01, 0x00, 0x00, 0x80, 0x00, 0x77, 0x1C, 0x40, 0x01},
                                           }));
    EXPECT_EQ(text(result, AC::ATTR_NAME_DEBUG_LOG_SIZE), "40000");
    const std::string log = text(result, AC::ATTR_NAME_DEBUG_LOG_TEXT);
    ASSERT_EQ(log.size(), 40000u);
    // The machine's log byte at i is 7 * i modulo 256: zeros every 256 bytes.
    EXPECT_EQ(std::uint8_t(log[0]), 0);
    EXPECT_EQ(std::uint8_t(log[1]), 7);
    EXPECT_EQ(std::uint8_t(log[255]), 249);
    EXPECT_EQ(std::uint8_t(log[256]), 0);
    EXPECT_EQ(std::uint8_t(log[16384]), 0);
    EXPECT_EQ(std::uint8_t(log[39999]), 185);
}

TEST(DebugLog, LengthsAtTheEdgesAndBeyondTheCap) {
    struct Case {
        const char* length;
        bool success;
        const char* size;     // "" = no size attribute
        std::size_t commands;
    };
    const Case cases[] = {
        {"0", true, "0", 1},
        {"16384", true, "16384", 2},
        {"16385", true, "16385", 3},
        {"4294967295", false, "", 1},   // the controller claims 4 GiB: refused, nothing allocated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        testsupport::ProgramModel model(machine(std::string("debug-log=") + c.length));
        Schema::ArrayController& controller = controllerOf(model);
        model.machine().clearLog();
        Operations::ReadDebugLog read;
        argument(read, AC::ATTR_NAME_LOG_TYPE, AC::ATTR_VALUE_LOG_TYPE_CURRENT_STATE);
        const Core::OperationReturn result = read.visit(controller);
        EXPECT_EQ(result.IsSuccess(), c.success);
        EXPECT_EQ(text(result, AC::ATTR_NAME_DEBUG_LOG_SIZE), c.size);
        EXPECT_EQ(sent(model.machine(), 0x77).size(), c.commands);
        if (std::string(c.length) != "0" && c.success) {
            EXPECT_EQ(text(result, AC::ATTR_NAME_DEBUG_LOG_TEXT).size(), std::stoul(c.length));
        }
        if (!c.success) { EXPECT_FALSE(result.HasAttribute(AC::ATTR_NAME_DEBUG_LOG_TEXT)); }
    }
}

TEST(DebugLog, ArgumentsAreCheckedBeforeAnythingIsSent) {
    struct Case {
        const char* logType;   // null: not given
        const char* clear;
        const char* status;
        const char* argumentName;
    };
    const Case cases[] = {
        {nullptr, nullptr, Status::ATTR_VALUE_STATUS_ARGUMENT_MISSING, AC::ATTR_NAME_LOG_TYPE},
        {AC::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP, nullptr, Status::ATTR_VALUE_STATUS_ARGUMENT_MISSING,
         AC::ATTR_NAME_CLEAR_CRASH_DUMP_LOG},
        {"ATTR_VALUE_LOG_TYPE_EVERYTHING", nullptr, Status::ATTR_VALUE_STATUS_ARGUMENT_INVALID, AC::ATTR_NAME_LOG_TYPE},
    };
    testsupport::ProgramModel model(machine("debug-log=100"));
    Schema::ArrayController& controller = controllerOf(model);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logType ? c.logType : "none");
        model.machine().clearLog();
        Operations::ReadDebugLog read;
        if (c.logType) argument(read, AC::ATTR_NAME_LOG_TYPE, c.logType);
        if (c.clear) argument(read, AC::ATTR_NAME_CLEAR_CRASH_DUMP_LOG, c.clear);
        const Core::OperationReturn result = read.visit(controller);
        EXPECT_EQ(text(result, Status::ATTR_NAME_STATUS), c.status);
        EXPECT_EQ(text(result, Status::ATTR_NAME_ARGUMENT_NAME), c.argumentName);
        EXPECT_TRUE(sent(model.machine(), 0x77).empty());
    }
}

TEST(PerformanceMonitoring, ASecondStartIsRefusedAsAlreadyRunning) {
    testsupport::ProgramModel model(machine(""));
    Schema::ArrayController& controller = controllerOf(model);
    auto set = [&](const char* state) {
        Operations::WriteSetPMSState operation;
        argument(operation, AC::ATTR_NAME_PMS_STATE, state);
        return operation.visit(controller);
    };
    EXPECT_TRUE(set(AC::ATTR_VALUE_PMS_STATE_ENABLED).IsSuccess());
    const Core::OperationReturn again = set(AC::ATTR_VALUE_PMS_STATE_ENABLED);
    EXPECT_FALSE(again.IsSuccess());
    EXPECT_EQ(text(again, Status::ATTR_NAME_OPERATION_FAILURE_REASON),
              AC::ATTR_VALUE_OPERATION_FAILURE_REASON_PMS_ALREADY_ENABLED);
    EXPECT_EQ(text(again, Status::ATTR_NAME_SCSI_SENSE_KEY), "5");
    EXPECT_EQ(text(again, Status::ATTR_NAME_SCSI_ASC), "32");
    EXPECT_TRUE(set(AC::ATTR_VALUE_PMS_STATE_DISABLED).IsSuccess());
    EXPECT_TRUE(set(AC::ATTR_VALUE_PMS_STATE_ENABLED).IsSuccess());
    EXPECT_EQ(text(set("ATTR_VALUE_PMS_STATE_ENABLED "), Status::ATTR_NAME_STATUS),
              Status::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    const auto starts = sent(model.machine(), 0xA7);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0], (Bytes{0x27, 0, 0, 0, 0, 0, 0xA7, 0, 0, 0}));
}

struct Node {
    Core::AttributeMap map;
    std::vector<Core::AttributeCompositePtr> children;
};
Node nodeOf(const Core::AttributeCompositePtr& node) {
    Node n;
    if (const auto* map = node->second.value().valuePtr<Core::AttributeMap>()) n.map = *map;
    for (auto c = node->ChildrenBegin(); c != node->ChildrenEnd(); ++c) n.children.push_back(*c);
    return n;
}
std::string at(const Core::AttributeMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? std::string("<absent>") : it->second.text();
}

TEST(PerformanceMonitoring, RequestWordsFollowTheArguments) {
    struct Case {
        const char* reset;
        const char* type;
        std::uint8_t word;   // byte 4 of the command block: bits 8-15 of the request word
    };
    const Case cases[] = {
        {AC::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE, AC::ATTR_VALUE_PMS_DATA_TYPE_AVERAGES, 0x0C},
        {AC::ATTR_VALUE_RESET_PMS_COUNTERS_TRUE, AC::ATTR_VALUE_PMS_DATA_TYPE_AVERAGES, 0x0D},
        {AC::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE, AC::ATTR_VALUE_PMS_DATA_TYPE_RAW, 0x0E},
        {AC::ATTR_VALUE_RESET_PMS_COUNTERS_TRUE, AC::ATTR_VALUE_PMS_DATA_TYPE_RAW, 0x0F},
    };
    testsupport::ProgramModel model(machine("pms-version=110"));
    Schema::ArrayController& controller = controllerOf(model);
    model.machine().clearLog();
    for (const Case& c : cases) {
        Operations::ReadPMSData read;
        argument(read, AC::ATTR_NAME_RESET_PMS_COUNTERS, c.reset);
        argument(read, AC::ATTR_NAME_PMS_DATA_TYPE, c.type);
        EXPECT_TRUE(read.visit(controller).IsSuccess());
    }
    // The sample is larger than the first transfer: the first read is made
    // twice (5464 bytes, then the declared 27240), later ones once at once.
    const auto samples = sent(model.machine(), 0xA8);
    ASSERT_EQ(samples.size(), 5u);
    EXPECT_EQ(samples[0], (Bytes{0x26, 0, 0, 0, 0x0C, 0, 0xA8, 0x15, 0x58, 0}));
    EXPECT_EQ(samples[1], (Bytes{0x26, 0, 0, 0, 0x0C, 0, 0xA8, 0x6A, 0x68, 0}));
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(samples[i + 1], (Bytes{0x26, 0, 0, 0, cases[i].word, 0, 0xA8, 0x6A, 0x68, 0}));
}

TEST(PerformanceMonitoring, ASampleShorterThanTheFirstTransferIsReadOnce) {
    // 8 logical and 16 physical drives at most: the sample declares
    // 104 + 8 * 320 + 16 * 52 = 3496 bytes, less than the first 5464.
    testsupport::ProgramModel model(
        "controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMS01 "
        "max-logical=8 max-physical=16 mode=raid cache=2048 ports=1I\n"
        "drive port=1I box=1 bay=1-2 size=600GB interface=sas rpm=15000\n"
        "array name=A drives=1I:1:1-2\nlogicaldrive number=0 array=A raid=1\n");
    Schema::ArrayController& controller = controllerOf(model);
    model.machine().clearLog();
    for (int i = 0; i < 2; ++i) {
        Operations::ReadPMSData read;
        argument(read, AC::ATTR_NAME_RESET_PMS_COUNTERS, AC::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE);
        argument(read, AC::ATTR_NAME_PMS_DATA_TYPE, AC::ATTR_VALUE_PMS_DATA_TYPE_AVERAGES);
        const Core::OperationReturn result = read.visit(controller);
        ASSERT_TRUE(result.IsSuccess());
        const Node top = nodeOf(treeOf(result, AC::ATTR_NAME_PMS_DATA));
        EXPECT_EQ(top.children.size(), 1u + 2u);
    }
    const auto samples = sent(model.machine(), 0xA8);
    ASSERT_EQ(samples.size(), 2u);
    for (const auto& cdb : samples) EXPECT_EQ(cdb, (Bytes{0x26, 0, 0, 0, 0x0C, 0, 0xA8, 0x15, 0x58, 0}));
}

TEST(PerformanceMonitoring, TheSampleByStructureVersion) {
    struct Case {
        const char* version;
        std::size_t volumeEntries;    // map entries of the volume node: type, association, counters
        std::size_t physicalNodes;
    };
    // Version 110: 22 counters and 56 histogram words; version 100: the first eight counters, no drives.
    const Case cases[] = {{"110", 2 + 22 + 56, 4}, {"105", 2 + 14, 4}, {"100", 2 + 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        testsupport::ProgramModel model(machine(std::string("pms-version=") + c.version));
        Schema::ArrayController& controller = controllerOf(model);
        Operations::ReadPMSData read;
        argument(read, AC::ATTR_NAME_RESET_PMS_COUNTERS, AC::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE);
        argument(read, AC::ATTR_NAME_PMS_DATA_TYPE, AC::ATTR_VALUE_PMS_DATA_TYPE_RAW);
        const Core::OperationReturn result = read.visit(controller);
        ASSERT_TRUE(result.IsSuccess());
        const Core::AttributeCompositePtr rootPtr = treeOf(result, AC::ATTR_NAME_PMS_DATA);
        ASSERT_TRUE(rootPtr);
        const Node top = nodeOf(rootPtr);
        // Header words of the machine's sample count from 10; the version word is its own.
        EXPECT_EQ(at(top.map, "ATTR_NAME_SAMPLE_INTERVAL"), "10");
        EXPECT_EQ(at(top.map, "ATTR_NAME_STRUCTURE_VERSION"), c.version);
        EXPECT_EQ(at(top.map, "ATTR_NAME_PERCENT_TIME_WAITING_FOR_DMA"), "27");
        ASSERT_EQ(top.children.size(), 1 + c.physicalNodes);
        const Node volume = nodeOf(top.children[0]);
        EXPECT_EQ((*top.children[0]).first, AC::ATTR_NAME_PMS_VOLUME_DATA);
        EXPECT_EQ(volume.map.size(), c.volumeEntries);
        // Volume 0's words count from 1000.
        EXPECT_EQ(at(volume.map, "ATTR_NAME_LOGICAL_WRITES"), "1000");
        EXPECT_EQ(at(volume.map, "ATTR_NAME_SECTORS_WRITTEN"), "1007");
        if (std::string(c.version) == "110") {
            EXPECT_EQ(at(volume.map, "ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_2048_"), "1035");
            EXPECT_EQ(at(volume.map, "ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_15"), "1079");
        }
        if (c.physicalNodes) {
            // Physical drive j's words count from 2000 + 100 j.
            const Node second = nodeOf(top.children[2]);
            EXPECT_EQ(at(second.map, "ATTR_NAME_READ_REQUESTS"), "2100");
        }
    }
}

TEST(EnclosureProcessorInfo, TheModuleImagesAndTheAsicRevision) {
    const std::string enclosure =
        "enclosure port=1I box=1 bays=8 vendor=VELAR model=\"12G BACKPLANE\" serial=SIMBP01001 firmware=1.20 "
        "sep-product=\"VELAR DE3600 LFF\"\n";
    testsupport::ProgramModel model(machine("", enclosure));
    Core::DevicePtr sep = findType(model.root, "ATTR_VALUE_TYPE_SEP");
    ASSERT_TRUE(sep);
    Operations::ReadSEPInfo read;
    EXPECT_TRUE(read.pFilter()->Apply(sep).IsAvailable());
    EXPECT_TRUE(read.visit(static_cast<Schema::SEP&>(*sep)).IsSuccess());
    const std::pair<const char*, const char*> expected[] = {
        {"ATTR_NAME_IO_MODULE_LOG_SERVICE_INFORMATION", "12"},
        {"ATTR_NAME_IO_MODULE_LOG_POST_INFORMATION", "34"},
        {"ATTR_NAME_IO_MODULE_LOG_RUNTIME_INFORMATION", "12345678"},
        {"ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_CODE", "010203040506"},
        {"ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION", "NO FAULT"},
        {"ATTR_NAME_IO_MODULE_BOARD_SERIAL_NUMBER", "BIOSIMBP01"},
        {"ATTR_NAME_IO_MODULE_SERIAL_NUMBER", "IOSIMBP01001"},
        {"ATTR_NAME_IO_MODULE_PART_NUMBER", "741310-B21"},
        {"ATTR_NAME_IO_MODULE_SYSTEM_SKU", "SKU-IO-0001"},
        {"ATTR_NAME_IO_MODULE_SPARE_PART_NUMBER", "SP-IO-7788"},
        {"ATTR_NAME_BACKPLANE_1_LOG_SERVICE_INFORMATION", "21"},
        {"ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER", "BPSIMBP01001"},
        {"ATTR_NAME_BACKPLANE_1_PART_NUMBER", "752310-B21"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(text(*sep, name), value) << name;

    testsupport::ProgramModel card(machine("", "enclosure port=1I box=1 bays=8 vendor=VELAR model=\"12G BACKPLANE\" "
                                               "serial=SIMBP01002 sep-product=\"VELAR SAS EXP CD\" asic=2\n"));
    Core::DevicePtr cardSep = findType(card.root, "ATTR_VALUE_TYPE_SEP");
    ASSERT_TRUE(cardSep);
    EXPECT_TRUE(read.visit(static_cast<Schema::SEP&>(*cardSep)).IsSuccess());
    EXPECT_EQ(text(*cardSep, "ATTR_NAME_ASIC_REVISION"), "Rev C");
}

TEST(EnclosureProcessorInfo, RecordsThatRunPastTheImageStopAtItsEnd) {
    using Operations::ReadSEPInfo;
    const ReadSEPInfo::FieldNames names = {{"SVC", "POST", "RUN", "CODE", "DESC", "BOARD", "SERIAL", "PART", "SKU",
                                            "SPARE"}};
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
        std::uint32_t returned;
        const char* field;
        const char* value;   // "" = not stored
    };
    const Case cases[] = {
        {"an end record first", {{0, 0x78}}, 256, "SERIAL", ""},
        {"a pointer, then the end", {{0, 0x22}, {1, 0x80}, {2, 0x00}, {3, 0x78}}, 0x80, "SERIAL", ""},
        {"a serial whose length runs past the end",
         {{250, 0x8E}, {251, 0xFF}, {252, 0xFF}, {253, 'A'}, {254, 'B'}, {255, 'C'}}, 256, "SERIAL", "ABC"},
        {"a log record cut by the end", {{252, 0x84}, {253, 32}, {254, 0}, {255, 0x5A}}, 256, "SVC", "5A"},
        {"a length field that is not there", {{255, 0x8F}}, 256, "PART", ""},
        {"board serial sub-records past the end",
         {{248, 0x8D}, {249, 0x40}, {250, 0x00}, {251, 0x3D}, {252, 0x09}, {253, 0x00}, {254, 'Z'}, {255, 'Y'}},
         256, "BOARD", "ZY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint8_t image[256] = {};
        for (const auto& [offset, value] : c.bytes) image[offset] = value;
        Core::AttributeSource device;
        EXPECT_EQ(ReadSEPInfo::ParseSEPNVRAMRecords(image, 256, 0, device, names), c.returned);
        EXPECT_EQ(device.GetValueAsString(c.field), c.value);
    }
}

TEST(ConfigurationData, GroupsTheDrivesWhoseImagesAgree) {
    testsupport::ProgramModel model(machine(""));
    Schema::ArrayController& controller = controllerOf(model);
    model.machine().clearLog();
    Operations::ReadConfigurationData read;
    const Core::OperationReturn result = read.visit(controller);
    ASSERT_TRUE(result.IsSuccess());
    const Core::AttributeCompositePtr rootPtr = treeOf(result, "ATTR_NAME_DIAGNOSTIC_DATA");
    ASSERT_TRUE(rootPtr);
    const Node root = nodeOf(rootPtr);
    // Drives 0-2 keep the drive-side image; drive 3 the controller-side one,
    // whose byte 8 is no signature letter: it is left out.
    ASSERT_EQ(root.children.size(), 2u);
    const Node created = nodeOf(root.children[0]);
    EXPECT_EQ(at(created.map, "ATTR_NAME_NAME"), "CREATED_BY_DATA");
    ASSERT_EQ(created.children.size(), 3u);
    const Node first = nodeOf(created.children[0]);
    EXPECT_EQ(at(first.map, "ATTR_NAME_NAME"), "DeviceNumber 0 controller creation ID");
    EXPECT_EQ(at(first.map, "ATTR_NAME_VALUE"), std::string("CRPSIMC0010A1B2C", 16));

    const Node group = nodeOf(root.children[1]);
    EXPECT_EQ(at(group.map, "ATTR_NAME_NAME"), "CONFIGURATION_DATA");
    ASSERT_EQ(group.children.size(), 3u);
    const Node numbers = nodeOf(group.children[0]);
    EXPECT_EQ(at(numbers.map, "ATTR_NAME_VALUE"), "0x0000 0x0001 0x0002");
    EXPECT_EQ(at(numbers.map, "ATTR_NAME_SIZE"), "6");
    EXPECT_EQ(numbers.children.size(), 3u);
    EXPECT_EQ(at(nodeOf(group.children[1]).map, "ATTR_NAME_VALUE"), "QZVA_RIS");
    const Node buffer = nodeOf(group.children[2]);
    EXPECT_EQ(at(buffer.map, "ATTR_NAME_SIZE"), "8192");
    // Byte 0 cleared, the signature at 8, the controller's model at 24.
    const std::string hex = at(buffer.map, "ATTR_NAME_VALUE");
    EXPECT_EQ(hex.substr(0, 5 * 16 - 1),
              "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x51 0x5A 0x56 0x41 0x5F 0x52 0x49 0x53");
    EXPECT_EQ(hex.substr(5 * 24, 5 * 4 - 1), "0x43 0x33 0x31 0x30");
    EXPECT_EQ(hex.substr(hex.size() - 9), "0x00 0x00");

    // Two READ(10)s of 8 blocks for each of the four drives read (drive 3's
    // first read ends it).
    std::size_t reads = 0;
    for (const auto& entry : model.machine().log())
        if (!entry.cdb.empty() && entry.cdb[0] == 0x28) ++reads;
    EXPECT_EQ(reads, 3u * 2 + 1);
}

TEST(ConfigurationData, SectorsTooShortOrTooLongAreLeftOut) {
    struct Case {
        const char* blocks;
        std::size_t groups;   // structures besides CREATED_BY_DATA
        std::size_t reads;    // READ commands to drive 0
    };
    const Case cases[] = {{"8", 0, 0}, {"9", 1, 9}, {"4000000000", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks);
        testsupport::ProgramModel model(
            kController + "\ndrive port=1I box=1 bay=1 vendor=VELAR model=SIM600SAS serial=SIMD6A firmware=VQA4 "
                          "size=600GB interface=sas rpm=15000 ris-signature=8 ris-blocks=" +
            c.blocks + "\n");
        Schema::ArrayController& controller = controllerOf(model);
        model.machine().clearLog();
        Operations::ReadConfigurationData read;
        const Core::OperationReturn result = read.visit(controller);
        ASSERT_TRUE(result.IsSuccess());
        const Core::AttributeCompositePtr rootPtr = treeOf(result, "ATTR_NAME_DIAGNOSTIC_DATA");
        ASSERT_TRUE(rootPtr);
        EXPECT_EQ(nodeOf(rootPtr).children.size(), 1 + c.groups);
        std::size_t reads = 0;
        for (const auto& entry : model.machine().log())
            if (!entry.cdb.empty() && (entry.cdb[0] == 0x28 || entry.cdb[0] == 0x88)) ++reads;
        EXPECT_EQ(reads, c.reads);
    }
}

TEST(LinkErrors, OneRequestPerPhyOfThePortMaps) {
    testsupport::ProgramModel model(machine("bad-phy=3"));
    Schema::ArrayController& controller = controllerOf(model);
    model.machine().clearLog();
    Operations::ReadLinkErrors read;
    const Core::OperationReturn result = read.visit(controller);
    // Two ports of four phys; phy 3 answers with a return code.
    EXPECT_EQ(text(result, "ATTR_NAME_PHY_COUNT"), "8");
    EXPECT_EQ(text(result, Status::ATTR_NAME_STATUS), Status::ATTR_VALUE_STATUS_FAILURE);
    const auto requests = sent(model.machine(), 0x68);
    ASSERT_EQ(requests.size(), 8u);
    EXPECT_EQ(requests[0], (Bytes{0x27, 0, 0, 0, 0, 0x16, 0x68, 0, 0x30, 0, 0, 0, 0, 0, 0, 0}));
    for (unsigned phy = 0; phy < 8; ++phy) {
        SCOPED_TRACE(phy);
        const std::string n = std::to_string(phy);
        EXPECT_EQ(result.HasAttribute("INVALID_DWORD_COUNT_PHY_" + n), phy != 3);
        if (phy == 3) continue;
        // The machine counts 16 * phy + 1 to + 4.
        EXPECT_EQ(text(result, ("INVALID_DWORD_COUNT_PHY_" + n).c_str()), std::to_string(16 * phy + 1));
        EXPECT_EQ(text(result, ("PHY_RESET_PROBLEM_COUNT_PHY_" + n).c_str()), std::to_string(16 * phy + 4));
    }
}

TEST(LinkErrors, ThePhyCountStopsWhereAPhyCanBeNamed) {
    struct Case {
        const char* what;
        std::uint64_t map;
        std::uint64_t size;
        unsigned phys;
    };
    const Case cases[] = {
        {"no phys", 0, 2048, 0},
        {"every bit of all sixteen maps", ~0ull, 2048, 256},
        {"a reply that ends after two maps", ~0ull, 520, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes reply(2048, 0);
        for (unsigned record = 0; record < 16; ++record)
            for (unsigned byte = 0; byte < 8; ++byte)
                reply[(record < 8 ? 496 : 592 - 96) + 12 * record + byte] = std::uint8_t(c.map >> (8 * byte));
        EXPECT_EQ(Operations::ReadLinkErrors::CountPhys(reply.data(), c.size), c.phys);
    }
}

TEST(DriveWorkload, FiguresFromTheDrivesOwnPagesAndLogs) {
    testsupport::ProgramModel model(
        machine("", "drive port=1I box=1 bay=5 vendor=VELAR model=SIM400SAS serial=SIMS5 firmware=S100 size=400GB "
                    "interface=sas rpm=0 wll=yes\n"
                    "drive port=1I box=1 bay=6 vendor=VELAR model=ST3000NC002 serial=SIMS6 firmware=T100 size=400GB "
                    "interface=sata rpm=0 wll=yes\n"
                    "drive port=1I box=1 bay=7 vendor=VELAR model=ST3000DM001 serial=SIMS7 firmware=T100 size=400GB "
                    "interface=sata rpm=0 wll=statistics\n"));
    namespace WLL = Interface::DiagnosticMod::PhysicalDrive;
    struct Case {
        unsigned bay;
        const char* hours;   // "" = nothing published
        const char* utilization;
        const char* rated;
        const char* read;
        const char* written;
    };
    // The machine's figures of drive n: hours 1000 + n, utilization 123 + n
    // hundredths, LBAs 0x123456789ABC + n read and 0x222233334444 + n written.
    const Case cases[] = {
        {1, "", "", "", "", ""},
        {5, "1004", "1.270000", "0", "20015998343872", "37530283230280"},
        {6, "1005", "1.280000", "180", "20015998343873", "37530283230281"},
        // The statistics log: no utilization, the rated figure from the
        // model, the flag bits above each count left out.
        {7, "1006", "", "55", "20015998343874", "37530283230282"},
    };
    Core::DevicePtr controller = findType(model.root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bay);
        Core::DevicePtr drive;
        std::function<void(const Core::DevicePtr&)> walk = [&](const Core::DevicePtr& from) {
            for (auto it = from->ChildrenBegin(); it != from->ChildrenEnd(); ++it) {
                if ((*it)->HasAttributeValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") &&
                    (*it)->HasAttributeValue("ATTR_NAME_BAY", std::to_string(c.bay)))
                    drive = *it;
                walk(*it);
            }
        };
        walk(controller);
        ASSERT_TRUE(drive);
        Operations::ReadPhysicalDriveExtInfo read;
        EXPECT_TRUE(read.visit(static_cast<Schema::PhysicalDrive&>(*drive)).IsSuccess());
        EXPECT_EQ(text(*drive, WLL::ATTR_NAME_WLL_POWER_ON_HOURS), c.hours);
        EXPECT_EQ(text(*drive, WLL::ATTR_NAME_WLL_SSD_UTILIZATION), c.utilization);
        EXPECT_EQ(text(*drive, WLL::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR), c.rated);
        EXPECT_EQ(text(*drive, WLL::ATTR_NAME_WLL_TOTAL_LBA_READ), c.read);
        EXPECT_EQ(text(*drive, WLL::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN), c.written);
    }
}

TEST(RescanAndCacheRecovery, TheRescanPausesThenResumesWhateverTheAnswers) {
    struct Case {
        const char* what;
        const char* faults;
    };
    const Case cases[] = {
        {"both accepted", ""},
        {"both refused", "fault bmic=0x98 target=controller times=always status=2 sense=5/24/0\n"
                         "fault bmic=0x99 target=controller times=always status=2 sense=5/24/0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ProgramModel model(machine("", c.faults));
        Schema::ArrayController& controller = controllerOf(model);
        model.machine().clearLog();
        Operations::WriteRescanPhysicalDrives rescan;
        EXPECT_TRUE(rescan.pFilter()->Apply(controller.SharedFromThis()).IsAvailable());
        EXPECT_TRUE(rescan.visit(controller).IsSuccess());
        std::vector<Bytes> cdbs;
        for (const auto& entry : model.machine().log())
            if (entry.cdb.size() >= 10 && (entry.cdb[6] == 0x98 || entry.cdb[6] == 0x99)) cdbs.push_back(entry.cdb);
        EXPECT_EQ(cdbs, (std::vector<Bytes>{{0x27, 0, 0, 0, 0, 0x01, 0x98, 0, 0, 0}, {0x27, 0, 0, 0, 0, 0x00, 0x99, 0, 0, 0}}));
    }
}

TEST(RescanAndCacheRecovery, RecoveryIsOfferedWhereTheFirmwareAllowsItAndReportsARefusal) {
    testsupport::ProgramModel model(
        machine("", "fault bmic=0xC3 target=controller times=always status=2 sense=5/20/0\n"));
    Schema::ArrayController& controller = controllerOf(model);
    Operations::WriteRecoverCacheModule recover;
    struct Case {
        const char* value;   // null: the attribute removed
        bool available;
    };
    const Case cases[] = {{"ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_TRUE", true},
                          {"ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_FALSE", false},
                          {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        if (c.value)
            controller.SetAttribute(Core::AttributePair("ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE",
                                                        Core::AttributeValue(c.value)));
        else
            controller.RemoveAttribute("ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE");
        const Core::FilterReturn verdict = recover.pFilter()->Apply(controller.SharedFromThis());
        EXPECT_EQ(verdict.IsAvailable(), c.available);
        EXPECT_EQ(text(verdict, "ATTR_NAME_UNAVAILABLE_REASON"),
                  c.available ? "" : "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    }
    model.machine().clearLog();
    const Core::OperationReturn result = recover.visit(controller);
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(text(result, Status::ATTR_NAME_SCSI_SENSE_KEY), "5");
    EXPECT_EQ(text(result, Status::ATTR_NAME_SCSI_ASC), "32");
    const auto sentRecover = sent(model.machine(), 0xC3);
    ASSERT_FALSE(sentRecover.empty());
    EXPECT_EQ(sentRecover[0], (Bytes{0x27, 0, 0, 0, 0, 0, 0xC3, 0, 0, 0}));
}

} // namespace
