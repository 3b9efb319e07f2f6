#pragma once
// Arrays, logical drives and the parity and mirror groups of a logical drive.

#include "schema/CodeTexts.h"
#include "schema/DeviceBase.h"
#include "schema/LogicalDriveRules.h"

#include "schema/DriveMap.h"
#include "core/OperationReturn.h"
#include "transport/senders/BMICForwardDevice.h"
#include "transport/senders/ConcreteDevices.h"

#include "common/Containers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Schema {

class Array : public DeviceBase<Array, VisitorArray>,
              public BMICForwardDevice,
              public ArrayCodes,
              public DeviceOperationRegistry<Array> {
public:
    struct LogicalDriveEntry {
        std::string descriptor;   // empty when the controller has none for the number
        std::uint16_t number = 0;
    };
    using LogicalDriveEntries = Common::list<LogicalDriveEntry>;

    Array(std::uint16_t arrayNumber, const LogicalDriveMap& logicalDrives, const PhysicalDriveMap& dataDrives,
          const PhysicalDriveMap& transientDataDrives, const PhysicalDriveMap& spareDrives,
          const PhysicalDriveMap& activeSpareDrives, const PhysicalDriveMap& failedDrives,
          const LogicalDriveEntries& entries, std::int32_t spareRebuildMode, bool accelerated);

    // The same data drives, or the same logical drives and a common data drive.
    bool IsSameDevice(const Core::Device* other) override;
    void UpdateFrom(const Core::DevicePtr& twin) override;
    std::string UniqueIdImpl() override { return detail::OwnerId(*this) + ",A:" + detail::Decimal(m_arrayNumber); }

    std::uint16_t GetArrayNumber() const { return m_arrayNumber; }
    LogicalDriveMap& GetLogicalDriveMap() { return m_logicalDrives; }
    PhysicalDriveMap& GetDataDriveMap() { return m_dataDrives; }
    PhysicalDriveMap& GetTransientDataDriveMap() { return m_transientDataDrives; }
    PhysicalDriveMap& GetSpareDriveMap() { return m_spareDrives; }
    PhysicalDriveMap& GetActiveSpareDriveMap() { return m_activeSpareDrives; }
    PhysicalDriveMap& GetFailedDriveMap() { return m_failedDrives; }
    LogicalDriveEntries& GetLogicalDriveEntries() { return m_entries; }
    std::int32_t GetSpareRebuildMode() const { return m_spareRebuildMode; }
    bool IsAccelerated() const { return m_accelerated; }
    bool IsDeleted() const { return m_deleted; }

    void AddLogicalDrive(std::uint16_t number) { m_logicalDrives.SetDrive(number); }
    void RemoveLogicalDrive(std::uint16_t number) { m_logicalDrives.ClearDrive(number); }
    void SetSpareDriveMap(const DriveMap& map) { static_cast<DriveMap&>(m_spareDrives) = map; }
    void SetSpareRebuildMode(std::int32_t mode) { m_spareRebuildMode = mode; }
    void SetAccelerated(bool accelerated) { m_accelerated = accelerated; }
    void SetDeleted(bool deleted) { m_deleted = deleted; }

private:
    LogicalDriveEntries m_entries;
    std::uint16_t m_arrayNumber;
    LogicalDriveMap m_logicalDrives;
    PhysicalDriveMap m_dataDrives;
    PhysicalDriveMap m_transientDataDrives;
    PhysicalDriveMap m_spareDrives;
    PhysicalDriveMap m_activeSpareDrives;
    PhysicalDriveMap m_failedDrives;
    std::int32_t m_spareRebuildMode;
    bool m_accelerated;
    bool m_deleted = false;
};

class LogicalDrive : public DeviceBase<LogicalDrive, VisitorLogicalDrive>,
                     public BMICForwardDevice,
                     public ConcreteSCSIDevice,
                     public ConcreteLogicalIODevice,
                     public LogicalDriveRules,
                     public DeviceOperationRegistry<LogicalDrive> {
public:
    LogicalDrive(std::uint16_t driveNumber, const std::string& descriptor);
    // The descriptor the SCSI transport was built from.
    using ConcreteSCSIDevice::GetDescriptor;

    bool IsSameDevice(const Core::Device* other) override;
    std::string UniqueIdImpl() override;

    static std::uint16_t GetDriveNumber(const Core::AttributeSource& device);
    static std::uint16_t GetBlockSize(const Core::AttributeSource& device);
    static void AddState(Core::AttributeSource& device, const std::string& state);
    static bool IsDataAccessible(const Core::AttributeSource& device);
    static bool IsVolumeInUse(Core::Device& logicalDrive);
    // The larger of the owning controller's parity stripe sizes; 512 without either.
    static std::uint16_t GetMaxParityStripeSize(const Core::DevicePtr& device);

    // Whether this drive and the other are the two halves of one split mirror.
    bool IsSplitMirrorPartner(const Core::DevicePtr& controller, const Core::DevicePtr& other) const;

    // Stamps the configuration with the version its contents call for.
    static void SetConfigVersion(const Core::DevicePtr& controller, BMICDevice& transport,
                                 Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& config);
    void GetDataOffsetAndBlocksPerDrive(const Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& config, std::uint64_t& offset,
                                        std::uint64_t& blocksPerDrive);
    void SetDataOffset(Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& config, std::uint64_t offset);

    // Deletes every logical drive at or below the device (a logical drive, an
    // array or an array controller): the highest data offset first, the cache
    // array's drives before the others, each after its SSD cache is released,
    // its boot records are spoiled and it is taken out of the boot volume
    // settings. The tree is not changed; callers re-enumerate. rescanAfter:
    // the controller's host is rescanned at the end.
    static Core::OperationReturn Delete(const Core::DevicePtr& device, bool forced, bool cacheStepDone,
                                        bool rescanAfter = false);
    // Asks the controller to end the drive's SSD caching; true when the drive
    // is a cached volume (its cache drive is then to be deleted as well).
    static bool DestroySSDCache(LogicalDrive& drive, bool forced);
    // The configuration written back without assigned drives: the controller
    // deletes the drive.
    static Core::OperationReturn ClearAssignedDrives(LogicalDrive& drive);

    // Boot records on the volume, one block at a time through its block
    // device; a block that cannot be read is left alone.
    static bool HasMbrSignature(LogicalDrive& drive);
    static void InvalidateMbrSignature(LogicalDrive& drive);
    static void RestoreMbrSignature(LogicalDrive& drive);
    static void InvalidateGptHeaders(LogicalDrive& drive);
    // The boot signature and GPT headers of a volume spoiled, and put back
    // when what they guarded was not deleted after all.
    struct SpoiledBootRecords {
        bool mbr = false;
        std::vector<std::uint64_t> gptHeaders;
    };
    static SpoiledBootRecords SpoilBootRecords(LogicalDrive& drive);
    // Puts back only signatures that still read as they were left.
    static void RestoreBootRecords(LogicalDrive& drive, const SpoiledBootRecords& spoiled);
    // Zeroes both GPT headers of the drive of that number below start.
    static void ClearGptHeaders(const Core::DevicePtr& start, std::uint16_t driveNumber);

private:
    bool SupportsLargeDrives();
};

// A group of the data drives of a logical drive, known below it by its number.
template <class X, class V>
class DriveGroup : public DeviceBase<X, V> {
public:
    using DriveList = Common::list<unsigned short>;

    DriveList& GetDriveList() { return m_drives; }

    bool IsSameDevice(const Core::Device* other) override {
        return detail::SameTypeAndAttribute(*this, other, X::kType, X::kNumberAttribute);
    }
    void UpdateFrom(const Core::DevicePtr& twin) override {
        if (const auto* group = this->AsThisClass(twin.get()); group != nullptr && group != this)
            m_drives = group->m_drives;
    }
    std::string UniqueIdImpl() override {
        return detail::ParentId(*this) + X::kTag + this->GetValueAsString(X::kNumberAttribute);
    }

protected:
    DriveGroup(const std::uint8_t& number, const DriveList& drives) : m_drives(drives) {
        this->PublishType(X::kType);
        this->Publish(X::kNumberAttribute, detail::Decimal(number));
    }

private:
    DriveList m_drives;
};

class ParityGroup : public DriveGroup<ParityGroup, VisitorParityGroup>, public DeviceOperationRegistry<ParityGroup> {
public:
    static constexpr const char* kType = Interface::RizededAra::ParityGroup::ATTR_VALUE_TYPE_PARITY_GROUP;
    static constexpr const char* kNumberAttribute = Interface::RizededAra::ParityGroup::ATTR_NAME_PARITY_GROUP_NUMBER;
    static constexpr const char* kTag = ",PG:";
    ParityGroup(const std::uint8_t& number, const DriveList& drives) : DriveGroup(number, drives) {}
};

class MirrorGroup : public DriveGroup<MirrorGroup, VisitorMirrorGroup>, public DeviceOperationRegistry<MirrorGroup> {
public:
    static constexpr const char* kType = Interface::RizededAra::MirrorGroup::ATTR_VALUE_TYPE_MIRROR_GROUP;
    static constexpr const char* kNumberAttribute = Interface::RizededAra::MirrorGroup::ATTR_NAME_MIRROR_GROUP_NUMBER;
    static constexpr const char* kTag = ",MG:";
    MirrorGroup(const std::uint8_t& number, const DriveList& drives) : DriveGroup(number, drives) {}
};

} // namespace Schema
