#pragma once
// The process-wide registry of value proxies, one per type name. The first
// proxy registered under a name stays; names are compared exactly.

#include "commands/payload/TypeProxy.h"
#include "common/Containers.h"
#include "common/Pointers.h"

#include <string>

class TypeProxyFactory {
public:
    static void Register(const Common::shared_ptr<TypeProxy>& proxy);
    // The proxy registered under exactly this name; empty when there is none.
    static Common::shared_ptr<TypeProxy> Find(const std::string& typeName);

private:
    static Common::list<Common::shared_ptr<TypeProxy>> m_typeProxyList;
};
