// The help command as a user meets it: the main help text, the fixed topic
// words, the keyword search with its errors, the words that follow a target,
// and the examples meant for controllers that support HBA mixed mode.

#include "HelpTexts.h"

#include "cli/help/HelpCommand.h"
#include "cli/help/HelpTopicTable.h"

#include "cli/facade/CMFacade.h"
#include "cli/shell/CLIPrinter.h"

#include "common/OutputStream.h"
#include "core/ModRoot.h"
#include "schema/RizededAraNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class HelpCommand : public testing::Test {
protected:
    void SetUp() override {
        CError::m_nErrorCode = 0;
        CError::m_shouldExitOnError = false;
        CError::m_errorEncountered = false;
        CLIPrinter::m_doPage = false;
    }
    void TearDown() override { SetUp(); }

    // Runs the command text; notesAsked counts the mixed-mode questions.
    std::string run(const std::string& commandText, bool mixedMode = false) {
        out.clear();
        RunHelpCommand(commandText, printer, [&] {
            ++notesAsked;
            return mixedMode;
        });
        return out.getString();
    }

    Common::OutputStreamToBuffer out;
    CLIPrinter printer{&out};
    int notesAsked = 0;
};

TEST_F(HelpCommand, HelpAlonePrintsTheMainText) {
    for (const char* line : {"help", "help ", "helpful", "velarhelp"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line), kMainText);
    }
    EXPECT_EQ(notesAsked, 0);
    EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST_F(HelpCommand, MainTextHasEightEmptyLinesAndNothingWhenDisabled) {
    const std::string text = run("help");
    EXPECT_EQ(text.rfind("\n\n", 0), std::string::npos) ;  // one empty line, then "CLI Syntax"
    std::size_t empty = text.front() == '\n' ? 1 : 0;
    for (std::size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 1)) ++empty;
    EXPECT_EQ(empty, 8u);
    printer.SetEnabled(false);
    EXPECT_EQ(run("help"), "");
    EXPECT_EQ(run("help show"), "");
}

TEST_F(HelpCommand, FixedTopicRescanHasNoHeading) {
    EXPECT_EQ(run("help rescan"),
              "\n"
              "<target> rescan \n"
              "   The rescan command detects newly added controllers. The target does not need\n"
              "   to be specified for this operation because rescan operates at the top level \n"
              "   to discover new controllers.\n"
              "   \n"
              "Examples:\n"
              "   rescan\n"
              "\n");
    EXPECT_EQ(notesAsked, 0);
}

TEST_F(HelpCommand, FixedTopicShowOpensWithItsIntroduction) {
    const std::string text = run("help show");
    const std::string opening =
        "\n"
        "The show command outputs information about a device or a list of devices.\n"
        "\n"
        "<target> show [config] [detail] | [ssdinfo] [detail|summary] [erasepattern=]\n";
    EXPECT_EQ(text.substr(0, opening.size()), opening);
    EXPECT_EQ(text.find("The following documentation"), std::string::npos);
    EXPECT_NE(text.find("\n<target> show [status]\n"), std::string::npos);
    // Longer than a line: cut at the width, the rest under the first character.
    EXPECT_NE(text.find("\n<target> show [erasepattern=zero|random_zero|random_random_zero|crypto|block|ov\n"
                        "              erwrite]\n"),
              std::string::npos);
    EXPECT_EQ(text.find("tape"), std::string::npos);  // row 26 is not one of the show topics
    EXPECT_EQ(text.substr(text.find("Examples:")),
              "Examples:\n"
              "   ctrl ch=\"lab 3\" show config detail\n"
              "   ctrl all show status\n"
              "   ctrl slot=1 pd all show erasepattern=crypto\n"
              "\n");
}

TEST_F(HelpCommand, TopicWordReachedByOtherSpellingsPrintsTheSame) {
    const std::string show = run("help show");
    for (const char* line : {"velarhelp show", "help  show", "help \"show\"", "help show "}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line), show);
    }
}

TEST_F(HelpCommand, EveryTopicWordSelectsItsRows) {
    struct Case {
        const char* word;
        const char* firstSyntax;  // the line after the opening
        int topics;
    };
    const Case cases[] = {
        {"create", "<target> create [type=ld|ldcache|arrayr0]", 1},
        {"show", "The show command outputs information about a device or a list of devices.", 3},
        {"modify", "The modify command changes the existing configuration. Where allowed, the '?'", 54},
        {"delete", "<target> delete [forced] [override]", 1},
        {"rescan", "<target> rescan ", 1},
        {"add", "<target> add [drives=[#:]#:#,[#:]#:#,[#:]#:#-[#:]#:#],...|allunassigned]", 1},
        {"target", "clear target", 3},
        {"shorthand", "   Shorthand symbols can be used wherever regular target and command keywords", 1},
        {"remove", "<target> delete [forced] [override]", 3},
        {"diag", "<target> diag <file=filename> [ris=on|off] [ssdrpt=on|off] [xml=on|off]", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string text = run(std::string("help ") + c.word);
        EXPECT_EQ(text.substr(1, text.find('\n', 1) - 1), c.firstSyntax);
        EXPECT_EQ(text.find("The following documentation"), std::string::npos);
        EXPECT_EQ(text.back(), '\n');
        // Every printed topic has one examples block of its own.
        CHelpTopicTable expected("", "");
        int topics = 0;
        for (const auto& topic : expected.Topics()) {
            if (text.find(CLIPrinter::WordWrap(topic.examples, "   ", 79) + "\n") != std::string::npos) ++topics;
        }
        EXPECT_GE(topics, c.topics);
    }
    EXPECT_EQ(notesAsked, 0);
    EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST_F(HelpCommand, KeywordSearchUsesTheStandardHeading) {
    EXPECT_EQ(run("help show status"),
              "\n"
              "The following documentation pertains to your search:\n"
              "\n"
              "<target> show [status]\n"
              "   Displays the status information for the specified device(s). The target can \n"
              "   be any valid device.\n"
              "   \n"
              "Examples:\n"
              "   ctrl all show status\n"
              "\n");
    EXPECT_EQ(notesAsked, 1);
    EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST_F(HelpCommand, KeywordSearchShowsNotesForMixedModeControllers) {
    const std::string head =
        "\n"
        "The following documentation pertains to your search:\n"
        "\n"
        "<target> modify [mnpdelay=0-1440|?]\n"
        "   Sets the monitor and performance delay for the controller. The target can be\n"
        "   any valid controller.\n"
        "   \n"
        "Examples:\n"
        "   ctrl slot=5 modify mnpd=60\n"
        "   ctrl slot=5 modify mnpdelay=60\n";
    EXPECT_EQ(run("help mnpd", false), head + "\n");
    EXPECT_EQ(run("help mnpd", true), head + "   \n\n");

    const std::string boot = run("help bootvolume", true);
    EXPECT_NE(boot.find("   controller slot=1 ld 1 modify bootvolume=none\n"
                        "   controller slot=1 pd CN0:1:1 modify bootvolume=primary\n"
                        "   controller slot=1 pd cn0:1:1 modify bootvolume=none\n"
                        "\n"),
              std::string::npos);
    EXPECT_EQ(run("help bootvolume", false).find("CN0:1:1"), std::string::npos);

    // The fixed topics never ask and never show the notes.
    notesAsked = 0;
    EXPECT_EQ(run("help modify", true).find("CN0:1:1"), std::string::npos);
    EXPECT_EQ(notesAsked, 0);
}

TEST_F(HelpCommand, SearchThatKeepsNothingIsAnErrorOfTheCommand) {
    EXPECT_EQ(run("help flash"),
              "\n"
              "\n"
              "Error: No help content matches the search criteria. Please check spelling or\n"
              "       try a different keyword.\n"
              "       \n"
              "\n");
    EXPECT_EQ(CError::m_nErrorCode, 1);

    CError::m_nErrorCode = 0;
    CError::m_shouldExitOnError = true;
    EXPECT_EQ(run("help raid foo"),
              "\n"
              "\n"
              "Error:    No help content matches the search criteria. Results are based on\n"
              "          commonality sets and it appears there is no commonality between\n"
              "          the specified keywords. Please check spelling, try different\n"
              "          KEYwords, or use fewer keywords in order to broaden your search.\n"
              "       \n"
              "\n");
    EXPECT_EQ(CError::m_nErrorCode, 1);
    EXPECT_TRUE(CError::m_errorEncountered);
}

TEST_F(HelpCommand, SecondWordThatIsNoTopicWordIsSearched) {
    const std::string raid = run("help raid");
    EXPECT_EQ(raid.rfind("\nThe following documentation pertains to your search:\n\n<target> create ", 0), 0u);
    EXPECT_NE(raid.find("\n<target> modify [raid=0|1|1ydm|1+0|1+0ydm|5|50|6|60|?]"), std::string::npos);

    const std::string phrase = run("help \"array controller\"");
    EXPECT_NE(phrase.find("<target> modify [cacheratio=#/#|?]\n"), std::string::npos);
    EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST_F(HelpCommand, WordsAfterATargetAreHelpedByTheirNames) {
    using Parameters = Common::list<Common::pair<std::string, std::string>>;
    Parameters helpAlone;
    helpAlone.push_back(Common::pair<std::string, std::string>("help", ""));
    EXPECT_EQ(HelpCommandTextFromParameters(helpAlone), "help ");
    EXPECT_EQ(run(HelpCommandTextFromParameters(helpAlone)), kMainText);

    Parameters create = helpAlone;
    create.push_back(Common::pair<std::string, std::string>("create", ""));
    EXPECT_EQ(run(HelpCommandTextFromParameters(create)), run("help create"));

    Parameters raid = helpAlone;
    raid.push_back(Common::pair<std::string, std::string>("raid=5", ""));
    EXPECT_EQ(HelpCommandTextFromParameters(raid), "help raid ");
    Parameters split = helpAlone;
    split.push_back(Common::pair<std::string, std::string>("raid", "5"));
    EXPECT_EQ(HelpCommandTextFromParameters(split), "help raid ");
    EXPECT_EQ(run("help raid "), run("help raid"));
}

// Hand-built devices: a controller that may support mixed mode and a drive
// below it.
class Node : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Node> {
public:
    explicit Node(const std::string& id) : m_id(id) {}
    bool IsSameDevice(const Core::Device* other) override {
        auto* same = dynamic_cast<const Node*>(other);
        return same != nullptr && same->m_id == m_id;
    }
    std::string UniqueIdImpl() override { return m_id; }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override {
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    }

private:
    std::string m_id;
};

Core::DevicePtr addNode(const Core::DevicePtr& parent, const std::string& id,
                        std::initializer_list<std::pair<const char*, const char*>> attributes) {
    Core::DevicePtr device(new Node(id));
    for (const auto& [name, value] : attributes)
        device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(std::string(value))));
    parent->OnDeviceAdded(device);
    return device;
}

TEST(HelpMixedMode, ControllerOrTheControllerAboveDecides) {
    namespace ACR = Interface::RizededAra::ArrayController;
    Common::OutputStreamToBuffer out;
    CLIPrinter printer(&out);
    CMFacade facade(printer);
    Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
    const char* type = "ATTR_NAME_TYPE";
    Core::DevicePtr mixed = addNode(root, "c1",
                                    {{type, ACR::ATTR_VALUE_TYPE_ARRAY_CONTROLLER},
                                     {"ATTR_NAME_CONTROLLER_NAME", "one"},
                                     {ACR::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, ACR::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE}});
    Core::DevicePtr drive = addNode(mixed, "d1", {{type, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}});
    Core::DevicePtr plain = addNode(root, "c2",
                                    {{type, ACR::ATTR_VALUE_TYPE_ARRAY_CONTROLLER},
                                     {"ATTR_NAME_CONTROLLER_NAME", "two"},
                                     {ACR::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_FALSE"}});
    Core::DevicePtr plainDrive = addNode(plain, "d2", {{type, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}});

    EXPECT_TRUE(SupportsMixedModeExamples(mixed, facade));
    EXPECT_TRUE(SupportsMixedModeExamples(drive, facade));
    EXPECT_FALSE(SupportsMixedModeExamples(plain, facade));
    EXPECT_FALSE(SupportsMixedModeExamples(plainDrive, facade));
    EXPECT_FALSE(SupportsMixedModeExamples(Core::DevicePtr(), facade));
    EXPECT_EQ(out.getString(), "");
}

}  // namespace
