#pragma once
// The base of every association operation: find candidate devices of one
// type below a search root, let a predicate pick those that belong to the
// visited device, and link each accepted pair in one or both directions.

#include "core/Device.h"
#include "core/DeviceOperation.h"

#include "common/Containers.h"

#include <cstdint>
#include <string>

namespace Core {

class DeviceAssociationOperation : public DeviceOperation, public DeviceAssociationPublisher {
public:
    class AssociationPredicate {
    public:
        // Bit 2: the visited device lists the candidate; bit 1: the candidate
        // lists the visited device.
        enum Direction : std::int32_t { CANDIDATE_LISTS_VISITED = 1, VISITED_LISTS_CANDIDATE = 2, BOTH = 3 };

        AssociationPredicate(const std::string& name, std::int32_t directions) : m_name(name), m_directions(directions) {}
        virtual ~AssociationPredicate() = default;
        virtual bool Matches(DevicePtr visited, DevicePtr candidate) = 0;

        const std::string& Name() const { return m_name; }
        std::int32_t Directions() const { return m_directions; }

    private:
        std::string m_name;
        std::int32_t m_directions;
    };
    using PredicateList = Common::list<AssociationPredicate*>;

    explicit DeviceAssociationOperation(const std::string& candidateType)
        : DeviceOperation(PHASE_TOP_DOWN | PHASE_TOP_DOWN_ALT | PHASE_ASSOCIATION), m_candidateType(candidateType) {}

    std::int32_t CategoryImpl() const override { return CATEGORY_ASSOCIATION; }
    const std::string& GetCandidateType() const { return m_candidateType; }

    // Links the device into the target's association of that name, once.
    static void AddAssociatedDevice(const std::string& name, const DevicePtr& target, const DevicePtr& associated);
    // Returns the number of links made; an empty root becomes the model root.
    std::int32_t Associate(const DevicePtr& visited, AssociationPredicate& predicate, const std::string& candidateType,
                           DevicePtr& searchRoot);
    std::int32_t AssociateFromRoot(const DevicePtr& visited, PredicateList& predicates, DevicePtr& searchRoot);
    std::int32_t AssociateNamed(const DevicePtr& visited, AssociationPredicate& predicate,
                                const std::string& candidateType, DevicePtr searchRoot);
    std::int32_t AssociateBelow(const DevicePtr& visited, AssociationPredicate& predicate, DevicePtr searchRoot);

private:
    static DevicePtr ModelRootOf(const DevicePtr& device);

    std::string m_candidateType;
};

} // namespace Core
