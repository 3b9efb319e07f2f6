#include "report/ReportFormat.h"

#include "PythonOracle.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the rest of the test in the given time zone (POSIX rule texts need no
// zone files), and restores the process's zone after.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old, m_had = true;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedZone() {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string m_old;
    bool m_had = false;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ReportFormat, DateAndTimeOfTheFixedClock) {
    testsupport::FakeClock fake;
    Common::ScopedClock clock(fake);
    ScopedZone utc("UTC0");
    const struct {
        std::time_t moment;
        const char* text;
    } cases[] = {
        {1709564829, "Monday March 04, 2024 3:07:09PM"},  // 2024-03-04 15:07:09
        {1709510400, "Monday March 04, 2024 12:00:00AM"}, // midnight
        {1709553605, "Monday March 04, 2024 12:00:05PM"}, // noon
        {1704070741, "Monday January 01, 2024 12:59:01AM"},
        {1735689599, "Tuesday December 31, 2024 11:59:59PM"},
    };
    for (const auto& c : cases) {
        fake.setWallTime(c.moment);
        EXPECT_EQ(GetCurrentDateTimeText(), c.text) << c.moment;
    }
}

TEST(ReportFormat, DateAndTimeAgreeWithPythonInTwoZones) {
    const std::time_t moments[] = {1709564829, 1709510400, 1709553605, 1704070741, 1735689599, 1783595100, 0};
    for (const char* zone : {"UTC0", "XST-5:30"}) {
        SCOPED_TRACE(zone);
        ScopedZone scoped(zone);
        testsupport::FakeClock fake;
        Common::ScopedClock clock(fake);
        std::string program = "import time\nfor t in [";
        for (std::time_t moment : moments)
            program += std::to_string(moment) + ",";
        program += "]:\n    print(time.strftime('%A %B %d, %Y %-I:%M:%S%p', time.localtime(t)))\n";
        const auto expected = Lines(oracle::Python().run(program, std::string("TZ='") + zone + "'"));
        ASSERT_EQ(expected.size(), std::size(moments));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            fake.setWallTime(moments[i]);
            EXPECT_EQ(GetCurrentDateTimeText(), expected[i]) << moments[i];
        }
    }
}

TEST(ReportFormat, SizesTruncateTheirOneDecimal) {
    struct Case {
        std::int64_t size;
        bool base2, oneDecimal, decimalNames;
        const char* text;
    };
    const Case cases[] = {
        {1023, true, false, false, "1023"},
        {1023, true, true, true, "1023.0"},
        {1024, true, false, false, "1 KiB"},
        {1024, true, true, true, "1.0 KB"},
        {1610612736, true, false, false, "1 GiB"},
        {1610612736, true, true, true, "1.5 GB"},
        // python3: f"{2147483647 // 2**30}.{2147483647 % 2**30 * 10 // 2**30} GB" == "1.9 GB"
        {2147483647, true, true, true, "1.9 GB"},
        {2147483647, true, false, false, "1 GiB"},
        {1125899906842624, true, false, false, "1 PiB"},
        {1125899906842623, true, false, false, "1023 TiB"},
        {999, false, true, true, "999.0"},
        {1999999, false, true, true, "1.9 MB"},
        {1000000000000, false, false, true, "1 TB"},
        {1500000000000000, false, true, false, "1.5 PB"},
        {0, true, false, false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(FormatSizeWithUnit(c.size, c.base2, c.oneDecimal, c.decimalNames), c.text);
    }
}

TEST(ReportFormat, GigabytesWithOneDecimalAgreeWithPython) {
    // Base-2 steps, the decimal digit truncated.
    const std::int64_t sizes[] = {2147483647, 1610612736, 1073741824, 1181116006, 1288490188};
    std::string program = "for n in [";
    for (std::int64_t size : sizes) program += std::to_string(size) + ",";
    program += "]:\n    print('%d.%d GB' % (n // 2**30, n % 2**30 * 10 // 2**30))\n";
    const auto expected = Lines(oracle::Python().run(program));
    ASSERT_EQ(expected.size(), std::size(sizes));
    EXPECT_EQ(expected[0], "1.9 GB");
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(FormatSizeWithUnit(sizes[i], true, true, true), expected[i]) << sizes[i];
}

TEST(ReportFormat, SizeValueTakesTheRequestedUnit) {
    struct Case {
        std::int64_t size;
        bool base2;
        int requested;
        bool always, drop;
        const char* text;
        int used;
    };
    const Case cases[] = {
        {1610612736, true, 6, false, false, "1536", 6}, {1610612736, true, 12, false, false, "0", 12},
        {1610612736, true, 12, true, false, "0.0", 12}, {1500, false, 3, false, false, "1.5", 3},
        {1500, false, 3, false, true, "1", 3},          {1500, false, 4, false, false, "1500", 0},
        {1500, false, -3, true, false, "1500.0", 0},    {2048, true, 0, false, false, "2", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        int exponent = c.requested;
        EXPECT_EQ(FormatSizeValue(c.size, c.base2, exponent, c.always, c.drop), c.text);
        EXPECT_EQ(exponent, c.used);
    }
}

TEST(ReportFormat, PercentagesPrintTheSinglePrecisionValue) {
    // Hand-checked forms first: a text that holds no number reads 0.
    EXPECT_EQ(FormatPercentText("", 0), "0%");
    EXPECT_EQ(FormatPercentText("abc", 2), "0.00%");
    EXPECT_EQ(FormatPercentText("45.46", 0), "45%");
    EXPECT_EQ(FormatPercentText("45.46", 2), "45.46%");
    EXPECT_EQ(FormatPercentText("99.999", 0), "100%");
    EXPECT_EQ(FormatPercentText("33.335", 2), "33.33%");

    const struct {
        const char* text;
        int decimals;
    } cases[] = {{"33.335", 2}, {"99.999", 0}, {"45.46", 2}, {"0.125", 2},
                 {"2.675", 2},  {"12.5", 0},   {"1e2", 1}};
    std::string program = "import struct\nfor text, n in [";
    for (const auto& c : cases)
        program += std::string("('") + c.text + "'," + std::to_string(c.decimals) + "),";
    program +=
        "]:\n    v = struct.unpack('f', struct.pack('f', float(text)))[0]\n    print('%.*f%%' % (n, v))\n";
    const auto expected = Lines(oracle::Python().run(program));
    ASSERT_EQ(expected.size(), std::size(cases));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(FormatPercentText(cases[i].text, cases[i].decimals), expected[i]) << cases[i].text;
}

TEST(ReportFormat, NumbersAndNames) {
    EXPECT_EQ(OneBasedNumberText("0"), "1");
    EXPECT_EQ(OneBasedNumberText("7"), "8");
    EXPECT_EQ(OneBasedNumberText("4294967295"), "0");
    EXPECT_EQ(OneBasedNumberText("x"), "1");
    EXPECT_EQ(OneBasedNumberText("-1"), "0");

    EXPECT_EQ(ParseHexUInt64("0x1F"), 31u);
    EXPECT_EQ(ParseHexUInt64("  ffFF"), 65535u);
    EXPECT_EQ(ParseHexUInt64("zz"), 0u);
    EXPECT_EQ(HexToDecimalText("0xFFFFFFFFFFFFFFFF"), "18446744073709551615");
    EXPECT_EQ(HexToDecimalText(""), "0");

    const struct {
        const char* name;
        const char* words;
    } camel[] = {
        {"RemainingDaysUntilWearout", "Remaining Days Until Wearout"},
        {"SASAddress", "SAS Address"},
        {"Port2Status", "Port 2 Status"},
        {"ID2", "ID2"},
        {"X", "X"},
        {"", ""},
        {"TotalBlocks", "Total Blocks"},
        {"ab", "ab"},
        {"a1b", "a 1 b"},
        {"ABc", "A Bc"},
    };
    for (const auto& c : camel)
        EXPECT_EQ(SplitCamelCaseWords(c.name), c.words) << c.name;

    EXPECT_EQ(TitleCaseWords("SERIAL_NUMBER", " "), "Serial Number");
    EXPECT_EQ(TitleCaseWords("_OK", " "), "Ok");
    EXPECT_EQ(TitleCaseWords("__A__B_", "-"), "A-B");
    EXPECT_EQ(TitleCaseWords("", " "), "");

    EXPECT_EQ(StripAttributeNamePrefix("ATTR_NAME_SERIAL_NUMBER"), "SERIAL_NUMBER");
    EXPECT_EQ(StripAttributeNamePrefix("ATTR_VALUE_X"), "ATTR_VALUE_X");
    EXPECT_EQ(StripAttributeValuePrefix("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"), "_OK");
    EXPECT_EQ(TitleCaseWords(StripAttributeValuePrefix("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK"), " "),
              "Not Ok");
    EXPECT_EQ(StripAttributeValuePrefix("ATTR_NAME_STATUS", "STATUS_OK_AND_MORE"), "STATUS_OK_AND_MORE");
    EXPECT_EQ(StripAttributeValuePrefix("STATUS", "ATTR_VALUE_STATUS_OK"), "ATTR_VALUE_STATUS_OK");
    // Only the lengths count: the value must be longer than the name plus one.
    EXPECT_EQ(StripAttributeValuePrefix("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS"), "ATTR_VALUE_STATUS");
    EXPECT_EQ(StripAttributeValuePrefix("ATTR_NAME_STATUS", "ATTR_VALUE_STATUSX"), "X");

    EXPECT_EQ(GetAttributeDisplayLabel(Core::AttributeValue(
                  Core::AttributePair("ATTR_NAME_SERIAL_NUMBER", Core::AttributeValue("S1")))),
              "Serial Number");
    EXPECT_EQ(GetAttributeDisplayLabel(Core::AttributeValue("ATTR_NAME_SERIAL_NUMBER")), "");
}

TEST(ReportFormat, HexGroupsInReverse) {
    const struct {
        const char* text;
        const char* reversed;
    } cases[] = {
        {"abcde", "abcde"},
        // The second element loses its "0x" with the blank; the two 6-character
        // ends then overlap, and the first written is partly overwritten.
        {"0x0102 0x0304", "02030x0102"},
        {"0x0a 0x0b 0x0c 0x0d 0x0e 0x0f", "0x0e0f 0x0c0d 0x0a0b"},
        {"ABCDEF", "ABCDEF"},
        {"ABCDEFG", "BABCDEF"},
        {"AAAAAA-BBBBBB", "BBBBBB-AAAAAA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReverseHexGroups(c.text), c.reversed) << c.text;
}

TEST(ReportFormat, AttributeValuesInUnits) {
    struct Case {
        const char* name;
        const char* value;
        const char* type;
        const char* text;
    };
    const Case cases[] = {
        {"ATTR_NAME_SECTORS", "32", "", "32"},
        {"ATTR_NAME_DRIVE_NUMBER", "0", "", "1"},
        {"ATTR_NAME_BUS", "3", "", "4"},
        {"ATTR_NAME_HBA_PORT", "4294967295", "", "0"},
        {"ATTR_NAME_STRIPE_SIZE", "512", "", "256 KiB"},
        {"ATTR_NAME_USEABLE_BLOCKS", "1", "", "512"},
        {"ATTR_NAME_DISK_EXTENT_SIZE", "3145728", "", "1 GiB"},
        {"ATTR_NAME_FREE_BLOCKS", "3145728", "", "1.5 GB"},
        {"ATTR_NAME_TOTAL_BLOCKS", "1172123568", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "600 GB"},
        {"ATTR_NAME_TOTAL_BLOCKS", "1172123568", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "600 GB"},
        {"ATTR_NAME_TOTAL_BLOCKS", "1172123568", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "1172123568"},
        {"ATTR_NAME_MNP_DELAY", "0", "", "Disabled"},
        {"ATTR_NAME_MNP_DELAY", "30", "", "30 min"},
        {"ATTR_NAME_MNP_DELAY", "00", "", "00 min"},
        {"ATTR_NAME_CACHE_SIZE_TOTAL", "4194304", "", "2 GiB"},
        {"ATTR_NAME_CONTROLLER_MEMORY_SIZE", "8388608", "", "4 GiB"},
        {"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "99.999", "", "100%"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE", "12.5", "", "12%"},
        {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "33.335", "", "33.33%"},
        {"ATTR_NAME_SERIAL_NUMBER", "0", "", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        EXPECT_EQ(FormatAttributeValueUnits(c.name, c.value, c.type, 512), c.text);
    }
}

} // namespace
