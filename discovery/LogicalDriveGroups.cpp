#include "discovery/LogicalDriveGroups.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "readers/ReplyBytes.h"
#include "schema/Controllers.h"
#include "schema/Drives.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace Operations {

namespace {

namespace RA = Interface::RizededAra;
namespace LD = Interface::RizededAra::LogicalDrive;
using Success = Interface::KeelMod::OperationReturn;
using DriveList = Common::list<unsigned short>;

constexpr std::size_t kPairEntries = 256;
constexpr std::size_t kExtendedOffsetField = 512;
constexpr std::uint16_t kMirrorSets = 96;

// The controller's mirror-pair table of one logical drive. Drives 0-255 have
// their entry in the fixed table; a larger number only in the extended table
// that the reply may locate, and only where that table lies inside the
// reply. Any other drive has no entry.
class PairTable {
public:
    PairTable(const std::uint8_t* bytes, std::size_t length) : m_reply(bytes, length) {}

    std::optional<std::uint16_t> entry(std::uint16_t drive) const {
        std::uint64_t at = 2ull * drive;
        if (drive >= kPairEntries) {
            const std::uint64_t extended = m_reply.field(kExtendedOffsetField, 2);
            if (extended == 0) return std::nullopt;
            at += extended;
        }
        if (!m_reply.holds(at, 2)) return std::nullopt;
        return static_cast<std::uint16_t>(m_reply.field(at, 2));
    }

private:
    ReplyBytes m_reply;
};

// What both discoveries need before asking the controller: the array above
// the drive and a controller that splits mirrors.
Schema::Array* arrayOf(Schema::LogicalDrive& drive) {
    Core::DevicePtr self = drive.SharedFromThis();
    const Core::DevicePtr controller = FindOwningArrayController(self);
    auto* arrayController = dynamic_cast<Schema::ArrayController*>(controller.get());
    if (arrayController == nullptr || !arrayController->IsSplitMirrorSupported()) return nullptr;
    Core::DeviceFinder finder(self);
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                            Core::AttributeValue(RA::Array::ATTR_VALUE_TYPE_ARRAY)));
    return dynamic_cast<Schema::Array*>(finder.Find(Core::DeviceFinder::UP).get());
}

// The reply of the mirror-pair command for the drive, or nothing when it fails.
std::optional<std::vector<std::uint8_t>> readPairTable(Schema::LogicalDrive& drive) {
    SenseLogicalDriveCommand<MirrorDrivePairInfoTrait> command(Schema::LogicalDrive::GetDriveNumber(drive));
    BMICDevice& transport = drive;
    if (!command.Send(transport)) return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(command.GetBuffer());
    return std::vector<std::uint8_t>(bytes, bytes + command.GetBufferSize());
}

// The device numbers of the map's set bits, ascending; a map never names a
// number beyond 16 bits.
std::vector<std::uint16_t> drivesOf(const DriveMap& map) {
    std::vector<std::uint16_t> drives;
    const std::uint64_t count = std::min<std::uint64_t>(map.GetEntryCount(), 0x10000);
    for (std::uint64_t d = 0; d < count; ++d)
        if (map.HasDrive(static_cast<std::uint16_t>(d))) drives.push_back(static_cast<std::uint16_t>(d));
    return drives;
}

bool contains(const DriveList& list, std::uint16_t drive) {
    return std::find(list.begin(), list.end(), drive) != list.end();
}

// Mirror halves: each drive not yet placed as a partner goes to group 0 and
// its partner, at the same position, to group 1.
std::vector<DriveList> twoWayGroups(const std::vector<std::uint16_t>& drives, const PairTable& pairs) {
    std::vector<DriveList> groups(2);
    for (std::uint16_t d : drives) {
        if (contains(groups[1], d)) continue;
        const auto partner = pairs.entry(d);
        if (!partner) continue;
        groups[0].push_back(d);
        groups[1].push_back(*partner);
    }
    return groups;
}

// Mirror thirds: the entries name mirror sets of three drives; of each set
// the lowest drive goes to group 2, the next to group 1, the highest to 0.
std::optional<std::vector<DriveList>> tripleGroups(const std::vector<std::uint16_t>& drives,
                                                   const PairTable& pairs) {
    std::array<std::deque<std::uint16_t>, kMirrorSets> sets;
    std::size_t queued = 0;
    for (std::uint16_t d : drives) {
        const auto set = pairs.entry(d);
        if (!set || *set >= kMirrorSets) return std::nullopt;
        sets[*set].push_back(d);
        ++queued;
    }
    if (queued % 3 != 0) return std::nullopt;
    std::vector<DriveList> groups(3);
    bool missing = false;
    for (std::size_t j = 0; j < queued / 3; ++j) {
        for (int k = 2; k >= 0; --k) {
            if (j >= kMirrorSets || sets[j].empty()) {
                missing = true;
                continue;
            }
            groups[k].push_back(sets[j].front());
            sets[j].pop_front();
        }
    }
    if (missing) return std::nullopt;
    return groups;
}

// Holds the mirror group's drive numbers; the drives do not list the group.
class DataDriveMirrorGroupPredicate : public Core::DeviceAssociationOperation::AssociationPredicate {
public:
    DataDriveMirrorGroupPredicate()
        : AssociationPredicate(RA::MirrorGroup::ASSOCIATION_DATA_DRIVE, VISITED_LISTS_CANDIDATE) {}
    bool Matches(Core::DevicePtr holder, Core::DevicePtr candidate) override {
        auto* group = dynamic_cast<Schema::MirrorGroup*>(holder.get());
        auto* drive = dynamic_cast<Schema::PhysicalDrive*>(candidate.get());
        return group != nullptr && drive != nullptr &&
               contains(group->GetDriveList(), drive->GetDeviceNumber());
    }
};

} // namespace

Core::OperationReturn DiscoverMirrorGroup::visit(Schema::LogicalDrive& drive) {
    Core::OperationReturn result(Success::ATTR_VALUE_STATUS_SUCCESS);
    const std::string raid = drive.GetValueAsString(LD::ATTR_NAME_RAID);
    const bool triple = raid == LD::ATTR_VALUE_RAID_1YDM || raid == LD::ATTR_VALUE_RAID_10YDM;
    if (!triple && raid != LD::ATTR_VALUE_RAID_1 && raid != LD::ATTR_VALUE_RAID_10) return result;
    Schema::Array* array = arrayOf(drive);
    if (array == nullptr) return result;
    const auto reply = readPairTable(drive);
    if (!reply) return result;

    const PairTable pairs(reply->data(), reply->size());
    const std::vector<std::uint16_t> drives = drivesOf(array->GetDataDriveMap());
    std::vector<DriveList> groups;
    if (!triple) {
        groups = twoWayGroups(drives, pairs);
    } else if (auto thirds = tripleGroups(drives, pairs)) {
        groups = std::move(*thirds);
    } else {
        return result;
    }
    std::vector<Core::DevicePtr> built;
    for (std::size_t n = 0; n < groups.size(); ++n)
        built.push_back(Core::DevicePtr(new Schema::MirrorGroup(static_cast<std::uint8_t>(n), groups[n])));
    for (const auto& group : built)
        drive.OnDeviceAdded(group);
    return result;
}

Core::OperationReturn DiscoverParityGroup::visit(Schema::LogicalDrive& drive) {
    Core::OperationReturn result(Success::ATTR_VALUE_STATUS_SUCCESS);
    if (!drive.HasAttribute(LD::ATTR_NAME_RAID)) return result;
    const std::string raid = drive.GetValueAsString(LD::ATTR_NAME_RAID);
    const bool pairs10 = raid == LD::ATTR_VALUE_RAID_10;
    if (raid != LD::ATTR_VALUE_RAID_50 && raid != LD::ATTR_VALUE_RAID_60 && !pairs10 &&
        raid != LD::ATTR_VALUE_RAID_10YDM)
        return result;
    Schema::Array* array = arrayOf(drive);
    if (array == nullptr) return result;
    const auto reply = readPairTable(drive);
    if (!reply) return result;

    const PairTable pairs(reply->data(), reply->size());
    DriveMap remaining = array->GetDataDriveMap();
    std::map<std::uint8_t, DriveList> groups;
    std::uint8_t next = 0;
    for (std::uint16_t d : drivesOf(array->GetDataDriveMap())) {
        if (!remaining.HasDrive(d)) continue;
        const auto entry = pairs.entry(d);
        if (!entry) continue;
        if (!pairs10) {
            groups[static_cast<std::uint8_t>(*entry & 0xFF)].push_back(d);
            continue;
        }
        DriveList& group = groups[next];
        group.push_back(d);
        group.push_back(*entry);
        remaining.ClearDrive(d);
        if (*entry < remaining.GetEntryCount()) remaining.ClearDrive(*entry);
        ++next;
    }
    for (const auto& [number, list] : groups)
        drive.OnDeviceAdded(Core::DevicePtr(new Schema::ParityGroup(number, list)));
    return result;
}

AssociationMirrorGroupPhysicalDrive::AssociationMirrorGroupPhysicalDrive()
    : Core::DeviceAssociationOperation(RA::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {}

Core::OperationReturn AssociationMirrorGroupPhysicalDrive::visit(Core::Device& mirrorGroup) {
    Core::DevicePtr self = mirrorGroup.SharedFromThis();
    DataDriveMirrorGroupPredicate data;
    PredicateList predicates;
    predicates.push_back(&data);
    Core::DevicePtr root = FindOwningController(self);
    AssociateFromRoot(self, predicates, root);
    return Core::OperationReturn(Success::ATTR_VALUE_STATUS_SUCCESS);
}

} // namespace Operations
