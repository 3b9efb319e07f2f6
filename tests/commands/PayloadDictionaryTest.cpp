// The payload layout dictionary as the diagnostic operations see it. The
// dictionary and the proxy registry are process-wide: each test brings the
// state it needs (ctest runs every test in a process of its own; the order
// below also works when the whole binary runs at once).

#include "commands/payload/CommandModule.h"
#include "commands/payload/PayloadDictionary.h"
#include "commands/payload/TypeProxyFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void initialize() {
    initializeCommandModule(false);
}

std::vector<std::string> memberNames(const char* structure) {
    std::vector<std::string> names;
    for (const char* name : PayloadStructure(structure, nullptr).GetMemberNames()) names.emplace_back(name);
    return names;
}

struct Info {
    std::string type = "untouched";
    std::uint64_t size = 77;
    std::uint64_t offset = 77;
    bool isStructure = true;
};

Info memberInfo(const char* structure, const char* member) {
    Info info;
    PayloadStructure(structure, nullptr).GetMemberInfo(member, info.type, info.size, info.offset, info.isStructure);
    return info;
}

TEST(PayloadDictionary, StartUpRegistersEveryLayoutOnceAndKeepsTheFirstProfilingSwitch) {
    initializeCommandModule(false);
    EXPECT_EQ(structureInstanceCount, 113u);
    EXPECT_EQ(memberInstanceCount, 1384u);
    EXPECT_FALSE(Interface::CommandMod::m_enableProfiling);

    initializeCommandModule(true);
    EXPECT_FALSE(Interface::CommandMod::m_enableProfiling);
    EXPECT_EQ(structureInstanceCount, 113u);
    EXPECT_EQ(memberInstanceCount, 1384u);

    // Registration order: the general payloads first, the manufacturing data last.
    EXPECT_STREQ(structureInstances[0].name, "NO_PAYLOAD");
    EXPECT_STREQ(structureInstances[39].name, "IDENTIFY_CONTROLLER");
    EXPECT_STREQ(structureInstances[112].name, "MANUFACTURING_DATA");
    EXPECT_STREQ(memberInstances[1383].name, "bRevision");
    EXPECT_EQ(memberInstances[1383].structureIndex, 112u);
}

TEST(PayloadDictionary, StructureSizesAndMemberCounts) {
    initialize();
    struct Case {
        const char* name;
        std::uint64_t size;
        std::uint64_t members;
    };
    const Case cases[] = {
        {"CLP_PASS_THROUGH_BUFFER", 4352, 2},
        {"FLASH_FBWC_PAYLOAD", 49152, 1},
        {"PHYSICAL_DRIVE_ERROR_LOG_ENTRY", 20, 12},
        {"SENSE_MNP_STATISTICS", 512, 44},
        {"IDENTIFY_CONTROLLER", 1024, 95},
        {"SENSOR_INFO", 1024, 4},
        {"TRANSFER_DATA", 5, 3},
        {"ENCRYPTION_UNLOCK_VOLUMES", 4096, 3},
        {"ENCRYPTION_ROLE_ATTRIBUTES", 512, 32},
        {"LOGICAL_DRIVE_CONFIG", 1024, 70},
        {"LOGICAL_DRIVE_STATUS", 1536, 50},
        {"PHYSICAL_DRIVE_STATUS", 2560, 89},
        {"GET_POWER_MODE", 12, 3},
        {"SENSE_BUS_PARAMETERS", 1536, 75},
        {"ALARM_STRUCTURE", 21, 5},
        {"VOLUME_PROFILE_DATA_TOTAL", 24368, 3},
        {"PASS_THROUGH_SPECIAL_INQUIRY", 802, 25},
        {"DUSKWARD_LOCAL_NVRAM", 8192, 27},
        {"MANUFACTURING_DATA", 51, 5},
        // Names are case-sensitive; a name no structure bears is an empty structure.
        {"identify_controller", 0, 0},
        {"NOT_A_LAYOUT", 0, 0},
        {nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PayloadStructure structure(c.name, nullptr);
        EXPECT_EQ(structure.GetSize(), c.size);
        EXPECT_EQ(structure.GetMemberNames().size(), c.members);
    }
}

TEST(PayloadDictionary, MemberNamesInTableOrder) {
    initialize();
    const std::vector<std::string> eraseState = {
        "wOffsetToPhysicalDriveEraseState", "wOffsetToLogicalDriveEraseState",
        "wMaximumPhysicalDevicesSupported", "wMaximumLogicalDevicesSupported",
        "dwTotalStructureLength", "dwFixedStructureLength", "bSupportFlags", "bOptionFlags", "reserved"};
    EXPECT_EQ(memberNames("ERASE_STATE"), eraseState);
    const std::vector<std::string> petrel = {"DDFFHeader", "DDFFStatus", "DDFFRequest"};
    EXPECT_EQ(memberNames("PETREL_DDFF_FIXED"), petrel);
}

TEST(PayloadDictionary, MemberLayoutsAndEmbeddedStructures) {
    initialize();
    struct Case {
        const char* structure;
        const char* member;
        const char* type;
        std::uint64_t size, offset;
        bool isStructure;
    };
    // Structure types are reported by name whatever proxies exist.
    const Case cases[] = {
        {"SUBSYSTEM_PARAMETERS", "internalPortInfo", "PHYSICAL_PORT_INFO []", 96, 496, true},
        {"LOGICAL_DRIVE_CONFIG", "logicalDriveParamTable", "DRIVE_PARAM_TABLE", 16, 30, true},
        {"PETREL_DDFF_FIXED", "DDFFStatus", "DDFF_STATUS", 44, 48, true},
        {"PETREL_DDFF_FIXED", "DDFFRequest", "DDFF_REQUEST", 112, 92, true},
        {"SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", "PhysicalDriveErrorLogEntries",
         "PHYSICAL_DRIVE_ERROR_LOG_ENTRY []", 1280, 8, true},
        {"ANDROMAT_LOCAL_NVRAM", "ErrorLog", "LOCAL_NVRAM_ERROR []", 192, 138, true},
        {"DUSKWARD_LOCAL_NVRAM", "ErrorLog", "LOCAL_NVRAM_ERROR []", 192, 138, true},
        {"VOLUME_PROFILE_DATA_TOTAL", "volumeProfileData", "VOLUME_PROFILE_DATA []", 24360, 0, true},
        {"SENSE_DEFERRED_UPDATE_STATUS", "DDFFREquest", "DDFF_REQUEST", 112, 44, true},
        // A type that no structure bears and no proxy knows.
        {"SCSI_STANDARD_INQUIRY_DATA", "deviceInfo", "[unknown]", 8, 0, false},
        {"SCSI_TREVIAN_INQUIRY_DATA", "deviceInfo", "[unknown]", 8, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.structure) + "." + c.member);
        Info info = memberInfo(c.structure, c.member);
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.size, c.size);
        EXPECT_EQ(info.offset, c.offset);
        EXPECT_EQ(info.isStructure, c.isStructure);
    }
    // Element counts follow from the sizes of the embedded structures.
    EXPECT_EQ(PayloadStructure("PHYSICAL_PORT_INFO", nullptr).GetSize(), 12u);
    EXPECT_EQ(PayloadStructure("VOLUME_PROFILE_DATA", nullptr).GetSize(), 1740u);
}

TEST(PayloadDictionary, UnknownMembersLeaveTheOutputsAlone) {
    initialize();
    unsigned char buffer[156] = {1, 2, 3};
    struct Case {
        const char* structure;
        const char* member;
    };
    const Case cases[] = {
        {"SENSE_DEFERRED_UPDATE_STATUS", "DDFFRequest"},  // the table's letter case holds
        {"ERASE_STATE", "bsupportflags"},
        {"NO_PAYLOAD", "sDatax"},         // a member of another structure
        {"NOT_A_LAYOUT", "EMPTY"},        // no structure: not the first one either
        {"ERASE_STATE", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.structure) + "." + (c.member ? c.member : "(null)"));
        Info info = memberInfo(c.structure, c.member);
        EXPECT_EQ(info.type, "untouched");
        EXPECT_EQ(info.size, 77u);
        EXPECT_EQ(info.offset, 77u);
        EXPECT_TRUE(info.isStructure);
        PayloadStructure structure(c.structure, buffer);
        EXPECT_EQ(structure.GetMemberValue(c.member), "");
        structure.SetMemberValue(c.member, "0xFF 0xFF 0xFF");
        EXPECT_EQ(buffer[0], 1);
        EXPECT_EQ(buffer[1], 2);
    }
    // A handle without a buffer knows the layout but has no bytes to show.
    PayloadStructure layoutOnly("ERASE_STATE", nullptr);
    EXPECT_EQ(layoutOnly.GetMemberValue("bSupportFlags"), "");
    layoutOnly.SetMemberValue("bSupportFlags", "0x01");
}

// A reserved-bytes proxy, standing in for the diagnostic reader's own.
class ZeroProxy : public TypeProxy {
public:
    using TypeProxy::TypeProxy;
    void Format(const unsigned char*, const std::uint64_t&, std::string& text) const override { text.clear(); }
    void Parse(unsigned char* data, const std::uint64_t& size, const std::string&) const override {
        std::memset(data, 0, size);
    }
};

template <typename Proxy>
void registerProxy(const char* name) {
    TypeProxyFactory::Register(Common::shared_ptr<TypeProxy>(new Proxy(name)));
}

TEST(PayloadDictionary, ValuesGoThroughTheRegisteredProxiesOrAHexDump) {
    initialize();
    unsigned char entry[20] = {};
    entry[0] = 0x7F;                                     // bErrorType
    entry[8] = 0x01, entry[9] = 0x02, entry[10] = 0x03, entry[11] = 0x04;  // dwBlock
    entry[16] = 0x34, entry[17] = 0x12;                  // wAdditionalInformation
    entry[18] = 0xAA, entry[19] = 0xBB;                  // reserved
    PayloadStructure log("PHYSICAL_DRIVE_ERROR_LOG_ENTRY", entry);

    if (!TypeProxyFactory::Find("BYTE")) {
        // No proxy yet: every base type reads as bytes, whatever its width.
        EXPECT_EQ(memberInfo("PHYSICAL_DRIVE_ERROR_LOG_ENTRY", "bErrorType").type, "[unknown]");
        EXPECT_EQ(memberInfo("PHYSICAL_DRIVE_ERROR_LOG_ENTRY", "reserved").type, "[unknown]");
        EXPECT_EQ(memberInfo("IDENTIFY_CONTROLLER", "cMarketingRevision").type, "[unknown]");
        EXPECT_EQ(log.GetMemberValue("dwBlock"), "0x01 0x02 0x03 0x04");
        EXPECT_EQ(log.GetMemberValue("wAdditionalInformation"), "0x34 0x12");
    }

    registerProxy<NumberArrayTypeProxy<unsigned char, true>>("BYTE");
    registerProxy<NumberArrayTypeProxy<unsigned short, true>>("WORD");
    registerProxy<NumberArrayTypeProxy<unsigned int, true>>("DWORD");
    registerProxy<NumberArrayTypeProxy<unsigned long long, true>>("QWORD");
    registerProxy<ZeroProxy>("RESERVED");
    registerProxy<ZeroProxy>("RESERVED []");

    EXPECT_EQ(memberInfo("PHYSICAL_DRIVE_ERROR_LOG_ENTRY", "bErrorType").type, "BYTE");
    EXPECT_EQ(memberInfo("DDFF_STATUS", "reserved").type, "RESERVED");
    EXPECT_EQ(memberInfo("PHYSICAL_DRIVE_ERROR_LOG_ENTRY", "reserved").type, "RESERVED []");
    EXPECT_EQ(memberInfo("LU_CACHE_SENSE", "reserved3").type, "[unknown]");  // "BYTE []" has no proxy here
    EXPECT_EQ(log.GetMemberValue("bErrorType"), "0x7F");
    EXPECT_EQ(log.GetMemberValue("dwBlock"), "0x04030201");
    EXPECT_EQ(log.GetMemberValue("wAdditionalInformation"), "0x1234");
    EXPECT_EQ(log.GetMemberValue("reserved"), "");

    // The unknown type stays a hex dump of all its bytes.
    unsigned char inquiry[256] = {0x00, 0x80, 0x05, 0x12, 0x5B, 0x00, 0x00, 0x02};
    EXPECT_EQ(PayloadStructure("SCSI_STANDARD_INQUIRY_DATA", inquiry).GetMemberValue("deviceInfo"),
              "0x00 0x80 0x05 0x12 0x5B 0x00 0x00 0x02");

    // Writing goes through the same proxies.
    log.SetMemberValue("wAdditionalInformation", "0xBEEF");
    EXPECT_EQ(entry[16], 0xEF);
    EXPECT_EQ(entry[17], 0xBE);
    log.SetMemberValue("reserved", "anything");
    EXPECT_EQ(entry[18], 0);
    EXPECT_EQ(entry[19], 0);
    log.SetMemberValue("bErrorType", "x5");
    EXPECT_EQ(entry[0], 0x05);
    EXPECT_EQ(entry[1], 0x00);  // the neighbour is untouched

    // The first proxy of a name stays; names are matched exactly.
    auto first = TypeProxyFactory::Find("BYTE");
    registerProxy<ZeroProxy>("BYTE");
    EXPECT_TRUE(TypeProxyFactory::Find("BYTE") == first);
    EXPECT_FALSE(TypeProxyFactory::Find("BYTE "));
    EXPECT_FALSE(TypeProxyFactory::Find("byte"));
    TypeProxyFactory::Register(Common::shared_ptr<TypeProxy>());
    EXPECT_FALSE(TypeProxyFactory::Find(""));
}

TEST(PayloadDictionary, RegistrationStoresTypesWithoutThePrefixAndCutsLongNames) {
    initialize();
    const std::uint64_t structures = structureInstanceCount;
    const std::uint64_t members = memberInstanceCount;
    const std::string longName(70, 'n');

    beginStructure("TEST_RECORD");
    struct Row {
        const char* member;
        const char* typeIn;
        const char* typeStored;
    };
    const Row rows[] = {
        {"words", "VA_WORD []", "WORD []"},
        {"letter", "char", "char"},
        {"text", "char []", "char []"},
        {"reserved", "VA_RESERVED", "RESERVED"},
        {"port", "PHYSICAL_PORT_INFO", "PHYSICAL_PORT_INFO"},
        {longName.c_str(), "VA_QWORD", "QWORD"},
        // "VA_" anywhere in the text drops the first three characters.
        {"odd", "MY_VA_TYPE", "VA_TYPE"},
    };
    std::uint64_t offset = 0, size = 2;
    for (const auto& r : rows) addMember("TEST_RECORD", r.member, offset, size, r.typeIn);
    addMember("NO_SUCH_RECORD", "lost", offset, size, "VA_BYTE");
    const std::uint64_t total = 64;
    endStructure("TEST_RECORD", total);
    endStructure("NO_SUCH_RECORD", total);

    ASSERT_EQ(structureInstanceCount, structures + 1);
    ASSERT_EQ(memberInstanceCount, members + std::size(rows));
    EXPECT_EQ(structureInstances[structures].size, 64u);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].typeIn);
        const MemberInstance& m = memberInstances[members + i];
        EXPECT_EQ(m.structureIndex, structures);
        EXPECT_STREQ(m.typeName, rows[i].typeStored);
    }
    EXPECT_EQ(std::string(memberInstances[members + 5].name), std::string(63, 'n'));
    Info cut = memberInfo("TEST_RECORD", std::string(63, 'n').c_str());
    EXPECT_EQ(cut.size, 2u);
}

// Runs last: it leaves both tables full.
TEST(PayloadDictionary, RegistrationsBeyondTheTablesAreDropped) {
    initialize();
    while (structureInstanceCount < kMaxStructureInstances) beginStructure("FILLER");
    beginStructure("LATE");
    const std::uint64_t eight = 8;
    endStructure("LATE", eight);
    EXPECT_EQ(structureInstanceCount, kMaxStructureInstances);
    EXPECT_EQ(PayloadStructure("LATE", nullptr).GetSize(), 0u);
    EXPECT_STREQ(structureInstances[kMaxStructureInstances - 1].name, "FILLER");

    const std::uint64_t offset = 0, size = 1;
    while (memberInstanceCount < kMaxMemberInstances) addMember("FILLER", "filler", offset, size, "VA_BYTE");
    addMember("IDENTIFY_CONTROLLER", "late", offset, size, "VA_BYTE");
    EXPECT_EQ(memberInstanceCount, kMaxMemberInstances);
    EXPECT_STREQ(memberInstances[kMaxMemberInstances - 1].name, "filler");
    Info late = memberInfo("IDENTIFY_CONTROLLER", "late");
    EXPECT_EQ(late.type, "untouched");
    EXPECT_EQ(PayloadStructure("IDENTIFY_CONTROLLER", nullptr).GetMemberNames().size(), 95u);
}

} // namespace
