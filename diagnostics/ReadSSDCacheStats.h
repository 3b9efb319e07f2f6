#pragma once
// The hit and miss counters of a logical drive's SSD cache, read on request
// into the result. A primary drive reports the counters of its cache drive.
// Offered only on controllers with SSD caching and on drives of a caching pair.

#include "core/AttributeComposite.h"
#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Schema {
class LogicalDrive;
}

namespace Interface::DiagnosticMod {
namespace LogicalDrive {
inline constexpr const char* OPERATION_READ_SSD_CACHE_STATS = "OPERATION_READ_SSD_CACHE_STATS";
inline constexpr const char* ATTR_NAME_READ_CACHE_HITS = "ATTR_NAME_READ_CACHE_HITS";
inline constexpr const char* ATTR_NAME_READ_CACHE_MISSES_DO_LOAD = "ATTR_NAME_READ_CACHE_MISSES_DO_LOAD";
inline constexpr const char* ATTR_NAME_READ_CACHE_MISSES_LOADING = "ATTR_NAME_READ_CACHE_MISSES_LOADING";
inline constexpr const char* ATTR_NAME_READ_CACHE_MISSES_SKIP = "ATTR_NAME_READ_CACHE_MISSES_SKIP";
inline constexpr const char* ATTR_NAME_READ_CACHE_MISSES_LOCKED = "ATTR_NAME_READ_CACHE_MISSES_LOCKED";
inline constexpr const char* ATTR_NAME_READ_CACHE_MISSES_TOTAL = "ATTR_NAME_READ_CACHE_MISSES_TOTAL";
inline constexpr const char* ATTR_NAME_READ_CACHE_HIT_RATE = "ATTR_NAME_READ_CACHE_HIT_RATE";
inline constexpr const char* ATTR_NAME_WRITE_CACHE_HITS = "ATTR_NAME_WRITE_CACHE_HITS";
inline constexpr const char* ATTR_NAME_WRITE_CACHE_MISSES_DO_LOAD = "ATTR_NAME_WRITE_CACHE_MISSES_DO_LOAD";
inline constexpr const char* ATTR_NAME_WRITE_CACHE_MISSES_LOADING = "ATTR_NAME_WRITE_CACHE_MISSES_LOADING";
inline constexpr const char* ATTR_NAME_WRITE_CACHE_MISSES_SKIP = "ATTR_NAME_WRITE_CACHE_MISSES_SKIP";
inline constexpr const char* ATTR_NAME_WRITE_CACHE_MISSES_LOCKED = "ATTR_NAME_WRITE_CACHE_MISSES_LOCKED";
inline constexpr const char* ATTR_NAME_WRITE_CACHE_MISSES_TOTAL = "ATTR_NAME_WRITE_CACHE_MISSES_TOTAL";
inline constexpr const char* ATTR_NAME_WRITE_CACHE_HIT_RATE = "ATTR_NAME_WRITE_CACHE_HIT_RATE";
} // namespace LogicalDrive
namespace UnavailableOperationReason {
inline constexpr const char* ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED =
    "ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED";
} // namespace UnavailableOperationReason
} // namespace Interface::DiagnosticMod

namespace Operations {

class ReadSSDCacheStats : public Schema::VisitorLogicalDrive,
                          public Core::DeviceOperation,
                          public Core::AttributeCompositePublisher,
                          public Core::CapabilityPublisher {
public:
    ReadSSDCacheStats() : Core::DeviceOperation(0) {}
    ~ReadSSDCacheStats() override = default;

    // Always a success; a failed sense leaves the result without counters.
    Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override { return Interface::DiagnosticMod::LogicalDrive::OPERATION_READ_SSD_CACHE_STATS; }
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
