#include "core/KeelMod.h"

bool Interface::KeelMod::m_enableDebugXMLFile = false;
bool Interface::KeelMod::m_enableProfiling = false;
