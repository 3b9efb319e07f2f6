#pragma once
// The library operations the scripting program makes available, in two
// extents: enough to find and read the array controllers, or everything a
// capture and an apply run use. Each runs its work once per process.

namespace Scripting {

void EnableControllerDiscoveryOperations();
void EnableScriptingOperations();

} // namespace Scripting
