#pragma once
// The two bus-rescan switches that the model root's bus rescan type operation
// keeps, as the controller information reader asks for them: the operating
// system rescans a controller's host at the start of its full read only when
// both the discovery rescan and the operation rescan are on.

namespace Operations::BusRescanSwitches {

bool DiscoveryAndOperationRescanEnabled();

} // namespace Operations::BusRescanSwitches
