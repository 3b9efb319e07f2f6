// One command line through the interpreter: the built-in version line, the
// word checks and their syntax errors, and the verbs this program dispatches.

#include "InterpreterRig.h"

namespace {

using interp::error;
using interp::labels;

const std::string kInvalid = error("Invalid command. Type \"help\" for a list of valid commands.");

TEST(CommandLine, TheVersionLineNamesTheProgramAndLibraryVersions) {
    interp::Rig rig(interp::threeControllers());
    const auto run = rig.run("version");
    EXPECT_EQ(run.output, "\n   QZDRXCLI Version: 2.50.1.0\n   RoziZED Version: 8.50.1.0\n\n");
    EXPECT_EQ(run.code, 0);
}

TEST(CommandLine, RefusedLinesResolveNothing) {
    interp::Rig rig(interp::threeControllers());
    struct Case {
        const char* line;
        std::string output;
    };
    const Case cases[] = {
        // Only the exact line "version" is the version line.
        {"version ", kInvalid},
        {"slot=1", kInvalid},
        {"controller slot=1", kInvalid},
        {"controller slot=1 create type=ld raid=", error("Syntax error at \"raid\"")},
        {"controller slot=1 create type=ld raid", error("Syntax error at \"raid\"")},
        {"controller slot=1 target bogus=1", error("Syntax error at \"bogus\"")},
        {"controller slot=1 target show", error("Syntax error at \"show\"")},
        {"controller slot=1 target forced forced", error("Syntax error at \"forced\"")},
        // Verbs whose commands this program does not carry are unknown.
        {"controller slot=1 create type=ld raid=5", kInvalid},
        {"controller slot=1 diag file=report.zip", kInvalid},
        {"controller slot=1 autoconfig", kInvalid},
        {" autoconfig ", kInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto run = rig.run(c.line);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.targets.empty());
    }
}

TEST(CommandLine, TheTargetVerbResolvesTheTargetAndLeavesItsParametersToTheHandler) {
    interp::Rig rig(interp::threeControllers());
    Common::OutputStreamToBuffer out;
    CLIPrinter printer(&out);
    CError::m_nErrorCode = 0;
    StorageCLI cli(printer, nullptr);
    bool diagnostic = true;
    cli.Execute("controller slot=1 target forced", diagnostic);
    EXPECT_FALSE(diagnostic);
    EXPECT_EQ(out.getString(), "");
    EXPECT_EQ(CError::m_nErrorCode, 0);
    std::vector<Core::DevicePtr> targets;
    for (const auto& entry : cli.Utilities().m_targets) {
        targets.push_back(entry.first);
        EXPECT_FALSE(entry.second);
    }
    EXPECT_EQ(labels(targets), "s1");
    ASSERT_EQ(cli.Utilities().m_parameters.size(), 1u);
    EXPECT_EQ(cli.Utilities().m_parameters.begin()->first, "forced");
    EXPECT_EQ(cli.Utilities().m_parameters.begin()->second, "");
    EXPECT_EQ(cli.TargetWords(), (std::vector<std::string>{"controller", "slot=1"}));
    EXPECT_EQ(cli.CommandWords(), (std::vector<std::string>{"target", "forced"}));

    // The next line starts from nothing.
    cli.Execute("slot=1", diagnostic);
    EXPECT_TRUE(cli.Utilities().m_parameters.empty());
    EXPECT_TRUE(cli.CommandWords().empty());
}

TEST(CommandLine, RescanAnswersWithoutOutput) {
    interp::Rig rig(interp::threeControllers());
    const auto run = rig.run("rescan");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.code, 0);
}

} // namespace

namespace {

// The command layer hands in the line's utility object and keeps it.
TEST(CommandLine, AGivenUtilityObjectOutlivesTheInterpreter) {
    interp::Rig rig(interp::threeControllers());
    Common::OutputStreamToBuffer out;
    CLIPrinter printer(&out);
    CError::m_nErrorCode = 0;
    StorageUTILS utils(printer, false);
    {
        StorageCLI cli(printer, &utils);
        bool diagnostic = false;
        cli.Execute("controller slot=2 target forced", diagnostic);
    }
    EXPECT_EQ(labels({utils.m_targets.begin()->first}), "s2");
    EXPECT_EQ(utils.m_commandLine, "controller slot=2 target forced");
    EXPECT_EQ(utils.m_parameters.size(), 1u);
}

} // namespace
