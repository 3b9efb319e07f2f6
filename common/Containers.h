#pragma once
// The library's own containers. They look like the standard ones but every
// other subsystem relies on how they differ:
//  - a map (and a set) is a doubly linked list kept in ascending key order
//    behind a sentinel made on first use; look-up walks it comparing keys with
//    ==, placement uses the ordering; a one-entry cache answers a repeated
//    look-up of the key last inserted, erased or read through the const [];
//  - insert of a present key replaces its value (and answers false);
//  - the non-const [] inserts a default value, the const one returns the
//    sentinel's default value and inserts nothing;
//  - a vector is a map from index to element: reading an absent index creates
//    it, positions are (index, container);
//  - a list keeps insertion order; a stack hands out its oldest element first;
//  - sort is one exchange sort whose treatment of equal elements is fixed.
// No container is safe for concurrent use, not even by readers: reading
// creates the sentinel and records look-ups.

#include "common/Convertible.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Common {

template <class A, class B>
class pair : public Convertible {
public:
    A first;
    B second;

    pair() : first(), second() {}
    pair(const A& a, const B& b) : first(a), second(b) {}
    pair(const pair& other) = default;
    pair& operator=(const pair& other) = default;
    ~pair() override = default;
};

template <class A, class B>
bool operator==(const pair<A, B>& x, const pair<A, B>& y) {
    return x.first == y.first && x.second == y.second;
}

template <class A, class B>
bool operator<(const pair<A, B>& x, const pair<A, B>& y) {
    if (x.first < y.first) return true;
    if (y.first < x.first) return false;
    return x.second < y.second;
}

// Text keys compare as unsigned bytes, a proper prefix first: that is the
// standard string order.
template <class K>
struct less {
    bool operator()(const K& a, const K& b) const { return a < b; }
};

template <class T>
struct ListNode {
    ListNode* next;
    ListNode* prev;
    T value;

    ListNode() : next(this), prev(this), value() {}
    explicit ListNode(const T& v) : next(nullptr), prev(nullptr), value(v) {}
};

// A position in a map or a list: one node; end() is the sentinel.
template <class T, class Ref, class Ptr>
class ListIterator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = Ptr;
    using reference = Ref;
    using Node = ListNode<T>;

    ListIterator() : m_node(nullptr) {}
    explicit ListIterator(Node* node) : m_node(node) {}
    template <class R, class P>
        requires(!std::is_same_v<R, Ref> && std::is_convertible_v<R, Ref>)
    ListIterator(const ListIterator<T, R, P>& other) : m_node(other.node()) {}

    Ref operator*() const { return m_node->value; }
    Ptr operator->() const { return &m_node->value; }
    ListIterator& operator++() {
        m_node = m_node->next;
        return *this;
    }
    ListIterator operator++(int) {
        ListIterator before = *this;
        m_node = m_node->next;
        return before;
    }
    ListIterator& operator--() {
        m_node = m_node->prev;
        return *this;
    }
    ListIterator operator--(int) {
        ListIterator before = *this;
        m_node = m_node->prev;
        return before;
    }
    friend bool operator==(const ListIterator& a, const ListIterator& b) { return a.m_node == b.m_node; }

    Node* node() const { return m_node; }

private:
    Node* m_node;
};

template <class T>
class vector;

template <class K, class V, class C = less<K>>
class map : public Convertible {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = pair<K, V>;
    using iterator = ListIterator<value_type, value_type&, value_type*>;
    using const_iterator = ListIterator<value_type, const value_type&, const value_type*>;

    map()
        : m_head(nullptr), m_created(false), m_cacheValid(false), m_cacheKey(), m_cacheNode(nullptr), m_count(0),
          m_hint(nullptr), m_index() {}
    map(const map& other) : map() { copyFrom(other); }
    map(map&& other) noexcept : map() { swapContents(other); }
    map& operator=(const map& other) {
        if (this != &other) copyFrom(other);
        return *this;
    }
    map& operator=(map&& other) noexcept {
        if (this != &other) {
            map taken(std::move(other));
            swapContents(taken);
        }
        return *this;
    }
    ~map() override { destroyNodes(); }

    iterator begin() {
        initHead();
        return iterator(m_head->next);
    }
    iterator end() {
        initHead();
        return iterator(m_head);
    }
    const_iterator begin() const {
        initHead();
        return const_iterator(m_head->next);
    }
    const_iterator end() const {
        initHead();
        return const_iterator(m_head);
    }

    // A never-used map is 0 without making its sentinel.
    std::uint64_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    iterator find(const K& key) { return iterator(lookup(key)); }
    const_iterator find(const K& key) const { return const_iterator(lookup(key)); }
    // The same look-up of a text key given as characters, without making a
    // std::string of them (text maps only).
    const_iterator findText(std::string_view key) const
        requires std::is_same_v<K, std::string>
    {
        return const_iterator(lookup(key));
    }

    pair<iterator, bool> insert(const value_type& entry) {
        if constexpr (kAppendable) {
            // A number beyond the last one is absent and goes last: no walk
            // (a vector's push_back).
            initHead();
            Node* last = m_head->prev;
            if (last != m_head && C()(last->value.first, entry.first)) {
                Node* added = insertBefore(m_head, entry);
                remember(added->value.first, added);
                return pair<iterator, bool>(iterator(added), true);
            }
        }
        Node* found = lookup(entry.first);
        if (found != m_head) {
            found->value.second = entry.second;
            return pair<iterator, bool>(iterator(found), false);
        }
        Node* place = m_head->next;
        if (m_index) {
            auto following = indexAt(m_index->begin(), m_index->end(), indexKey(entry.first));
            place = following == m_index->end() ? m_head : following->node;
        } else {
            while (place != m_head && C()(place->value.first, entry.first)) place = place->next;
        }
        Node* added = insertBefore(place, entry);
        remember(added->value.first, added);
        return pair<iterator, bool>(iterator(added), true);
    }

    // The position is only a hint: the entry always goes to its key's place.
    iterator insert(iterator /*hint*/, const value_type& entry) { return insert(entry).first; }

    V& operator[](const K& key) {
        Node* found = lookup(key);
        if (found != m_head) return found->value.second;
        return insert(value_type(key, V())).first->second;
    }

    const V& operator[](const K& key) const {
        Node* found = lookup(key);
        remember(key, found);
        return found->value.second;
    }

    void erase(const K& key) {
        Node* found = lookup(key);
        if (found == m_head) return;
        remember(key, m_head);
        unlinkAndDelete(found);
    }

    // Erasing end() changes nothing; the result is the position that followed.
    iterator erase(iterator position) {
        initHead();
        Node* node = position.node();
        if (node == nullptr || node == m_head) return end();
        Node* following = node->next;
        if (m_cacheValid && m_cacheNode == node) remember(node->value.first, m_head);
        unlinkAndDelete(node);
        return iterator(following);
    }

    void clear() {
        m_cacheValid = false;
        m_cacheNode = nullptr;
        if (!m_created) return;
        deleteEntries();
    }

private:
    using Node = ListNode<value_type>;
    template <class>
    friend class vector;

    void initHead() const {
        if (m_created) return;
        m_head = new Node();
        m_created = true;
    }

    // Keys are unique, so trying the last node found and its successor first
    // (walks through a vector by index) answers the same as the full walk.
    template <class Key>
    Node* lookup(const Key& key) const {
        initHead();
        if (m_cacheValid && m_cacheKey == key) return m_cacheNode;
        if (m_hint != nullptr) {
            if (m_hint->value.first == key) return m_hint;
            if (m_hint->next != m_head && m_hint->next->value.first == key) return m_hint = m_hint->next;
        }
        if constexpr (kIndexed) {
            if (!m_index && m_count >= kIndexFrom) buildIndex();
            if (m_index) {
                const IndexEntry probe = entryOf(indexKey(key), nullptr);
                auto found = indexAt(m_index->begin(), m_index->end(), probe);
                if (found == m_index->end() || !sameKey(*found, probe)) return m_head;
                return m_hint = found->node;
            }
        }
        Node* n = m_head->next;
        while (n != m_head && !(n->value.first == key)) n = n->next;
        if (n != m_head) m_hint = n;
        return n;
    }

    // Text maps of the standard order, once they hold a few entries, also
    // index their nodes by key: the list stays in key order, so the index
    // finds what the walk would find, and where an entry goes, without the
    // walk. Nodes never move, so the index refers to the keys they hold. The
    // index is one array in key order; each entry carries the key's first 16
    // bytes as two big-endian numbers (zero-padded), whose order is the
    // bytes' order, so that most comparisons read no key text.
    static constexpr bool kIndexed = std::is_same_v<K, std::string> && std::is_same_v<C, less<K>>;
    // Number keys of the standard order: less and == agree, so a key above the
    // last one is no key of the map.
    static constexpr bool kAppendable = std::is_arithmetic_v<K> && std::is_same_v<C, less<K>>;
    static constexpr std::uint64_t kIndexFrom = 16;
    struct IndexEntry {
        std::uint64_t head[2];
        std::string_view key;
        Node* node;
    };
    using Index = std::vector<IndexEntry>;

    static std::uint64_t bigEndian(const unsigned char* bytes) {
        std::uint64_t value;
        std::memcpy(&value, bytes, sizeof value);
        if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
        return value;
    }
    static IndexEntry entryOf(std::string_view key, Node* node) {
        unsigned char bytes[16] = {};
        std::memcpy(bytes, key.data(), key.size() < 16 ? key.size() : 16);
        return IndexEntry{{bigEndian(bytes), bigEndian(bytes + 8)}, key, node};
    }
    static bool before(const IndexEntry& a, const IndexEntry& b) {
        if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
        return a.key < b.key;
    }
    static bool sameKey(const IndexEntry& a, const IndexEntry& b) {
        return a.head[0] == b.head[0] && a.head[1] == b.head[1] && a.key == b.key;
    }
    // The first entry whose key is not before the probe's.
    template <class Iterator>
    static Iterator indexAt(Iterator first, Iterator last, const IndexEntry& probe) {
        return std::lower_bound(first, last, probe, before);
    }
    template <class Iterator>
    static Iterator indexAt(Iterator first, Iterator last, std::string_view key) {
        return indexAt(first, last, entryOf(key, nullptr));
    }

    static std::string_view indexKey(const K& key) {
        if constexpr (kIndexed) return std::string_view(key);
        else return std::string_view();
    }
    static std::string_view indexKey(std::string_view key)
        requires(!std::is_same_v<K, std::string_view>)
    {
        return key;
    }

    void buildIndex() const {
        if constexpr (kIndexed) {
            m_index = std::make_unique<Index>();
            m_index->reserve(m_count);
            for (Node* n = m_head->next; n != m_head; n = n->next)
                m_index->push_back(entryOf(indexKey(n->value.first), n));
        }
    }

    void remember(const K& key, Node* node) const {
        m_cacheValid = true;
        m_cacheKey = key;
        m_cacheNode = node;
    }

    void forget() const { m_cacheValid = false; }

    Node* insertBefore(Node* place, const value_type& entry) {
        Node* node = new Node(entry);
        node->next = place;
        node->prev = place->prev;
        place->prev->next = node;
        place->prev = node;
        ++m_count;
        if (m_index) {
            const IndexEntry entry = entryOf(indexKey(node->value.first), node);
            m_index->insert(indexAt(m_index->begin(), m_index->end(), entry), entry);
        }
        return node;
    }

    void unlinkAndDelete(Node* node) {
        node->prev->next = node->next;
        node->next->prev = node->prev;
        if (m_hint == node) m_hint = nullptr;
        if (m_index) {
            auto found = indexAt(m_index->begin(), m_index->end(), indexKey(node->value.first));
            if (found != m_index->end() && found->node == node) m_index->erase(found);
        }
        --m_count;
        delete node;
    }

    void deleteEntries() {
        m_hint = nullptr;
        m_index.reset();
        m_count = 0;
        Node* n = m_head->next;
        m_head->next = m_head;
        m_head->prev = m_head;
        while (n != m_head) {
            Node* following = n->next;
            delete n;
            n = following;
        }
    }

    void destroyNodes() {
        if (!m_created) return;
        deleteEntries();
        delete m_head;
        m_head = nullptr;
        m_created = false;
    }

    void copyFrom(const map& other) {
        m_cacheValid = false;
        if (m_created) deleteEntries();
        initHead();
        other.initHead();
        for (Node* n = other.m_head->next; n != other.m_head; n = n->next) insertBefore(m_head, n->value);
    }

    void swapContents(map& other) noexcept {
        std::swap(m_head, other.m_head);
        std::swap(m_created, other.m_created);
        std::swap(m_cacheValid, other.m_cacheValid);
        std::swap(m_cacheKey, other.m_cacheKey);
        std::swap(m_cacheNode, other.m_cacheNode);
        std::swap(m_count, other.m_count);
        std::swap(m_hint, other.m_hint);
        std::swap(m_index, other.m_index);
    }

    mutable Node* m_head;
    mutable bool m_created;
    mutable bool m_cacheValid;
    mutable K m_cacheKey;
    mutable Node* m_cacheNode;
    // Not part of the map's behaviour: the entry count, the last node found and
    // the key index, which keep size(), index-by-index walks and the look-ups
    // of large text maps from walking the whole list.
    std::uint64_t m_count;
    mutable Node* m_hint;
    mutable std::unique_ptr<Index> m_index;
};

template <class T>
class list {
public:
    using value_type = T;
    using iterator = ListIterator<T, T&, T*>;
    using const_iterator = ListIterator<T, const T&, const T*>;

    list() : m_head(nullptr), m_created(false), m_count(0) {}
    list(const list& other) : list() { append(other); }
    list(list&& other) noexcept : list() { swapContents(other); }
    list& operator=(const list& other) {
        if (this != &other) {
            clear();
            append(other);
        }
        return *this;
    }
    list& operator=(list&& other) noexcept {
        if (this != &other) {
            list taken(std::move(other));
            swapContents(taken);
        }
        return *this;
    }
    ~list() {
        if (!m_created) return;
        clear();
        delete m_head;
    }

    iterator begin() {
        initHead();
        return iterator(m_head->next);
    }
    iterator end() {
        initHead();
        return iterator(m_head);
    }
    const_iterator begin() const {
        initHead();
        return const_iterator(m_head->next);
    }
    const_iterator end() const {
        initHead();
        return const_iterator(m_head);
    }

    std::uint64_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    void push_back(const T& value) {
        initHead();
        Node* node = new Node(value);
        node->next = m_head;
        node->prev = m_head->prev;
        m_head->prev->next = node;
        m_head->prev = node;
        ++m_count;
    }

    // Erasing end() changes nothing and gives end().
    iterator erase(iterator position) {
        initHead();
        Node* node = position.node();
        if (node == nullptr || node == m_head) return end();
        Node* following = node->next;
        node->prev->next = node->next;
        node->next->prev = node->prev;
        --m_count;
        delete node;
        return iterator(following);
    }

    void clear() {
        if (!m_created) return;
        m_count = 0;
        Node* n = m_head->next;
        m_head->next = m_head;
        m_head->prev = m_head;
        while (n != m_head) {
            Node* following = n->next;
            delete n;
            n = following;
        }
    }

private:
    using Node = ListNode<T>;

    void initHead() const {
        if (m_created) return;
        m_head = new Node();
        m_created = true;
    }

    void append(const list& other) {
        initHead();
        other.initHead();
        for (Node* n = other.m_head->next; n != other.m_head; n = n->next) push_back(n->value);
    }

    void swapContents(list& other) noexcept {
        std::swap(m_head, other.m_head);
        std::swap(m_created, other.m_created);
        std::swap(m_count, other.m_count);
    }

    mutable Node* m_head;
    mutable bool m_created;
    std::uint64_t m_count; // kept so that size() need not walk
};

// A set position: a map node whose dereference is its key.
template <class T, class Ref, class Ptr>
class SetIterator {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = Ptr;
    using reference = Ref;
    using Node = ListNode<pair<T, char>>;

    SetIterator() : m_node(nullptr) {}
    explicit SetIterator(Node* node) : m_node(node) {}
    template <class R, class P>
        requires(!std::is_same_v<R, Ref> && std::is_convertible_v<R, Ref>)
    SetIterator(const SetIterator<T, R, P>& other) : m_node(other.node()) {}

    Ref operator*() const { return m_node->value.first; }
    Ptr operator->() const { return &m_node->value.first; }
    SetIterator& operator++() {
        m_node = m_node->next;
        return *this;
    }
    SetIterator operator++(int) {
        SetIterator before = *this;
        m_node = m_node->next;
        return before;
    }
    SetIterator& operator--() {
        m_node = m_node->prev;
        return *this;
    }
    friend bool operator==(const SetIterator& a, const SetIterator& b) { return a.m_node == b.m_node; }

    Node* node() const { return m_node; }

private:
    Node* m_node;
};

template <class T>
class set {
public:
    using value_type = T;
    using iterator = SetIterator<T, T&, T*>;
    using const_iterator = SetIterator<T, const T&, const T*>;

    set() = default;
    set(const set&) = default;
    set(set&&) noexcept = default;
    set& operator=(const set&) = default;
    set& operator=(set&&) noexcept = default;
    virtual ~set() = default;

    // False (and one copy kept) when the element was already present.
    pair<iterator, bool> insert(const T& value) {
        auto result = m_items.insert(pair<T, char>(value, 0));
        return pair<iterator, bool>(iterator(result.first.node()), result.second);
    }
    iterator find(const T& value) { return iterator(m_items.find(value).node()); }
    const_iterator find(const T& value) const { return const_iterator(m_items.find(value).node()); }
    void erase(const T& value) { m_items.erase(value); }
    void clear() { m_items.clear(); }
    std::uint64_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    iterator begin() { return iterator(m_items.begin().node()); }
    iterator end() { return iterator(m_items.end().node()); }
    const_iterator begin() const { return const_iterator(m_items.begin().node()); }
    const_iterator end() const { return const_iterator(m_items.end().node()); }

private:
    map<T, char> m_items;
};

// A vector position: (index, the vector's index map). Dereferencing reads the
// index through the map's element access, so it creates an absent element.
template <class T, bool IsConst>
class VectorIterator {
public:
    using Items = std::conditional_t<IsConst, const map<unsigned long, T>, map<unsigned long, T>>;
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<IsConst, const T*, T*>;
    using reference = std::conditional_t<IsConst, const T&, T&>;

    VectorIterator() : m_index(0), m_items(nullptr) {}
    VectorIterator(std::uint64_t index, Items* items) : m_index(index), m_items(items) {}
    template <bool OtherConst>
        requires(IsConst && !OtherConst)
    VectorIterator(const VectorIterator<T, OtherConst>& other) : m_index(other.index()), m_items(other.items()) {}

    reference operator*() const { return (*m_items)[static_cast<unsigned long>(m_index)]; }
    pointer operator->() const { return &(*m_items)[static_cast<unsigned long>(m_index)]; }
    // Stepping stops at the end.
    VectorIterator& operator++() {
        if (m_index < m_items->size()) ++m_index;
        return *this;
    }
    VectorIterator operator++(int) {
        VectorIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const VectorIterator& a, const VectorIterator& b) {
        return a.m_index == b.m_index && a.m_items == b.m_items;
    }

    std::uint64_t index() const { return m_index; }
    Items* items() const { return m_items; }

private:
    std::uint64_t m_index;
    Items* m_items;
};

template <class T>
class vector {
public:
    using value_type = T;
    using iterator = VectorIterator<T, false>;
    using const_iterator = VectorIterator<T, true>;

    vector() = default;
    vector(const vector&) = default;
    vector(vector&&) noexcept = default;
    vector& operator=(const vector&) = default;
    vector& operator=(vector&&) noexcept = default;
    virtual ~vector() = default;

    std::uint64_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

    // Stored under index size(); replaces an element that [] created there.
    void push_back(const T& value) {
        m_items.insert(pair<unsigned long, T>(static_cast<unsigned long>(size()), value));
    }

    T& operator[](unsigned long index) { return m_items[index]; }
    const T& operator[](unsigned long index) const { return m_items[index]; }

    iterator begin() { return iterator(0, &m_items); }
    iterator end() { return iterator(size(), &m_items); }
    const_iterator begin() const { return const_iterator(0, &m_items); }
    const_iterator end() const { return const_iterator(size(), &m_items); }

    // Removes the element at the position; every later index moves down by one.
    // The result is the position of the element that followed.
    iterator erase(iterator position) {
        unsigned long index = static_cast<unsigned long>(position.index());
        Node* node = m_items.find(index).node();
        if (node == m_items.m_head) return iterator(index, &m_items);
        Node* following = node->next;
        m_items.unlinkAndDelete(node);
        for (Node* n = following; n != m_items.m_head; n = n->next) --n->value.first;
        m_items.forget();
        return iterator(index, &m_items);
    }

    // Inserts before the position; the indices from there on move up by one.
    iterator insert(iterator position, const T& value) {
        unsigned long index = static_cast<unsigned long>(position.index());
        m_items.initHead();
        for (Node* n = m_items.m_head->prev; n != m_items.m_head && n->value.first >= index; n = n->prev)
            ++n->value.first;
        m_items.forget();
        m_items.insert(pair<unsigned long, T>(index, value));
        return iterator(index, &m_items);
    }

    // Removes the element with the highest index.
    void pop_back() {
        if (m_items.empty()) return;
        Node* last = m_items.m_head->prev;
        m_items.forget();
        m_items.unlinkAndDelete(last);
    }

    void clear() { m_items.clear(); }

    // Lists of texts. Comparisons are exact and case-sensitive.
    bool contains(const std::string& text) const
        requires std::is_same_v<T, std::string>
    {
        for (const auto& element : m_items)
            if (element.second == text) return true;
        return false;
    }

    // False on an empty list; otherwise whether every element of other is here.
    bool containsAll(const vector& other) const
        requires std::is_same_v<T, std::string>
    {
        bool answer = !empty();
        for (auto it = other.m_items.begin(); answer && it != other.m_items.end(); ++it)
            answer = contains(it->second);
        return answer;
    }

    // Same count, and every element here is in other; repetitions are not counted.
    bool sameElements(const vector& other) const
        requires std::is_same_v<T, std::string>
    {
        if (size() != other.size()) return false;
        for (const auto& element : m_items)
            if (!other.contains(element.second)) return false;
        return true;
    }

    // The elements of other, in its order, that this list does not contain.
    vector missingFrom(const vector& other) const
        requires std::is_same_v<T, std::string>
    {
        vector result;
        for (const auto& element : other.m_items)
            if (!contains(element.second)) result.push_back(element.second);
        return result;
    }

    // The separator is not used: elements are always joined by ",".
    std::string join(const std::string& /*separator*/) const
        requires std::is_same_v<T, std::string>
    {
        std::string result;
        for (auto it = m_items.begin(); it != m_items.end();) {
            result += it->second;
            if (++it != m_items.end()) result += ",";
        }
        return result;
    }

private:
    using Node = typename map<unsigned long, T>::Node;
    map<unsigned long, T> m_items;
};

template <class T>
class stack : public Convertible {
public:
    void push(const T& value) { m_items.push_back(value); }
    // The oldest element (the list's sentinel value when empty).
    T& top() { return *m_items.begin(); }
    const T& top() const { return *m_items.begin(); }
    void pop() { m_items.erase(m_items.begin()); }
    bool empty() const { return m_items.empty(); }

private:
    list<T> m_items;
};

// Exchange sort of [first, last). Whenever the comparator does not put the
// earlier element of a neighbouring pair before the later one, the two values
// are exchanged, so equal elements are exchanged each time they meet. Callers
// rely on the resulting order of equal elements and on comparators that are
// not strict orders: keep this procedure exactly.
template <class Iterator, class Compare>
void sort(Iterator first, Iterator last, Compare compare) {
    std::uint64_t count = 0;
    for (Iterator it = first; it != last; ++it) ++count;
    if (count < 2) return;
    for (std::uint64_t pass = count; pass >= 2; --pass) {
        Iterator a = first;
        Iterator b = first;
        ++b;
        for (std::uint64_t step = 0; step + 1 < pass; ++step) {
            if (!compare(*a, *b)) {
                using std::swap;
                swap(*a, *b);
            }
            ++a;
            ++b;
        }
    }
}

// Linear search from first to last for an element equal to value.
template <class Iterator, class Value>
Iterator find(Iterator first, Iterator last, const Value& value) {
    for (; first != last; ++first)
        if (*first == value) return first;
    return last;
}

} // namespace Common

// The value of the first entry of a text-to-text map range whose key equals key;
// the default text when none does.
template <class Iterator>
std::string FindValueByKey(Iterator first, Iterator last, const std::string& key, const std::string& defaultText) {
    for (; first != last; ++first)
        if (first->first == key) return first->second;
    return defaultText;
}
