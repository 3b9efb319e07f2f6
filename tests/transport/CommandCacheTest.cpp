#include "transport/cache/CommandCache.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/senders/LinuxIoctl.h"

#include "FixtureSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

namespace {

using namespace Interface::SysMod::Command;

const std::string kKey1 = "/sys/devices/pci0000:00/0000:0b:00.0";
const std::string kKey2 = "/sys/devices/pci0000:00/0000:0c:00.0";

std::string descriptor(const std::string& key, const std::string& node, const std::string& transport,
                       const std::string& address, const std::string& number = "") {
    DescriptorFields fields;
    fields[Descriptor::kControllerKey] = key;
    fields[Descriptor::kNode] = node;
    fields[Descriptor::kTransportKind] = transport;
    fields[Descriptor::kAddress] = address;
    fields[Descriptor::kDeviceNumber] = number;
    return BuildDeviceDescriptor(fields);
}

const std::string kController1 = descriptor(kKey1, "/dev/sg3", "0", "CISS:0000000000000000");
const std::string kController2 = descriptor(kKey2, "/dev/sg4", "0", "CISS:0000000000000000");
const std::string kLogical3 = descriptor(kKey1, "/dev/sg3", "4", "BMIC:3", "3");
const std::string kLogical4 = descriptor(kKey1, "/dev/sg3", "4", "BMIC:4", "4");
const std::string kDiskA = descriptor(kKey1, "/dev/sg3", "0", "CISS:0000004000000000");
const std::string kDiskB = descriptor(kKey1, "/dev/sg3", "0", "CISS:0100004000000000");

// What the controller answers to the next pass-through; by default good
// status and data bytes numbered after the call.
struct Reply {
    std::uint8_t scsiStatus = 0;
    std::uint8_t senseKey = 0;
    std::uint8_t asc = 0;
};

struct CacheMachine : fixture::Machine {
    std::deque<Reply> replies;
    int sent = 0;

    CacheMachine() {
        setCommandCacheEnabled(false);   // drops the entries of earlier tests
        devices.nodes = {"/dev/sg3", "/dev/sg4"};
        devices.handler = [this](const std::string&, unsigned long request, void* argument) {
            if (request != LinuxIoctl::kTwcissPassthru) return -ENOTTY;
            auto* p = static_cast<LinuxIoctl::TwcissPassthru*>(argument);
            ++sent;
            Reply reply;
            if (!replies.empty()) {
                reply = replies.front();
                replies.pop_front();
            }
            auto* data = static_cast<std::uint8_t*>(p->buffer);
            for (std::uint16_t i = 0; i < p->bufferSize; ++i) data[i] = static_cast<std::uint8_t>(sent * 16 + i);
            p->error.scsiStatus = reply.scsiStatus;
            if (reply.scsiStatus == 2) {
                p->error.sense[0] = 0x70;
                p->error.sense[2] = reply.senseKey;
                p->error.sense[12] = reply.asc;
            }
            return 0;
        };
    }
    ~CacheMachine() { setCommandCacheEnabled(false); }

    void enableCache() {
        setCommandCacheEnabled(true);
        setDeviceCacheDefault(true);
        addDeviceCache(kController1);
        addDeviceCache(kController2);
    }
};

// One read or write with its own buffers.
struct Bmic {
    std::uint8_t data[96] = {};
    std::uint8_t sense[32] = {};
    BMICRequest request{};

    explicit Bmic(std::uint8_t opcode, std::uint32_t length = 96, std::uint32_t direction = kDirectionIn,
                  std::uint32_t blockCount = 0) {
        request.direction = direction;
        request.opcode = opcode;
        request.data = data;
        request.dataLength = length;
        request.sense = sense;
        request.senseLength = sizeof sense;
        request.blockCount = blockCount;
    }
};

struct Scsi {
    std::uint8_t cdb[16] = {};
    std::uint8_t data[96] = {};
    std::uint8_t sense[32] = {};
    SCSIRequest request{};

    Scsi(std::initializer_list<std::uint8_t> bytes, std::uint32_t length = 96, std::uint32_t senseLength = 32) {
        std::copy(bytes.begin(), bytes.end(), cdb);
        request.direction = kDirectionIn;
        request.cdb = cdb;
        request.cdbLength = static_cast<std::uint8_t>(bytes.size());
        request.data = data;
        request.dataLength = length;
        request.sense = sense;
        request.senseLength = senseLength;
    }
};

bool read(const std::string& d, Bmic& b, bool skipLookup = false, bool skipStore = false) {
    return cachedSubmitBmic(d, b.request, skipLookup, skipStore);
}
bool read(const std::string& d, Scsi& s, bool skipLookup = false, bool skipStore = false) {
    return cachedSubmitScsi(d, s.request, skipLookup, skipStore);
}

TEST(CommandCache, OffSendsEveryRead) {
    CacheMachine m;
    addDeviceCache(kController1);   // an entry counts for nothing while the cache is off
    Bmic a(0x11), b(0x11);
    EXPECT_TRUE(read(kController1, a));
    EXPECT_TRUE(read(kController1, b));
    EXPECT_EQ(m.sent, 2);
    EXPECT_FALSE(hasCachedCommandResults(kController1));
}

TEST(CommandCache, RepeatedReadsAreAnsweredFromMemory) {
    CacheMachine m;
    m.enableCache();
    Bmic first(0x11), second(0x11);
    ASSERT_TRUE(read(kController1, first));
    ASSERT_TRUE(read(kController1, second));
    EXPECT_EQ(m.sent, 1);
    EXPECT_EQ(0, std::memcmp(first.data, second.data, 96));
    EXPECT_TRUE(hasCachedCommandResults(kController1));

    // A check condition with sense data is stored and replayed as it came.
    m.replies = {Reply{2, 5, 0x24}};
    Scsi inquiry({0x12, 0x01, 0x83, 0x00, 0x60, 0x00}), again({0x12, 0x01, 0x83, 0x00, 0x60, 0x00});
    ASSERT_TRUE(read(kController1, inquiry));
    ASSERT_TRUE(read(kController1, again));
    EXPECT_EQ(m.sent, 2);
    EXPECT_EQ(again.request.scsiStatus, 2);
    EXPECT_EQ(again.sense[2], 5);
    EXPECT_EQ(again.sense[12], 0x24);
}

TEST(CommandCache, LongerStoredDataAnswersShorterReadsAsOverrun) {
    CacheMachine m;
    m.enableCache();
    Bmic full(0x26, 96), part(0x26, 36);
    ASSERT_TRUE(read(kController1, full));
    std::memset(part.sense, 0xEE, sizeof part.sense);
    ASSERT_TRUE(read(kController1, part));
    EXPECT_EQ(m.sent, 1);
    EXPECT_EQ(0, std::memcmp(full.data, part.data, 36));
    EXPECT_EQ(part.data[36], 0);
    EXPECT_EQ(part.sense[0], 0);
    EXPECT_EQ(part.request.scsiStatus, 0);
    EXPECT_EQ(part.request.commandStatus, 3);

    // A longer read than the stored one is sent and replaces it.
    Bmic shortFirst(0x27, 36), longer(0x27, 96), longerAgain(0x27, 96);
    read(kController1, shortFirst);
    read(kController1, longer);
    read(kController1, longerAgain);
    EXPECT_EQ(m.sent, 3);
    EXPECT_EQ(0, std::memcmp(longer.data, longerAgain.data, 96));
}

TEST(CommandCache, KeysTellRequestsAndDevicesApart) {
    struct Case {
        const char* what;
        std::string firstDevice;
        Scsi first;
        std::string secondDevice;
        Scsi second;
        int sent;
    };
    Case cases[] = {
        {"allocation length only", kDiskA, Scsi({0x12, 0, 0, 0, 0x60, 0}), kDiskA, Scsi({0x12, 0, 0, 0, 0x24, 0}, 36),
         1},
        {"ten-byte allocation length", kDiskA, Scsi({0x4D, 0, 0x40, 0, 0, 0, 0, 0, 0x60, 0}), kDiskA,
         Scsi({0x4D, 0, 0x40, 0, 0, 0, 0, 0, 0x30, 0}, 48), 1},
        {"another page", kDiskA, Scsi({0x12, 1, 0x80, 0, 0x60, 0}), kDiskA, Scsi({0x12, 1, 0x83, 0, 0x60, 0}), 2},
        {"another CISS address", kDiskA, Scsi({0x12, 0, 0, 0, 0x60, 0}), kDiskB, Scsi({0x12, 0, 0, 0, 0x60, 0}), 2},
        {"logical drives by number", kLogical3, Scsi({0x12, 0, 0, 0, 0x60, 0}), kLogical4,
         Scsi({0x12, 0, 0, 0, 0x60, 0}), 2},
        {"another sense length", kDiskA, Scsi({0x12, 0, 0, 0, 0x60, 0}), kDiskA, Scsi({0x12, 0, 0, 0, 0x60, 0}, 96, 18),
         2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        CacheMachine m;
        m.enableCache();
        ASSERT_TRUE(read(c.firstDevice, c.first));
        ASSERT_TRUE(read(c.secondDevice, c.second));
        EXPECT_EQ(m.sent, c.sent);
    }

    CacheMachine m;
    m.enableCache();
    Bmic plain(0x11), overridden(0x11, 96, kDirectionIn, 512), overriddenAgain(0x11, 96, kDirectionIn, 512);
    read(kController1, plain);
    read(kController1, overridden);
    read(kController1, overriddenAgain);
    EXPECT_EQ(m.sent, 2);
}

TEST(CommandCache, WritesEmptyOnlyTheirOwnController) {
    CacheMachine m;
    m.enableCache();
    Bmic a(0x11), b(0x11);
    read(kController1, a);
    read(kController2, b);
    _CACHE_STATE* entry = findDeviceCache(kDiskA);
    ASSERT_NE(entry, nullptr);
    entry->blockScanned = entry->logicalScanned = true;
    entry->blockDevices = {"block"};

    // A write to a drive behind the first controller, even with skip-lookup.
    Scsi modeSelect({0x55, 0x10, 0, 0, 0, 0, 0, 0, 0x0C, 0}, 12);
    modeSelect.request.direction = kDirectionOut;
    ASSERT_TRUE(read(kDiskA, modeSelect, true));
    EXPECT_FALSE(hasCachedCommandResults(kController1));
    EXPECT_FALSE(entry->blockScanned || entry->logicalScanned);
    EXPECT_TRUE(entry->blockDevices.empty());
    EXPECT_TRUE(isDeviceCacheEnabled(kController1));
    EXPECT_TRUE(hasCachedCommandResults(kController2));

    Bmic noData(0x12, 0, kDirectionNone);
    read(kController2, noData);
    EXPECT_FALSE(hasCachedCommandResults(kController2));

    Bmic again(0x11);
    read(kController1, again);
    EXPECT_EQ(m.sent, 5);
}

TEST(CommandCache, SkipFlags) {
    CacheMachine m;
    m.enableCache();
    Bmic lookupSkipped(0x11);
    read(kController1, lookupSkipped, true, false);
    EXPECT_FALSE(hasCachedCommandResults(kController1));
    Bmic storeSkipped(0x11);
    read(kController1, storeSkipped, false, true);
    EXPECT_FALSE(hasCachedCommandResults(kController1));
    Bmic stored(0x11), answered(0x11, 96);
    read(kController1, stored);
    read(kController1, answered, false, true);
    EXPECT_EQ(m.sent, 3);
}

TEST(CommandCache, RepliesAskingForARetryAreNeverReplayed) {
    struct Case {
        const char* what;
        Reply transient;
    };
    const Case cases[] = {
        {"unit attention", Reply{2, 6, 0x29}},
        {"becoming ready", Reply{2, 2, 0x04}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CacheMachine m;
        m.enableCache();
        m.replies = {c.transient};
        Bmic first(0x11), retry(0x11), third(0x11);
        ASSERT_TRUE(read(kController1, first));
        EXPECT_EQ(first.request.scsiStatus, 2);
        ASSERT_TRUE(read(kController1, retry));
        EXPECT_EQ(retry.request.scsiStatus, 0);
        ASSERT_TRUE(read(kController1, third));
        EXPECT_EQ(m.sent, 2);
        EXPECT_EQ(0, std::memcmp(retry.data, third.data, 96));
    }
}

TEST(CommandCache, Switches) {
    CacheMachine m;
    m.enableCache();
    Bmic a(0x11);
    read(kController1, a);
    setCommandCacheEnabled(true);   // same value: nothing dropped
    EXPECT_TRUE(hasCachedCommandResults(kController1));

    setDeviceCacheEnabled(kController1, false);
    EXPECT_FALSE(hasCachedCommandResults(kController1));
    EXPECT_TRUE(hasDeviceCache(kController1));
    EXPECT_FALSE(isDeviceCacheEnabled(kController1));
    Bmic b(0x11), c(0x11);
    read(kController1, b);
    read(kController1, c);
    EXPECT_EQ(m.sent, 3);
    setDeviceCacheEnabled(kController1, true);
    EXPECT_FALSE(hasCachedCommandResults(kController1));

    const std::string stranger = descriptor("/sys/devices/other", "/dev/sg3", "0", "");
    setDeviceCacheEnabled(stranger, true);
    EXPECT_FALSE(hasDeviceCache(stranger));

    setCommandCacheEnabled(false);
    EXPECT_FALSE(isDeviceCacheDefaultEnabled());
    EXPECT_FALSE(hasDeviceCache(kController1));
    setCommandCacheEnabled(true);
    Bmic d(0x11), e(0x11);
    read(kController1, d);
    read(kController1, e);
    EXPECT_EQ(m.sent, 5);
}

TEST(CommandCache, Keys) {
    EXPECT_EQ(makeBmicCacheKey(0x11, 0x12345678, 0xABCD), 0x00ABCD1234567811ULL);
    _SCSI_KEY key;
    const std::uint8_t address[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::uint8_t cdb[12] = {0xA0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    makeScsiCacheKey(key, 0x53, address, cdb, 12);
    const std::array<std::uint8_t, 25> expected = {0x53, 1, 2, 3, 4, 5, 6, 7, 8, 0xA0, 1, 2, 3, 4, 5,
                                                   0,    0, 0, 0, 10, 11, 0, 0, 0, 0};
    EXPECT_EQ(key.bytes, expected);
}

} // namespace
