#pragma once
// Value proxies: converters between the bytes of one payload field and a line
// of text. The payload dictionary looks a proxy up by the field's type name
// (TypeProxyFactory) and falls back to HexTypeProxy when there is none.

#include <cstdint>
#include <string>

class TypeProxy {
public:
    explicit TypeProxy(std::string typeName) : m_typeName(std::move(typeName)) {}
    virtual ~TypeProxy() = default;
    TypeProxy(const TypeProxy&) = delete;
    TypeProxy& operator=(const TypeProxy&) = delete;

    // Replaces text by the text of the size bytes at data.
    virtual void Format(const unsigned char* data, const std::uint64_t& size, std::string& text) const = 0;
    // Writes the size bytes at data from text.
    virtual void Parse(unsigned char* data, const std::uint64_t& size, const std::string& text) const = 0;

    const std::string& GetTypeName() const { return m_typeName; }

private:
    std::string m_typeName;
};

// A field of numbers of type T, each shown as "0x" and 2 * sizeof(T)
// upper-case hexadecimal digits, most significant first, blank separated.
// Bytes of a trailing partial element are neither shown nor written.
template <typename T, bool Hex>
class NumberArrayTypeProxy : public TypeProxy {
    static_assert(Hex, "only the hexadecimal text form exists");

public:
    explicit NumberArrayTypeProxy(std::string typeName = std::string()) : TypeProxy(std::move(typeName)) {}

    void Format(const unsigned char* data, const std::uint64_t& size, std::string& text) const override;
    // Blank-separated values, each with an optional "0x"/"0X"; an odd digit
    // count is read with a leading 0. The first digit pair becomes the most
    // significant byte; bytes without a pair keep their content. Elements for
    // which the text has no value left are not touched.
    void Parse(unsigned char* data, const std::uint64_t& size, const std::string& text) const override;
};

extern template class NumberArrayTypeProxy<unsigned char, true>;
extern template class NumberArrayTypeProxy<unsigned short, true>;
extern template class NumberArrayTypeProxy<int, true>;
extern template class NumberArrayTypeProxy<unsigned int, true>;
extern template class NumberArrayTypeProxy<unsigned long long, true>;

// The type name under which the dictionary reports a member it can only show
// as bytes.
inline constexpr const char* kUnknownTypeName = "[unknown]";

// Shows any field byte by byte; used for members whose type has no proxy.
class HexTypeProxy : public NumberArrayTypeProxy<unsigned char, true> {
public:
    HexTypeProxy() : NumberArrayTypeProxy<unsigned char, true>(kUnknownTypeName) {}
};
