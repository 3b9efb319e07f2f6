#include "diagnostics/ReadSSDCacheStats.h"

#include "readers/LogicalDriveNames.h"
#include "readers/ReplyBytes.h"

#include "commands/CacheConfigCommands.h"
#include "core/KeelMod.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"

namespace Operations {

namespace {

namespace LD = Interface::RizededAra::LogicalDrive;
namespace AC = Interface::RizededAra::ArrayController;
namespace Diag = Interface::DiagnosticMod::LogicalDrive;

struct Side {
    const char* hits;
    const char* doLoad;
    const char* loading;
    const char* skip;
    const char* locked;
    const char* total;
    const char* rate;
    std::uint64_t at;          // hits; the three miss counters follow, 8 bytes apart
    std::uint64_t totalAt, lockedAt;
};

const Side kSides[] = {
    {Diag::ATTR_NAME_READ_CACHE_HITS, Diag::ATTR_NAME_READ_CACHE_MISSES_DO_LOAD, Diag::ATTR_NAME_READ_CACHE_MISSES_LOADING,
     Diag::ATTR_NAME_READ_CACHE_MISSES_SKIP, Diag::ATTR_NAME_READ_CACHE_MISSES_LOCKED,
     Diag::ATTR_NAME_READ_CACHE_MISSES_TOTAL, Diag::ATTR_NAME_READ_CACHE_HIT_RATE, 8, 76, 92},
    {Diag::ATTR_NAME_WRITE_CACHE_HITS, Diag::ATTR_NAME_WRITE_CACHE_MISSES_DO_LOAD,
     Diag::ATTR_NAME_WRITE_CACHE_MISSES_LOADING, Diag::ATTR_NAME_WRITE_CACHE_MISSES_SKIP,
     Diag::ATTR_NAME_WRITE_CACHE_MISSES_LOCKED, Diag::ATTR_NAME_WRITE_CACHE_MISSES_TOTAL,
     Diag::ATTR_NAME_WRITE_CACHE_HIT_RATE, 40, 84, 100},
};

} // namespace

Common::shared_ptr<Core::Filter> ReadSSDCacheStats::pFilterImpl() const {
    class ReadSSDCacheStatsFilter : public Core::Filter {
    public:
        Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
            Core::FilterReturn verdict;
            const Core::DevicePtr controller = device ? FindOwningArrayController(device) : Core::DevicePtr();
            const bool caching =
                controller && (controller->HasAttributeValue(AC::ATTR_NAME_SSD_CACHING_ENABLED,
                                                             AC::ATTR_VALUE_SSD_CACHING_ENABLED_TRUE) ||
                               controller->HasAttributeValue(AC::ATTR_NAME_SSD_CACHING_SUPPORTED,
                                                             AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE));
            if (!caching) {
                verdict.SetUnavailableReason(
                    Interface::DiagnosticMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED);
            } else if (!device->HasAttributeValue(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN) &&
                       !device->HasAttributeValue(LD::ATTR_NAME_CACHING_ASSOCIATION,
                                                  LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
                verdict.SetUnavailableReason(
                    Interface::KeelMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            }
            return verdict;
        }
    };
    return Common::shared_ptr<Core::Filter>(new ReadSSDCacheStatsFilter());
}

Core::OperationReturn ReadSSDCacheStats::visit(Schema::LogicalDrive& drive) {
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    std::uint16_t unit = Schema::LogicalDrive::GetDriveNumber(drive);
    if (drive.HasAttributeValue(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
        std::uint32_t cacheLun = 0;
        Common::Convertible::parseUInt32(cacheLun, drive.GetValueAsString(LD::ATTR_NAME_CACHE_LUN));
        unit = static_cast<std::uint16_t>(cacheLun);
    }
    SenseControllerCacheConfigStatistics command(unit);
    command.SetSkipCacheLookup(true);
    BMICDevice& transport = drive;
    if (!command.Send(transport)) return result;

    const ReplyBytes stats(command.GetBuffer(), command.GetBufferSize());
    const bool extended = stats.field(0, 2) > 98;
    auto store = [&](const char* name, const Core::AttributeValue& value) {
        result.SetAttributeIfNotEmpty(Core::AttributePair(name, value));
    };
    for (const Side& side : kSides) {
        const std::uint64_t hits = stats.field(side.at, 8);
        const std::uint64_t doLoad = stats.field(side.at + 8, 8), loading = stats.field(side.at + 16, 8),
                            skip = stats.field(side.at + 24, 8);
        store(side.hits, static_cast<unsigned long long>(hits));
        store(side.doLoad, static_cast<unsigned long long>(doLoad));
        store(side.loading, static_cast<unsigned long long>(loading));
        store(side.skip, static_cast<unsigned long long>(skip));
        std::uint64_t total = doLoad + loading + skip;
        if (extended) {
            store(side.locked, static_cast<unsigned long long>(stats.field(side.lockedAt, 8)));
            total = stats.field(side.totalAt, 8);
        }
        store(side.total, static_cast<unsigned long long>(total));
        const std::uint64_t sum = hits + total;
        if (sum != 0) store(side.rate, static_cast<double>(hits) / static_cast<double>(sum) * 100.0);
    }
    return result;
}

} // namespace Operations
