#include "commands/payload/TypeProxyFactory.h"

Common::list<Common::shared_ptr<TypeProxy>> TypeProxyFactory::m_typeProxyList;

void TypeProxyFactory::Register(const Common::shared_ptr<TypeProxy>& proxy) {
    if (!proxy) return;
    if (Find(proxy->GetTypeName())) return;
    m_typeProxyList.push_back(proxy);
}

Common::shared_ptr<TypeProxy> TypeProxyFactory::Find(const std::string& typeName) {
    for (const auto& proxy : m_typeProxyList)
        if (proxy->GetTypeName() == typeName) return proxy;
    return Common::shared_ptr<TypeProxy>();
}
