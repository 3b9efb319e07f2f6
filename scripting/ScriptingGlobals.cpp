#include "scripting/ScriptingGlobals.h"

#include "core/Registry.h"
#include "registry/service/ModelRootSettings.h"

namespace DRXSCRIPTING_PRIVATE {

_ScriptingGlobals ScriptingGlobals;

namespace {
bool gInitialized = false;
}

void _ScriptingGlobals::Initialize(bool offlineRun) {
    if (gInitialized) return;
    gInitialized = true;
    Core::DeviceFactory factory;
    root = Core::Device::CloneTree(factory.GetRoot());
    if (root) root->Refresh();
    offline = offlineRun;
}

} // namespace DRXSCRIPTING_PRIVATE

namespace Scripting {

void ScriptingInitialize(bool offline) {
    DRXSCRIPTING_PRIVATE::ScriptingGlobals.Initialize(offline);
    Common::shared_ptr<Core::Device> root = DRXSCRIPTING_PRIVATE::ScriptingGlobals.root;
    if (root) registerSupportedControllers(root);
}

} // namespace Scripting
