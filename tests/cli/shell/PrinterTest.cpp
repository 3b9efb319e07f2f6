#include "cli/shell/CLIPrinter.h"
#include "cli/shell/CommandLayer.h"
#include "common/CompoundValue.h"
#include "core/Device.h"
#include "core/KeelMod.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        DRXKCL_PRIVATE::_gIsOfflineCLI = false;
        CLIPrinter::SetDoPage(false);
        CLIPrinter::m_pSS->clear();
        CError::m_nErrorCode = 0;
        CError::m_shouldExitOnError = false;
        CError::m_errorEncountered = false;
    }
    std::string printed() { return std::string(out.c_str(), out.size()); }

    Common::OutputStreamToBuffer out;
    CLIPrinter printer{&out};
};

TEST_F(PrinterTest, PrintPadsToTheWidthAndPrintLinePadsAfterTheNewline) {
    struct Case { const char* text; int width; bool line; const char* expected; };
    const Case cases[] = {
        {"", 0, true, "\n"},
        {"abc", 6, false, "abc   "},
        {"abc", 3, false, "abc"},
        {"abc", 2, false, "abc"},
        {"abc", 0, false, "abc"},
        {"ab", 5, true, "ab\n  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " width " + std::to_string(c.width));
        out.clear();
        if (c.line) printer.PrintLine(c.text, c.width);
        else printer.Print(c.text, c.width);
        EXPECT_EQ(printed(), c.expected);
    }
}

TEST_F(PrinterTest, ADisabledPrinterWritesNothingAndCopiesShareTheStream) {
    CLIPrinter copy(printer);
    copy.PrintLine("from the copy");
    CLIPrinter assigned(nullptr);
    assigned = printer;
    assigned.Print("assigned ");
    printer.SetEnabled(false);
    printer.PrintLine("hidden");
    printer.PrintError("hidden", "", 1);
    printer.PrintWrappedValue("a", "L: ", "\n");
    EXPECT_EQ(printed(), "from the copy\nassigned ");
}

TEST_F(PrinterTest, OfflineAndPagingCollectEveryPrinterInTheSharedBuffer) {
    DRXKCL_PRIVATE::_gIsOfflineCLI = true;
    printer.PrintLine("one");
    DRXKCL_PRIVATE::_gIsOfflineCLI = false;
    CLIPrinter::SetDoPage(true);
    CLIPrinter(&out).PrintLine("two");
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(std::string(CLIPrinter::m_pSS->c_str(), CLIPrinter::m_pSS->size()), "one\ntwo\n");
}

// Each write the stream is given, as it came.
struct Writes : Common::OutputStream {
    std::vector<std::string> seen;
    void write(const char* data, const std::size_t& length) override { seen.emplace_back(data, length); }
};

TEST_F(PrinterTest, ABatchHandsOnWhatItGatheredInOnePieceAtItsEnd) {
    Writes console, other;
    CLIPrinter toConsole(&console), toOther(&other);
    toConsole.Print("before ");
    {
        CLIPrinter::Batch outer;
        toConsole.Print("a", 3);
        CLIPrinter(toConsole).PrintLine("b");
        {
            CLIPrinter::Batch inner;
            toConsole.PrintError("c", "", 2);
        }
        EXPECT_EQ(console.seen, (std::vector<std::string>{"before "}));
        // A print to another stream hands on what the first one gathered.
        toOther.Print("elsewhere");
        EXPECT_EQ(console.seen, (std::vector<std::string>{"before ", "a  b\n\nError: c\n\n"}));
        toConsole.Print("d");
    }
    EXPECT_EQ(other.seen, (std::vector<std::string>{"elsewhere"}));
    EXPECT_EQ(console.seen, (std::vector<std::string>{"before ", "a  b\n\nError: c\n\n", "d"}));
    EXPECT_EQ(CError::GetErrorCode(), 2);

    // Buffered output still goes to the shared buffer; nothing is left over.
    CLIPrinter::SetDoPage(true);
    {
        CLIPrinter::Batch batch;
        toConsole.Print("paged");
    }
    CLIPrinter::SetDoPage(false);
    toConsole.Print("after");
    EXPECT_EQ(std::string(CLIPrinter::m_pSS->c_str(), CLIPrinter::m_pSS->size()), "paged");
    EXPECT_EQ(console.seen.back(), "after");
    EXPECT_EQ(console.seen.size(), 4u);
}

TEST_F(PrinterTest, ErrorLayoutAndReturnCode) {
    printer.PrintError("The beginning and ending number must be the same. ", "", 1);
    EXPECT_EQ(printed(), "\nError: The beginning and ending number must be the same. \n\n");
    EXPECT_EQ(CError::GetErrorCode(), 1);
    EXPECT_FALSE(CError::m_errorEncountered);

    out.clear();
    printer.PrintError("Bad value.", "Use 1 to 4.", 3);
    EXPECT_EQ(printed(), "\nError: Bad value.\nUse 1 to 4.\n");
    EXPECT_EQ(CError::GetErrorCode(), 3);
    EXPECT_FALSE(CError::m_errorEncountered);

    CError::m_shouldExitOnError = true;
    printer.PrintError("Again.", "", 1);
    EXPECT_TRUE(CError::m_errorEncountered);
    CError::SetErrorCode(0);
    EXPECT_EQ(CError::GetErrorCode(), 0);
}

TEST_F(PrinterTest, CompoundValuesPrintOnePartPerLineWithTheLabel) {
    std::string value = std::string("first") + COMPOUND_ATTRIBUTE_VALUE_DELIMITER + "second" +
                        COMPOUND_ATTRIBUTE_VALUE_DELIMITER + "first";
    printer.PrintWrappedValue(value, "   Mount Points: ", "\n");
    printer.PrintWrappedValue("", "   Never: ", "\n");
    printer.PrintWrappedValue("x", "Up: ", "\n", 0, [](std::string& part) { part += "!"; });
    EXPECT_EQ(printed(), "   Mount Points: first\n   Mount Points: second\n   Mount Points: first\nUp: x!\n");
}

TEST(WordWrap, BreaksAtTheWidthWithTheIndentOfThePrefix) {
    const std::string l71(71, 'a'), l72(72, 'b'), l73(73, 'c');
    const std::string seven(7, ' ');
    struct Case { std::string text, prefix, expected; };
    const Case cases[] = {
        {"short text", "Error: ", "Error: short text"},
        // A word longer than a line is split at the width; nothing is lost.
        {l73 + " two words", "Error: ", "Error: " + std::string(72, 'c') + "\n" + seven + "c two words"},
        // A blank that fills the last column stays there.
        {l71 + " word", "Error: ", "Error: " + l71 + " \n" + seven + "word"},
        // A blank that falls on the break disappears.
        {l72 + " word", "Error: ", "Error: " + l72 + "\n" + seven + "word"},
        // A word that would cross the width moves whole to the next line.
        {std::string(70, 'd') + " wordy", "Error: ",
         "Error: " + std::string(70, 'd') + "\n" + seven + "wordy"},
        // Newlines break the line and indent the next one.
        {"one\ntwo", "Error: ", "Error: one\n" + seven + "two"},
        {"one\n  two\n", "", "one\n  two\n"},
        // With no prefix, blanks that would open the result are dropped; blanks alone give nothing.
        {" ", "", ""},
        {"   ", "", ""},
        {"  lead", "", "lead"},
        {" ", "Error: ", "Error:  "},
        {"", "Warning: ", "Warning: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CLIPrinter::WordWrap(c.text, c.prefix, 79), c.expected);
    }
}

TEST_F(PrinterTest, NotSupportedNamesTheReasonTheDeviceKeeps) {
    class ReasonDevice : public Core::Device {
    public:
        explicit ReasonDevice(std::string reason) : m_reason(std::move(reason)) {}
        bool HasUnavailableOperation(const std::string& name) override { return name == "OPERATION_X"; }
        Common::shared_ptr<Core::AttributeSource> GetUnavailableOperation(const std::string&) override {
            Common::shared_ptr<Core::AttributeSource> filter(new Core::AttributeSource);
            if (!m_reason.empty())
                filter->SetAttribute(Core::AttributePair(
                    Interface::KeelMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON, m_reason));
            return filter;
        }
        Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override { return Core::OperationReturn(); }
        std::string UniqueIdImpl() override { return "reason-device"; }
        Core::DevicePtr Clone() const override { return Core::DevicePtr(new ReasonDevice(m_reason)); }

    private:
        std::string m_reason;
    };
    const std::string seven(7, ' ');
    const std::string message =
        "\nError: This operation is not supported with the current configuration. Use the \n" + seven +
        "\"show\" command on devices to show additional details about the\n" + seven + "configuration.";

    Common::shared_ptr<Core::Device> device(new ReasonDevice("REASON_KEY"));
    printer.PrintNotSupported(device, "OPERATION_X");
    EXPECT_EQ(printed(), message + "\n" + seven + "Reason: REASON_KEY\n\n");
    EXPECT_EQ(CError::GetErrorCode(), 1);

    out.clear();
    printer.PrintNotSupported(device, "OPERATION_Y");
    EXPECT_EQ(printed(), message + "\n\n");
    EXPECT_EQ(GetOperationUnavailableReason(device, "OPERATION_X"), "REASON_KEY");
    EXPECT_EQ(GetOperationUnavailableReason(device, "OPERATION_Y"), "");
}

TEST(ReplaceAll, ReplacedTextIsNotSearchedAgain) {
    struct Case { std::string text, from, to, expected; };
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},
        {"aaa", "", "b", "aaa"},
        {"a_b_c", "_", " ", "a b c"},
        {"abab", "ab", "", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        ReplaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

} // namespace

#include "sim/MemoryFileSystem.h"
#include "transport/platform/Platform.h"

namespace {

TEST(WordWrap, TheInstallationMarkerAddsOneTrailingBlank) {
    sim::MemoryFileSystem files;
    files.addFile("/opt/qz/qzdrxcli/bin/qzdrxcku_esx", "");
    const platform::Platform& native = platform::native();
    platform::Platform marked(files, native.devices(), native.processes());
    platform::ScopedPlatform scope(marked);
    EXPECT_EQ(CLIPrinter::WordWrap("short text", "Error: ", 79), "Error: short text ");
}

} // namespace
