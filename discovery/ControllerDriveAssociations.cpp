#include "discovery/ControllerDriveAssociations.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/KeelMod.h"
#include "operations/ControllerStatusFilters.h"
#include "readers/ReplyBytes.h"
#include "schema/Drives.h"
#include "schema/LogicalDevices.h"
#include "schema/OwningDevice.h"
#include "schema/SendCommand.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace Operations {

namespace {

namespace PD = Interface::RizededAra::PhysicalDrive;
using Success = Interface::KeelMod::OperationReturn;
using Reason = Interface::KeelMod::UnavailableOperationReason;
using Predicate = Core::DeviceAssociationOperation::AssociationPredicate;

constexpr const char kUnassignedAssociation[] = "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE";
constexpr const char kLogicalDriveCount[] = "ATTR_NAME_LOGICAL_DRIVE_COUNT";
constexpr const char kNotConfigured[] = "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED";

// Where the logical drive status keeps its active spares and the drive
// each one replaces: a direct map and byte array for up to 128 drives, or
// extended ones that an offset field locates.
constexpr std::uint64_t kDirectSpareMap = 827, kDirectSpareMapBytes = 16;
constexpr std::uint64_t kDirectReplaced = 843, kDirectReplacedEntries = 128;
constexpr std::uint64_t kExtendedSpareMapField = 1008, kExtendedReplacedField = 1012;

bool hasText(const Core::DevicePtr& device, const char* name, const char* text) {
    return device && device->HasAttribute(name) && device->GetValueAsString(name) == text;
}

// A decimal attribute read as an unsigned 16-bit number; nothing when absent.
bool readNumber(const Core::DevicePtr& device, const char* name, unsigned short& number) {
    if (!device->HasAttribute(name)) return false;
    number = static_cast<unsigned short>(std::strtoul(device->GetValueAsString(name).c_str(), nullptr, 10));
    return true;
}

class ArrayControllerUnassignedDrivePredicate : public Predicate {
public:
    ArrayControllerUnassignedDrivePredicate() : Predicate(kUnassignedAssociation, VISITED_LISTS_CANDIDATE) {}
    bool Matches(Core::DevicePtr, Core::DevicePtr candidate) override {
        return hasText(candidate, PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);
    }
};

// Every spare of a controller reads the same replacement maps of the same
// logical drives: within one association pass they are read once per
// controller, and again only when the tree changes meanwhile.
class SharedReplacementMaps : public Core::AssociationPassScratch {
public:
    using Maps = std::vector<std::map<unsigned short, unsigned short>>;

    static bool Find(const Core::DevicePtr& controller, Maps& maps) {
        SharedReplacementMaps* kept = Kept();
        if (kept == nullptr) return false;
        for (const auto& entry : kept->m_entries)
            if (entry.controller.get() == controller.get() && entry.generation == Core::TreeShapeGeneration()) {
                maps = entry.maps;
                return true;
            }
        return false;
    }

    static void Keep(const Core::DevicePtr& controller, const Maps& maps) {
        if (SharedReplacementMaps* kept = Kept())
            kept->m_entries.push_back({controller, Core::TreeShapeGeneration(), maps});
    }

private:
    struct Entry {
        Core::DevicePtr controller; // held, so that no address is reused meanwhile
        std::uint64_t generation;
        Maps maps;
    };

    static SharedReplacementMaps* Kept() {
        if (!Core::InAssociationPass()) return nullptr;
        static const char keeper = 0;
        auto& slot = Core::AssociationPassScratchSlot(&keeper);
        if (!slot) slot = std::make_unique<SharedReplacementMaps>();
        return static_cast<SharedReplacementMaps*>(slot.get());
    }

    std::vector<Entry> m_entries;
};

class ActiveSparePredicate : public Predicate {
public:
    ActiveSparePredicate() : Predicate(PD::ASSOCIATION_ACTIVE_SPARE, BOTH) {}
    bool Matches(Core::DevicePtr spare, Core::DevicePtr candidate) override {
        if (!spare || !candidate || spare.get() == candidate.get()) return false;
        const SpareFacts& facts = factsOf(spare);
        if (!facts.isSpare || !hasText(candidate, PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_DATA))
            return false;
        unsigned short candidateNumber = 0;
        if (!facts.hasNumber) return false;
        if (!readNumber(candidate, PD::ATTR_NAME_DEVICE_NUMBER, candidateNumber)) return false;
        const std::vector<unsigned short>& replaced = replacedBy(spare, facts.number);
        return std::find(replaced.begin(), replaced.end(), candidateNumber) != replaced.end();
    }

private:
    // What the spare's own attributes say, read once per spare rather than
    // once per candidate: the association changes no attribute.
    struct SpareFacts {
        bool isSpare = false;
        bool hasNumber = false;
        unsigned short number = 0;
    };
    const SpareFacts& factsOf(const Core::DevicePtr& spare) {
        if (m_factsOf != spare.get()) {
            m_factsOf = spare.get();
            m_facts = SpareFacts();
            m_facts.isSpare = hasText(spare, PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_SPARE);
            m_facts.hasNumber = readNumber(spare, PD::ATTR_NAME_DEVICE_NUMBER, m_facts.number);
        }
        return m_facts;
    }

    const Core::Device* m_factsOf = nullptr;
    SpareFacts m_facts;

    // The logical drives' replacement maps, read once per spare: every data
    // drive of the controller is offered to the same spare in turn.
    const std::vector<std::map<unsigned short, unsigned short>>& replacementMaps(const Core::DevicePtr& spare) {
        if (m_spare != spare.get()) {
            m_spare = spare.get();
            m_maps.clear();
            const Core::DevicePtr controller = FindOwningController(spare);
            if (!SharedReplacementMaps::Find(controller, m_maps)) {
                const Core::DeviceList logicalDrives = FindLogicalDrives(controller);
                for (const auto& logicalDrive : logicalDrives)
                    m_maps.push_back(BuildActiveSpareReplacementMap(logicalDrive));
                SharedReplacementMaps::Keep(controller, m_maps);
            }
        }
        return m_maps;
    }

    const Core::Device* m_spare = nullptr;
    std::vector<std::map<unsigned short, unsigned short>> m_maps;

    // The drives that the logical drives' maps say this spare replaces, in
    // map order: the maps looked up once per spare, not once per candidate.
    const std::vector<unsigned short>& replacedBy(const Core::DevicePtr& spare, unsigned short number) {
        if (m_replacedOf != spare.get() || m_replacedNumber != number) {
            m_replaced.clear();
            for (const auto& replacements : replacementMaps(spare)) {
                const auto it = replacements.find(number);
                if (it != replacements.end()) m_replaced.push_back(it->second);
            }
            m_replacedOf = spare.get();
            m_replacedNumber = number;
        }
        return m_replaced;
    }

    const Core::Device* m_replacedOf = nullptr;
    unsigned short m_replacedNumber = 0;
    std::vector<unsigned short> m_replaced;
};

class AssociationPhysicalDrivePhysicalDriveFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
        Core::FilterReturn verdict;
        const Core::DevicePtr controller = FindOwningController(device);
        if (!controller || !controller->HasAttribute(kLogicalDriveCount) ||
            std::strtoul(controller->GetValueAsString(kLogicalDriveCount).c_str(), nullptr, 10) == 0) {
            verdict.SetUnavailableReason(kNotConfigured);
            return verdict;
        }
        if (device->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_TYPE) !=
            PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {
            verdict.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            verdict.SetUnavailableReasonComment(
                "Device is not a physical drive - ATTR_NAME_TYPE == ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
            return verdict;
        }
        if (!hasText(device, PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_SPARE)) {
            verdict.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            verdict.SetUnavailableReasonComment(
                "Device is not a spare drive - ATTR_NAME_DRIVE_TYPE != ATTR_VALUE_DRIVE_TYPE_SPARE");
        }
        return verdict;
    }
};

} // namespace

std::map<unsigned short, unsigned short> BuildActiveSpareReplacementMap(const Core::DevicePtr& logicalDrive) {
    std::map<unsigned short, unsigned short> replacements;
    auto* drive = dynamic_cast<Schema::LogicalDrive*>(logicalDrive.get());
    if (drive == nullptr) return replacements;
    Core::OperationReturn local(Success::ATTR_VALUE_STATUS_SUCCESS);
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> command(
        Schema::LogicalDrive::GetDriveNumber(*drive));
    if (!SendCommand(command, *drive, local)) return replacements;

    const ReplyBytes reply(static_cast<const std::uint8_t*>(command.GetBuffer()), command.GetBufferSize());
    BMICDevice& transport = *drive;
    const std::uint64_t count = transport.GetMaxPhysicalDevices();
    const bool extended = count > 128;
    // An extended map or array must lie inside the reply, or the logical
    // drive contributes nothing.
    const std::uint64_t mapBytes = extended ? (count + 7) / 8 : kDirectSpareMapBytes;
    const std::uint64_t entries = extended ? count : kDirectReplacedEntries;
    const std::uint64_t entryWidth = extended ? 2 : 1;
    const std::uint64_t mapAt = extended ? reply.field(kExtendedSpareMapField, 2) : kDirectSpareMap;
    const std::uint64_t arrayAt = extended ? reply.field(kExtendedReplacedField, 2) : kDirectReplaced;
    const std::uint8_t* map = reply.at(mapAt, mapBytes);
    if (map == nullptr || !reply.holds(arrayAt, entries * entryWidth)) return replacements;
    for (std::uint64_t i = 0; i < mapBytes * 8 && i < entries; ++i) {
        if ((map[i / 8] & (1u << (i % 8))) == 0) continue;
        replacements[static_cast<unsigned short>(i)] = static_cast<unsigned short>(
            reply.field(arrayAt + i * entryWidth, static_cast<unsigned>(entryWidth)));
    }
    return replacements;
}

AssociationArrayControllerPhysicalDrive::AssociationArrayControllerPhysicalDrive()
    : Core::DeviceAssociationOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {}

Core::OperationReturn AssociationArrayControllerPhysicalDrive::visit(Core::Device& controller) {
    Core::DevicePtr self = controller.SharedFromThis();
    ArrayControllerUnassignedDrivePredicate unassigned;
    AssociateBelow(self, unassigned, FindOwningController(self));
    return Core::OperationReturn(Success::ATTR_VALUE_STATUS_SUCCESS);
}

Common::shared_ptr<Core::Filter> AssociationArrayControllerPhysicalDrive::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new FilterControllerStatusNoEncryptionLockoutCheck());
}

AssociationPhysicalDrivePhysicalDrive::AssociationPhysicalDrivePhysicalDrive()
    : Core::DeviceAssociationOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {}

Core::OperationReturn AssociationPhysicalDrivePhysicalDrive::visit(Core::Device& drive) {
    Core::DevicePtr self = drive.SharedFromThis();
    ActiveSparePredicate activeSpare;
    PredicateList predicates;
    predicates.push_back(&activeSpare);
    Core::DevicePtr root = FindOwningController(self);
    AssociateFromRoot(self, predicates, root);
    return Core::OperationReturn(Success::ATTR_VALUE_STATUS_SUCCESS);
}

Common::shared_ptr<Core::Filter> AssociationPhysicalDrivePhysicalDrive::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new AssociationPhysicalDrivePhysicalDriveFilter());
}

} // namespace Operations
