// Device replies: the SCSI and BMIC command classes parse whatever a device
// returns (data, status, sense), so every reply here is fuzzed. The first byte
// picks the command; the rest is a queue of replies.

#include "FuzzSupport.h"
#include "commands/FakeTransports.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerScsiCommands.h"
#include "commands/EnclosureCommands.h"
#include "commands/InquiryCommands.h"
#include "commands/ModeLogCommands.h"
#include "commands/PerformanceSample.h"

#include <memory>

using testsupport::Bytes;
using testsupport::Reply;

namespace {

volatile std::size_t g_sink;

Reply nextReply(fuzzing::Input& in) {
    Reply reply;
    const std::uint8_t flags = in.byte();
    reply.delivered = (flags & 1) == 0;
    if (flags & 2) reply.lowLevelStatus = static_cast<std::int32_t>(in.u32());
    if (flags & 4) reply.commandStatus = in.u16();
    if (flags & 8) reply.scsiStatus = in.byte();
    if (flags & 16) reply.sense = in.chunk();
    reply.data = in.chunk(true);
    return reply;
}

template <class Device>
void queueReplies(fuzzing::Input& in, Device& device) {
    while (!in.empty() && device.replies.size() < 24) device.replies.push_back(nextReply(in));
}

void observeStatus(const SCSIStatus& status) {
    const char* text = status.GetStatusMessage();
    g_sink = (text ? std::strlen(text) : 0) + status.GetSenseKeySpecific() + status.GetASC() + status.GetASCQ() +
             status.HasStatusMessage();
}

void scsiReplies(std::uint8_t which, fuzzing::Input& in) {
    testsupport::FakeScsiDevice device;
    const std::uint8_t parameter = in.byte();
    std::vector<std::uint8_t> side = in.chunk(true);   // a second page some parsers walk with the reply
    queueReplies(in, device);
    std::uint8_t buffer[1032] = {};
    switch (which % 16) {
    case 0: {
        VPDPage83 page;
        page.Send(device);
        page.Send(device);
        for (auto it = page.IdentifiersBegin(); it != page.IdentifiersEnd(); ++it) g_sink = it->bIdentifier.size();
        observeStatus(page);
        break;
    }
    case 1: {
        std::uint8_t record[20] = {};
        VolumeIdentification identification(record);
        identification.Send(device);
        observeStatus(identification);
        break;
    }
    case 2: {
        ModeSense10 mode;
        mode.Send(device);
        for (auto it = mode.PagesBegin(); it != mode.PagesEnd(); ++it) g_sink = it->second.size();
        g_sink = mode.GetHeader().size();
        observeStatus(mode);
        break;
    }
    case 3: {
        std::uint32_t length = parameter;
        SCSIModeSense mode(buffer, length, parameter & 0x3F, 0);
        mode.Send(device);
        observeStatus(mode);
        break;
    }
    case 4: {
        ReadSupportedLogPages pages(buffer);
        pages.Send(device);
        ReadNVMESupportedLogPages nvme(buffer + 32);
        nvme.Send(device);
        observeStatus(nvme);
        break;
    }
    case 5: {
        ReadWLLPage wear(buffer);
        wear.Send(device);
        ReadWLLSmartPageParam0 zero(buffer + 300);
        zero.Send(device);
        ReadWLLSmartPageParam4 four(buffer + 400);
        four.Send(device);
        observeStatus(four);
        break;
    }
    case 6: {
        ReportLogicalLuns luns;
        luns.Send(device);
        for (auto it = luns.LunsBegin(); it != luns.LunsEnd(); ++it) g_sink = (*it)[0];
        observeStatus(luns);
        break;
    }
    case 7: {
        ReportLogicalLunsEx luns;
        luns.Send(device);
        for (auto it = luns.EntriesBegin(); it != luns.EntriesEnd(); ++it) g_sink = (*it)[0];
        observeStatus(luns);
        break;
    }
    case 8: {
        ReportPhysicalLunsType2 luns;
        luns.Send(device);
        luns.Send(device);
        for (auto it = luns.EntriesBegin(); it != luns.EntriesEnd(); ++it) g_sink = (*it)[23];
        observeStatus(luns);
        break;
    }
    case 9: {
        ReadSOB sob;
        if (sob.Send(device)) {
            const std::uint32_t size = sob.GetBufferSize();
            std::unique_ptr<std::uint8_t[]> taken(sob.GetBuffer());
            if (taken && size) g_sink = taken[size - 1];
        }
        observeStatus(sob);
        break;
    }
    case 10: {
        ReadEnclosureConfigurationDiagnosticPage configuration(buffer);
        configuration.Send(device);
        g_sink = configuration.GetProductRevision().size();
        observeStatus(configuration);
        break;
    }
    case 11: {
        std::uint8_t configuration[1032] = {};
        side.resize(sizeof configuration);
        std::memcpy(configuration, side.data(), sizeof configuration);
        ReadEnclosureSubcomponentVersions2 versions(buffer);
        if (parameter & 1) versions.Send(device);
        else std::memcpy(buffer, side.data(), sizeof buffer);
        versions.ParseVersions(configuration);
        for (const auto& v : versions.GetVersions()) g_sink = v.size();
        break;
    }
    case 12: {
        ReadEnclosureSubcomponentVersions versions(buffer);
        versions.Send(device);
        versions.ParseVersions();
        for (const auto& v : versions.GetVersions()) g_sink = v.size();
        break;
    }
    case 13: {
        ReportStandardInquiry inquiry(buffer);
        inquiry.Send(device);
        std::uint32_t length = parameter;
        SCSIIdentify identify(buffer, length);
        identify.Send(device);
        SCSIReadVPDPage vpd(buffer, length, parameter);
        vpd.Send(device);
        observeStatus(vpd);
        break;
    }
    default: {
        VPDPage80 serial(buffer);
        serial.Send(device);
        VPDPage86 extended(buffer + 256);
        extended.Send(device);
        VPDPageD0 vendor(buffer + 512);
        vendor.Send(device);
        CISSScan scan;
        scan.Send(device);
        observeStatus(scan);
        break;
    }
    }
}

template <class Command>
void sendBmic(Command& command, testsupport::FakeBmicDevice& device) {
    command.Send(device);
    command.Send(device);
    observeStatus(command);
}

void bmicReplies(std::uint8_t which, fuzzing::Input& in) {
    testsupport::FakeBmicDevice device;
    device.maxLogical = in.u16();
    device.maxPhysical = in.u16();
    const std::uint16_t records = in.u16();
    const std::uint16_t entries = in.u16();
    queueReplies(in, device);
    switch (which % 8) {
    case 0: { SenseControllerCommand<IdentifyControllerTrait> c; sendBmic(c, device); break; }
    case 1: { SenseControllerCommand<SenseSubsystemInformationTrait> c; sendBmic(c, device); break; }
    case 2: { SenseControllerCommand<SenseBusParametersTrait> c; sendBmic(c, device); break; }
    case 3: { SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> c(records); sendBmic(c, device); break; }
    case 4: { SenseControllerCommand<SenseSurfaceStatusTrait> c; sendBmic(c, device); break; }
    case 5: { SenseControllerCommand<SenseControllerCacheConfigStatusTrait> c; sendBmic(c, device); break; }
    case 6: {
        device.maxLogical = records >> 1;
        device.maxPhysical = entries;
        SamplePMSData sample((records & 1) ? 0x0C00u : 0x0800u);
        sendBmic(sample, device);
        g_sink = sample.GetLayout().secondArrayOffset;
        break;
    }
    default: {
        // The layout computed straight over a sample of any size.
        Bytes bytes = device.replies.empty() ? Bytes{} : device.replies.front().data;
        computePerformanceSampleLayout(bytes.data(), static_cast<std::uint32_t>(bytes.size()), records & 1,
                                       records >> 1, entries);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    fuzzing::FakeMachine machine(in);
    const std::uint8_t selector = in.byte();
    if (selector & 0x80) bmicReplies(selector, in);
    else scsiReplies(selector, in);
    return 0;
}
