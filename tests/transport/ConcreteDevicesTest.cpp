#include "commands/ATACommand.h"
#include "commands/BmicCommand.h"
#include "commands/LogicalIOCommand.h"
#include "commands/NVMECommand.h"
#include "commands/SMPCommand.h"
#include "commands/ScsiCommand.h"
#include "common/Clock.h"
#include "commands/payload/CommandModule.h"
#include "common/DebugLog.h"
#include "common/OutputStream.h"
#include "transport/cache/CommandCache.h"
#include "transport/senders/ConcreteDevices.h"
#include "transport/scan/DeviceDescriptor.h"
#include "transport/senders/LinuxIoctl.h"

#include "FixtureSystem.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

namespace {

std::string descriptor(const std::string& transport, const std::string& kind) {
    DescriptorFields fields;
    fields[Descriptor::kControllerKey] = "/sys/devices/pci0000:00/0000:0b:00.0";
    fields[Descriptor::kNode] = "/dev/sg3";
    fields[Descriptor::kTransportKind] = transport;
    fields[Descriptor::kAddress] = "CISS:0000000000000000";
    fields[Descriptor::kDeviceKind] = kind;
    return BuildDeviceDescriptor(fields);
}

struct ControllerMachine : fixture::Machine {
    std::uint8_t scsiStatus = 0;
    ControllerMachine() {
        setCommandCacheEnabled(false);
        devices.nodes = {"/dev/sg3"};
        devices.handler = [this](const std::string&, unsigned long request, void* argument) {
            if (request != LinuxIoctl::kTwcissPassthru) return -ENOTTY;
            static_cast<LinuxIoctl::TwcissPassthru*>(argument)->error.scsiStatus = scsiStatus;
            return 0;
        };
    }
};

TEST(ConcreteDevices, SubmitSucceedsOnlyWhenTheDeviceAnswersGood) {
    ControllerMachine m;
    ConcreteSCSIDevice device(descriptor("0", "ARRAY_CONTROLLER"));
    std::uint8_t cdb[6] = {0x00};
    std::uint8_t sense[32] = {};
    for (std::uint8_t status : {0, 2}) {
        m.scsiStatus = status;
        ScsiCommand command;
        auto* request = command.GetRequest();
        request->direction = 5;
        request->cdb = cdb;
        request->cdbLength = 6;
        request->sense = sense;
        request->senseLength = sizeof sense;
        EXPECT_EQ(device.Submit(command), status == 0);
        EXPECT_EQ(request->scsiStatus, status);
        EXPECT_EQ(request->lowLevelError, 0);
    }
}

TEST(ConcreteDevices, TransferLengthsAreRememberedPerOpcode) {
    ConcreteBMICDevice controller(descriptor("0", "ARRAY_CONTROLLER"), 32, 128);
    EXPECT_EQ(controller.GetMaxLogicalDevices(), 32);
    EXPECT_EQ(controller.GetMaxPhysicalDevices(), 128);
    EXPECT_FALSE(controller.HasTransferLength(0x11));
    EXPECT_EQ(controller.GetTransferLength(0x11), 0u);
    EXPECT_TRUE(controller.HasTransferLength(0x11));
    controller.SetTransferLength(0x11, 2048);
    EXPECT_EQ(controller.GetTransferLength(0x11), 2048u);
}

TEST(ConcreteDevices, ExpandersNeedTheirTransportNumber) {
    struct Case {
        const char* transport;
        const char* kind;
        bool expander;
    };
    const Case cases[] = {{"1", "EXPANDER", true}, {"2", "EXPANDER", false}, {"1", "SEP", false}, {"", "EXPANDER", false},
                          {" 1", "EXPANDER", true},   // read as a decimal field: blanks first are skipped
                          {"+1x", "EXPANDER", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.transport) + " " + c.kind);
        EXPECT_EQ(ConcreteSCSIDevice(descriptor(c.transport, c.kind)).IsExpander(), c.expander);
    }
}

TEST(ConcreteDevices, ProfilingWritesOneLinePerCommandWhileTheLogIsOn) {
    ControllerMachine m;
    ConcreteBMICDevice controller(descriptor("0", "ARRAY_CONTROLLER"), 32, 128);
    std::uint8_t data[64] = {};
    auto identify = [&] {
        BmicCommand command;
        auto* request = command.GetRequest();
        request->opcode = 0x11;
        request->data = data;
        request->dataLength = sizeof data;
        return controller.Submit(command);
    };
    Interface::CommandMod::m_enableProfiling = true;
    EXPECT_TRUE(identify());   // no stream registered: nothing is written

    Common::shared_ptr<Common::OutputStreamToBuffer> timing(new Common::OutputStreamToBuffer);
    Common::shared_ptr<Common::OutputStreamToBuffer> general(new Common::OutputStreamToBuffer);
    DebugLogAddStream(16, Common::shared_ptr<Common::OutputStream>(timing));
    DebugLogAddStream(1, Common::shared_ptr<Common::OutputStream>(general));
    EXPECT_TRUE(identify());
    Interface::CommandMod::m_enableProfiling = false;
    EXPECT_TRUE(identify());
    DebugLogClear();

    const std::string& line = timing->getString();
    EXPECT_NE(line.find("BMIC Opcode 0x11 took "), std::string::npos) << line;
    EXPECT_EQ(line.find("BMIC Opcode", line.find("seconds")), std::string::npos) << "one line only";
    EXPECT_EQ(general->getString().find("BMIC Opcode"), std::string::npos);
}

// The other submits write their timing lines to the general trace, after
// the command whatever its outcome, with the processor time the command used.
TEST(ConcreteDevices, ProfilingLinesOfTheOtherCommandKinds) {
    ControllerMachine m;
    testsupport::FakeClock clock;
    Common::ScopedClock useClock(clock);
    m.devices.handler = [&clock](const std::string&, unsigned long request, void* argument) {
        clock.advance(std::chrono::milliseconds(250));
        if (request != LinuxIoctl::kTwcissPassthru) return -ENOTTY;
        static_cast<LinuxIoctl::TwcissPassthru*>(argument)->error.scsiStatus = 0;
        return 0;
    };
    const std::string d = descriptor("0", "ARRAY_CONTROLLER");
    Common::shared_ptr<Common::OutputStreamToBuffer> general(new Common::OutputStreamToBuffer);
    Common::shared_ptr<Common::OutputStreamToBuffer> timing(new Common::OutputStreamToBuffer);
    DebugLogAddStream(1, Common::shared_ptr<Common::OutputStream>(general));
    DebugLogAddStream(16, Common::shared_ptr<Common::OutputStream>(timing));
    Interface::CommandMod::m_enableProfiling = true;

    std::uint8_t cdb[6] = {0x12, 0, 0, 0, 0x24, 0};
    std::uint8_t data[512] = {};
    ScsiCommand inquiry;
    inquiry.GetRequest()->direction = 0;
    inquiry.GetRequest()->cdb = cdb;
    inquiry.GetRequest()->cdbLength = 6;
    inquiry.GetRequest()->data = data;
    inquiry.GetRequest()->dataLength = 36;
    EXPECT_TRUE(ConcreteSCSIDevice(d).Submit(inquiry));
    SMPCommand smp;
    smp.GetRequest()->function = 0x10;
    ConcreteSCSIDevice(d).SubmitSMP(smp);
    ATACommand ata;
    ConcreteATADevice(d).Submit(ata);
    Interface::SysMod::Command::CSMIRequest pause;
    ConcreteCSMIDevice(d).Submit(&pause);
    NVMECommand nvme;
    ConcreteNVMEDevice(d).Submit(nvme);
    LogicalIOCommand read(false, data, sizeof data, 512, 0);
    ConcreteLogicalIODevice(d).Submit(read);
    Interface::CommandMod::m_enableProfiling = false;
    DebugLogClear();

    // Time-stamps cut off; only the inquiry's time is pinned, the others
    // depend on how many driver calls each sender makes.
    std::vector<std::string> lines;
    std::istringstream in(general->getString());
    for (std::string line; std::getline(in, line);)
        if (line.find(" took ") != std::string::npos) lines.push_back(line.substr(line.find("] ") + 2));
    ASSERT_EQ(lines.size(), 6u) << general->getString();
    EXPECT_EQ(lines[0], "SCSI Command 0x12 took 0.250000 seconds");
    const char* const kOthers[] = {"SMP Command 0x10", "ATA Command", "CSMI Command", "NVME Command",
                                   "Logical IO Command"};
    // The time as "%f" writes it: digits, a point and six digits.
    auto seconds = [](const std::string& text) {
        std::size_t point = text.find('.');
        if (point == 0 || point == std::string::npos || text.size() != point + 7) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (i != point && !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        return true;
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string head = std::string(kOthers[i]) + " took ", tail = " seconds";
        const std::string& line = lines[i + 1];
        ASSERT_TRUE(line.starts_with(head) && line.ends_with(tail)) << line;
        EXPECT_TRUE(seconds(line.substr(head.size(), line.size() - head.size() - tail.size()))) << line;
    }
    EXPECT_EQ(timing->getString().find(" took "), std::string::npos);
}

} // namespace
