#pragma once
// Common::Any holds one value of any copyable type behind a fixed interface,
// so code can store, copy, compare and print it without knowing its type. It
// is the storage of every attribute value. Readers test the held type exactly
// with valuePtr<T>; nothing converts between types.
//
// Equality is deliberately loose in places that argument de-duplication relies
// on: two empty holders are unequal, a NaN is unequal to itself, and lists
// compare by mutual containment, ignoring order and repetition.
//
// Text form and equality of a held T come from AnyTraits<T>. The defaults
// cover strings, numbers, C-string and other raw pointers (carried without
// ownership, compared by address), shared pointers (address:count, compared by
// object) and the library's maps, pairs and lists (equal by their elements'
// AnyTraits). Any other class type prints through its Convertible::toString (or
// as the empty text) and compares with its ==; a type whose equality means
// something else specialises AnyTraits, e.g. an operation result whose
// holders compare by success state:
//
//   template <> struct Common::AnyTraits<Core::OperationReturn> {
//       static std::string toString(const Core::OperationReturn& v) { return v.toString(); }
//       static bool equals(const Core::OperationReturn& a, const Core::OperationReturn& b);
//   };

#include "common/Containers.h"
#include "common/Pointers.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Common {

template <class T, class Enable = void>
struct AnyTraits;

namespace AnyDetail {

// Sized to the text: "%f" of a large double runs to hundreds of digits.
template <class... Args>
std::string format(const char* pattern, Args... args) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof(buffer), pattern, args...);
    if (length < 0) return std::string();
    if (static_cast<std::size_t>(length) < sizeof(buffer)) return std::string(buffer, static_cast<std::size_t>(length));
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, args...);
    return text;
}

template <class T>
concept EqualityComparable = requires(const T& a, const T& b) {
    { a == b } -> std::convertible_to<bool>;
};

} // namespace AnyDetail

// Class types without a rule of their own.
template <class T, class Enable>
struct AnyTraits {
    static std::string toString(const T& value) {
        if constexpr (std::is_base_of_v<Convertible, T>) return static_cast<const Convertible&>(value).toString();
        else return std::string();
    }
    static bool equals(const T& a, const T& b) {
        static_assert(AnyDetail::EqualityComparable<T>, "give this type an == or specialise Common::AnyTraits");
        return a == b;
    }
};

template <>
struct AnyTraits<std::string> {
    static std::string toString(const std::string& value) { return value; }
    static bool equals(const std::string& a, const std::string& b) { return a == b; }
};

// Numbers: %d, %u, %lu, %llu, %f as the system prints them.
template <class T>
struct AnyTraits<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static std::string toString(const T& value) {
        if constexpr (std::is_same_v<T, int>) return AnyDetail::format("%d", value);
        else if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned short> ||
                           std::is_same_v<T, unsigned int>)
            return AnyDetail::format("%u", static_cast<unsigned int>(value));
        else if constexpr (std::is_same_v<T, unsigned long>) return AnyDetail::format("%lu", value);
        else if constexpr (std::is_same_v<T, unsigned long long>) return AnyDetail::format("%llu", value);
        else if constexpr (std::is_floating_point_v<T>)
            return AnyDetail::format("%f", static_cast<double>(value));
        else if constexpr (std::is_signed_v<T>) return AnyDetail::format("%lld", static_cast<long long>(value));
        else return AnyDetail::format("%llu", static_cast<unsigned long long>(value));
    }
    static bool equals(const T& a, const T& b) { return a == b; }
};

// C strings print their characters (a null pointer prints empty) but compare
// by address.
template <>
struct AnyTraits<const char*> {
    static std::string toString(const char* value) { return value ? std::string(value) : std::string(); }
    static bool equals(const char* a, const char* b) { return a == b; }
};
template <>
struct AnyTraits<char*> {
    static std::string toString(const char* value) { return value ? std::string(value) : std::string(); }
    static bool equals(const char* a, const char* b) { return a == b; }
};

// Other raw pointers (commands handed between subsystems): never dereferenced,
// copied or freed; printed as the address in decimal.
template <class T>
struct AnyTraits<T*, std::enable_if_t<!std::is_same_v<std::remove_cv_t<T>, char>>> {
    static std::string toString(T* value) {
        return AnyDetail::format("%llu", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(value)));
    }
    static bool equals(T* a, T* b) { return a == b; }
};

// Shared pointers: the object's address and its current reference count in
// lower-case hexadecimal; equal when they hold the same object.
template <class T>
struct AnyTraits<shared_ptr<T>> {
    static std::string toString(const shared_ptr<T>& value) {
        return AnyDetail::format("%llx:%lx",
                                 static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(value.get())),
                                 static_cast<unsigned long>(value.useCount()));
    }
    static bool equals(const shared_ptr<T>& a, const shared_ptr<T>& b) { return a == b; }
};

// Maps: the same number of entries, and every entry here has an entry of the
// same key and an equal value in the other.
template <class K, class V, class C>
struct AnyTraits<map<K, V, C>> {
    static std::string toString(const map<K, V, C>&) { return std::string(); }
    static bool equals(const map<K, V, C>& a, const map<K, V, C>& b) {
        if (a.size() != b.size()) return false;
        for (const auto& entry : a) {
            auto other = b.find(entry.first);
            if (other == b.end() || !AnyTraits<V>::equals(entry.second, other->second)) return false;
        }
        return true;
    }
};

template <class A, class B>
struct AnyTraits<pair<A, B>> {
    static std::string toString(const pair<A, B>&) { return std::string(); }
    static bool equals(const pair<A, B>& a, const pair<A, B>& b) {
        return AnyTraits<A>::equals(a.first, b.first) && AnyTraits<B>::equals(a.second, b.second);
    }
};

// Lists print the elements' Convertible texts separated by one blank; they are
// equal when of the same length and every element here has an equal partner
// anywhere in the other (order and repetition are not compared).
template <class T>
struct AnyTraits<list<T>> {
    static std::string toString(const list<T>& value) {
        std::string text;
        const std::uint64_t count = value.size();
        std::uint64_t number = 0;
        for (const auto& element : value) {
            ++number;
            if constexpr (std::is_base_of_v<Convertible, T>)
                text += static_cast<const Convertible&>(element).toString();
            if (number < count) text += " ";
        }
        return text;
    }
    static bool equals(const list<T>& a, const list<T>& b) {
        if (a.size() != b.size()) return false;
        for (const auto& element : a) {
            bool found = false;
            for (const auto& candidate : b) {
                if (AnyTraits<T>::equals(element, candidate)) {
                    found = true;
                    break;
                }
            }
            if (!found) return false;
        }
        return true;
    }
};

class Any {
public:
    class ValueInterface {
    public:
        virtual ~ValueInterface() = default;
        virtual const std::type_info& type() const = 0;
        virtual ValueInterface* clone() const = 0;
        virtual std::string toString() const = 0;
        // False for null or for a value of any other held type.
        virtual bool equals(const ValueInterface* other) const = 0;
    };

    template <class T>
    class Value : public ValueInterface {
    public:
        explicit Value(const T& value) : held(value) {}
        const std::type_info& type() const override { return typeid(T); }
        ValueInterface* clone() const override { return new Value<T>(held); }
        std::string toString() const override { return AnyTraits<T>::toString(held); }
        bool equals(const ValueInterface* other) const override {
            const auto* same = dynamic_cast<const Value<T>*>(other);
            return same != nullptr && AnyTraits<T>::equals(held, same->held);
        }

        T held;
    };

    Any() : m_content(nullptr) {}

    // Arrays decay, so a text literal is held as a const char*.
    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, Any>)
    Any(const T& value) : m_content(new Value<std::decay_t<const T&>>(value)) {}

    Any(const Any& other) : m_content(other.m_content ? other.m_content->clone() : nullptr) {}
    Any(Any&& other) noexcept : m_content(std::exchange(other.m_content, nullptr)) {}

    Any& operator=(const Any& other) {
        if (this != &other) {
            ValueInterface* copy = other.m_content ? other.m_content->clone() : nullptr;
            delete m_content;
            m_content = copy;
        }
        return *this;
    }
    Any& operator=(Any&& other) noexcept {
        if (this != &other) {
            delete m_content;
            m_content = std::exchange(other.m_content, nullptr);
        }
        return *this;
    }

    template <class T>
        requires(!std::is_same_v<std::decay_t<T>, Any>)
    Any& operator=(const T& value) {
        ValueInterface* replacement = new Value<std::decay_t<const T&>>(value);
        delete m_content;
        m_content = replacement;
        return *this;
    }

    ~Any() { delete m_content; }

    bool isEmpty() const { return m_content == nullptr; }
    const std::type_info& type() const { return m_content ? m_content->type() : typeid(void); }
    std::string toString() const { return m_content ? m_content->toString() : std::string(); }

    // The held value when its type is exactly T; null otherwise.
    template <class T>
    T* valuePtr() {
        if (m_content == nullptr || m_content->type() != typeid(T)) return nullptr;
        return &static_cast<Value<T>*>(m_content)->held;
    }
    template <class T>
    const T* valuePtr() const {
        if (m_content == nullptr || m_content->type() != typeid(T)) return nullptr;
        return &static_cast<const Value<T>*>(m_content)->held;
    }

    const ValueInterface* content() const { return m_content; }

    // Empty holders are unequal to everything, each other included.
    friend bool operator==(const Any& a, const Any& b) {
        if (a.m_content == nullptr || b.m_content == nullptr) return false;
        if (a.m_content->type() != b.m_content->type()) return false;
        return a.m_content->equals(b.m_content);
    }

private:
    ValueInterface* m_content;
};

} // namespace Common
