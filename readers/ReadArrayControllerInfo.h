#pragma once
// The controller information reader: reads an array controller's identity,
// state, settings, status and capabilities into its attributes. The visit
// sends the sense commands in a fixed order and hands each reply to its
// publisher; the publishers live in units of their own (one per attribute
// group) and are static members so that other operations can call them.

#include "commands/payload/PayloadLayouts.h"
#include "common/Pointers.h"
#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Schema {
class ArrayController;
}

namespace Operations {

class ReadArrayControllerInfo : public Schema::VisitorArrayController,
                                public Core::CapabilityPublisher,
                                public Core::DeviceOperation {
public:
    using Identify = Common::copy_ptr<IDENTIFY_CONTROLLER>;
    using CacheStatus = Common::copy_ptr<CACHE_CONFIG_STATUS>;
    using Subsystem = Common::copy_ptr<SUBSYSTEM_PARAMETERS>;
    using Parameters = Common::copy_ptr<CONTROLLER_PARAMETERS>;
    using SurfaceStatus = Common::copy_ptr<SURFACE_STATUS>;
    using MNPStatus = Common::copy_ptr<MNP_STATUS>;

    static constexpr std::uint16_t MNP_DEFAULT = 60;
    static constexpr std::uint8_t POST_PROMPT_TIMEOUT_DEFAULT = 15;
    static constexpr std::uint8_t POST_PROMPT_TIMEOUT_MIN = 0;
    static constexpr std::uint8_t POST_PROMPT_TIMEOUT_MAX = 255;

    ReadArrayControllerInfo() : Core::DeviceOperation(15) {}
    ~ReadArrayControllerInfo() override = default;

    // The reading sequence: full in the top-down pass, only the device counts
    // in the bottom-up pass.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using Core::DeviceOperation::visit;
    // The RAID levels and strip sizes the controller allows, with defaults.
    Core::CapabilityPtr BuildCapability(Core::DevicePtr device) override;
    std::string NameImpl() const override { return "OPERATION_READ_ARRAY_CONTROLLER_INFO"; }
    std::int32_t CategoryImpl() const override { return CATEGORY_READ; }

    // Identify-data tests: the fields beyond the fixed part count only when bit
    // 20 of dwYetMoreControllerFlags is set and dwFixedStructureLength covers
    // them.
    static bool HasCurrentControllerMode(Identify identify);
    static bool HasExtraControllerFlags(Identify identify);
    static bool HasEvenMoreControllerFlags(Identify identify);
    // False only for a reported current mode that is neither 0 nor 2.
    static bool IsArrayMode(const Identify& identify);

    // The attribute groups of the identify data, in their fixed order; sends
    // the encryption and SSD-cache senses of its own.
    static void PublishControllerAttributes(ReadArrayControllerInfo& operation, Schema::ArrayController& controller,
                                            const Identify& identify);
    // Why configuration is disabled (unsupported drives, RAID 5 without cache).
    static void PublishConfigurationDisabledStatus(ReadArrayControllerInfo& operation,
                                                   Schema::ArrayController& controller, const Identify& identify);
    // Cache status and state, battery, cache module and ratios.
    static void PublishCacheBatteryAndMemory(ReadArrayControllerInfo& operation, Schema::ArrayController& controller,
                                             const CacheStatus& cacheStatus, const Identify& identify,
                                             const Subsystem& subsystem);
    // Cache sizes, parity error counts and transformation memory.
    static void PublishCacheSizes(ReadArrayControllerInfo& operation, Schema::ArrayController& controller,
                                  const CacheStatus& cacheStatus, const Identify& identify);

    // Serial numbers, world-wide name, ports and temperatures.
    static void PublishSubsystemInformation(ReadArrayControllerInfo& operation, Schema::ArrayController& controller,
                                            const Subsystem& subsystem);
    // Queue depth, priorities, policies, boot volumes and the like.
    static void PublishControllerSettings(Schema::ArrayController& controller, const Identify& identify,
                                          const Parameters& parameters, const Subsystem& subsystem);
    static bool IsTransformationPossible(Schema::ArrayController& controller);
    static void PublishMNPDelay(Schema::ArrayController& controller, const Identify& identify,
                                const MNPStatus& mnpStatus);
    static void PublishCacheRatio(Schema::ArrayController& controller, const Identify& identify,
                                  const CacheStatus& cacheStatus);
    // Controller mode (array, HBA, mixed) and the pending mode; may send one
    // controller-parameters sense of its own.
    static void PublishControllerMode(Schema::ArrayController& controller, const Identify& identify);
    // Power modes, board power and power-change warnings; sends its own senses.
    static void PublishPowerMode(Schema::ArrayController& controller, const Identify& identify);
    static void PublishSurfaceAnalysis(Schema::ArrayController& controller, const Identify& identify,
                                       const SurfaceStatus& surfaceStatus);
    // The model name users see; never empty.
    static std::string GetMarketingName(Core::DevicePtr controller);
    // The bottom-up recount of the controller's devices.
    static void UpdateDeviceCounts(Schema::ArrayController& controller);
};

} // namespace Operations
