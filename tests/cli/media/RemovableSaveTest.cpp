// Saving a produced file to a removable medium of the simulated machine: the
// dialogue, the private mount point, the file on the medium, the refusals.

#include "cli/shell/CommandLayer.h"
#include "cli/shell/RemovableSave.h"
#include "sim/Machine.h"
#include "transport/platform/Platform.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

namespace {

class ScriptedConsole : public ShellConsole {
public:
    explicit ScriptedConsole(std::deque<std::string> lines) : m_lines(std::move(lines)) {}
    void write(const std::string& text) override { output += text; }
    Read readLine(std::string& line, std::size_t limit) override {
        if (m_lines.empty()) return Read::End;
        line = m_lines.front();
        m_lines.pop_front();
        return line.size() > limit ? Read::TooLong : Read::Line;
    }
    Read readPassword(const std::string&, std::string&) override { return Read::End; }
    std::string output;

private:
    std::deque<std::string> m_lines;
};

const std::string kReport("PK\x03\x04 report\0bytes", 17);

struct Save {
    std::unique_ptr<sim::Machine> machine;
    std::unique_ptr<platform::ScopedPlatform> scope;
    std::string output;
    int aborted = 0;        // the abort reason given, 0: none
    int continued = 0;

    explicit Save(const std::string& media) {
        std::string error;
        machine = sim::Machine::fromText("machine name=media\n" + media, &error);
        EXPECT_TRUE(machine) << error;
        scope = std::make_unique<platform::ScopedPlatform>(machine->platform());
    }

    RemovableSaveOutcome run(const std::string& name, std::deque<std::string> answers = {}) {
        ScriptedConsole console(std::move(answers));
        const RemovableSaveOutcome outcome = SaveFileToRemovableMedia(
            name, console,
            [this](Common::OutputStream* file) {
                ++continued;
                file->write(kReport.data(), kReport.size());
            },
            [this](int reason) { aborted = reason; });
        output = console.output;
        return outcome;
    }

    std::string mounts() { return machine->tree().readFile("/proc/mounts").value_or(""); }
};

const char* const kStick = "usb name=Vendor_Stick_123\n";

TEST(RemovableSave, OneMediumIsTakenWithoutAQuestion) {
    Save s(kStick);
    EXPECT_EQ(s.run("ADUReport.zip"), RemovableSaveOutcome::Saved);
    EXPECT_EQ(s.output, "Saving file: ADUReport.zip to Vendor Stick 123-0:0-part1\n"
                        "\n   Generating diagnostic report...done\n");
    EXPECT_EQ(s.continued, 1);
    const auto files = s.machine->mediumFiles("/dev/sdzu1");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.at("ADUReport.zip"), kReport);
    // The private mount point stays, empty and unmounted.
    auto status = s.machine->tree().lstat("/tmp/mnt1");
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isDirectory());
    EXPECT_EQ(status->mode & 07777, 0700u);
    EXPECT_TRUE(s.machine->tree().listDirectory("/tmp/mnt1")->empty());
    EXPECT_EQ(s.mounts().find("/tmp/mnt1"), std::string::npos);

    // A second save finds the directory it made and keeps the first file.
    EXPECT_EQ(s.run("Second.zip"), RemovableSaveOutcome::Saved);
    EXPECT_EQ(s.machine->mediumFiles("/dev/sdzu1").size(), 2u);
}

TEST(RemovableSave, SeveralMediaAskForANumber) {
    Save s(std::string("floppy\n") + kStick);
    EXPECT_EQ(s.run("ADUReport.zip", {"3", " 1", "1"}), RemovableSaveOutcome::Saved);
    EXPECT_EQ(s.output,
              "Valid devices to save to:\n"
              "1) Vendor Stick 123-0:0-part1\n"
              "2) Floppy Disk Drive\n"
              "\n"
              "Enter the number corresponding to the device to save the file\n"
              "Invalid selection, try again\n"
              "Invalid selection, try again\n"
              "Selected Vendor Stick 123-0:0-part1\n"
              "Saving file: ADUReport.zip to Vendor Stick 123-0:0-part1\n"
              "\n   Generating diagnostic report...done\n");
    EXPECT_EQ(s.machine->mediumFiles("/dev/sdzu1").size(), 1u);

    // The floppy, and an answer too long to be a number.
    EXPECT_EQ(s.run("Floppy.zip", {std::string(40, '2'), "2"}), RemovableSaveOutcome::Saved);
    EXPECT_EQ(s.machine->mediumFiles("/dev/fd0").count("Floppy.zip"), 1u);

    // Input ends without a choice: no endless asking, nothing mounted.
    EXPECT_EQ(s.run("None.zip", {"9"}), RemovableSaveOutcome::FailedAttempt);
    EXPECT_NE(s.output.find("Invalid selection, try again\nERROR: no device selected\n"), std::string::npos);
    EXPECT_EQ(s.mounts().find("/tmp/mnt1"), std::string::npos);
}

TEST(RemovableSave, NoMediumIsAFailedAttempt) {
    Save s("usb name=Boot_Key mount=/mnt/bootdevice\nusb name=QZ_Virtual_DVD-ROM partitions=0\n");
    EXPECT_EQ(s.run("ADUReport.zip"), RemovableSaveOutcome::FailedAttempt);
    EXPECT_EQ(s.output, "No valid removable devices found. Please connect and try again\n");
    EXPECT_EQ(s.continued, 0);
}

TEST(RemovableSave, NamesThatLeaveTheMediumAreRefused) {
    // A NUL would end the name early on its way to the system: another file
    // than the one named.
    for (const std::string& name : {std::string("../etc/cron.d/job"), std::string("dir/report.zip"),
                                   std::string("/root/report.zip"), std::string(".."), std::string("."),
                                   std::string(), std::string("report\0.zip", 11)}) {
        SCOPED_TRACE(name);
        Save s(kStick);
        EXPECT_EQ(s.run(name), RemovableSaveOutcome::Aborted);
        EXPECT_EQ(s.output, "ERROR: the file name \"" + name + "\" is not a plain file name\n");
        EXPECT_EQ(s.aborted, DRXKCL_PRIVATE::ARFileOpenFailed);
        EXPECT_EQ(s.continued, 0);
        EXPECT_FALSE(s.machine->tree().lstat("/tmp/mnt1"));
    }
}

TEST(RemovableSave, AMountPointInSomeoneElsesHandsIsRefused) {
    struct Case {
        const char* what;
        void (*prepare)(sim::MemoryFileSystem&);
    };
    const Case cases[] = {
        {"a link", [](sim::MemoryFileSystem& t) { t.addLink("/tmp/mnt1", "/etc"); }},
        {"another user's directory",
         [](sim::MemoryFileSystem& t) {
             t.addDirectory("/tmp/mnt1");
             t.setOwner("/tmp/mnt1", 1000);
         }},
        {"a file", [](sim::MemoryFileSystem& t) { t.addFile("/tmp/mnt1", "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Save s(kStick);
        c.prepare(s.machine->tree());
        const std::string before = s.mounts();
        EXPECT_EQ(s.run("ADUReport.zip"), RemovableSaveOutcome::FailedAttempt);
        EXPECT_EQ(s.output, "ERROR: could not create temporary mount point\n");
        EXPECT_EQ(s.mounts(), before);
        EXPECT_EQ(s.continued, 0);
        EXPECT_TRUE(s.machine->mediumFiles("/dev/sdzu1").empty());
    }
}

TEST(RemovableSave, AMediumMountedElsewhereIsNotWrittenPast) {
    Save s("usb name=Vendor_Stick_123 mount=/media/usb0\n");
    EXPECT_EQ(s.run("ADUReport.zip"), RemovableSaveOutcome::FailedAttempt);
    EXPECT_EQ(s.output, "ERROR: could not mount device\nerrno=16\n\n");
    EXPECT_EQ(s.continued, 0);
}

} // namespace
