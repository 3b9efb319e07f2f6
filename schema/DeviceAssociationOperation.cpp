#include "schema/DeviceAssociationOperation.h"

#include "core/DeviceFinder.h"
#include "core/KeelMod.h"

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

DeviceList candidatesBelow(const DevicePtr& searchRoot, const std::string& candidateType) {
    DeviceList candidates;
    DeviceFinder finder(searchRoot);
    finder.AddCriterion(typeIs(candidateType));
    finder.FindAll(candidates, DeviceFinder::DOWN);
    return candidates;
}

// Offers the predicate every candidate in order and links the matches.
std::int32_t linkMatches(const DevicePtr& visited, DeviceAssociationOperation::AssociationPredicate& predicate,
                         DeviceList& candidates) {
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
    DeviceList candidates = candidatesBelow(searchRoot, candidateType);
    return linkMatches(visited, predicate, candidates);
}

std::int32_t DeviceAssociationOperation::AssociateFromRoot(const DevicePtr& visited, PredicateList& predicates,
                                                           DevicePtr& searchRoot) {
    if (!searchRoot) searchRoot = ModelRootOf(visited);
    if (!searchRoot || predicates.empty()) return 0;
    // Linking changes neither the tree nor any attribute, so one search
    // serves every predicate, each still offered all candidates in turn.
    DeviceList candidates = candidatesBelow(searchRoot, m_candidateType);
    std::int32_t links = 0;
    for (auto it = predicates.begin(); it != predicates.end(); ++it)
        links += linkMatches(visited, **it, candidates);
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
