#include "readers/ReadArrayInfo.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/payload/PayloadLayouts.h"
#include "common/Convertible.h"
#include "core/DeviceFinder.h"
#include "readers/ControllerPublishing.h"
#include "readers/LeastCommonMultiple.h"
#include "schema/Drives.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"
#include "schema/SendCommand.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

// The split-mirror partner of a logical drive, by signature; empty when none.
Core::DevicePtr FindPartnerLogicalDrive(const Core::DevicePtr& logicalDrive);

namespace Operations {

namespace {

namespace AR = Interface::RizededAra::Array;
namespace AC = Interface::RizededAra::ArrayController;
namespace LD = Interface::RizededAra::LogicalDrive;
namespace PD = Interface::RizededAra::PhysicalDrive;
using Keel = Interface::KeelMod;

using Operations::ControllerPublishing::PublishIfNotEmpty;

std::string decimal(std::uint64_t value) { return std::to_string(value); }

// The array controller reached from the array's owning controller: normally
// that controller itself.
Core::DevicePtr arrayControllerOf(Schema::Array& array) {
    Core::DevicePtr owner = FindOwningController(array.SharedFromThis());
    if (!owner) return owner;
    Core::DeviceFinder finder(owner);
    finder.AddCriterion(Core::AttributePair(Keel::Device::ATTR_NAME_TYPE,
                                            Core::AttributeValue(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
    return finder.Find(Core::DeviceFinder::DOWN);
}

bool controllerHas(const Core::DevicePtr& controller, const char* name, const char* value) {
    return controller && controller->HasAttributeValue(name, value);
}

template <class T, class Command>
Common::copy_ptr<T> replyOf(Command& command) {
    Common::copy_ptr<T> reply;
    std::memcpy(static_cast<void*>(reply.get()), command.GetBuffer(),
                std::min<std::uint64_t>(command.GetBufferSize(), sizeof(T)));
    return reply;
}

// Physical drives below the owning controller of one drive type.
Core::DeviceList drivesOfType(Schema::Array& array, const char* driveType) {
    Core::DeviceList drives;
    Core::DevicePtr owner = FindOwningController(array.SharedFromThis());
    if (!owner) return drives;
    Core::DeviceFinder finder(owner);
    finder.AddCriterion(Core::AttributePair(Keel::Device::ATTR_NAME_TYPE,
                                            Core::AttributeValue(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)));
    finder.AddCriterion(Core::AttributePair(PD::ATTR_NAME_DRIVE_TYPE, Core::AttributeValue(driveType)));
    finder.FindAll(drives, Core::DeviceFinder::DOWN);
    return drives;
}

std::uint64_t ceilTo(std::uint64_t value, std::uint64_t unit) {
    if (unit == 0 || value % unit == 0) return value;
    return value + unit - value % unit;
}

bool isTransforming(const std::string& status) {
    for (const char* text :
         {LD::ATTR_VALUE_STATUS_INTERIM_RECOVERY, LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY,
          LD::ATTR_VALUE_STATUS_RECOVERING, LD::ATTR_VALUE_STATUS_EXPANDING, LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION,
          LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING,
          LD::ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED})
        if (status == text) return true;
    return false;
}

} // namespace

// --- Layout -------------------------------------------------------------------

namespace ArrayLayout {

Layout Lay(const std::vector<Extent>& extents, std::uint64_t blockSize, std::uint64_t alignmentBytes) {
    const std::uint64_t B = blockSize == 0 ? 512 : blockSize;
    const std::uint64_t A = alignmentBytes;
    // An alignment below the block size gives no unit: offsets stay as they are.
    const std::uint64_t U = A / B;
    Layout layout;
    std::map<std::uint64_t, std::pair<std::uint64_t, std::uint64_t>> byOffset;   // offset -> (blocks, block size)
    std::uint64_t highest = 0, highestBlocks = 0;
    for (const Extent& extent : extents) {
        const std::uint64_t offset = extent.offset;
        if (offset != 0) {
            if (B < A && offset % U != 0) layout.unaligned = true;
            for (unsigned bit = 0; bit <= 20; ++bit) {
                if ((offset >> bit & 1) == 0) continue;
                const std::uint64_t aligned = B << bit;
                if (layout.maxAlignedBytes == 0 || (aligned != 0 && aligned < layout.maxAlignedBytes))
                    layout.maxAlignedBytes = aligned;
                break;
            }
        }
        byOffset[offset] = {extent.blocks, B};
        if (offset >= highest) {
            highest = offset;
            highestBlocks = extent.blocks;
            layout.last = extent.number;
        }
    }
    std::uint64_t end = 0;
    for (const auto& [offset, record] : byOffset) {
        if (offset != end) {
            layout.gaps = true;
            break;
        }
        end += record.first;
    }
    if (layout.gaps) {
        layout.packedEnd = highest + highestBlocks;
    } else {
        for (const auto& [offset, record] : byOffset) {
            const std::uint64_t recorded = record.second;
            const std::uint64_t unit = A != 0 && recorded > A && recorded % A == 0 ? recorded / B : U;
            layout.packedEnd = ceilTo(layout.packedEnd, unit) + record.first;
        }
    }
    layout.packedEnd = ceilTo(layout.packedEnd, U);
    layout.nextDataOffset = ceilTo(highest + highestBlocks, U);
    return layout;
}

std::uint64_t FreeBlocks(bool failed, std::uint64_t totalPerDrive, std::uint64_t reservedPerDrive,
                         std::uint64_t packedEnd, std::uint64_t dataDrives) {
    if (failed) return 0;
    // Reserved blocks beyond the drive's size leave nothing, not a wrapped-around count.
    const std::uint64_t usable = totalPerDrive > reservedPerDrive ? totalPerDrive - reservedPerDrive : 0;
    return packedEnd < usable ? dataDrives * (usable - packedEnd) : 0;
}

} // namespace ArrayLayout

// --- Visit ----------------------------------------------------------------------

Core::OperationReturn ReadArrayInfo::visit(Schema::Array& array) {
    Core::OperationReturn result(Keel::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    Core::OperationContextPtr context = GetOperationContext();
    if (context && context->IsKind2()) {
        PublishArrayType(array);
        return result;
    }
    bool erasing = false, initializing = false;
    const bool usable = ReadMemberDrives(array, erasing);
    PublishArrayLabel(array);
    ReadLogicalDriveExtents(array, !usable, erasing, initializing, result);
    const bool sparesLargeEnough = AreSparesLargeEnough(array);

    if (result.IsSuccess()) {
        const char* status = AR::ATTR_VALUE_STATUS_OK;
        if (array.GetFailedDriveMap().CountDrives() != 0) status = AR::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE;
        else if (!usable) status = AR::ATTR_VALUE_STATUS_FAILED;
        else if (erasing) status = AR::ATTR_VALUE_STATUS_HAS_ERASING_DRIVE;
        else if (array.HasAttributeValue(AR::ATTR_NAME_ARRAY_HAS_GAPS, AR::ATTR_VALUE_ARRAY_HAS_GAPS_TRUE))
            status = AR::ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS;
        else if (!sparesLargeEnough) status = AR::ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL;
        else if (initializing) status = AR::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE;
        PublishIfNotEmpty(array, AR::ATTR_NAME_STATUS, status);
    }

    Core::DevicePtr owner = FindOwningController(array.SharedFromThis());
    if (controllerHas(owner, AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED))
        PublishIfNotEmpty(array, AR::ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD,
                          HasPredictiveSpareFailedDrive(array)
                              ? AR::ATTR_VALUE_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD_TRUE
                              : AR::ATTR_VALUE_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD_FALSE);
    return result;
}

// --- Member drives ----------------------------------------------------------------

bool ReadArrayInfo::ReadMemberDrives(Schema::Array& array, bool& erasing) {
    Core::DevicePtr controller = arrayControllerOf(array);
    const bool bigDrives = controllerHas(controller, AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                         AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
    Core::DevicePtr self = array.SharedFromThis();
    BMICDevice& transport = array;
    DriveMap& data = array.GetDataDriveMap();
    const std::uint64_t entries = std::min<std::uint64_t>(data.GetEntryCount(), 65536);

    std::uint64_t smallest = std::numeric_limits<std::uint64_t>::max();
    std::uint32_t reserved = 0;
    std::uint64_t blockSize = 0;
    std::uint64_t alignment = 512;
    bool usable = true;
    bool anyDrive = false;
    std::string interfaceText, recordingText;

    for (std::uint64_t i = 0; i < entries; ++i) {
        const auto number = static_cast<std::uint16_t>(i);
        if (!data.HasDrive(number)) continue;
        anyDrive = true;
        Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
        const bool answered = Schema::PhysicalDrive::IdentifyPhysicalDrive(self, transport, number, reply).IsSuccess();
        const PHYSICAL_DRIVE_STATUS& drive = *reply;
        usable = answered && (drive.bDeviceFlags & 0x01) != 0;
        if ((drive.wExtraDeviceFlags & 0x0010) != 0) erasing = true;
        std::uint64_t blocks = drive.dwTotalBlocks;
        if (bigDrives && blocks == 0xFFFFFFFFull) blocks = drive.qwBIGTotalBlockCount;
        if (usable) {
            if (blocks < smallest) {
                smallest = blocks;
                reserved = drive.dwReservedBlocks;
                blockSize = drive.wLogicalBlockSize;
            }
            const std::uint64_t physical = std::uint64_t(drive.wLogicalBlockSize) << (drive.bLogicalBlocksPerPhysicalBlock % 64);
            alignment = LeastCommonMultiple<std::uint64_t>(physical, blockSize);
        } else {
            smallest = 0;
            reserved = 0;
            blockSize = 0;
            alignment = 512;
        }
        interfaceText = Schema::PhysicalDrive::InterfaceTypeText(reply);
        recordingText = Schema::PhysicalDrive::ShingledRecordingText(reply);
        if (!usable) break;
    }
    if (!usable) {
        // The texts describe the array best from a drive that works.
        for (std::uint64_t i = 0; i < entries; ++i) {
            const auto number = static_cast<std::uint16_t>(i);
            if (!data.HasDrive(number)) continue;
            Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
            Schema::PhysicalDrive::IdentifyPhysicalDrive(self, transport, number, reply);
            if ((reply->bDeviceFlags & 0x01) == 0) continue;
            recordingText = Schema::PhysicalDrive::ShingledRecordingText(reply);
            interfaceText = Schema::PhysicalDrive::InterfaceTypeText(reply);
            break;
        }
    }
    // Without a data drive there is no smallest drive: no blocks.
    if (!anyDrive) smallest = 0;

    PublishIfNotEmpty(array, AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE, decimal(smallest));
    PublishIfNotEmpty(array, AR::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE, decimal(reserved));
    PublishIfNotEmpty(array, AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE, decimal(blockSize));
    PublishIfNotEmpty(array, AR::ATTR_NAME_INTERFACE, interfaceText);
    PublishIfNotEmpty(array, AR::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, recordingText);
    PublishIfNotEmpty(array, AR::ATTR_NAME_ALIGNMENT_SIZE, decimal(alignment));
    if (controllerHas(controller, AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE))
        PublishIfNotEmpty(array, AR::ATTR_NAME_ACCELERATION_MODE,
                          array.IsAccelerated() ? AR::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH
                                                : AR::ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT);
    return usable;
}

// --- Label ------------------------------------------------------------------------

void ReadArrayInfo::PublishArrayLabel(Schema::Array& array) {
    if (!array.HasAttribute(AR::ATTR_NAME_ARRAY_NUMBER)) return;
    std::uint32_t n = Common::Convertible::toUInt16(array.GetValueAsString(AR::ATTR_NAME_ARRAY_NUMBER));
    std::string label;
    for (;;) {
        label.insert(label.begin(), static_cast<char>('A' + n % 26));
        if (n < 26) break;
        n = n / 26 - 1;
    }
    PublishIfNotEmpty(array, AR::ATTR_NAME_ARRAY_LABEL, label);
}

// --- Extents ----------------------------------------------------------------------

void ReadArrayInfo::ReadLogicalDriveExtents(Schema::Array& array, bool arrayFailed, bool& erasing, bool& initializing,
                                            Core::OperationReturn& result) {
    for (const char* name : {AR::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, AR::ATTR_NAME_IS_ARRAY_TRANSFORMING,
                             AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, AR::ATTR_NAME_ARRAY_HAS_GAPS,
                             AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES})
        array.RemoveAttribute(name);
    std::uint64_t blockSize = Common::Convertible::toUInt16(array.GetValueAsString(AR::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE));
    if (blockSize == 0) blockSize = 512;
    const std::uint64_t alignment = Common::Convertible::toUInt64(array.GetValueAsString(AR::ATTR_NAME_ALIGNMENT_SIZE));

    Core::DevicePtr controller = arrayControllerOf(array);
    const bool multiPath =
        controllerHas(controller, AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
    const bool bigDrives = controllerHas(controller, AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                         AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
    const std::uint64_t total = Common::Convertible::toUInt64(array.GetValueAsString(AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE));
    const std::uint64_t reserved = Common::Convertible::toUInt32(array.GetValueAsString(AR::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE));
    const std::uint64_t dataDrives = array.GetDataDriveMap().CountDrives();

    DriveMap& logicalDrives = array.GetLogicalDriveMap();
    if (logicalDrives.CountDrives() == 0) {
        if (!array.HasAttribute(AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE)) return;
        PublishIfNotEmpty(array, AR::ATTR_NAME_NEXT_DATA_OFFSET, "0");
        PublishIfNotEmpty(array, AR::ATTR_NAME_FREE_BLOCKS,
                          decimal(ArrayLayout::FreeBlocks(false, total, reserved, 0, dataDrives)));
        return;
    }

    std::string faultText, transformingText;
    bool pathFailure = false;
    std::vector<ArrayLayout::Extent> extents;
    const std::uint64_t entries = std::min<std::uint64_t>(logicalDrives.GetEntryCount(), 65536);
    for (std::uint64_t k = 0; result.IsSuccess() && k < entries; ++k) {
        const auto number = static_cast<std::uint16_t>(k);
        if (!logicalDrives.HasDrive(number)) continue;
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
        if (!SendCommand(status, array, result)) continue;
        const auto statusReply = replyOf<LOGICAL_DRIVE_STATUS>(status);
        const std::string statusText = Schema::LogicalDriveRules::StatusText(statusReply);
        if (isTransforming(statusText)) transformingText = AR::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE;
        else if (statusText == LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS) erasing = true;
        else if (statusText == LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS || statusText == LD::ATTR_VALUE_STATUS_RPI_QUEUED)
            initializing = true;
        if (multiPath && (statusReply->bRedundantCablingFlags & 0x02) != 0) pathFailure = true;

        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(number);
        if (!SendCommand(config, array, result)) continue;
        const auto configReply = replyOf<LOGICAL_DRIVE_CONFIG>(config);
        if (configReply->wFaultToleranceMode != 0) faultText = AR::ATTR_VALUE_HAS_FAULT_TOLERANT_DRIVE_TRUE;
        std::uint64_t offset = configReply->dwDataOffset;
        std::uint64_t blocks = configReply->dwBlocksPerDrive;
        if (bigDrives && offset == 0xFFFFFFFFull) offset = configReply->qwExtendedOffsetToData;
        if (bigDrives && blocks == 0xFFFFFFFFull) blocks = configReply->qwExtendedBlocksPerDrive;
        extents.push_back({number, offset, blocks});
    }

    if (multiPath)
        array.SetAttribute(Core::AttributePair(
            AR::ATTR_NAME_MULTI_DOMAIN_STATUS,
            Core::AttributeValue(pathFailure ? AR::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                             : AR::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK)));
    if (!result.IsSuccess()) return;

    const ArrayLayout::Layout layout = ArrayLayout::Lay(extents, blockSize, alignment);
    if (layout.gaps)
        PublishIfNotEmpty(array, AR::ATTR_NAME_ARRAY_HAS_GAPS, AR::ATTR_VALUE_ARRAY_HAS_GAPS_TRUE);
    PublishIfNotEmpty(array, AR::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, faultText);
    PublishIfNotEmpty(array, AR::ATTR_NAME_IS_ARRAY_TRANSFORMING, transformingText);
    PublishIfNotEmpty(array, AR::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, decimal(layout.last));
    PublishIfNotEmpty(array, AR::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES,
                      layout.unaligned ? AR::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_TRUE
                                       : AR::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_FALSE);
    PublishIfNotEmpty(array, AR::ATTR_NAME_NEXT_DATA_OFFSET, decimal(layout.nextDataOffset));
    PublishIfNotEmpty(array, AR::ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE,
                      decimal(layout.maxAlignedBytes));
    PublishIfNotEmpty(
        array, AR::ATTR_NAME_FREE_BLOCKS,
        decimal(ArrayLayout::FreeBlocks(arrayFailed, total, reserved, layout.packedEnd, dataDrives)));
}

// --- Spares and predictive spare rebuild ---------------------------------------------

bool ReadArrayInfo::AreSparesLargeEnough(Schema::Array& array) {
    const std::uint64_t need =
        Common::Convertible::toUInt64(array.GetValueAsString(AR::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE));
    Core::DeviceList spares = drivesOfType(array, PD::ATTR_VALUE_DRIVE_TYPE_SPARE);
    for (auto it = spares.begin(); it != spares.end(); ++it) {
        auto* drive = dynamic_cast<Schema::PhysicalDrive*>(it->get());
        if (drive == nullptr || !array.GetSpareDriveMap().HasDrive(drive->GetDeviceNumber())) continue;
        if (!drive->HasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS)) continue;
        if (Common::Convertible::toUInt64(drive->GetValueAsString(PD::ATTR_NAME_TOTAL_BLOCKS)) < need) return false;
    }
    return true;
}

bool ReadArrayInfo::HasPredictiveSpareFailedDrive(Schema::Array& array) {
    Core::DeviceList data = drivesOfType(array, PD::ATTR_VALUE_DRIVE_TYPE_DATA);
    for (auto it = data.begin(); it != data.end(); ++it) {
        auto* drive = dynamic_cast<Schema::PhysicalDrive*>(it->get());
        if (drive != nullptr && drive->HasAttributeValue(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA) &&
            array.GetDataDriveMap().HasDrive(drive->GetDeviceNumber()))
            return true;
    }
    return false;
}

// --- Type -----------------------------------------------------------------------------

void ReadArrayInfo::PublishArrayType(Schema::Array& array) {
    if (array.HasAttributeValue(AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE)) return;
    array.RemoveAttribute(AR::ATTR_NAME_ARRAY_TYPE);

    enum Kind { DATA, CACHE, PRIMARY, BACKUP, ORPHAN, OTHER };
    auto kindOf = [](const std::string& t) {
        if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA) return DATA;
        if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE) return CACHE;
        if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY) return PRIMARY;
        if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP) return BACKUP;
        if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN) return ORPHAN;
        return OTHER;
    };
    Kind type = DATA;
    bool primarySeen = false, first = true;
    for (auto it = array.ChildrenBegin(); it != array.ChildrenEnd(); ++it) {
        Core::Device& child = **it;
        if (!child.HasAttributeValue(Keel::Device::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) continue;
        if (!child.HasAttribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE)) {
            type = DATA;
            break;
        }
        const Kind t = kindOf(child.GetValueAsString(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE));
        if (first) {
            if (t != OTHER) type = t;
            if (t == PRIMARY) primarySeen = true;
        } else if (t == ORPHAN && type != ORPHAN) {
            type = ORPHAN;
        } else if (t == BACKUP && type != BACKUP && type != ORPHAN) {
            type = BACKUP;
        } else if (t == PRIMARY && type != PRIMARY && type != BACKUP && type != ORPHAN) {
            type = DATA;
            primarySeen = true;
        }
        first = false;
    }

    Core::DevicePtr self = array.SharedFromThis();
    bool withdraw = false;
    Core::DeviceList drives;
    if (primarySeen && type == DATA) {
        withdraw = true;
        drives = FindLogicalDrives(self);
    } else if (type == PRIMARY || type == BACKUP) {
        drives = FindLogicalDrives(self);
        if (!drives.empty()) {
            Core::DevicePtr partner = FindPartnerLogicalDrive(*drives.begin());
            Core::DevicePtr partnerArray = partner ? partner->GetParent() : Core::DevicePtr();
            withdraw = !partnerArray || FindLogicalDrives(partnerArray).size() != drives.size();
        }
    }
    if (withdraw) {
        type = type == BACKUP ? ORPHAN : DATA;
        const char* retyped = type == ORPHAN ? LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN
                                             : LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;
        for (auto it = drives.begin(); it != drives.end(); ++it)
            PublishIfNotEmpty(**it, LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, retyped);
    }
    static const char* const kArrayTypes[] = {AR::ATTR_VALUE_ARRAY_TYPE_DATA, AR::ATTR_VALUE_ARRAY_TYPE_CACHE,
                                              AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY,
                                              AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP,
                                              AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN,
                                              AR::ATTR_VALUE_ARRAY_TYPE_DATA};
    PublishIfNotEmpty(array, AR::ATTR_NAME_ARRAY_TYPE, kArrayTypes[type]);
}

} // namespace Operations
