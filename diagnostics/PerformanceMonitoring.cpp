#include "diagnostics/PerformanceMonitoring.h"

#include "diagnostics/DiagnosticNames.h"
#include "diagnostics/DiagnosticTree.h"
#include "diagnostics/OperationHelpers.h"

#include "commands/PerformanceSample.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "schema/Controllers.h"
#include "schema/OwningDevice.h"
#include "schema/SendCommand.h"

#include <cstring>
#include <set>

namespace Operations {

namespace {

namespace AC = Interface::DiagnosticMod::ArrayController;
using Status = Interface::KeelMod::OperationReturn;
using Reason = Interface::KeelMod::UnavailableOperationReason;

struct Counter {
    const char* name;
    std::uint32_t offset;
};

constexpr Counter kControllerCounters[] = {
    {"ATTR_NAME_SAMPLE_INTERVAL", 0},
    {"ATTR_NAME_STRUCTURE_VERSION", 4},
    {"ATTR_NAME_VOLUME_MASK", 8},
    {"ATTR_NAME_PERCENT_BUSY", 12},
    {"ATTR_NAME_COMMAND_LIST_COUNT", 16},
    {"ATTR_NAME_COMMAND_LIST_LATENCY", 20},
    {"ATTR_NAME_PERCENT_ACTIVE", 24},
    {"ATTR_NAME_LOGICAL_REQUEST_COUNT", 28},
    {"ATTR_NAME_MAX_OUTSTANDING_CMD_LISTS", 32},
    {"ATTR_NAME_AVG_FREE_PHYSICAL_REQUESTS", 36},
    {"ATTR_NAME_AVG_FREE_LOGICAL_REQUESTS", 40},
    {"ATTR_NAME_AVG_FREE_TOTAL_XBUF_SECTORS", 44},
    {"ATTR_NAME_AVG_FREE_LARGEST_XBUF_SECTORS", 48},
    {"ATTR_NAME_AVG_FREE_PROCESSOR_RAM", 52},
    {"ATTR_NAME_AVG_LOCKED_STRIPES", 56},
    {"ATTR_NAME_AVG_LOCKED_STRIPES_WAITING", 60},
    {"ATTR_NAME_MAX_DMA_XFER_QUEUE_DEPTH", 64},
    {"ATTR_NAME_PERCENT_TIME_WAITING_FOR_DMA", 68},
    {"ATTR_NAME_AVG_WRITE_CACHE_SECTORS_AVAILABLE", 92},
    {"ATTR_NAME_AVG_DIRTY_CACHE_LINES", 96},
};

constexpr Counter kVolumeCounters[] = {
    {"ATTR_NAME_LOGICAL_WRITES", 0},
    {"ATTR_NAME_LOGICAL_READS", 4},
    {"ATTR_NAME_AVG_QUEUE_DEPTH", 8},
    {"ATTR_NAME_CACHE_HITS", 12},
    {"ATTR_NAME_CACHE_MISSES", 16},
    {"ATTR_NAME_READ_AHEAD_SECTOR_COUNT", 20},
    {"ATTR_NAME_SECTORS_READ", 24},
    {"ATTR_NAME_SECTORS_WRITTEN", 28},
    {"ATTR_NAME_UNALIGNED_READS", 32},
    {"ATTR_NAME_UNALIGNED_WRITES", 36},
    {"ATTR_NAME_NON_SEQ_READS", 40},
    {"ATTR_NAME_NON_SEQ_WRITES", 44},
    {"ATTR_NAME_AVG_READ_LATENCY", 48},
    {"ATTR_NAME_AVG_WRITE_LATENCY", 52},
    {"ATTR_NAME_MAX_REQUEST_LATENCY", 56},
    {"ATTR_NAME_MAX_WRITE_REQUEST_LATENCY", 60},
    {"ATTR_NAME_POSTED_WRITES", 64},
    {"ATTR_NAME_FLUSH_WRITE_REQUESTS", 68},
    {"ATTR_NAME_SECTORS_FLUSHED", 72},
    {"ATTR_NAME_VOLUME_FLAGS", 76},
    {"ATTR_NAME_FLUSH_READ_REQUESTS", 80},
    {"ATTR_NAME_COALESCED_REQUESTS", 84},
};

constexpr const char* kSizeSuffixes[] = {"1_2",     "3_4",     "5_8",      "9_16",      "17_32",     "33_64",
                                         "65_128",  "129_256", "257_512",  "513_1024",  "1025_2048", "2048_"};

struct Histogram {
    const char* prefix;
    std::uint32_t start;
    unsigned words;
    bool bySize;
};
constexpr Histogram kHistograms[] = {
    {"ATTR_NAME_READ_REQUEST_COUNT_BY_SIZE_", 96, 12, true},
    {"ATTR_NAME_WRITE_REQUEST_COUNT_BY_SIZE_", 144, 12, true},
    {"ATTR_NAME_READ_REQUEST_COUNT_BY_LBA_ZONE_", 192, 16, false},
    {"ATTR_NAME_WRITE_REQUEST_COUNT_BY_LBA_ZONE_", 256, 16, false},
};

constexpr Counter kPhysicalCounters[] = {
    {"ATTR_NAME_READ_REQUESTS", 0},
    {"ATTR_NAME_WRITE_REQUESTS", 4},
    {"ATTR_NAME_MAX_QUEUE_DEPTH", 8},
    {"ATTR_NAME_AVG_REQUEST_LATENCY", 12},
    {"ATTR_NAME_MAX_REQUEST_LATENCY", 16},
    {"ATTR_NAME_MAX_WAIT_TIME_BETWEEN_COMPLETIONS", 20},
    {"ATTR_NAME_PHYSICAL_FLAGS", 24},
};

// The sample as received: words are read only where it holds them.
class Sample {
public:
    Sample(const std::uint8_t* bytes, std::uint64_t size) : m_bytes(bytes), m_size(size) {}
    bool holds(std::uint64_t offset, std::uint64_t length) const { return offset <= m_size && length <= m_size - offset; }
    std::string word(std::uint64_t offset) const {
        std::uint32_t value = 0;
        if (holds(offset, 4)) std::memcpy(&value, m_bytes + offset, 4);
        return std::to_string(value);
    }

private:
    const std::uint8_t* m_bytes;
    std::uint64_t m_size;
};

void put(Core::AttributeMap& map, const std::string& name, const std::string& value) {
    map[name] = Core::AttributeValue(value);
}

Core::AttributeMap typed(const char* type, const Core::AttributeMap& key) {
    Core::AttributeMap map;
    map[Interface::KeelMod::Device::ATTR_NAME_TYPE] = Core::AttributeValue(std::string(type));
    map[Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_ASSOCIATION] = Core::AttributeValue(key);
    return map;
}

Core::AttributeCompositePtr node(const char* name, const Core::AttributeMap& map) {
    return Core::AttributeCompositePtr(new Core::AttributeComposite(name, Core::AttributeValue(map)));
}

std::set<std::string> numbersBelow(const Core::DevicePtr& controller, const char* type, const char* numberName) {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE, Core::AttributeValue(type)));
    Core::DeviceList found;
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    std::set<std::string> numbers;
    for (const auto& device : found) numbers.insert(device->GetValueAsString(numberName));
    return numbers;
}

} // namespace

// ---- start and stop -------------------------------------------------------

std::string WriteSetPMSState::NameImpl() const { return AC::OPERATION_WRITE_SET_PMS_STATE; }

Core::CapabilityPtr WriteSetPMSState::BuildCapability(Core::DevicePtr) {
    Core::CapabilityPtr root(new Core::Capability());
    Core::CapabilityPtr state = diag::closedClass(AC::ATTR_NAME_PMS_STATE);
    state->OnCapabilityAdded(diag::valueInstance(AC::ATTR_VALUE_PMS_STATE_ENABLED, false));
    state->OnCapabilityAdded(diag::valueInstance(AC::ATTR_VALUE_PMS_STATE_DISABLED, false));
    root->OnCapabilityAdded(state);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetPMSState::pFilterImpl() const {
    class WriteSetPMSStateFilter : public Core::Filter {
    public:
        Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
            Core::FilterReturn verdict;
            if (!device || !diag::familyIn(*device, {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR",
                                                     "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VORNAX",
                                                     "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_STARFLARE",
                                                     "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUSKWARD",
                                                     "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SKYWARDEN",
                                                     "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS",
                                                     "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAVIRE"})) {
                verdict.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
                return verdict;
            }
            diag::requireConfiguredController(device, verdict);
            return verdict;
        }
    };
    return Common::shared_ptr<Core::Filter>(new WriteSetPMSStateFilter());
}

Core::OperationReturn WriteSetPMSState::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
    if (!HasArgument(AC::ATTR_NAME_PMS_STATE)) {
        PublishArgumentStatus(Status::ATTR_VALUE_STATUS_ARGUMENT_MISSING, AC::ATTR_NAME_PMS_STATE, result);
        return result;
    }
    const std::string state = GetArgumentAsString(AC::ATTR_NAME_PMS_STATE);
    if (state == AC::ATTR_VALUE_PMS_STATE_ENABLED) {
        NoTransferControllerCommand<StartControllerPerformanceMonitoringTrait> start;
        if (!SendCommand(start, controller, result)) {
            const bool running = result.HasAttribute(Status::ATTR_NAME_SCSI_STATUS) &&
                                 result.HasAttributeValue(Status::ATTR_NAME_SCSI_SENSE_KEY, "5") &&
                                 result.HasAttributeValue(Status::ATTR_NAME_SCSI_ASC, "32");
            result.SetAttributeIfNotEmpty(Core::AttributePair(
                Status::ATTR_NAME_OPERATION_FAILURE_REASON,
                Core::AttributeValue(running ? AC::ATTR_VALUE_OPERATION_FAILURE_REASON_PMS_ALREADY_ENABLED
                                             : Status::ATTR_VALUE_STATUS_NOT_SUPPORTED)));
        }
    } else if (state == AC::ATTR_VALUE_PMS_STATE_DISABLED) {
        NoTransferControllerCommand<StopControllerPerformanceMonitoringTrait> stop;
        SendCommand(stop, controller, result);
    } else {
        PublishArgumentStatus(Status::ATTR_VALUE_STATUS_ARGUMENT_INVALID, AC::ATTR_NAME_PMS_STATE, result);
    }
    return result;
}

// ---- sample ---------------------------------------------------------------

std::string ReadPMSData::NameImpl() const { return AC::OPERATION_READ_PMS_DATA; }

Core::CapabilityPtr ReadPMSData::BuildCapability(Core::DevicePtr) {
    Core::CapabilityPtr root(new Core::Capability());
    Core::CapabilityPtr reset = diag::closedClass(AC::ATTR_NAME_RESET_PMS_COUNTERS);
    reset->OnCapabilityAdded(diag::valueInstance(AC::ATTR_VALUE_RESET_PMS_COUNTERS_TRUE, false));
    reset->OnCapabilityAdded(diag::valueInstance(AC::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE, true));
    root->OnCapabilityAdded(reset);
    Core::CapabilityPtr type = diag::closedClass(AC::ATTR_NAME_PMS_DATA_TYPE);
    type->OnCapabilityAdded(diag::valueInstance(AC::ATTR_VALUE_PMS_DATA_TYPE_AVERAGES, true));
    type->OnCapabilityAdded(diag::valueInstance(AC::ATTR_VALUE_PMS_DATA_TYPE_RAW, false));
    root->OnCapabilityAdded(type);
    return root;
}

Common::shared_ptr<Core::Filter> ReadPMSData::pFilterImpl() const {
    class ReadPMSDataFilter : public Core::Filter {
    public:
        Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
            Core::FilterReturn verdict;
            diag::requireConfiguredController(device, verdict);
            return verdict;
        }
    };
    return Common::shared_ptr<Core::Filter>(new ReadPMSDataFilter());
}

Core::OperationReturn ReadPMSData::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
    if (!HasArgument(AC::ATTR_NAME_RESET_PMS_COUNTERS)) {
        PublishArgumentStatus(Status::ATTR_VALUE_STATUS_ARGUMENT_MISSING, AC::ATTR_NAME_RESET_PMS_COUNTERS, result);
        return result;
    }
    if (!HasArgument(AC::ATTR_NAME_PMS_DATA_TYPE)) {
        PublishArgumentStatus(Status::ATTR_VALUE_STATUS_ARGUMENT_MISSING, AC::ATTR_NAME_PMS_DATA_TYPE, result);
        return result;
    }
    std::uint32_t request = 0;
    const std::string reset = GetArgumentAsString(AC::ATTR_NAME_RESET_PMS_COUNTERS);
    if (reset == AC::ATTR_VALUE_RESET_PMS_COUNTERS_TRUE) request = 0x0D00;
    else if (reset == AC::ATTR_VALUE_RESET_PMS_COUNTERS_FALSE) request = 0x0C00;
    else {
        PublishArgumentStatus(Status::ATTR_VALUE_STATUS_ARGUMENT_INVALID, AC::ATTR_NAME_RESET_PMS_COUNTERS, result);
        return result;
    }
    const std::string type = GetArgumentAsString(AC::ATTR_NAME_PMS_DATA_TYPE);
    if (type == AC::ATTR_VALUE_PMS_DATA_TYPE_RAW) request |= 0x0200;
    else if (type != AC::ATTR_VALUE_PMS_DATA_TYPE_AVERAGES) {
        PublishArgumentStatus(Status::ATTR_VALUE_STATUS_ARGUMENT_INVALID, AC::ATTR_NAME_PMS_DATA_TYPE, result);
        return result;
    }

    const Core::DevicePtr self = controller.SharedFromThis();
    const std::set<std::string> logical = numbersBelow(self, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER");
    const std::set<std::string> physical =
        numbersBelow(self, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DEVICE_NUMBER");

    SamplePMSData command(request);
    command.SetSkipCacheStore(true);
    if (!SendCommand(command, controller, result) || !result.IsSuccess()) return result;
    const PerformanceSampleLayout& layout = command.GetLayout();
    const Sample sample(command.GetBuffer(), command.GetBufferSize());

    Core::AttributeMap top = typed("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", MakeUniqueIdKey(controller));
    for (const Counter& counter : kControllerCounters) put(top, counter.name, sample.word(counter.offset));
    const Core::AttributeCompositePtr root = node(AC::ATTR_NAME_PMS_DATA, top);
    result.SetAttribute(Core::AttributePair(AC::ATTR_NAME_PMS_DATA, Core::AttributeValue(root)));

    BMICDevice& transport = controller;
    const std::uint32_t volumeSize = layout.recordConvertedLength;
    for (std::uint16_t i = 0; i < transport.GetMaxLogicalDevices(); ++i) {
        if (!logical.count(std::to_string(i))) continue;
        const std::uint64_t at = layout.firstRecordOffset + static_cast<std::uint64_t>(i) * layout.recordStride;
        // An entry that the received sample does not hold is left out.
        if (volumeSize == 0 || !sample.holds(at, volumeSize)) continue;
        Core::AttributeMap map = typed("ATTR_VALUE_TYPE_LOGICAL_DRIVE", MakeLogicalDriveKey(i));
        for (const Counter& counter : kVolumeCounters)
            if (volumeSize > counter.offset) put(map, counter.name, sample.word(at + counter.offset));
        for (const Histogram& histogram : kHistograms) {
            if (volumeSize <= histogram.start) continue;
            for (unsigned w = 0; w < histogram.words; ++w)
                put(map,
                    std::string(histogram.prefix) + (histogram.bySize ? kSizeSuffixes[w] : std::to_string(w).c_str()),
                    sample.word(at + histogram.start + 4 * w));
        }
        root->OnAttributeCompositeAdded(node(AC::ATTR_NAME_PMS_VOLUME_DATA, map));
    }
    const std::uint32_t physicalSize = layout.entryConvertedLength;
    if (physicalSize != 0) {
        for (std::uint16_t i = 0; i < transport.GetMaxPhysicalDevices(); ++i) {
            if (!physical.count(std::to_string(i))) continue;
            const std::uint64_t at = layout.secondArrayOffset + static_cast<std::uint64_t>(i) * layout.entryStride;
            if (!sample.holds(at, physicalSize)) continue;
            Core::AttributeMap map = typed("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", MakeDeviceNumberKey(i));
            for (const Counter& counter : kPhysicalCounters)
                if (physicalSize > counter.offset) put(map, counter.name, sample.word(at + counter.offset));
            root->OnAttributeCompositeAdded(node(AC::ATTR_NAME_PMS_PHYSICAL_DATA, map));
        }
    }
    return result;
}

} // namespace Operations
