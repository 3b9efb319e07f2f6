#include "cli/console/ImplicitTarget.h"
#include "cli/interpreter/StorageCLI.h"
#include "cli/shell/CLIPrinter.h"
#include "cli/utils/StorageUTILS.h"

#include "support/RootedFileSystem.h"
#include "transport/platform/Platform.h"

#include <gtest/gtest.h>

namespace {

class ConsoleSettings : public testing::Test {
protected:
    void SetUp() override {
        CError::m_nErrorCode = 0;
        CError::m_shouldExitOnError = false;
        CLIPrinter::m_doPage = false;
    }
    void TearDown() override {
        CError::m_nErrorCode = 0;
        CError::m_shouldExitOnError = false;
    }

    std::string take() {
        std::string text = out.getString();
        out.clear();
        return text;
    }

    Common::OutputStreamToBuffer out;
    CLIPrinter printer{&out};
};

TEST_F(ConsoleSettings, ShowAndClearLinesAreAnsweredBeforeParsing) {
    CImplicitTarget target(printer);
    EXPECT_EQ(target.PrependTarget("show target", false, false), "");
    EXPECT_EQ(take(), "\n   Target not set.\n");

    target.SetTargetText("controller slot=1");
    EXPECT_EQ(target.PrependTarget("target", false, false), "");
    EXPECT_EQ(take(), "\n   controller slot=1\n");

    EXPECT_EQ(target.PrependTarget("show view", true, false), "");
    EXPECT_EQ(take(), "\n   view=physical\n\n");
    EXPECT_EQ(target.PrependTarget("show view", false, false), "");
    EXPECT_EQ(take(), "\n   view=logical\n\n");
    EXPECT_EQ(target.PrependTarget("show exitonerror", false, true), "");
    EXPECT_EQ(take(), "\n   exitonerror=enabled\n\n");
    EXPECT_EQ(target.PrependTarget("show eoe", false, false), "");
    EXPECT_EQ(take(), "\n   exitonerror=disabled\n\n");

    EXPECT_EQ(target.PrependTarget("clear target", false, false), "");
    EXPECT_EQ(take(), "\n   Target Cleared.\n");
    EXPECT_EQ(target.GetTargetText(), "");
    EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST_F(ConsoleSettings, TheTargetGoesBeforeLinesThatNameNoController) {
    CImplicitTarget target(printer);
    EXPECT_EQ(target.PrependTarget("show", false, false), " show");
    target.SetTargetText("controller slot=1");
    EXPECT_EQ(target.PrependTarget("array A show", false, false), "controller slot=1 array A show");
    EXPECT_EQ(target.PrependTarget("controller slot=2 show", false, false), "controller slot=2 show");
    EXPECT_EQ(target.PrependTarget("show target detail", false, false), "controller slot=1 show target detail");
    EXPECT_EQ(take(), "");

    EXPECT_TRUE(target.IsNonControllerTarget(""));
    EXPECT_TRUE(target.IsNonControllerTarget("show controller"));
    EXPECT_TRUE(target.IsNonControllerTarget("ctrl all show"));
    EXPECT_FALSE(target.IsNonControllerTarget("controller all show"));
}

TEST_F(ConsoleSettings, SetCommand) {
    const std::string syntaxError = "\nError: Syntax error. Use \"help set\" to see supported settings.\n\n";
    struct Case {
        std::vector<std::pair<const char*, const char*>> parameters;
        bool viewPhysical;
        bool exitOnError;
        std::string output;
        int errorCode;
    };
    const Case cases[] = {
        {{}, false, false, syntaxError, 1},
        {{{"view", "p"}}, true, false, "\n   view=physical\n\n", 0},
        {{{"view", "physical"}}, true, false, "\n   view=physical\n\n", 0},
        {{{"view", "l"}}, false, false, "\n   view=logical\n\n", 0},
        {{{"view", "x"}}, false, false, "\n" + syntaxError + "\n", 1},
        {{{"exitonerror", "enable"}}, false, true, "\n   exitonerror=enabled\n\n", 0},
        {{{"exitonerror", "yes"}}, false, false, "\n" + syntaxError + "\n", 1},
        {{{"view", "logical"}, {"exitonerror", "enable"}}, false, false, "\n   view=logical\n\n", 0},
        {{{"bogus", "1"}}, false, false, syntaxError, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        CError::m_nErrorCode = 0;
        StorageCLI cli(printer, nullptr);
        for (const auto& [name, value] : c.parameters) cli.Utilities().m_parameters.push_back({name, value});
        cli.SetCommand();
        EXPECT_EQ(take(), c.output);
        EXPECT_EQ(cli.IsViewPhysical(), c.viewPhysical);
        EXPECT_EQ(cli.GetExitOnError(), c.exitOnError);
        EXPECT_EQ(CError::m_nErrorCode, c.errorCode);
    }

    StorageCLI cli(printer, nullptr);
    cli.SetExitOnError(true);
    cli.Utilities().m_parameters.push_back({"exitonerror", "disable"});
    CError::m_shouldExitOnError = true;
    cli.SetCommand();
    EXPECT_FALSE(cli.GetExitOnError());
    EXPECT_FALSE(CError::m_shouldExitOnError);
}

TEST_F(ConsoleSettings, RestrictedInstallationRefusesTargetLinesAndTheSetCommand) {
    testsupport::RootedFileSystem files;
    files.file("/opt/qz/qzdrxcli/bin/qzdrxcli_esx", "");
    const platform::Platform rooted(files, platform::native().devices(), platform::native().processes());
    platform::ScopedPlatform scope(rooted);

    CImplicitTarget target(printer);
    EXPECT_EQ(target.PrependTarget("show target", false, false), "");
    EXPECT_EQ(take(), "\n   Command cannot be used under this operating system\n");
    EXPECT_EQ(target.PrependTarget("show view", false, false), "");
    EXPECT_EQ(take(), "\n   view=logical\n\n");

    StorageCLI cli(printer, nullptr);
    cli.Utilities().m_parameters.push_back({"view", "p"});
    cli.SetCommand();
    EXPECT_EQ(take(), "\n   Command cannot be used under this operating system \n");
    EXPECT_FALSE(cli.IsViewPhysical());
    EXPECT_EQ(CError::m_nErrorCode, 0);
}

}  // namespace
