#include "transport/scan/DeviceDescriptor.h"

#include <gtest/gtest.h>

namespace {

std::string make(std::initializer_list<std::pair<std::size_t, std::string>> set) {
    DescriptorFields fields;
    for (const auto& [index, text] : set) fields[index] = text;
    return BuildDeviceDescriptor(fields);
}

TEST(DeviceDescriptor, BuildAndParseRoundTripWithEmptyFields) {
    DescriptorFields fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = (i % 3 == 0) ? std::string() : "f" + std::to_string(i);
    std::string text = BuildDeviceDescriptor(fields);
    EXPECT_EQ(text.substr(0, 9), "\r\nf1\r\nf2\r");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 26);
    DescriptorFields back;
    back.fill("stale");
    ParseDeviceDescriptor(text, back);
    EXPECT_EQ(back, fields);
}

TEST(DeviceDescriptor, SplittingShortLongAndEmptyTexts) {
    struct Case { std::string text; std::size_t filled; std::string last; };
    const Case cases[] = {
        {"a\r\nb", 2, "b"},
        {"", 0, ""},
        {"a\r\n", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DescriptorFields fields;
        fields.fill("x");
        ParseDeviceDescriptor(c.text, fields);
        for (std::size_t i = c.filled; i < fields.size(); ++i) EXPECT_EQ(fields[i], "") << i;
        if (c.filled) {
            EXPECT_EQ(fields[c.filled - 1], c.last);
        }
    }
    // More than 27 fields: nothing is stored past the last one.
    std::string longer;
    for (int i = 0; i < 30; ++i) longer += std::to_string(i) + "\r\n";
    DescriptorFields fields;
    ParseDeviceDescriptor(longer, fields);
    EXPECT_EQ(fields[0], "0");
    EXPECT_EQ(fields[26], "26");
}

// The controller key and the device number read alone are the fields a
// full split gives, in short, empty-field and overlong texts too.
TEST(DeviceDescriptor, KeyAndNumberReadAloneAsTheSplitGivesThem) {
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += std::to_string(i) + "\r\n";
    struct Case { std::string text; std::string key; std::uint16_t number; };
    const Case cases[] = {
        {"", "", 0},
        {"a\r\nb\r\nc", "", 0},
        {"a\r\nb\r\nc\r\nkey", "key", 0},
        {"a\r\nb\r\nc\r\nkey\r\n", "key", 0},
        {"\r\n\r\n\r\n\r\n", "", 0},
        {make({{3, "/sys/devices/pci0000:00"}, {19, "7"}}), "/sys/devices/pci0000:00", 7},
        {make({{2, "x"}, {4, "y"}, {18, "8"}, {20, "9"}}), "", 0},
        {thirty, "3", 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetDescriptorControllerKey(c.text), c.key);
        EXPECT_EQ(GetDescriptorNumber(c.text), c.number);
    }
}

TEST(DeviceDescriptor, SameDeviceNeedsEqualKeyAndAddress) {
    std::string a = make({{3, "/sys/x"}, {21, "CISS:00"}});
    EXPECT_TRUE(IsSameDeviceDescriptor(a, make({{3, "/sys/x"}, {21, "CISS:00"}, {4, "/dev/other"}})));
    EXPECT_FALSE(IsSameDeviceDescriptor(a, make({{3, "/sys/x"}, {21, "CISS:0000"}})));
    EXPECT_FALSE(IsSameDeviceDescriptor(a, make({{3, "/sys/y"}, {21, "CISS:00"}})));
}

TEST(DeviceDescriptor, BoxIndexByKindAndAddress) {
    struct Case { std::string address; std::string kind; unsigned box; };
    const Case cases[] = {
        {"CISS:0102030405060708", "LOCAL_LOGICAL_DEVICE", 3},
        {"CISS:0102030405060708", "EXTERNAL_LOGICAL_DEVICE", 3},
        {"CISS:0102030405060708", "PHYSICAL_DRIVE", 4},
        {"CISS:000000C5", "PHYSICAL_DRIVE", 5},
        {"CISS:01", "PHYSICAL_DRIVE", 0},
        {"CSMI:1:0102030405060708", "PHYSICAL_DRIVE", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address + " " + c.kind);
        EXPECT_EQ(GetDescriptorBoxIndex(make({{21, c.address}, {23, c.kind}})), c.box);
    }
}

TEST(DeviceDescriptor, AddressPartsOfCsmiCissAndOtherFields) {
    struct Case { std::string address; std::string attached; unsigned port; std::string part;
                  unsigned attachedPort; std::string attachedSas; };
    const Case cases[] = {
        {"CSMI:7:1122334455667788", "CSMI:12:AABBCCDDEEFF0011", 7, "1122334455667788", 12, "AABBCCDDEEFF0011"},
        {"CSMI:7", "CSMI:", 0, "", 0, ""},
        {"CSMI::0102", "CSMI:3:", 0, "0102", 3, ""},
        {"CISS:0000000000004000", "CISS:0000000000000000", 0, "0000000000004000", 0, ""},
        {"BMIC:3", "SCSI:0:1:2", 0, "", 0, ""},
        {"", "", 0, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address + " | " + c.attached);
        std::string d = make({{21, c.address}, {24, c.attached}});
        EXPECT_EQ(GetDescriptorPort(d), c.port);
        EXPECT_EQ(GetDescriptorAddress(d), c.part);
        EXPECT_EQ(GetDescriptorAttachedPort(d), c.attachedPort);
        EXPECT_EQ(GetDescriptorAttachedSASAddress(d), c.attachedSas);
    }
}

TEST(DeviceDescriptor, LunAddressFillsAtMostEightBytes) {
    std::uint8_t bytes[10] = {};
    bytes[8] = 0xEE;
    GetDescriptorLUNAddress(make({{21, "CISS:0102030405060708090A"}}), bytes);
    const std::uint8_t expected[10] = {1, 2, 3, 4, 5, 6, 7, 8, 0xEE, 0};
    EXPECT_TRUE(std::equal(bytes, bytes + 10, expected));

    std::uint8_t partial[8] = {};
    GetDescriptorLUNAddress(make({{21, "CISS:ab0"}}), partial);
    EXPECT_EQ(partial[0], 0xAB);
    EXPECT_EQ(partial[1], 0);
}

TEST(DeviceDescriptor, KindCodesExpanderTestAndNumbers) {
    struct Kind { const char* text; unsigned code; };
    const Kind kinds[] = {{"PHYSICAL_DRIVE", 0}, {"TAPE_DRIVE", 1}, {"EXPANDER", 5}, {"SEP", 6},
                          {"EXTERNAL_ARRAY_CONTROLLER", 8}, {"", 8}, {"sep", 8}};
    for (const auto& k : kinds) EXPECT_EQ(GetDescriptorDeviceKind(make({{23, k.text}})), k.code) << k.text;

    EXPECT_TRUE(IsExpanderDescriptor(make({{20, "1"}, {23, "EXPANDER"}})));
    EXPECT_FALSE(IsExpanderDescriptor(make({{20, "2"}, {23, "EXPANDER"}})));
    EXPECT_FALSE(IsExpanderDescriptor(make({{20, "1"}, {23, "SEP"}})));

    EXPECT_EQ(GetDescriptorNumber(make({{19, "  12ab"}})), 12);
    EXPECT_EQ(GetDescriptorNumber(make({{19, ""}})), 0);
    EXPECT_EQ(GetDescriptorNumber(make({{19, "-1"}})), 65535);
    EXPECT_EQ(GetDescriptorControllerKey(make({{3, "/sys/devices/pci0000:00"}})), "/sys/devices/pci0000:00");
}

TEST(DeviceDescriptor, ScsiAddressSplitting) {
    struct Case { std::string address; unsigned bus, target, lun; };
    const Case cases[] = {
        {"SCSI:1:2:3", 1, 2, 3},
        {"SCSI:0:17", 0, 17, 99},
        {"SCSI:4", 4, 99, 99},
        {"SCSI:256:1:0", 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        std::uint8_t bus = 99, target = 99, lun = 99;
        ParseSCSIAddress(c.address, bus, target, lun);
        EXPECT_EQ(bus, c.bus);
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(lun, c.lun);
    }
}

} // namespace
