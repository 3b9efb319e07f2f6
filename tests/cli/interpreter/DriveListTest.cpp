// Drive lists with ranges: what each list expands to, which lists are
// refused with which message, and the location order the ranges count in.

#include "cli/interpreter/DriveList.h"
#include "cli/shell/CLIPrinter.h"

#include "common/OutputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
    std::string result;
    std::string output;
    int code;
};

Parsed parse(const std::string& list, bool markRanges = true) {
    Common::OutputStreamToBuffer buffer;
    CLIPrinter printer(&buffer);
    CError::m_nErrorCode = 0;
    Parsed run;
    run.result = ParsePhysicalDriveList(list, &printer, markRanges);
    run.output = buffer.getString();
    run.code = CError::m_nErrorCode;
    CError::m_nErrorCode = 0;
    return run;
}

// Every address of a port:box:bay range, written out the long way.
std::string spelled(const std::string& port, int box, int fromBay, int toBay) {
    std::string text;
    for (int bay = fromBay; bay <= toBay; ++bay)
        text += (text.empty() ? "" : ",") + port + ":" + std::to_string(box) + ":" + std::to_string(bay) + "*";
    return text;
}

TEST(PhysicalDriveList, ExpandsRangesInLocationOrder) {
    struct Case {
        const char* list;
        std::string expanded;
    };
    const Case cases[] = {
        {"1i:1:1-1i:1:3", "1I:1:1*,1I:1:2*,1I:1:3*"},
        {"1I:1:1,1I:1:5-1I:1:6,2E:1:1", "1I:1:1,1I:1:5*,1I:1:6*,2E:1:1"},
        {"all", "all"},
        {"allunassigned", "allunassigned"},
        {"ALL", "ALL"},
        {"All", "ALL"},
        {"x", "X"},
        {"?", "?"},
        {"1I:1:1-1I:1:1", "1I:1:1*"},
        {"1I:1:68-1I:1:99", "1I:1:68*,1I:1:69*,1I:1:70*"},
        {"1I:1:69-1I:2:2", "1I:1:69*,1I:1:70*,1I:2:0*,1I:2:1*,1I:2:2*"},
        {"1I:7:70-1I:9:1", "1I:7:70*," + spelled("1I", 8, 0, 70)},
        {"3I:8:70-4I:1:1", "3I:8:70*," + spelled("4I", 0, 0, 70) + ",4I:1:0*,4I:1:1*"},
        {"4I:8:70-5I:1:2", "4I:8:70*"},
        {"1E:1:1-1I:1:3", "1E:1:1*,1E:1:2*,1E:1:3*"},
        {"1:1:1-1:1:3", "1:1:1*,1:1:2*,1:1:3*"},
        {"1:5-1:7", "1:5*,1:6*,1:7*"},
        {"1:69-2:1", "1:69*,1:70*,2:0*,2:1*"},
        {"1I:1:007-1I:1:009", "1I:1:007*,1I:1:8*,1I:1:9*"},
        {"1I:1:0-1I:1:1", "1I:1:0*,1I:1:1*"},
        {",1I:1:1,", ",1I:1:1,"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const Parsed run = parse(c.list);
        EXPECT_EQ(run.result, c.expanded);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.code, 0);
    }
}

TEST(PhysicalDriveList, MarksRangeAddressesOnlyWhenAsked) {
    EXPECT_EQ(parse("1i:1:1-1i:1:3", false).result, "1I:1:1,1I:1:2,1I:1:3");
    EXPECT_EQ(parse("1I:1:4,1:5-1:6", false).result, "1I:1:4,1:5,1:6");
}

TEST(PhysicalDriveList, RefusesBadRangesAndDropsEverythingExpanded) {
    struct Case {
        const char* list;
        const char* message;
    };
    // The order message wraps at 79 columns: the range moves to a line of its own.
    const Case cases[] = {
        {"1:1:1-2:1:1", "The beginning and ending number must be the same. "},
        {"5-7", "The beginning and ending number must be the same. "},
        {"5-5", "Invalid physical drive syntax: 5-5"},
        {"1I:1:5-1I:1:3", "The following drive range must be specified in ascending order:\n       1I:1:5-1I:1:3"},
        // Ports compare by their digit alone: 8I comes after 1E here.
        {"8I:1:70-1E:2:1", "The following drive range must be specified in ascending order:\n       8I:1:70-1E:2:1"},
        {"2I:1:1-1I:1:3", "The following drive range must be specified in ascending order:\n       2I:1:1-1I:1:3"},
        {"1I:2:1-1I:1:70", "The following drive range must be specified in ascending order:\n       1I:2:1-1I:1:70"},
        {"1I:1:1-1I:1:2-1I:1:3", "Invalid physical drive syntax: 1I:1:1-1I:1:2-1I:1:3"},
        {"1I:1:1-1I:1", "Invalid physical drive syntax: 1I:1:1-1I:1"},
        {"1I:A:1-1I:1:3", "Invalid physical drive syntax: 1I:A:1-1I:1:3"},
        {"1i:1:1-", "Invalid physical drive syntax: 1I:1:1-"},
        {"1I:1:1:1-1I:1:1:2", "Invalid physical drive syntax: 1I:1:1:1-1I:1:1:2"},
        {"AI1:1:1-AI1:1:2", "Invalid physical drive syntax: AI1:1:1-AI1:1:2"},
        // The first item expanded fine; the error in the second drops it too.
        {"1I:1:1-1I:1:2,1I:1:5-1I:1:3", "The following drive range must be specified in ascending order:\n       1I:1:5-1I:1:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const Parsed run = parse(c.list);
        EXPECT_EQ(run.result, "");
        EXPECT_EQ(run.output, std::string("\nError: ") + c.message + "\n\n");
        EXPECT_EQ(run.code, 1);
    }
}

TEST(PhysicalDriveList, OddPortFormsPassTheFormCheck) {
    // A letter after a non-digit is accepted in a two-letter port or at its end.
    EXPECT_EQ(parse("AI:1:1-AI:1:2").result, "AI:1:1*,AI:1:2*");
    EXPECT_EQ(parse("A1I:1:1-A1I:1:2").result, "A1I:1:1*,A1I:1:2*");
}

TEST(LocationOrder, PortsBeforeNumbers) {
    struct Case {
        const char* component;
        int ordinal;
    };
    const Case cases[] = {{"1I", 1},  {"8I", 8},  {"1E", 9},  {"4E", 12}, {"5E", 5},   {"9I", 9},  {"1i", 1},
                          {"12", 12}, {" 7", 7},  {"-3", -3}, {"+4", 4},  {"abc", 0}, {"", 0},    {"007", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        EXPECT_EQ(LocationOrdinal(c.component), c.ordinal);
    }
    // Numbers past 32 bits wrap as 32-bit arithmetic does, without overflow.
    EXPECT_EQ(LocationOrdinal("4294967297"), 1);
    EXPECT_EQ(LocationOrdinal("99999999999999999999"), 1661992959);
    EXPECT_TRUE(digit_compare("1E", "8I"));
    EXPECT_FALSE(digit_compare("8I", "1E"));
    EXPECT_TRUE(digit_compare("10", "9"));
    EXPECT_TRUE(digit_compare("abc", "0"));
    EXPECT_TRUE(digit_compare("3", "3"));
}

TEST(DriveAddress, ClampsIntoTheLimitsAndChecksThePort) {
    const std::vector<std::string> ports = {"4", "8", "70"};
    std::vector<std::string> address = {"1I", "9", "1"};
    EXPECT_TRUE(CheckDriveAddress(address, ports));
    EXPECT_EQ(address, (std::vector<std::string>{"1I", "8", "70"}));

    address = {"1I", "", "71"};
    EXPECT_TRUE(CheckDriveAddress(address, ports));
    EXPECT_EQ(address, (std::vector<std::string>{"1I", "0", "70"}));

    address = {"9", "1"};
    EXPECT_TRUE(CheckDriveAddress(address, {"8", "70"}));
    EXPECT_EQ(address, (std::vector<std::string>{"8", "70"}));

    address = {"1I", "1", "-1"};
    EXPECT_FALSE(CheckDriveAddress(address, ports));
    address = {"1I"};
    EXPECT_FALSE(CheckDriveAddress(address, ports));
    address = {"XI9", "1", "1"};
    EXPECT_FALSE(CheckDriveAddress(address, ports));
}

TEST(DriveAddress, CountsLikeAnOdometer) {
    const std::vector<std::string> limits = {"4", "8", "70"};
    std::vector<std::string> current = {"1I", "1", "70"};
    EXPECT_TRUE(NextDriveAddress(current, {"2I", "1", "1"}, limits, 9999));
    EXPECT_EQ(current, (std::vector<std::string>{"1I", "2", "0"}));

    current = {"1I", "8", "70"};
    EXPECT_TRUE(NextDriveAddress(current, {"2I", "1", "1"}, limits, 9999));
    EXPECT_EQ(current, (std::vector<std::string>{"2I", "0", "0"}));

    // At the end nothing moves.
    current = {"2I", "1", "1"};
    EXPECT_FALSE(NextDriveAddress(current, {"2I", "1", "1"}, limits, 9999));
    EXPECT_EQ(current, (std::vector<std::string>{"2I", "1", "1"}));

    // Counting the box directly leaves the bay alone.
    current = {"1I", "3", "5"};
    EXPECT_TRUE(NextDriveAddress(current, {"1I", "8", "70"}, limits, 1));
    EXPECT_EQ(current, (std::vector<std::string>{"1I", "4", "5"}));
}

TEST(DriveAddress, JoinsWithTheSeparatorBetween) {
    const std::vector<std::string> parts = {"1I", "1", "3"};
    EXPECT_EQ(JoinStrings(parts.begin(), parts.end(), ":"), "1I:1:3");
    const std::vector<std::string> none;
    EXPECT_EQ(JoinStrings(none.begin(), none.end(), ","), "");
    const std::vector<std::string> blanks = {"", ""};
    EXPECT_EQ(JoinStrings(blanks.begin(), blanks.end(), ","), ",");
}

} // namespace
