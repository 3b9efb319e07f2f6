#pragma once
// The value proxies the diagnostic reader registers for the payload field
// types: numbers (an array of one element for a single number), characters
// and reserved bytes.

#include "commands/payload/TypeProxy.h"

template <typename T, bool Hex>
class NumberTypeProxy : public NumberArrayTypeProxy<T, Hex> {
public:
    explicit NumberTypeProxy(std::string typeName = std::string())
        : NumberArrayTypeProxy<T, Hex>(std::move(typeName)) {}
};

// The field's bytes as characters, zero bytes included.
class StringTypeProxy : public TypeProxy {
public:
    explicit StringTypeProxy(std::string typeName = std::string()) : TypeProxy(std::move(typeName)) {}
    void Format(const unsigned char* data, const std::uint64_t& size, std::string& text) const override;
    // Up to the first NUL or size characters; the rest of the field is zeroed.
    void Parse(unsigned char* data, const std::uint64_t& size, const std::string& text) const override;
};

// A field without a value: shown as the empty text, parsed as zeros.
class NullTypeProxy : public TypeProxy {
public:
    explicit NullTypeProxy(std::string typeName = std::string()) : TypeProxy(std::move(typeName)) {}
    void Format(const unsigned char*, const std::uint64_t&, std::string& text) const override { text.clear(); }
    void Parse(unsigned char* data, const std::uint64_t& size, const std::string&) const override;
};

// Registers one proxy per field type name of the payload dictionary, once per
// process; a name already registered keeps its proxy.
void RegisterDiagnosticValueProxies();
