#include "scripting/capture/ControllerList.h"

#include "common/Convert.h"
#include "scripting/Main.h"
#include "scripting/ScriptingGlobals.h"
#include "scripting/capture/OperationSetUp.h"
#include "scripting/helpers/DeviceReferences.h"
#include "transport/platform/Platform.h"

#include <utility>

namespace Scripting {

ControllerList::ControllerList(const std::string& fileName, bool fullOperationSet, bool internalOnly,
                               bool externalOnly, bool fileOptional, const std::string& slotSelector, CError& errors)
    : m_fileName(fileName), m_slotSelector(slotSelector), m_internalOnly(internalOnly), m_externalOnly(externalOnly) {
    m_fileOpen = platform::current().files().writeFileNoFollow(fileName, "") == 0;
    m_isXml = fileName.size() > 4 && Common::toUpper(fileName.substr(fileName.size() - 4)) == ".XML";
    if (!m_fileOpen && !fileOptional) {
        errors.AddError(CError::FAILURE_OPENING_CAPTURE_FILE, ", File name: " + fileName);
        m_failed = true;
        return;
    }

    if (fullOperationSet)
        EnableScriptingOperations();
    else
        EnableControllerDiscoveryOperations();
    ScriptingInitialize(OFFLINE);
    DiscoverControllers(fullOperationSet);
    SortControllers();

    if (m_controllers.empty()) {
        errors.AddError(CError::NO_CONTROLLERS, "");
        m_failed = true;
        return;
    }
    for (const auto& controller : m_controllers)
        if (controller->NeedsUpdatedVersion())
            errors.AddWarning(3033, " Controller: \"" + controller->Identity().locationText + "\"");
}

void ControllerList::DiscoverControllers(bool fullOperationSet) {
    Common::shared_ptr<Core::Device> root = DRXSCRIPTING_PRIVATE::ScriptingGlobals.root;
    if (!root) return;
    if (DRXSCRIPTING_PRIVATE::ScriptingGlobals.offline) EnableOfflineCapability(root);
    if (SPLITJOIN) EnableSplitJoinCapability(root);
    EnableScriptingCapability(root);

    if (!fullOperationSet && root->ChildrenBegin() != root->ChildrenEnd()) {
        root->Refresh();
    } else {
        Core::Device::ReenumeratePredicate predicate;
        root->Reenumerate(predicate);
    }

    for (auto child = root->ChildrenBegin(); child != root->ChildrenEnd(); ++child) {
        const Common::shared_ptr<Core::Device>& device = *child;
        if (!device->HasAttributeValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) continue;
        const bool slotPasses = m_slotSelector.empty() || !device->HasAttribute("ATTR_NAME_SLOT") ||
                                device->GetValueAsString("ATTR_NAME_SLOT") == m_slotSelector;
        if (m_externalOnly || !slotPasses) continue;
        m_controllers.push_back(std::make_unique<Controller>(device));
    }
}

void ControllerList::SortControllers() {
    for (std::size_t n = m_controllers.size(); n >= 2; --n)
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (!Controller::SortPredicate(m_controllers[i].get(), m_controllers[i + 1].get()))
                std::swap(m_controllers[i], m_controllers[i + 1]);
}

} // namespace Scripting
