#pragma once
// Shared and copying pointers.
//
// shared_ptr: a reference-counted pointer whose count is a separate, plain
// (non-atomic) 64-bit number. Every pointer, an empty one included, owns or
// shares a count. The last release deletes the object through its (virtual)
// destructor. Pointers shared across threads must be guarded by the owner of
// the data (the device tree by its tree lock).
//
// copy_ptr: an owned buffer of controller structure bytes that is duplicated
// on every copy and freed in the form (single object or array) in which it was
// allocated.
//
// CloneableInherit: gives a device class its Clone from its copy constructor.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace Common {

template <class T>
class shared_ptr {
public:
    using element_type = T;

    shared_ptr() : m_object(nullptr), m_count(new std::uint64_t(1)) {}
    shared_ptr(std::nullptr_t) : shared_ptr() {}

    // Takes ownership of a newly made object.
    template <class U>
        requires std::is_convertible_v<U*, T*>
    explicit shared_ptr(U* object) : m_object(object), m_count(new std::uint64_t(1)) {}

    shared_ptr(const shared_ptr& other) : m_object(other.m_object), m_count(other.m_count) { ++*m_count; }

    // Joins a count that an object keeps for itself (the model root owns its
    // own): the count is raised by one, and the last release deletes the
    // object and frees the count as usual.
    shared_ptr(T* object, std::uint64_t* count) : m_object(object), m_count(count) { ++*m_count; }

    template <class U>
        requires std::is_convertible_v<U*, T*>
    shared_ptr(const shared_ptr<U>& other) : m_object(other.m_object), m_count(other.m_count) {
        ++*m_count;
    }

    ~shared_ptr() { release(m_object, m_count); }

    shared_ptr& operator=(const shared_ptr& other) {
        assign(other.m_object, other.m_count);
        return *this;
    }

    template <class U>
        requires std::is_convertible_v<U*, T*>
    shared_ptr& operator=(const shared_ptr<U>& other) {
        assign(other.m_object, other.m_count);
        return *this;
    }

    void swap(shared_ptr& other) {
        std::swap(m_object, other.m_object);
        std::swap(m_count, other.m_count);
    }

    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    T* get() const { return m_object; }

    bool isNull() const { return m_object == nullptr; }
    explicit operator bool() const { return m_object != nullptr; }
    std::uint64_t useCount() const { return *m_count; }

    template <class U>
    bool operator==(const shared_ptr<U>& other) const {
        return m_object == other.m_object;
    }
    bool operator==(std::nullptr_t) const { return m_object == nullptr; }

private:
    template <class U>
    friend class shared_ptr;

    // GCC 12 warns of a use after free wherever two uses of one count are
    // inlined together (a copy and its original, a swap, a temporary pair):
    // it cannot see that a count another pointer still holds stays above zero
    // when the first release lowers it, so it takes the path that deletes the
    // count as open to the next use. The counting itself is sound.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
    // The new reference is taken and installed before the old one is dropped:
    // the source may live inside the object that the old reference keeps alive.
    void assign(T* object, std::uint64_t* count) {
        if (count == m_count) return;
        ++*count;
        T* oldObject = m_object;
        std::uint64_t* oldCount = m_count;
        m_object = object;
        m_count = count;
        release(oldObject, oldCount);
    }

    static void release(T* object, std::uint64_t* count) {
        if (--*count != 0) return;
        delete object;
        delete count;
    }
#pragma GCC diagnostic pop

    T* m_object;
    std::uint64_t* m_count;
};

template <class T>
void swap(shared_ptr<T>& a, shared_ptr<T>& b) {
    a.swap(b);
}

template <class T>
class copy_ptr {
public:
    // One zero-filled T.
    copy_ptr() : m_buffer(newSingle()), m_elementCount(1), m_isArray(false), m_byteLength(sizeof(T)) {}
    copy_ptr(const copy_ptr& other) : m_buffer(nullptr), m_elementCount(1), m_isArray(false), m_byteLength(0) {
        copyFrom(other);
    }
    copy_ptr& operator=(const copy_ptr& other) {
        if (this != &other) {
            free();
            copyFrom(other);
        }
        return *this;
    }
    ~copy_ptr() { free(); }

    // A zero-filled byte map of byteLength bytes (array form).
    void allocateArray(std::uint64_t byteLength) {
        free();
        m_buffer = newArray(elementsFor(byteLength, 1));
        m_elementCount = 1;
        m_isArray = true;
        m_byteLength = byteLength;
    }

    // count zero-filled T (array form when count is above 1); 0 leaves no buffer.
    void allocateElements(std::uint64_t count) {
        free();
        m_elementCount = count;
        m_isArray = false;
        m_byteLength = count * sizeof(T);
        if (count == 1) m_buffer = newSingle();
        else if (count > 1) m_buffer = newArray(count);
    }

    // Frees the buffer and leaves none.
    void reset() {
        free();
        m_elementCount = 1;
        m_isArray = false;
        m_byteLength = 0;
    }

    T* get() const { return m_buffer; }
    T* operator->() const { return m_buffer; }
    T& operator*() const { return *m_buffer; }
    std::uint64_t elementCount() const { return m_elementCount; }
    bool isArray() const { return m_isArray; }
    std::uint64_t byteLength() const { return m_byteLength; }

private:
    bool arrayForm() const { return m_isArray || m_elementCount > 1; }

    static std::uint64_t elementsFor(std::uint64_t byteLength, std::uint64_t minimum) {
        return std::max<std::uint64_t>({(byteLength + sizeof(T) - 1) / sizeof(T), minimum, 1});
    }

    static T* newSingle() {
        T* object = new T();
        if constexpr (std::is_trivially_copyable_v<T>) std::memset(static_cast<void*>(object), 0, sizeof(T));
        return object;
    }

    static T* newArray(std::uint64_t count) {
        T* array = new T[count]();
        if constexpr (std::is_trivially_copyable_v<T>)
            std::memset(static_cast<void*>(array), 0, count * sizeof(T));
        return array;
    }

    void copyFrom(const copy_ptr& other) {
        m_elementCount = other.m_elementCount;
        m_isArray = other.m_isArray;
        m_byteLength = other.m_byteLength;
        m_buffer = nullptr;
        if (other.m_buffer == nullptr) return;
        std::uint64_t bytes = other.m_byteLength;
        if (other.arrayForm()) {
            m_buffer = newArray(elementsFor(bytes, other.m_elementCount));
        } else {
            m_buffer = newSingle();
            bytes = std::min<std::uint64_t>(bytes, sizeof(T));
        }
        std::memcpy(static_cast<void*>(m_buffer), static_cast<const void*>(other.m_buffer), bytes);
    }

    void free() {
        if (m_buffer == nullptr) return;
        if (arrayForm()) delete[] m_buffer;
        else delete m_buffer;
        m_buffer = nullptr;
    }

    T* m_buffer;
    std::uint64_t m_elementCount;
    bool m_isArray;
    std::uint64_t m_byteLength;
};

// Base is the device composite, Ptr the device pointer and Derived the device
// class itself; Base declares `virtual Ptr Clone() const`.
template <class Base, class Ptr, class Derived>
class CloneableInherit : public Base {
public:
    using Base::Base;

    Ptr Clone() const { return Ptr(new Derived(static_cast<const Derived&>(*this))); }
};

} // namespace Common

namespace DRXCOMMON {
// The controller lock table holds its locks through the same counted pointer.
template <class T>
using shared_ptr = Common::shared_ptr<T>;
} // namespace DRXCOMMON
