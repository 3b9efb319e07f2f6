#pragma once
// The in-memory plan of one array's layout: which physical drives carry data,
// which are spares, and where each logical drive lies on every drive. An
// operation that changes a layout gets the array's plan from the factory,
// changes it, applies it and removes it from the factory, so that every step
// of one operation shares one plan. Building and changing a plan sends
// nothing to the controller.

#include "core/Device.h"
#include "core/OperationReturn.h"
#include "operations/VirtualLogicalDrive.h"
#include "schema/DriveMap.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>

class VirtualArray {
public:
    using LogicalDrives = std::list<VirtualLogicalDrive>;

    VirtualArray() = default;
    explicit VirtualArray(const Core::DevicePtr& array);

    LogicalDrives::iterator LogicalDrivesBegin() { return m_logicalDrives.begin(); }
    LogicalDrives::iterator LogicalDrivesEnd() { return m_logicalDrives.end(); }
    const LogicalDrives& GetLogicalDrives() const { return m_logicalDrives; }
    bool HasDevice() const { return !m_device.isNull(); }
    const Core::DevicePtr& GetDevice() const { return m_device; }

    // Blocks per drive the logical drives need, each one that does not start
    // at block 0 starting on a multiple of the alignment.
    std::uint64_t GetUsedBlocks(std::uint64_t alignment) const;
    // A new set of drives; no logical drive moves.
    void SetDriveMaps(const DriveMap& data, const DriveMap& spares);
    void AddLogicalDrive(VirtualLogicalDrive& record, bool align);
    // Removes the drive (none when the number matches none) and closes the gap.
    void RemoveLogicalDrive(std::int16_t number);
    void RelayoutLogicalDrives();
    void AlignLogicalDrives();
    bool Validate(bool skipFit) const;

    // The changed logical drives in an order in which each can take its new
    // extent without touching blocks another one still holds; each scheduled
    // drive's current extent becomes its planned one. Empty when no such order
    // exists (planned extents out of order or overlapping): nothing may be sent.
    std::optional<LogicalDrives> GetMoveOrder();
    // Sends the plan to the controller: each changed logical drive's
    // configuration is read, rewritten from the plan and sent back as a change
    // in place (or, repairing a failed drive, as a new configuration). Fails
    // without sending anything when the plan is not valid or cannot be ordered.
    Core::OperationReturn Commit(bool repair);

    // The size-changing transforms. Each keeps every other logical drive's
    // usable size and lays the drives out again. A plan in which some logical
    // drive would have no data drives, no drives per parity group or no
    // stripe cannot be laid out: the transform then answers an invalid
    // argument and leaves the plan as it was.
    Core::OperationReturn ResizeLogicalDrive(std::int16_t number, std::uint64_t usableBlocks);
    Core::OperationReturn UpdateLogicalDrive(std::int16_t number, const std::string& raidLevel, std::uint8_t parityGroups,
                                             std::uint16_t stripeSize, const std::string& parityShift,
                                             const std::string& parityDistribution);
    Core::OperationReturn AddDataDrives(const DriveMap& added, bool changeParityGroups, std::uint32_t alignment);
    Core::OperationReturn RemoveDataDrives(const DriveMap& removed, bool changeParityGroups, std::uint32_t alignment);

    const PhysicalDriveMap& GetDataDriveMap() const { return m_dataDrives; }
    const PhysicalDriveMap& GetCurrentDataDriveMap() const { return m_currentDataDrives; }
    const PhysicalDriveMap& GetSpareDriveMap() const { return m_spareDrives; }
    std::uint64_t GetTotalBlocksPerDrive() const { return m_totalBlocksPerDrive; }
    std::uint32_t GetReservedBlocksPerDrive() const { return m_reservedBlocksPerDrive; }
    std::uint32_t GetAlignmentSize() const { return m_alignmentSize; }
    std::uint16_t GetDriveBlockSize() const { return m_driveBlockSize; }
    bool IsRaid5Available() const { return m_raid5Available; }
    bool IsRaid6Available() const { return m_raid6Available; }
    std::uint16_t GetRaid5DefaultStripeSize() const { return m_raid5DefaultStripe; }
    std::uint16_t GetRaid6DefaultStripeSize() const { return m_raid6DefaultStripe; }
    bool IsAcceleratorOn() const { return m_acceleratorOn; }

private:
    std::uint64_t usableBlocksPerDrive() const;
    void layOutFromBlockZero(LogicalDrives& drives, std::int16_t number) const;

    Core::DevicePtr m_device;
    PhysicalDriveMap m_dataDrives;
    PhysicalDriveMap m_currentDataDrives;
    PhysicalDriveMap m_spareDrives;
    std::uint16_t m_blockSize = 512;
    std::uint64_t m_totalBlocksPerDrive = 0;
    std::uint32_t m_reservedBlocksPerDrive = 0;
    bool m_acceleratorOn = false;
    bool m_acceleratedPath = false;
    LogicalDrives m_logicalDrives;
    bool m_raid5Available = false;
    bool m_raid6Available = false;
    std::uint16_t m_raid5DefaultStripe = 0;
    std::uint16_t m_raid6DefaultStripe = 0;
    std::uint32_t m_alignmentSize = 0;
    std::uint16_t m_driveBlockSize = 512;
};

// One shared plan per array device within an operation.
class VirtualArrayFactory {
public:
    // The plan registered for the array, or a new one, registered.
    static std::shared_ptr<VirtualArray> GetVirtualArray(const Core::DevicePtr& array);
    static void RemoveVirtualArray(const std::shared_ptr<VirtualArray>& plan);
    static std::size_t RegisteredCount() { return sm_plans.size(); }

private:
    static std::string MakeKey(const VirtualArray& plan);
    static std::map<std::string, std::shared_ptr<VirtualArray>> sm_plans;
};

// Sorts the devices by a numeric attribute (absent reads as 0): ascending, or
// descending with the flag set. Equal values keep no particular order.
void SortDevicesByAttribute(Core::DeviceList& devices, const char* attribute, bool descending);
