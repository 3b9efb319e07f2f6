#include "diagnostics/ValueProxies.h"

#include "commands/payload/TypeProxyFactory.h"

#include <cstring>

void StringTypeProxy::Format(const unsigned char* data, const std::uint64_t& size, std::string& text) const {
    if (data == nullptr) {
        text.clear();
        return;
    }
    text.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

void StringTypeProxy::Parse(unsigned char* data, const std::uint64_t& size, const std::string& text) const {
    if (data == nullptr) return;
    std::memset(data, 0, static_cast<std::size_t>(size));
    const std::size_t stop = text.find('\0');
    std::size_t length = stop == std::string::npos ? text.size() : stop;
    if (length > size) length = static_cast<std::size_t>(size);
    std::memcpy(data, text.data(), length);
}

void NullTypeProxy::Parse(unsigned char* data, const std::uint64_t& size, const std::string&) const {
    if (data != nullptr) std::memset(data, 0, static_cast<std::size_t>(size));
}

namespace {

bool gProxiesRegistered = false;

template <class Proxy>
void add(const char* name) {
    TypeProxyFactory::Register(Common::shared_ptr<TypeProxy>(new Proxy(name)));
}

} // namespace

void RegisterDiagnosticValueProxies() {
    if (gProxiesRegistered) return;
    gProxiesRegistered = true;
    add<NumberTypeProxy<unsigned char, true>>("BYTE");
    add<NumberTypeProxy<unsigned short, true>>("WORD");
    add<NumberTypeProxy<unsigned int, true>>("DWORD");
    add<NumberTypeProxy<unsigned long long, true>>("QWORD");
    add<NumberArrayTypeProxy<unsigned char, true>>("BYTE []");
    add<NumberArrayTypeProxy<unsigned short, true>>("WORD []");
    add<NumberArrayTypeProxy<unsigned int, true>>("DWORD []");
    add<NumberArrayTypeProxy<unsigned long long, true>>("QWORD []");
    add<StringTypeProxy>("char");
    add<StringTypeProxy>("char []");
    add<NullTypeProxy>("RESERVED");
    add<NullTypeProxy>("RESERVED []");
}
