// Deleting logical drives on a controller, with the release of their SSD
// caches, the spoiling of their boot records and their removal from the
// controller's boot volume settings.
//
// The boot records are spoiled before the controller deletes the drive, so
// that a volume that comes back in the same place does not boot the old
// system. When the controller then refuses the deletion, the drive and its
// data are still there: the spoiled signatures are put back, so that the
// volume that stays still boots.

#include "schema/LogicalDevices.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/LogicalIOCommand.h"
#include "commands/SSDCacheCommands.h"
#include "common/Convert.h"
#include "common/Convertible.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "schema/Controllers.h"
#include "schema/OwningDevice.h"
#include "schema/RizededAraNames.h"
#include "schema/SendCommand.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace Schema {

namespace {

#define DRX_NAME(name) constexpr const char* name = #name
DRX_NAME(ATTR_VALUE_TYPE_LOGICAL_DRIVE);
DRX_NAME(ATTR_VALUE_TYPE_ARRAY);
DRX_NAME(ATTR_NAME_ARRAY_TYPE);
DRX_NAME(ATTR_VALUE_ARRAY_TYPE_CACHE);
DRX_NAME(ATTR_NAME_DATA_OFFSET);
DRX_NAME(ATTR_NAME_STATUS);
DRX_NAME(ATTR_VALUE_STATUS_NOT_CONFIGURED);
DRX_NAME(ATTR_NAME_CACHING_ASSOCIATION);
DRX_NAME(ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
DRX_NAME(ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN);
DRX_NAME(ATTR_NAME_CACHE_LUN);
DRX_NAME(ATTR_NAME_PRIMARY_LUN);
DRX_NAME(ATTR_NAME_DRIVE_NUMBER);
DRX_NAME(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
DRX_NAME(ATTR_NAME_BOOT_VOLUME_SUPPORTED);
DRX_NAME(ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE);
#undef DRX_NAME

using Names = Interface::KeelMod::OperationReturn;
using Core::DevicePtr;
using Core::DeviceList;

constexpr const char* kType = Interface::KeelMod::Device::ATTR_NAME_TYPE;
constexpr const char* kUniqueId = Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID;
constexpr std::size_t kBootVolumeIdLength = 16;
constexpr std::size_t kPrimaryBootVolume = 156;
constexpr std::size_t kSecondaryBootVolume = 172;
constexpr std::size_t kAssignedDrivesOffset = 10;
const std::uint8_t kGptSignature[8] = {'E', 'F', 'I', ' ', 'P', 'A', 'R', 'T'};
const std::uint8_t kSpoiledGpt[8] = {'D', 'E', 'A', 'D', 'D', 'E', 'A', 'D'};

Core::AttributePair criterion(const char* name, const std::string& value) {
    return Core::AttributePair(name, Core::AttributeValue(value));
}

DeviceList findAll(const DevicePtr& start, std::initializer_list<std::pair<const char*, std::string>> criteria) {
    DeviceList found;
    if (!start) return found;
    Core::DeviceFinder finder(start);
    for (const auto& [name, value] : criteria) finder.AddCriterion(criterion(name, value));
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    return found;
}

DevicePtr findFirst(const DevicePtr& start, std::initializer_list<std::pair<const char*, std::string>> criteria) {
    if (!start) return DevicePtr();
    Core::DeviceFinder finder(start);
    for (const auto& [name, value] : criteria) finder.AddCriterion(criterion(name, value));
    return finder.Find(Core::DeviceFinder::DOWN);
}

std::uint64_t offsetOf(const DevicePtr& device) {
    return Common::Convertible::toUInt64(device->GetValueAsString(ATTR_NAME_DATA_OFFSET));
}

// Highest data offset first; equal offsets keep no particular order.
void sortHighestFirst(DeviceList& drives) {
    std::vector<DevicePtr> items(drives.begin(), drives.end());
    std::stable_sort(items.begin(), items.end(),
                     [](const DevicePtr& a, const DevicePtr& b) { return offsetOf(a) > offsetOf(b); });
    drives.clear();
    for (const auto& item : items) drives.push_back(item);
}

bool is(const DevicePtr& device, const char* name, const char* value) {
    return device && device->HasAttributeValue(name, value);
}

// The cached drives of the array ordered as their cache drives lie in the
// cache array (highest offset first), then the other drives. Empty when a
// cache drive of some other volume lies above one of them.
std::optional<DeviceList> orderByCache(const DevicePtr& device, const DeviceList& drives) {
    std::vector<std::string> cached;
    std::map<std::string, DevicePtr> byNumber;
    DeviceList others;
    for (const auto& drive : drives) {
        if (is(drive, ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
            const std::string number = drive->GetValueAsString(ATTR_NAME_DRIVE_NUMBER);
            cached.push_back(number);
            byNumber[number] = drive;
        } else {
            others.push_back(drive);
        }
    }
    if (cached.empty()) return drives;
    const DevicePtr cacheArray =
        findFirst(FindOwningController(device), {{kType, ATTR_VALUE_TYPE_ARRAY}, {ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE}});
    if (!cacheArray) return drives;
    DeviceList cacheDrives = findAll(cacheArray, {{kType, ATTR_VALUE_TYPE_LOGICAL_DRIVE}});
    sortHighestFirst(cacheDrives);
    std::vector<std::string> order;
    for (auto it = cacheDrives.begin(); it != cacheDrives.end() && order.size() < cached.size(); ++it) {
        const std::string served = (*it)->GetValueAsString(ATTR_NAME_PRIMARY_LUN);
        if (std::find(cached.begin(), cached.end(), served) == cached.end()) return std::nullopt;
        order.push_back(served);
    }
    DeviceList ordered;
    for (const auto& number : order) ordered.push_back(byNumber[number]);
    for (const auto& drive : others) ordered.push_back(drive);
    return ordered;
}

// One block of the volume, or nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> readBlock(LogicalDrive& drive, std::uint64_t block) {
    const std::uint16_t size = LogicalDrive::GetBlockSize(drive);
    if (size < 512) return std::nullopt;   // no room for a boot record
    std::vector<std::uint8_t> bytes(size, 0);
    LogicalIOCommand read(false, bytes.data(), size, size, block);
    if (!read.Send(drive)) return std::nullopt;
    return bytes;
}

void writeBlock(LogicalDrive& drive, std::uint64_t block, std::vector<std::uint8_t>& bytes) {
    LogicalIOCommand write(true, bytes.data(), std::uint32_t(bytes.size()), std::uint16_t(bytes.size()), block);
    write.Send(drive);
}

std::uint64_t backupHeaderBlock(const std::vector<std::uint8_t>& header) {
    std::uint64_t block = 0;
    for (int i = 7; i >= 0; --i) block = block << 8 | header[32 + i];
    return block;
}

bool startsWith(const std::vector<std::uint8_t>& block, const std::uint8_t (&text)[8]) {
    return std::memcmp(block.data(), text, sizeof text) == 0;
}

using SpoiledRecords = LogicalDrive::SpoiledBootRecords;

bool spoilMbr(LogicalDrive& drive) {
    auto block = readBlock(drive, 0);
    if (!block || (*block)[510] != 0x55 || (*block)[511] != 0xAA) return false;
    (*block)[510] = 0xDE;
    (*block)[511] = 0xAD;
    writeBlock(drive, 0, *block);
    return true;
}

std::vector<std::uint64_t> spoilGpt(LogicalDrive& drive) {
    std::vector<std::uint64_t> spoiled;
    auto primary = readBlock(drive, 1);
    if (!primary || !startsWith(*primary, kGptSignature)) return spoiled;
    const std::uint64_t backup = backupHeaderBlock(*primary);
    std::memcpy(primary->data(), kSpoiledGpt, sizeof kSpoiledGpt);
    writeBlock(drive, 1, *primary);
    spoiled.push_back(1);
    if (backup == 0) return spoiled;
    auto header = readBlock(drive, backup);
    if (!header || !startsWith(*header, kGptSignature)) return spoiled;
    std::memcpy(header->data(), kSpoiledGpt, sizeof kSpoiledGpt);
    writeBlock(drive, backup, *header);
    spoiled.push_back(backup);
    return spoiled;
}

// Puts back only signatures that still read as we left them.
void restore(LogicalDrive& drive, const SpoiledRecords& spoiled) {
    if (spoiled.mbr) LogicalDrive::RestoreMbrSignature(drive);
    for (std::uint64_t at : spoiled.gptHeaders) {
        auto header = readBlock(drive, at);
        if (!header || !startsWith(*header, kSpoiledGpt)) continue;
        std::memcpy(header->data(), kGptSignature, sizeof kGptSignature);
        writeBlock(drive, at, *header);
    }
}

void clearBootVolume(ArrayController& controller, const Core::Device& drive) {
    std::uint8_t id[kBootVolumeIdLength] = {};
    HexStringToBytes(drive.GetValueAsString(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER), id, sizeof id);
    Core::OperationReturn readResult;
    SenseControllerCommand<SenseControllerParametersTrait> sense;
    SendCommand(sense, controller, readResult);
    if (!readResult.IsSuccess() || sense.GetBufferSize() < kSecondaryBootVolume + kBootVolumeIdLength) return;
    std::uint8_t* parameters = sense.GetBuffer();
    bool changed = false;
    for (std::size_t at : {kPrimaryBootVolume, kSecondaryBootVolume}) {
        if (std::memcmp(parameters + at, id, sizeof id) == 0) {
            std::memset(parameters + at, 0, sizeof id);
            changed = true;
        }
    }
    if (!changed) return;
    SetControllerCommand<SetControllerParametersTrait> set;
    set.SetBuffer(parameters, sense.GetBufferSize());
    Core::OperationReturn writeResult;
    SendCommand(set, controller, writeResult);
}

} // namespace

bool LogicalDrive::DestroySSDCache(LogicalDrive& drive, bool forced) {
    const std::uint32_t mode = forced ? SetSSDCacheConfigBase::kDestroyForced : SetSSDCacheConfigBase::kDestroySafe;
    const std::string association = drive.GetValueAsString(ATTR_NAME_CACHING_ASSOCIATION);
    Core::OperationReturn result;
    if (association == ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN) {
        SetSSDCacheDestroy destroy(mode, Common::Convertible::toUInt16(drive.GetValueAsString(ATTR_NAME_CACHE_LUN)));
        SendCommand(destroy, drive, result);
        return true;
    }
    if (association == ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN) {
        SetSSDCacheDestroy destroy(mode, GetDriveNumber(drive));
        SendCommand(destroy, drive, result);
    }
    return false;
}

Core::OperationReturn LogicalDrive::ClearAssignedDrives(LogicalDrive& drive) {
    Core::OperationReturn result;
    const std::uint16_t number = GetDriveNumber(drive);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
    SendCommand(sense, drive, result);
    if (!result.IsSuccess()) return result;
    if (sense.GetBufferSize() < kAssignedDrivesOffset + 2) {
        result = Core::OperationReturn(Names::ATTR_VALUE_STATUS_FAILURE);
        return result;
    }
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
    set.SetBuffer(sense.GetBuffer(), sense.GetBufferSize());
    set.GetBuffer()[kAssignedDrivesOffset] = 0;
    set.GetBuffer()[kAssignedDrivesOffset + 1] = 0;
    SendCommand(set, drive, result);
    return result;
}

bool LogicalDrive::HasMbrSignature(LogicalDrive& drive) {
    auto block = readBlock(drive, 0);
    return block && (*block)[510] == 0x55 && (*block)[511] == 0xAA;
}

void LogicalDrive::InvalidateMbrSignature(LogicalDrive& drive) { spoilMbr(drive); }

LogicalDrive::SpoiledBootRecords LogicalDrive::SpoilBootRecords(LogicalDrive& drive) {
    SpoiledBootRecords spoiled;
    spoiled.mbr = spoilMbr(drive);
    spoiled.gptHeaders = spoilGpt(drive);
    return spoiled;
}

void LogicalDrive::RestoreBootRecords(LogicalDrive& drive, const SpoiledBootRecords& spoiled) { restore(drive, spoiled); }

void LogicalDrive::RestoreMbrSignature(LogicalDrive& drive) {
    auto block = readBlock(drive, 0);
    if (!block || (*block)[510] != 0xDE || (*block)[511] != 0xAD) return;
    (*block)[510] = 0x55;
    (*block)[511] = 0xAA;
    writeBlock(drive, 0, *block);
}

void LogicalDrive::InvalidateGptHeaders(LogicalDrive& drive) { spoilGpt(drive); }

void LogicalDrive::ClearGptHeaders(const Core::DevicePtr& start, std::uint16_t driveNumber) {
    const DevicePtr found =
        findFirst(start, {{kType, ATTR_VALUE_TYPE_LOGICAL_DRIVE}, {ATTR_NAME_DRIVE_NUMBER, std::to_string(driveNumber)}});
    auto* drive = dynamic_cast<LogicalDrive*>(found.get());
    if (drive == nullptr) return;
    auto primary = readBlock(*drive, 1);
    if (!primary) return;
    const std::uint64_t backup = backupHeaderBlock(*primary);
    std::fill(primary->begin(), primary->end(), 0);
    writeBlock(*drive, 1, *primary);
    if (backup == 0) return;
    auto header = readBlock(*drive, backup);
    if (!header) return;
    std::fill(header->begin(), header->end(), 0);
    writeBlock(*drive, backup, *header);
}

Core::OperationReturn LogicalDrive::Delete(const Core::DevicePtr& device, bool forced, bool cacheStepDone, bool rescanAfter) {
    Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
    if (!device) return result;
    DeviceList drives = findAll(device, {{kType, ATTR_VALUE_TYPE_LOGICAL_DRIVE}});
    sortHighestFirst(drives);
    const DeviceList cacheArrays =
        findAll(device, {{kType, ATTR_VALUE_TYPE_ARRAY}, {ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE}});

    if (cacheArrays.empty()) {
        if (is(device, kType, ATTR_VALUE_TYPE_ARRAY) && !cacheStepDone) {
            auto ordered = orderByCache(device, drives);
            if (!ordered) return Core::OperationReturn(Names::ATTR_VALUE_STATUS_FAILURE);
            drives = *ordered;
        }
    } else {
        const DevicePtr cacheArray = *cacheArrays.begin();
        if (cacheArray->GetValueAsString(kUniqueId) != device->GetValueAsString(kUniqueId)) {
            // The controller: its cache array goes first, then every other
            // array; the first refusal ends the deletion and is the answer.
            result = Delete(cacheArray, forced, false, rescanAfter);
            for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd() && result.IsSuccess(); ++it)
                if (is(*it, kType, ATTR_VALUE_TYPE_ARRAY) && !is(*it, ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE))
                    result = Delete(*it, forced, true, rescanAfter);
            return result;
        }
    }

    const DevicePtr owner = FindOwningArrayController(device);
    auto* controller = dynamic_cast<ArrayController*>(owner.get());

    if (!cacheStepDone) {
        for (auto it = drives.begin(); it != drives.end() && result.IsSuccess(); ++it) {
            auto* drive = dynamic_cast<LogicalDrive*>(it->get());
            if (drive == nullptr || is(*it, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_NOT_CONFIGURED)) continue;
            if (!DestroySSDCache(*drive, forced)) continue;
            const DevicePtr cacheDrive = findFirst(
                owner, {{kType, ATTR_VALUE_TYPE_LOGICAL_DRIVE}, {ATTR_NAME_DRIVE_NUMBER, drive->GetValueAsString(ATTR_NAME_CACHE_LUN)}});
            if (auto* cache = dynamic_cast<LogicalDrive*>(cacheDrive.get())) ClearAssignedDrives(*cache);
        }
    }

    for (auto it = drives.begin(); it != drives.end() && result.IsSuccess(); ++it) {
        auto* drive = dynamic_cast<LogicalDrive*>(it->get());
        if (drive == nullptr) continue;
        SpoiledRecords spoiled;
        if (!is(*it, ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN) && IsDataAccessible(*drive))
            spoiled = SpoilBootRecords(*drive);
        if (controller != nullptr && is(owner, ATTR_NAME_BOOT_VOLUME_SUPPORTED, ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE) &&
            drive->HasAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER))
            clearBootVolume(*controller, *drive);
        result = ClearAssignedDrives(*drive);
        if (!result.IsSuccess()) restore(*drive, spoiled);
    }

    if (rescanAfter && controller != nullptr) controller->Rescan();
    return result;
}

} // namespace Schema
