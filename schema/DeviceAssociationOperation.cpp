#include "schema/DeviceAssociationOperation.h"

#include "core/DeviceFinder.h"
#include "core/KeelMod.h"

#include <memory>
#include <vector>

namespace Core {

namespace {
AttributePair typeIs(const std::string& type) {
    return AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE, AttributeValue(type));
}
} // namespace

DevicePtr DeviceAssociationOperation::ModelRootOf(const DevicePtr& device) {
    DeviceFinder finder(device);
    finder.AddCriterion(typeIs(Interface::KeelMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT));
    return finder.Find(DeviceFinder::UP);
}

void DeviceAssociationOperation::AddAssociatedDevice(const std::string& name, const DevicePtr& target,
                                                     const DevicePtr& associated) {
    if (target->HasAssociation(name)) {
        AssociationPtr association = target->FindAssociation(name);
        if (FindDeviceEntry(association->DevicesBegin(), association->DevicesEnd(), associated.get()) ==
            association->DevicesEnd())
            association->OnDeviceAdded(associated);
        return;
    }
    AssociationPtr association(new DeviceAssociation(name));
    association->OnDeviceAdded(associated);
    target->OnAssociationAdded(association);
}

namespace {

DeviceList searchBelow(const DevicePtr& searchRoot, const std::string& candidateType) {
    DeviceList candidates;
    DeviceFinder finder(searchRoot);
    finder.AddCriterion(typeIs(candidateType));
    finder.FindAll(candidates, DeviceFinder::DOWN);
    return candidates;
}

// Every device of a controller asks for the same candidates below the same
// root, and the search looks at nothing but the tree's shape, presence and
// types: within one association pass, what a search found stands until one
// of those changes. The roots are held so that no address is reused meanwhile.
class CandidateSearches : public AssociationPassScratch {
public:
    struct Search {
        DevicePtr root;
        std::string type;
        std::shared_ptr<const DeviceList> found;
    };
    std::uint64_t generation = 0;
    std::vector<Search> searches;
};

std::shared_ptr<const DeviceList> candidatesBelow(const DevicePtr& searchRoot, const std::string& candidateType) {
    if (!InAssociationPass()) return std::make_shared<const DeviceList>(searchBelow(searchRoot, candidateType));
    static const char keeper = 0;
    std::unique_ptr<AssociationPassScratch>& slot = AssociationPassScratchSlot(&keeper);
    auto* kept = dynamic_cast<CandidateSearches*>(slot.get());
    if (kept == nullptr) {
        slot = std::make_unique<CandidateSearches>();
        kept = static_cast<CandidateSearches*>(slot.get());
        kept->generation = TreeShapeGeneration();
    }
    const std::uint64_t generation = TreeShapeGeneration();
    if (generation != kept->generation) {
        kept->searches.clear();
        kept->generation = generation;
    }
    for (const auto& search : kept->searches)
        if (search.root.get() == searchRoot.get() && search.type == candidateType) return search.found;
    auto found = std::make_shared<const DeviceList>(searchBelow(searchRoot, candidateType));
    if (TreeShapeGeneration() == generation) kept->searches.push_back({searchRoot, candidateType, found});
    return found;
}

// Offers the predicate every candidate in order and links the matches.
std::int32_t linkMatches(const DevicePtr& visited, DeviceAssociationOperation::AssociationPredicate& predicate,
                         const DeviceList& candidates) {
    using AssociationPredicate = DeviceAssociationOperation::AssociationPredicate;
    std::int32_t links = 0;
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
        if (!predicate.Matches(visited, *it)) continue;
        if (predicate.Directions() & AssociationPredicate::VISITED_LISTS_CANDIDATE) {
            DeviceAssociationOperation::AddAssociatedDevice(predicate.Name(), visited, *it);
            ++links;
        }
        if (predicate.Directions() & AssociationPredicate::CANDIDATE_LISTS_VISITED) {
            DeviceAssociationOperation::AddAssociatedDevice(predicate.Name(), *it, visited);
            ++links;
        }
    }
    return links;
}

} // namespace

std::int32_t DeviceAssociationOperation::Associate(const DevicePtr& visited, AssociationPredicate& predicate,
                                                   const std::string& candidateType, DevicePtr& searchRoot) {
    if (!searchRoot) searchRoot = ModelRootOf(visited);
    if (!searchRoot) return 0;
    const auto candidates = candidatesBelow(searchRoot, candidateType);
    return linkMatches(visited, predicate, *candidates);
}

std::int32_t DeviceAssociationOperation::AssociateFromRoot(const DevicePtr& visited, PredicateList& predicates,
                                                           DevicePtr& searchRoot) {
    if (!searchRoot) searchRoot = ModelRootOf(visited);
    if (!searchRoot || predicates.empty()) return 0;
    // Linking changes neither the tree nor any attribute, so one search
    // serves every predicate, each still offered all candidates in turn.
    const auto candidates = candidatesBelow(searchRoot, m_candidateType);
    std::int32_t links = 0;
    for (auto it = predicates.begin(); it != predicates.end(); ++it)
        links += linkMatches(visited, **it, *candidates);
    return links;
}

std::int32_t DeviceAssociationOperation::AssociateNamed(const DevicePtr& visited, AssociationPredicate& predicate,
                                                        const std::string& candidateType, DevicePtr searchRoot) {
    return Associate(visited, predicate, candidateType, searchRoot);
}

std::int32_t DeviceAssociationOperation::AssociateBelow(const DevicePtr& visited, AssociationPredicate& predicate,
                                                        DevicePtr searchRoot) {
    return Associate(visited, predicate, m_candidateType, searchRoot);
}

} // namespace Core
