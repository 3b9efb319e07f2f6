#include "scripting/ScriptError.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using Scripting::CError;
using scripttest::readText;
using scripttest::TempDir;
using scripttest::writeText;

TEST(ScriptErrorFile, LinesInRecordingOrderWithTheirContext) {
    TempDir dir;
    const std::string name = dir.file("error.ini");
    {
        CError log(name);
        log.AddError(2838, ", Logical Drive 1");
        log.SetController("Slot 1", "Velar AR-800");
        log.AddError(2829, " oops");
        log.AddWarningAtLine(3001, 12, "T");
        log.SetController("", "Velar AR-800");
        log.AddWarning(4242, ", unknown code");
        EXPECT_EQ(log.LastErrorCode(), 2829);
        EXPECT_TRUE(log.HasErrors());
        EXPECT_TRUE(log.HasWarnings());
    }
    EXPECT_EQ(readText(name).value_or("<none>"),
              "ERROR: (2838) Cannot create Logical Drive, Logical Drive 1\n"
              "ERROR: (2829) Cannot create Array oops\tController: Velar AR-800, Slot 1\n"
              "Warning: (3001) Invalid Command Line = 12T\tController: Velar AR-800, Slot 1\n"
              "Warning: (4242) , unknown code\n");
}

TEST(ScriptErrorFile, NoEntryLeavesAnEarlierFileAlone) {
    TempDir dir;
    const std::string name = dir.file("error.ini");
    writeText(name, "left by an earlier run\n");
    { CError log(name); }
    EXPECT_EQ(readText(name).value_or("<none>"), "left by an earlier run\n");
    { CError log(dir.file("other.ini")); }
    EXPECT_FALSE(std::filesystem::exists(dir.file("other.ini")));
}

TEST(ScriptErrorFile, WarningsAloneWriteTheFileAndKeepTheCodeZero) {
    TempDir dir;
    const std::string name = dir.file("error.ini");
    {
        CError log(name);
        log.AddWarning(4005, "");
        EXPECT_EQ(log.LastErrorCode(), 0);
        EXPECT_FALSE(log.HasErrors());
    }
    EXPECT_EQ(readText(name).value_or("<none>"),
              "Warning: (4005) The system must be rebooted for the firmware flash to complete.\n");
}

TEST(ScriptErrorFile, ALongDetailStaysWhole) {
    TempDir dir;
    const std::string name = dir.file("error.ini");
    const std::string detail = ", " + std::string(9000, 'x');
    {
        CError log(name);
        log.AddError(3002, detail);
    }
    EXPECT_EQ(readText(name).value_or("<none>"), "ERROR: (3002) Command Failed" + detail + "\n");
}

TEST(ScriptErrorFile, NeverWrittenThroughASymbolicLink) {
    TempDir dir;
    const std::string victim = dir.file("victim");
    writeText(victim, "precious\n");
    std::filesystem::create_symlink(victim, dir.file("error.ini"));
    {
        CError log(dir.file("error.ini"));
        log.AddError(3026, "");
    }
    EXPECT_EQ(readText(victim).value_or("<none>"), "precious\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("error.ini")));
}

TEST(ScriptErrorFile, MessagesWithLineFeedsAreKept) {
    EXPECT_EQ(CError::FormatEntry({false, 3033, CError::Message(3033), "", ""}),
              "Warning: (3033) This controller has been configured with a more recent version of software.\n"
              "To prevent data loss, configuration changes to this controller are not allowed.\n"
              "Please upgrade to the latest version to be able to continue to configure this controller.\n");
    EXPECT_EQ(CError::Message(3027),
              "Another instance of QZDRX is already running (possibly a service). Please terminate the QZDRX "
              "application before running qzdrxscripting. ");
    EXPECT_EQ(CError::Message(2835), "");
}

TEST(ScriptErrorReasons, TableSentencesAndWordsFromTheIdentifier) {
    struct Case {
        const char* identifier;
        const char* text;
    };
    const Case cases[] = {
        {"ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING", ". The array is transforming."},
        {"ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD", ". The password supplied is invalid."},
        {"ATTR_VALUE_UNAVAILABLE_REASON_NOT_OFFLINE", "  NOT OFFLINE"},
        {"ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_FAILED", "  DRIVE FAILED"},
        {"SOME_OTHER_REASON", " SOME OTHER REASON"},
        {"ATTR_VALUE", " ATTR VALUE"},
        {"", " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(CError::ReasonText(c.identifier), c.text);
    }
}
