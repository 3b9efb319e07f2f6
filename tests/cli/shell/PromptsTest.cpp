// A running command's questions: the test's own thread runs the command's
// side, the test body answers as the front end does through the command area.

#include "cli/shell/CommandLayer.h"
#include "cli/shell/Prompts.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace DRXKCL_PRIVATE;

struct Asked {
    int state;
    std::string text;
};

// Runs ask on a command thread, answers its one question with answer (or
// refuses it with reason) and returns what the command was asked.
template <class Ask>
Asked answerOne(Ask ask, const std::string& answer, int reason) {
    std::thread command(ask);
    gCommandExecutor.WaitForReply();
    Asked asked{gCurrentCommArea.result, gCurrentCommArea.ParamOut};
    gCurrentCommArea.input = answer;
    gCurrentCommArea.abortReason = reason;
    gCommandExecutor.SignalRequest();
    command.join();
    gCurrentCommArea = CommArea();
    return asked;
}

TEST(Prompts, AYesNoQuestionIsWrappedAfterWarning) {
    const std::string question =
        "Any previously existing data on the logical drive may not be valid or recoverable. Continue? (y/n) ";
    bool agreed = false;
    std::string unused;
    Asked asked = answerOne([&] { agreed = PromptUser(question, true, unused); }, "y", 0);
    EXPECT_EQ(asked.state, ConfirmYesNo);
    EXPECT_EQ(asked.text,
              "Warning: Any previously existing data on the logical drive may not be valid or \n"
              "         recoverable. Continue? (y/n) ");
    EXPECT_TRUE(agreed);

    asked = answerOne([&] { agreed = PromptUser("Go on? (y/n) ", true, unused); }, "", ARUserDeclined);
    EXPECT_EQ(asked.text, "Warning: Go on? (y/n) ");
    EXPECT_FALSE(agreed);
}

TEST(Prompts, ATextQuestionEndsWithTheAnswerLabel) {
    std::string answer = "before";
    bool result = true;
    Asked asked = answerOne([&] { result = PromptUser("question: pet?", false, answer); }, "Rex", 0);
    EXPECT_EQ(asked.state, InputText);
    EXPECT_EQ(asked.text, "question: pet?\nAnswer: ");
    EXPECT_EQ(answer, "Rex");
    EXPECT_FALSE(result);

    answerOne([&] { result = PromptUser("question: pet?", false, answer); }, "", 0);
    EXPECT_EQ(answer, "");

    answer = "kept";
    answerOne([&] { result = PromptUser("question: pet?", false, answer); }, "ignored", ARUserPromptingNotAllowed);
    EXPECT_EQ(answer, "kept");
    EXPECT_FALSE(result);
}

TEST(Prompts, APasswordPromptPassesUnchanged) {
    std::string password = "x";
    Asked asked = answerOne([&] { password = ReadPassword("Enter Password: "); }, "S3cret", 0);
    EXPECT_EQ(asked.state, InputPassword);
    EXPECT_EQ(asked.text, "Enter Password: ");
    EXPECT_EQ(password, "S3cret");

    answerOne([&] { password = ReadPassword("Enter Password: "); }, "", 0);
    EXPECT_EQ(password, "");
    password = "x";
    answerOne([&] { password = ReadPassword("Enter Password: "); }, "typed", ARUserDeclined);
    EXPECT_EQ(password, "");
}

} // namespace
