#pragma once
// The scripting program's own copy of the device tree, made once per process
// from the library's model root, with the offline flag of the run that made it.

#include "core/Device.h"

namespace DRXSCRIPTING_PRIVATE {

struct _ScriptingGlobals {
    Common::shared_ptr<Core::Device> root;
    bool offline = false;

    // Only the first call of the process does anything.
    void Initialize(bool offline);
};

extern _ScriptingGlobals ScriptingGlobals;

} // namespace DRXSCRIPTING_PRIVATE

namespace Scripting {
// Makes the copy on the first call, then tells it the supported controllers.
void ScriptingInitialize(bool offline);
} // namespace Scripting
