#include "core/ModRoot.h"

#include <cstdint>
#include <cstdio>

namespace Schema {

namespace {

std::uint32_t gRootCounter = 0;

std::string versionText() {
    char text[32];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", unsigned(Core::ModelLibraryVersionMajor()),
                  unsigned(Core::ModelLibraryVersionMinor()), unsigned(Core::ModelLibraryVersionRevision()),
                  unsigned(Core::ModelLibraryVersionPatch()));
    return text;
}

} // namespace

ModRoot::ModRoot() : m_self{this, new std::uint64_t(0)} {
    char id[32];
    std::snprintf(id, sizeof(id), "MR:%u", gRootCounter++);
    m_uniqueId = id;
    SetAttribute(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                     Core::AttributeValue(Interface::KeelMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT)));
    SetAttribute(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(m_uniqueId)));
    SetAttribute(Core::AttributePair(Interface::KeelMod::ModRoot::ATTR_NAME_KEELMOD_VERSION, Core::AttributeValue(versionText())));
}

ModRoot::ModRoot(const ModRoot& other)
    : Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, ModRoot>(other),
      DeviceOperationRegistry<ModRoot>(other),
      m_uniqueId(other.m_uniqueId),
      m_self{this, new std::uint64_t(0)} {}

ModRoot::~ModRoot() {
    // Once shared, the count belongs to the pointers, which free it after
    // this object; a root that was never shared frees its own.
    if (!m_self.shared)
        delete m_self.count;
}

bool ModRoot::IsSameDevice(const Core::Device* other) {
    const auto* root = dynamic_cast<const ModRoot*>(other);
    return root != nullptr && root->m_uniqueId == m_uniqueId;
}

Core::DevicePtr ModRoot::SharedFromThis() {
    m_self.shared = true;
    return Core::DevicePtr(m_self.object, m_self.count);
}

Core::DevicePtr ModRoot::Clone() const {
    ModRoot* copy = new ModRoot(*this);
    return copy->SharedFromThis();
}

Core::OperationReturn ModRoot::DispatchVisit(Core::VisitorDevice* visitor) {
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
    if (auto* rootVisitor = dynamic_cast<VisitorModRoot*>(visitor))
        result = rootVisitor->visit(*this);
    return result;
}

} // namespace Schema
