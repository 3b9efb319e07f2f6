#include "scripting/capture/CaptureText.h"

#include "scripting/ScriptTestSupport.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>

using namespace Scripting;

namespace {

class Node : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Node> {
public:
    explicit Node(const std::map<std::string, std::string>& attributes) {
        for (const auto& [name, value] : attributes)
            SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    }
    std::string UniqueIdImpl() override { return "p"; }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override { return Core::OperationReturn(); }
};

// The capture date at a fixed moment, read in universal time.
struct FixedDate {
    FixedDate() {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        clock.setWallTime(1797570000);   // Fri Dec 18 05:00:00 2026 UTC
    }
    testsupport::FakeClock clock;
    Common::ScopedClock scope{clock};
};

} // namespace

TEST(CaptureText, Headers) {
    FixedDate date;
    EXPECT_EQ(CaptureDateText(), "Fri Dec 18 05:00:00 2026\n");
    EXPECT_EQ(IniCaptureHeader(),
              "; Date captured: Fri Dec 18 05:00:00 2026\n"
              "\n"
              "; Version: 2.50.1.0\n"
              "\n"
              "Action= Configure\n"
              "Method= Custom\n"
              "\n");
    EXPECT_EQ(XmlCaptureHeader(),
              "<?xml version=\"1.0\"?>\n"
              "<Config.document>\n"
              "<!-- Date captured: Fri Dec 18 05:00:00 2026\n"
              " -->\n"
              "<!-- Version: 2.50.1.0 -->\n"
              "<Action>Configure</Action>\n"
              "<Method>Custom</Method>\n"
              "\n");
    EXPECT_EQ(XmlCaptureFooter(), "</Config.document>\n");
}

TEST(CaptureText, Ports) {
    Port named(Core::DevicePtr(new Node(std::map<std::string, std::string>{{"ATTR_NAME_PORT_NAME", "1I"}})));
    EXPECT_EQ(named.WriteIni(), "\n; PORT Specifications\nPort=1I\nPortMode= \n");
    EXPECT_EQ(named.WriteXml(), "\n<!-- PORT Specifications -->\n<Port ID=\"1I\">\n\t<PortMode></PortMode>\n</Port>\n");
    Port bare(Core::DevicePtr(new Node(std::map<std::string, std::string>{})));
    EXPECT_EQ(bare.WriteIni(), "\n; PORT Specifications\nPort=\nPortMode= \n");
}
