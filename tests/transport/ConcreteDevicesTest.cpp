#include "commands/BmicCommand.h"
#include "commands/ScsiCommand.h"
#include "commands/payload/CommandModule.h"
#include "common/DebugLog.h"
#include "common/OutputStream.h"
#include "transport/CommandCache.h"
#include "transport/ConcreteDevices.h"
#include "transport/DeviceDescriptor.h"
#include "transport/LinuxIoctl.h"

#include "FixtureSystem.h"

#include <gtest/gtest.h>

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

} // namespace
