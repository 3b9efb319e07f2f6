#include "scripting/capture/ControllerList.h"

#include "scripting/ScriptTestSupport.h"
#include "sim/Machine.h"
#include "sim/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

using Scripting::ControllerList;
using scripttest::QuietLog;
using scripttest::TempDir;

namespace {

std::vector<std::string> details(const Scripting::CError& errors) {
    std::vector<std::string> out;
    for (const auto& entry : errors.Entries())
        out.push_back(std::string(entry.isError ? "E" : "W") + std::to_string(entry.code) + entry.detail);
    return out;
}

std::vector<std::string> locations(const ControllerList& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.Count(); ++i) out.push_back(list.At(i)->Identity().locationText);
    return out;
}

const char* const kThreeControllers = R"(machine name=three
controller slot=5 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMC0010A1B2C firmware=1.04 model="C310" mode=raid
controller slot=2 pci=0000:0c:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMC0010A1B2D firmware=1.04 model="C310" mode=raid
controller slot=3 pci=0000:0d:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=PSIMC0010A1B2E firmware=1.04 model="C310" mode=raid
)";

class Lists : public ::testing::Test {
protected:
    void install(const std::string& text) {
        std::string error;
        sim::MachineOptions options;
        options.prefixes = sim::simulatedPrefixes();   // the capture file goes to the real temporary folder
        machine = sim::Machine::fromText(text, &error, options);
        ASSERT_TRUE(machine) << error;
        scope = std::make_unique<platform::ScopedPlatform>(machine->platform());
    }
    // The capture file lives outside the simulated tree.
    std::string file(const std::string& name) { return dir.file(name); }

    TempDir dir;
    std::unique_ptr<sim::Machine> machine;
    std::unique_ptr<platform::ScopedPlatform> scope;
};

} // namespace

TEST_F(Lists, SelectionAndOrder) {
    install(kThreeControllers);
    struct Case {
        const char* slot;
        bool external;
        std::vector<std::string> locations;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"", false, {"SLOT 2", "SLOT 3", "SLOT 5"}, {}},
        {"3", false, {"SLOT 3"}, {}},
        {"03", false, {}, {"E2821"}},
        {"", true, {}, {"E2821"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + (c.external ? " external" : ""));
        QuietLog errors;
        ControllerList list(file("capture.ini"), true, false, c.external, false, c.slot, errors);
        EXPECT_EQ(locations(list), c.locations);
        EXPECT_EQ(details(errors), c.errors);
        EXPECT_EQ(list.Failed(), !c.errors.empty());
        EXPECT_TRUE(std::filesystem::exists(file("capture.ini")));
    }
}

TEST_F(Lists, ACaptureFileThatCannotBeWritten) {
    install(kThreeControllers);
    const std::string victim = file("victim");
    scripttest::writeText(victim, "precious");
    std::filesystem::create_symlink(victim, file("link.xml"));
    for (const std::string& name : {file("missing/capture.ini"), file("link.xml")}) {
        SCOPED_TRACE(name);
        QuietLog errors;
        ControllerList list(name, true, false, false, false, "", errors);
        EXPECT_TRUE(list.Failed());
        EXPECT_EQ(list.Count(), 0u);
        EXPECT_EQ(details(errors), std::vector<std::string>{"E2866, File name: " + name});

        QuietLog optional;
        ControllerList applyList(name, false, false, false, true, "", optional);
        EXPECT_FALSE(applyList.Failed());
        EXPECT_EQ(applyList.Count(), 3u);
        EXPECT_TRUE(optional.Entries().empty());
    }
    EXPECT_EQ(scripttest::readText(victim).value_or(""), "precious");
}

TEST(ControllerListNames, XmlByTheLastFourCharacters) {
    const std::pair<const char*, bool> cases[] = {
        {"CONFIG.XML", true}, {"c.xml", true}, {"a.XmL", true}, {"a.XM", false}, {"capture.xml.txt", false},
        {"capture", false},
    };
    TempDir dir;
    for (const auto& [name, xml] : cases) {
        QuietLog errors;
        // A missing folder keeps the list from discovering anything.
        ControllerList list(dir.file("missing/") + name, true, false, false, false, "", errors);
        EXPECT_EQ(list.IsXml(), xml) << name;
    }
}
