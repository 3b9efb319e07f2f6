#pragma once
// Process-wide capability switches of the device model. Each switch is a
// plain static read anew by whoever needs it; the capability-mask operation
// of the model root changes them.

namespace Interface::RizededAra {

class GlobalCapabilityMaskClass {
public:
    // Names an array controller whose board id no identification table
    // knows as the generic controller instead of leaving it unnamed.
    static bool m_EnableGenericControllerSupport;
};

} // namespace Interface::RizededAra
