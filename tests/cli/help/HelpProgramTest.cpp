// The help command through the whole program: the line that begins with the
// help word, and the help word after a target.

#include "HelpTexts.h"

#include "tests/cli/shell/ShellRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kShowTopics =
    "\n"
    "The show command outputs information about a device or a list of devices.\n"
    "\n"
    "<target> show [config] [detail] | [ssdinfo] [detail|summary] [erasepattern=]\n"
    "   The show command outputs information about the specified device. To force a \n"
    "   more detailed and verbose output, specify the \"detail\" parameter. To see the\n"
    "   configuration, which includes the targeted device along with all of the\n"
    "   devices that it aggregates, specify the \"config\" parameter. The target can\n"
    "   be any valid device except when using the \"config\" or \"ssdinfo\" parameter.\n"
    "   In these cases, the specified target must be a controller.\n"
    "   \n"
    "<target> show [status]\n"
    "   Displays the status information for the specified device(s). The target can \n"
    "   be any valid device.\n"
    "   \n"
    "<target> show [erasepattern=zero|random_zero|random_random_zero|crypto|block|ov\n"
    "              erwrite]\n"
    "   Displays the physical drives which support the specified erase pattern. The \n"
    "   target can be any valid physical drive that is capable of being erased.\n"
    "   \n"
    "Examples:\n"
    "   ctrl ch=\"lab 3\" show config detail\n"
    "   ctrl all show status\n"
    "   ctrl slot=1 pd all show erasepattern=crypto\n"
    "\n";

const std::string kRescanTopic =
    "\n"
    "<target> rescan \n"
    "   The rescan command detects newly added controllers. The target does not need\n"
    "   to be specified for this operation because rescan operates at the top level \n"
    "   to discover new controllers.\n"
    "   \n"
    "Examples:\n"
    "   rescan\n"
    "\n";

const std::string kNoMatchOneWord =
    "\n"
    "\n"
    "Error: No help content matches the search criteria. Please check spelling or\n"
    "       try a different keyword.\n"
    "       \n"
    "\n";

const std::string kNoMatchSeveralWords =
    "\n"
    "\n"
    "Error:    No help content matches the search criteria. Results are based on\n"
    "          commonality sets and it appears there is no commonality between\n"
    "          the specified keywords. Please check spelling, try different\n"
    "          KEYwords, or use fewer keywords in order to broaden your search.\n"
    "       \n"
    "\n";

TEST(HelpProgram, BothRoadsAnswerAsAUserMeetsThem) {
    struct Case {
        std::vector<std::string> arguments;
        std::string output;
        int exitCode;
    };
    const Case cases[] = {
        {{"help"}, kMainText, 0},
        {{"helpful"}, kMainText, 0},
        {{"help", "show"}, kShowTopics, 0},
        {{"velarhelp", "show"}, kShowTopics, 0},
        {{"HELP", "Rescan"}, kRescanTopic, 0},
        {{"help", "flash"}, kNoMatchOneWord, 1},
        {{"help", "raid", "foo"}, kNoMatchSeveralWords, 1},
        // After a target, the words from "help" on are the help command; the
        // target is not resolved, so a slot the machine lacks changes nothing.
        {{"ctrl", "slot=1", "help"}, kMainText, 0},
        {{"ctrl", "slot=1", "help", "rescan"}, kRescanTopic, 0},
        {{"ctrl", "slot=9", "help", "rescan"}, kRescanTopic, 0},
        // Those words still pass the word checks first; a value counts by its name.
        {{"ctrl", "slot=1", "help", "flash"}, "\nError: Syntax error at \"flash\"\n\n", 1},
        {{"ctrl", "slot=1", "help", "rescan", "raid=5"}, kNoMatchSeveralWords, 1},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& word : c.arguments) line += word + " ";
        SCOPED_TRACE(line);
        shelltest::ProgramSetup setup;
        setup.arguments = c.arguments;
        const shelltest::ProgramRun run = shelltest::RunSimProgram(setup);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.errors, "");
    }
}

} // namespace
