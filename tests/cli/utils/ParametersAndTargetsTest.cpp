// Taking parameters, refusing left-over ones with the command line shown
// back, the small target and value checks of the per-command object.

#include "cli/utils/SecretMask.h"
#include "cli/utils/StorageUTILS.h"

#include "DemoMachine.h"

#include <gtest/gtest.h>

namespace {

using utilstest::TextStream;

struct Utils {
    TextStream out;
    CLIPrinter printer{&out};
    StorageUTILS utils{printer, false};

    Utils() { CError::m_nErrorCode = 0; }
    void add(const std::string& name, const std::string& value) {
        utils.m_parameters.push_back(Common::pair<std::string, std::string>(name, value));
    }
    void target(const Core::DevicePtr& device, bool flag = true) {
        utils.m_targets.push_back(Common::pair<Core::DevicePtr, bool>(device, flag));
    }
};

TEST(StorageUtilsParameters, TakingRemovesOnlyWhatIsTaken) {
    Utils u;
    u.add("raid", "6");
    u.add("forced", "yes");
    u.add("raid", "1");
    u.add("forced", "");
    EXPECT_EQ(TakeParameterValue(u.utils.m_parameters, "size", "default"), "default");
    EXPECT_EQ(TakeParameterValue(u.utils.m_parameters, "raid", "5"), "6");
    EXPECT_EQ(TakeParameterValue(u.utils.m_parameters, "raid", "5"), "1");
    EXPECT_EQ(TakeParameterValue(u.utils.m_parameters, "raid", "5"), "5");
    // A flag word is taken only without a value.
    EXPECT_TRUE(TakeFlagParameter(u.utils.m_parameters, "forced"));
    EXPECT_FALSE(TakeFlagParameter(u.utils.m_parameters, "forced"));
    ASSERT_EQ(u.utils.m_parameters.size(), 1u);
    EXPECT_EQ(u.utils.m_parameters.begin()->first, "forced");
    EXPECT_EQ(u.utils.m_parameters.begin()->second, "yes");
    EXPECT_EQ(u.out.text, "");
}

TEST(StorageUtilsParameters, NothingLeftOverReportsNothing) {
    Utils u;
    u.utils.m_commandLine = "ctrl slot=1 modify raid=5";
    u.add("raid", "5");
    TakeParameterValue(u.utils.m_parameters, "raid", "");
    bool failed = false;
    u.utils.CheckUnusedParameters(failed);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(u.utils.ReportUnusedParameters());
    EXPECT_EQ(u.out.text, "");
    EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST(StorageUtilsParameters, LeftOverParameterShowsTheLineAndNamesTheFirst) {
    Utils u;
    u.utils.m_commandLine = "ctrl slot=1 create type=ld raid=5 foo=1 bar=2";
    u.add("raid", "5");
    u.add("foo", "1");
    u.add("bar", "2");
    TakeParameterValue(u.utils.m_parameters, "raid", "");
    bool failed = false;
    u.utils.CheckUnusedParameters(failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(u.out.text,
              "\n"
              "Command Line Entered: \n"
              "   ctrl slot=1 create type=ld raid=5 foo=1 bar=2\n"
              "\n"
              "Error: \"foo\"  See help for usage.\n"
              "\n");
    EXPECT_EQ(CError::m_nErrorCode, 1);
    // The entries stay; a failed chain reports nothing more.
    EXPECT_EQ(u.utils.m_parameters.size(), 2u);
    u.out.text.clear();
    u.utils.CheckUnusedParameters(failed);
    EXPECT_EQ(u.out.text, "");
}

TEST(StorageUtilsParameters, FlagGivenWithAValueIsLeftOver) {
    Utils u;
    u.utils.m_commandLine = "ctrl slot=1 delete forced=yes";
    u.add("forced", "yes");
    EXPECT_FALSE(TakeFlagParameter(u.utils.m_parameters, "forced"));
    EXPECT_TRUE(u.utils.ReportUnusedParameters());
    EXPECT_EQ(u.out.text,
              "\nCommand Line Entered: \n   ctrl slot=1 delete forced=yes\n\nError: \"forced\"  See help for usage.\n\n");
}

TEST(StorageUtilsParameters, SecretsAreMaskedWhenTheLineIsShownBack) {
    Utils u;
    u.utils.m_commandLine = "ctrl slot=1 login user=crypto password=Tr0ub4dor foo=1";
    u.add("foo", "1");
    EXPECT_TRUE(u.utils.ReportUnusedParameters());
    EXPECT_EQ(u.out.text, "\nCommand Line Entered: \n   ctrl slot=1 login user=crypto password=******** foo=1\n\n"
                          "Error: \"foo\"  See help for usage.\n\n");
    EXPECT_EQ(u.out.text.find("Tr0ub4dor"), std::string::npos);

    struct Case {
        const char* line;
        const char* shown;
    };
    const Case cases[] = {
        {"ctrl slot=1 setpasswd suser=crypto spassword=abc curpassword=old", 
         "ctrl slot=1 setpasswd suser=crypto spassword=******** curpassword=********"},
        {"ctrl slot=1 modify encryption=on masterkey=\"my master key\" localkeymanagermode=on",
         "ctrl slot=1 modify encryption=on masterkey=******** localkeymanagermode=on"},
        {"ctrl slot=1 setrecoveryparams question=\"first pet\" answer=Rex",
         "ctrl slot=1 setrecoveryparams question=\"first pet\" answer=********"},
        {"ctrl slot=1 modify unlockvolumes ctrlpassword=s3cret", "ctrl slot=1 modify unlockvolumes ctrlpassword=********"},
        {"ctrl slot=1 login PASSWORD=x  password= user=p", "ctrl slot=1 login PASSWORD=********  password=******** user=p"},
        {"ctrl slot=1 show passwordhint=x", "ctrl slot=1 show passwordhint=x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(MaskSecretParameters(c.line), c.shown);
    }
}

TEST(StorageUtilsValues, AllowedValueAndDriveAddressJoin) {
    Utils u;
    bool failed = false;
    u.utils.CheckAllowedValue(failed, "off", "on", "off", "", "");
    EXPECT_FALSE(failed);
    u.utils.CheckAllowedValue(failed, "", "on", "off", "", "");
    EXPECT_TRUE(failed);
    EXPECT_EQ(u.out.text, "\nError: \n\n");
    u.out.text.clear();
    u.utils.CheckAllowedValue(failed, "maybe", "on", "off", "", "");
    EXPECT_EQ(u.out.text, "");

    struct Case {
        std::vector<std::string> parts;
        const char* joined;
    };
    const Case cases[] = {
        {{}, ""}, {{"*"}, "*"}, {{"1E", "*", "*"}, "1E:*:"}, {{"1I", "1", "*"}, "1I:1:"},
        {{"1I", "1", "3"}, "1I:1:3"}, {{"**"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StorageUTILS::JoinDriveAddress(c.parts), c.joined);
}

TEST(StorageUtilsValues, QueryOptionsPrintTheEntriesOfTheKey) {
    Utils u;
    Common::map<std::string, std::string> options;
    options["a"] = "first";
    options["b"] = "second";
    EXPECT_FALSE(u.utils.PrintQueryOptions("b", true, "Options:", "b", options));
    EXPECT_EQ(u.out.text, "");
    EXPECT_TRUE(u.utils.PrintQueryOptions("?", true, "Options:", "b", options));
    EXPECT_TRUE(u.utils.PrintQueryOptions("x", false, "More:", "a", options));
    EXPECT_EQ(u.out.text, "Options:\nsecond\nMore:\nfirst\n");
}

TEST(StorageUtilsTargets, TargetTypeChecksEntryZeroOnly) {
    utilstest::SimModel model;
    Utils u;
    bool failed = true;
    u.target(model.array("A"));
    u.utils.CheckTargetType(failed, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "The specified target must be a controller.");
    EXPECT_EQ(u.out.text, "");   // an earlier failure stays the only message

    failed = false;
    u.target(model.controller);
    u.utils.CheckTargetType(failed, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "The specified target must be a controller.");
    EXPECT_TRUE(failed);
    EXPECT_EQ(u.out.text, "\nError: The specified target must be a controller.\n\n");

    Utils none;   // no target at all is no target of that type
    failed = false;
    none.utils.CheckTargetType(failed, "ATTR_VALUE_TYPE_ARRAY", "The specified target must be an array.");
    EXPECT_TRUE(failed);
    EXPECT_EQ(none.out.text, "\nError: The specified target must be an array.\n\n");
}

TEST(StorageUtilsTargets, DriveTypeFilterKeepsMatchingPhysicalDrives) {
    utilstest::SimModel model;
    Utils u;
    u.target(model.drive("1I", "1", "1"));
    u.target(model.drive("2I", "1", "1"));
    u.target(model.drive("1I", "1", "2"));
    EXPECT_TRUE(u.utils.FilterTargetsByDriveType("sas"));
    ASSERT_EQ(u.utils.m_targets.size(), 2u);
    EXPECT_EQ(utilstest::describe(u.utils.m_targets[0].first), "pd 1I:1:1");
    EXPECT_EQ(utilstest::describe(u.utils.m_targets[1].first), "pd 1I:1:2");
    EXPECT_FALSE(u.utils.m_targets[0].second);
    EXPECT_FALSE(u.utils.m_targets[1].second);
    EXPECT_EQ(u.out.text, "");

    // Upper case is no keyword: a plain line, no error code.
    EXPECT_FALSE(u.utils.FilterTargetsByDriveType("SAS"));
    EXPECT_EQ(u.out.text, "Invalid drive type specified.\n");
    EXPECT_EQ(CError::m_nErrorCode, 0);

    // A logical drive among the targets refuses the filter and changes nothing.
    Utils mixed;
    mixed.target(model.drive("2I", "1", "1"));
    mixed.target(model.logicalDrive("0"));
    EXPECT_FALSE(mixed.utils.FilterTargetsByDriveType("sata"));
    EXPECT_EQ(mixed.out.text, "\nError: The specified target must be a physical drive.\n\n");
    EXPECT_EQ(mixed.utils.m_targets.size(), 2u);
    EXPECT_TRUE(mixed.utils.m_targets[0].second);
}

TEST(StorageUtilsTargets, ReenableRefusesWhatCannotBeReenabled) {
    utilstest::SimModel model;
    Utils u;
    u.utils.ReenableLogicalDrive(model.array("A"));
    EXPECT_EQ(u.out.text, "\nError: The specified target must be a logicaldrive.\n\n");
    u.out.text.clear();
    model.machine().clearLog();
    u.utils.ReenableLogicalDrive(model.logicalDrive("0"));
    EXPECT_EQ(u.out.text,
              "\n"
              "Error: This operation is not supported with the current configuration. Use the \n"
              "       \"show\" command on devices to show additional details about the\n"
              "       configuration.\n"
              "\n");
    EXPECT_TRUE(model.machine().log().empty());
}

} // namespace
