// The resolver's small operations and the base of the command operations.

#include "InterpreterRig.h"

#include "cli/interpreter/PerformOp.h"

namespace {

using interp::labels;

TEST(SplitAtSeparator, GivesTheFirstTwoPieces) {
    struct Case {
        const char* text;
        const char* first;
        const char* second;
    };
    const Case cases[] = {{"slot=1", "slot", "1"}, {"a=b=c", "a", "b"}, {"first", "first", ""},
                          {"slot=", "slot", ""},   {"", "", ""},           {"iobay=2", "iobay", "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto pieces = SplitAtSeparator(c.text, "=");
        EXPECT_EQ(pieces.first, c.first);
        EXPECT_EQ(pieces.second, c.second);
    }
    EXPECT_EQ(ToUpperCopy("ia12x3-b"), "IA12X3-B");
}

// A resolution whose words fail the grammar keeps the pre-filled entries, which
// lets the list operations be tried on known contents.
class ResolvedLists : public ::testing::Test {
protected:
    ResolvedLists() : rig(interp::threeControllers()), c(rig.controllers()), resolver(CLIPrinter(&out)) {
        CError::m_nErrorCode = 0;
        ResolvedList start;
        start.push_back(ResolvedEntry(c[0], true));
        start.push_back(ResolvedEntry(c[1], false));
        resolver.Resolve("nonsense", start.begin(), start.end(), true, false, "show");
        CError::m_nErrorCode = 0;
    }

    interp::Rig rig;
    std::vector<Core::DevicePtr> c;   // slot 3, slot 2, slot 1
    Common::OutputStreamToBuffer out;
    CTargetResolver resolver;
};

TEST_F(ResolvedLists, AQuietResolutionPrintsNothingAndLeavesThePrinterOn) {
    EXPECT_EQ(out.getString(), "");
    EXPECT_EQ(resolver.GetResolved().size(), 2u);
    EXPECT_TRUE(resolver.ReportIf(true, "x"));
    EXPECT_EQ(out.getString(), "\nError: x\n\n");
}

TEST_F(ResolvedLists, ReplacingKeepsTheRefreshedFlagOfDevicesAlreadyListed) {
    Core::DeviceList devices;
    devices.push_back(c[2]);
    devices.push_back(c[0]);
    resolver.ReplaceResolvedDevices(devices);

    ResolvedList out;
    out.push_back(ResolvedEntry(c[1], true));
    out.push_back(ResolvedEntry(c[1], true));
    resolver.GetResolvedDevices(out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(labels({out[2].first, out[3].first}), "s1 s3");
    EXPECT_FALSE(out[2].second);
    EXPECT_TRUE(out[3].second);

    CError::m_nErrorCode = 1;
    resolver.ReplaceResolvedDevices(devices);
    EXPECT_TRUE(resolver.GetResolved().empty());
}

TEST_F(ResolvedLists, FindWordValueTakesTheFirstNonEmptyValue) {
    const std::vector<std::string> words = {"controller", "slot=", "slot=3", "slot=4"};
    EXPECT_EQ(resolver.FindWordValue(words.begin(), words.end(), "slot"), "3");
    EXPECT_EQ(resolver.FindWordValue(words.begin(), words.begin() + 2, "slot"), "");
    EXPECT_EQ(resolver.FindWordValue(words.begin(), words.end(), "slo"), "");
}

TEST_F(ResolvedLists, OnlySolidStateDrivesAreKept) {
    struct Drive {
        const char* interface;
        bool kept;
    };
    const Drive drives[] = {{"ATTR_VALUE_INTERFACE_SAS_SSD", true},
                            {"ATTR_VALUE_INTERFACE_SATA", false},
                            {"ATTR_VALUE_INTERFACE_SATA_SSD", true},
                            {nullptr, false}};
    Core::DeviceList list;
    for (const auto& d : drives) {
        Core::DevicePtr device = rig.root->Clone();
        if (d.interface) interp::setText(device, "ATTR_NAME_INTERFACE", d.interface);
        list.push_back(device);
    }
    resolver.KeepSolidStateDrives(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ((*list.begin())->GetValueAsString("ATTR_NAME_INTERFACE"), "ATTR_VALUE_INTERFACE_SAS_SSD");
}

TEST(TargetWords, StopAtTheFirstCommandWord) {
    interp::Rig rig("machine name=empty\n");
    Common::OutputStreamToBuffer out;
    CTargetResolver resolver{CLIPrinter(&out)};
    const ResolvedList none;
    resolver.Resolve("controller slot=1 logicaldrive 2 modify arrayaccelerator=enable", none.begin(), none.end(),
                     true, false, "modify");
    EXPECT_EQ(resolver.GetWords(), (std::vector<std::string>{"controller", "slot=1", "logicaldrive", "2"}));
    resolver.Resolve("show", none.begin(), none.end(), true, false, "show");
    EXPECT_TRUE(resolver.GetWords().empty());
}

// A display does its work itself; nothing is performed on the device.
class CountingDisplay : public CPerformOp {
public:
    using CPerformOp::CPerformOp;
    bool Execute(const Common::shared_ptr<Core::Device>&, Common::shared_ptr<Core::DeviceOperation>&) override {
        ++shown;
        return false;
    }
    int shown = 0;
};

TEST(PerformOp, AnOperationThatDidItsOwnWorkPerformsNothing) {
    interp::Rig rig(interp::threeControllers());
    Common::OutputStreamToBuffer out;
    CError::m_nErrorCode = 0;
    CountingDisplay display{CLIPrinter(&out)};
    ResolvedList list;
    for (const auto& c : rig.controllers()) list.push_back(ResolvedEntry(c, false));
    const CountingDisplay copy = std::for_each(list.begin(), list.end(), display);
    EXPECT_EQ(copy.shown, 3);
    EXPECT_EQ(display.shown, 0);
    EXPECT_EQ(out.getString(), "");
    EXPECT_EQ(CError::m_nErrorCode, 0);
}

} // namespace

namespace {

TEST(QuietResolution, EnablesThePrinterAfterwardsEvenWhenItWasOff) {
    interp::Rig rig("machine name=empty\n");
    Common::OutputStreamToBuffer out;
    CLIPrinter disabled(&out);
    disabled.SetEnabled(false);
    CError::m_nErrorCode = 0;
    CTargetResolver resolver(disabled);
    const ResolvedList none;
    resolver.Resolve("controller all target", none.begin(), none.end(), true, true, "target");
    EXPECT_EQ(out.getString(), "");
    EXPECT_EQ(CError::m_nErrorCode, 1);
    resolver.ReportIf(true, "now heard");
    EXPECT_EQ(out.getString(), "\nError: now heard\n\n");
}

} // namespace
