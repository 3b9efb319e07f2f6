// Images the diagnostic operations take apart: an enclosure processor's
// tagged NVRAM records, the port maps of the subsystem information, and any
// controller structure described member by member from a buffer that may be
// shorter than the structure. The first byte picks the parser.

#include "FuzzSupport.h"

#include "commands/payload/CommandModule.h"
#include "core/AttributeComposite.h"
#include "diagnostics/ReadDeviceDiagnosticInfo.h"
#include "diagnostics/ReadLinkErrors.h"
#include "diagnostics/ReadSEPInfo.h"

#include <vector>

namespace {

volatile std::size_t g_sink;

constexpr const char* kStructures[] = {"GET_POWER_MODE", "SUBSYSTEM_PARAMETERS", "IDENTIFY_CONTROLLER",
                                       "SENSE_BUS_PARAMETERS", "PHYSICAL_DRIVE_STATUS", "NOT_A_STRUCTURE"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        initializeCommandModule(false);
        return true;
    }();
    (void)ready;
    fuzzing::Input in(data, size);
    switch (in.byte() % 3) {
    case 0: {
        const Operations::ReadSEPInfo::FieldNames names = {{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}};
        const std::uint8_t start = in.byte();
        std::vector<std::uint8_t> image = in.rest();
        image.resize(Operations::ReadSEPInfo::kImageLength, 0);
        Core::AttributeSource device;
        const std::uint32_t second =
            Operations::ReadSEPInfo::ParseSEPNVRAMRecords(image.data(), Operations::ReadSEPInfo::kImageLength, start,
                                                          device, names);
        if (second < Operations::ReadSEPInfo::kImageLength)
            Operations::ReadSEPInfo::ParseSEPNVRAMRecords(image.data(), Operations::ReadSEPInfo::kImageLength, second,
                                                          device, names);
        g_sink = device.Attributes().size();
        break;
    }
    case 1: {
        const std::vector<std::uint8_t> reply = in.rest();
        g_sink = Operations::ReadLinkErrors::CountPhys(reply.data(), reply.size());
        break;
    }
    default: {
        const char* name = kStructures[in.byte() % (sizeof kStructures / sizeof kStructures[0])];
        const std::vector<std::uint8_t> buffer = in.rest();
        Operations::ReadDeviceDiagnosticInfo reader;
        Core::AttributeCompositePtr node(new Core::AttributeComposite("ATTR_NAME_STRUCTURE", Core::AttributeValue()));
        reader.DescribeStructure(name, buffer.data(), buffer.size(), node);
        g_sink = static_cast<std::size_t>(std::distance(node->ChildrenBegin(), node->ChildrenEnd()));
        break;
    }
    }
    return 0;
}
