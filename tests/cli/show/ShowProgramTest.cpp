// The show command as a user meets it: qzdrxcli-sim on the demo machine.

#include "../shell/ShellRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShowProgram, ControllerAndArraySummaries) {
    shelltest::TemporaryDirectory directory;
    shelltest::ProgramSetup setup;
    setup.directory = directory.path();
    setup.arguments = {"ctrl", "all", "show"};
    shelltest::ProgramRun run = shelltest::RunSimProgram(setup);
    EXPECT_EQ(run.output, "\nVelar Array C310 in Slot 1                (sn: PSIMC0010A1B2C)\n\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exitCode, 0);

    setup.arguments = {"ctrl", "slot=1", "array", "all", "show"};
    run = shelltest::RunSimProgram(setup);
    EXPECT_EQ(run.output, "\nVelar Array C310 in Slot 1\n\n"
                          "   array A (SAS, Unused Space: 0  MB)\n\n"
                          "   array B (Solid State SATA, Unused Space: 0  MB)\n\n"
                          "\n");
    EXPECT_EQ(run.exitCode, 0);

    // A refusal ends the program with the error's code.
    setup.arguments = {"ctrl", "slot=1", "show", "ssdinfo", "summary", "detail"};
    run = shelltest::RunSimProgram(setup);
    EXPECT_EQ(run.output, "\nError: Invalid parameters.\n\n");
    EXPECT_EQ(run.exitCode, 1);
}

} // namespace
