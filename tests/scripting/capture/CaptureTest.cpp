// Whole captures of simulated machines: what the file holds, that the
// program's own reader takes every capture back, that the XML form is well
// formed and names the same settings as the INI form, and that a capture the
// disk cannot hold is reported.

// GCC 12 reports members of std::regex's internal std::function as maybe
// uninitialized where the regex compiler copies its states; they are set by
// the constructor it copies from.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "scripting/InputFileReader.h"
#include "scripting/ScriptTestSupport.h"
#include "scripting/capture/ControllerList.h"
#include "sim/Machine.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

using Scripting::ControllerList;
using Scripting::InputFileReader;
using scripttest::QuietLog;
using scripttest::readText;
using scripttest::TempDir;

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The bundled machines and every machine fixture of the tests that has an
// array controller.
std::vector<std::string> everyMachine() {
    std::vector<std::string> paths;
    for (const char* name : {"demo", "large", "max"}) paths.push_back(sim::bundledMachinePath(name));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(DRX_SOURCE_DIR) + "/tests"))
        if (entry.path().extension() == ".topology" && fileText(entry.path().string()).find("\ncontroller ") != std::string::npos)
            paths.push_back(entry.path().string());
    std::sort(paths.begin() + 3, paths.end());
    return paths;
}

std::string goldenFolder() { return std::string(DRX_TEST_DATA_DIR) + "/golden"; }

class Captures : public ::testing::Test {
protected:
    Captures() {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        clock.setWallTime(1797570000);   // Fri Dec 18 05:00:00 2026 UTC
    }

    void install(const std::string& machinePath) {
        scope.reset();
        std::string error;
        sim::MachineOptions options;
        options.prefixes = sim::simulatedPrefixes();   // the capture goes to the real temporary folder
        machine = sim::Machine::fromText(fileText(machinePath), &error, options);
        ASSERT_TRUE(machine) << machinePath << ": " << error;
        scope = std::make_unique<platform::ScopedPlatform>(machine->platform());
    }

    // The capture of the installed machine written to the named file; empty
    // when the run recorded an error.
    std::string capture(const std::string& name) {
        QuietLog errors;
        ControllerList list(dir.file(name), true, false, false, false, "", errors);
        if (list.Failed() || !list.WriteCapture(errors) || errors.HasErrors()) return std::string();
        return readText(dir.file(name)).value_or("");
    }

    testsupport::FakeClock clock;
    Common::ScopedClock clockScope{clock};
    TempDir dir;
    std::unique_ptr<sim::Machine> machine;
    std::unique_ptr<platform::ScopedPlatform> scope;
};

std::vector<std::string> refusals(const Scripting::CError& log) {
    std::vector<std::string> out;
    for (const auto& entry : log.Entries()) out.push_back(std::to_string(entry.code) + entry.detail);
    return out;
}

int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The settings a capture names, as "key=value", sorted: INI key lines, and
// XML elements with their text or ID. Comments are no settings; the few
// items one form carries and the other does not, and the two names that
// differ, are evened out.
std::vector<std::string> iniSettings(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (line.empty() || line[0] == ';' || equals == std::string::npos) continue;
        std::string value = line.substr(equals + 1);
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        out.push_back(line.substr(0, equals) + "=" + value);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> xmlSettings(const std::string& text) {
    std::vector<std::string> out;
    const std::string withoutComments = std::regex_replace(text, std::regex("<!--[^]*?-->"), "");
    const std::regex item(R"re(<(\w+)(?: ID="([^"]*)")?>([^<\n]*)(</\1>)?)re");
    for (auto it = std::sregex_iterator(withoutComments.begin(), withoutComments.end(), item);
         it != std::sregex_iterator(); ++it) {
        std::string key = (*it)[1];
        if (key == "UnassignedDrives" || key == "DriveType" || key == "FreeSpaceKB" || key == "VolumeUniqueID")
            continue;
        if (key == "Raid") key = "RAID";
        if (key == "StripeSize") key = "StripSize";
        out.push_back(key + "=" + ((*it)[2].matched ? (*it)[2].str() : (*it)[3].str()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The capture file's disk is full: every write that carries data fails.
class FullDisk : public platform::FileSystem {
public:
    explicit FullDisk(platform::FileSystem& inner) : m_inner(inner) {}
    std::optional<platform::FileStatus> stat(const std::string& p) override { return m_inner.stat(p); }
    std::optional<platform::FileStatus> lstat(const std::string& p) override { return m_inner.lstat(p); }
    std::optional<std::string> readLink(const std::string& p) override { return m_inner.readLink(p); }
    std::optional<std::string> realPath(const std::string& p) override { return m_inner.realPath(p); }
    std::optional<std::vector<std::string>> listDirectory(const std::string& p) override {
        return m_inner.listDirectory(p);
    }
    std::optional<std::string> readFile(const std::string& p, std::size_t maxBytes) override {
        return m_inner.readFile(p, maxBytes);
    }
    int writeFile(const std::string& p, const std::string& data) override {
        return data.empty() ? m_inner.writeFile(p, data) : -ENOSPC;
    }
    int writeFileNoFollow(const std::string& p, const std::string& data) override {
        return data.empty() ? m_inner.writeFileNoFollow(p, data) : -ENOSPC;
    }
    int makeDirectory(const std::string& p, mode_t mode) override { return m_inner.makeDirectory(p, mode); }
    int makeDeviceNode(const std::string& p, mode_t mode, dev_t device) override {
        return m_inner.makeDeviceNode(p, mode, device);
    }
    int unlink(const std::string& p) override { return m_inner.unlink(p); }

private:
    platform::FileSystem& m_inner;
};

} // namespace

TEST_F(Captures, TheReaderTakesBackEveryCapture) {
    for (const auto& path : everyMachine()) {
        for (const char* name : {"cap.ini", "cap.xml"}) {
            SCOPED_TRACE(path + " " + name);
            install(path);
            const std::string text = capture(name);
            ASSERT_FALSE(text.empty());
            QuietLog log;
            InputFileReader reader(dir.file(name), false, &log);
            EXPECT_TRUE(reader.m_readResult);
            EXPECT_EQ(refusals(log), std::vector<std::string>());
            EXPECT_TRUE(reader.IsActionConfigure());
            EXPECT_TRUE(reader.IsMethodCustom());
        }
    }
}

TEST_F(Captures, XmlCapturesAreWellFormedAndNameTheIniSettings) {
    for (const auto& path : everyMachine()) {
        SCOPED_TRACE(path);
        install(path);
        const std::string ini = capture("cap.ini");
        const std::string xml = capture("cap.xml");
        ASSERT_FALSE(xml.empty());
        EXPECT_EQ(shell("xmllint --noout '" + dir.file("cap.xml") + "' 2>&1"), 0);
        // Alike, except that a volume behind an SSD cache names its caching
        // in the INI form only.
        const auto inXml = xmlSettings(xml);
        const auto inIni = iniSettings(ini);
        std::vector<std::string> onlyInIni, onlyInXml;
        std::set_difference(inIni.begin(), inIni.end(), inXml.begin(), inXml.end(), std::back_inserter(onlyInIni));
        std::set_difference(inXml.begin(), inXml.end(), inIni.begin(), inIni.end(), std::back_inserter(onlyInXml));
        EXPECT_EQ(onlyInXml, std::vector<std::string>());
        const auto cached = std::count_if(inIni.begin(), inIni.end(),
                                          [](const std::string& s) { return s.starts_with("CachedLogicalDrive="); });
        EXPECT_LE(static_cast<long>(onlyInIni.size()), static_cast<long>(cached));
        for (const auto& setting : onlyInIni) EXPECT_TRUE(setting.starts_with("Caching=")) << setting;
        EXPECT_NE(iniSettings(ini), std::vector<std::string>());
    }
}

TEST_F(Captures, WholeCapturesOfTheDemoMachine) {
    install(sim::bundledMachinePath("demo"));
    for (const char* name : {"demo-capture.ini", "demo-capture.xml"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(capture(name), fileText(goldenFolder() + "/" + name));
    }
}

TEST_F(Captures, ACaptureTheDiskCannotHoldIsAnError) {
    install(sim::bundledMachinePath("demo"));
    FullDisk full(machine->platform().files());
    const platform::Platform fullPlatform(full, machine->platform().devices(), machine->platform().processes());
    QuietLog errors;
    ControllerList list(dir.file("cap.ini"), true, false, false, false, "", errors);
    ASSERT_FALSE(list.Failed());
    platform::ScopedPlatform fullScope(fullPlatform);
    EXPECT_FALSE(list.WriteCapture(errors));
    EXPECT_EQ(refusals(errors),
              std::vector<std::string>{"2866, File name: " + dir.file("cap.ini") +
                                       ", the capture could not be written completely"});
}
