#include "common/Containers.h"
#include "common/Pointers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using TextMap = Common::map<std::string, std::string>;
using Entry = Common::pair<std::string, std::string>;

template <class Map>
std::string keysOf(const Map& m) {
    std::string keys;
    for (const auto& entry : m) keys += "[" + entry.first + "]";
    return keys;
}

TEST(Map, KeepsTextKeysInUnsignedByteOrderWhateverTheInsertionOrder) {
    struct Case {
        std::vector<std::string> inserted;
        std::string expected;
    };
    const Case cases[] = {
        {{"b", "a", "c"}, "[a][b][c]"},
        {{"a", "Z"}, "[Z][a]"},
        {{"abc", "ab"}, "[ab][abc]"},
        {{"\xff", "z", ""}, "[][z][\xff]"},
    };
    for (const auto& c : cases) {
        TextMap m;
        for (const auto& key : c.inserted) m.insert(Entry(key, "v"));
        EXPECT_EQ(keysOf(m), c.expected);
    }
}

TEST(Map, InsertOfAPresentKeyReplacesTheValueAndAnswersFalse) {
    TextMap m;
    EXPECT_TRUE(m.insert(Entry("k", "old")).second);
    auto result = m.insert(Entry("k", "new"));
    EXPECT_FALSE(result.second);
    EXPECT_EQ(result.first->second, "new");
    EXPECT_EQ(m.size(), 1u);
    EXPECT_EQ(m["k"], "new");
}

TEST(Map, OnlyTheNonConstElementAccessInserts) {
    TextMap m;
    const TextMap& view = m;
    EXPECT_EQ(view["absent"], "");
    EXPECT_EQ(m.size(), 0u);
    EXPECT_TRUE(m.find("absent") == m.end());
    m["absent"];
    EXPECT_EQ(m.size(), 1u);
    EXPECT_FALSE(m.find("absent") == m.end());
}

TEST(Map, ANeverUsedMapIsEmpty) {
    TextMap m;
    EXPECT_EQ(m.size(), 0u);
    EXPECT_TRUE(m.begin() == m.end());
}

TEST(Map, EraseRemovesOnlyAPresentKeyAndTheKeyCanComeBackInOrder) {
    TextMap m;
    for (const char* key : {"a", "x", "z"}) m[key] = key;
    m.erase("missing");
    EXPECT_EQ(keysOf(m), "[a][x][z]");
    m.erase("x");
    EXPECT_TRUE(m.find("x") == m.end());
    EXPECT_EQ(m.size(), 2u);
    EXPECT_TRUE(m.insert(Entry("x", "again")).second);
    EXPECT_EQ(keysOf(m), "[a][x][z]");
    EXPECT_EQ(m["x"], "again");
}

TEST(Map, EraseByPositionGivesTheFollowingOneAndIgnoresEnd) {
    TextMap m;
    for (const char* key : {"a", "b", "c"}) m[key] = key;
    auto next = m.erase(m.find("b"));
    EXPECT_EQ(next->first, "c");
    EXPECT_TRUE(m.erase(m.end()) == m.end());
    EXPECT_EQ(keysOf(m), "[a][c]");
    m.clear();
    EXPECT_EQ(m.size(), 0u);
    EXPECT_TRUE(m.find("a") == m.end());
}

TEST(Map, ACopyKeepsTheOrderAndIsIndependentButSharesPointedObjects) {
    Common::map<std::string, Common::shared_ptr<int>> source;
    source["b"] = Common::shared_ptr<int>(new int(2));
    source["a"] = Common::shared_ptr<int>(new int(1));
    Common::map<std::string, Common::shared_ptr<int>> copy(source);
    EXPECT_EQ(keysOf(copy), "[a][b]");
    copy.erase("a");
    copy["c"];
    EXPECT_EQ(keysOf(source), "[a][b]");
    EXPECT_TRUE(copy["b"] == source["b"]);
    EXPECT_EQ(source["b"].useCount(), 2u);
    const auto& same = copy;
    copy = same;
    EXPECT_EQ(keysOf(copy), "[b][c]");
}

// A key type like the command cache's: looked up with ==, placed with <.
struct ReversedKey {
    int value;
    bool operator==(const ReversedKey& other) const { return value == other.value; }
    bool operator<(const ReversedKey& other) const { return value > other.value; }
};

struct ByLength {
    bool operator()(const std::string& a, const std::string& b) const { return a.size() < b.size(); }
};

TEST(Map, PlacementFollowsTheKeyOrderingAndLookUpFollowsEquality) {
    Common::map<ReversedKey, int> reversed;
    for (int v : {2, 9, 5}) reversed.insert(Common::pair<ReversedKey, int>(ReversedKey{v}, v));
    std::string order;
    for (const auto& entry : reversed) order += std::to_string(entry.second);
    EXPECT_EQ(order, "952");
    EXPECT_EQ(reversed[ReversedKey{5}], 5);

    // Under a comparator that finds equal-length keys equivalent, look-up still
    // tells them apart and a new key goes before the first not-smaller one.
    Common::map<std::string, int, ByLength> byLength;
    byLength["bb"] = 1;
    byLength["a"] = 2;
    byLength["cc"] = 3;
    EXPECT_EQ(keysOf(byLength), "[a][cc][bb]");
    EXPECT_EQ(byLength["bb"], 1);
    EXPECT_EQ(byLength.size(), 3u);
}

// A large text map finds its entries without walking the list; what it
// answers and the order it keeps are those of a small one.
TEST(Map, ALargeTextMapAnswersAsASmallOne) {
    TextMap m;
    // 40 keys "k00".."k39" inserted in the order 7*i mod 40, then "\xff"
    // and "" (unsigned byte order puts them last and first).
    for (int i = 0; i < 40; ++i) {
        const int n = 7 * i % 40;
        m.insert(Entry(std::string("k") + char('0' + n / 10) + char('0' + n % 10), "v"));
    }
    m.insert(Entry("\xff", "high"));
    m.insert(Entry("", "empty"));
    ASSERT_EQ(m.size(), 42u);
    EXPECT_EQ(m.begin()->first, "");
    EXPECT_EQ((--m.end())->first, "\xff");
    EXPECT_EQ(std::next(m.begin(), 1)->first, "k00");
    EXPECT_EQ(std::next(m.begin(), 40)->first, "k39");

    EXPECT_FALSE(m.insert(Entry("k17", "again")).second);
    EXPECT_EQ(m.find("k17")->second, "again");
    EXPECT_TRUE(m.find("k40") == m.end());
    EXPECT_TRUE(m.find("k1") == m.end());

    m.erase("k05");
    m.erase(m.find("k06"));
    EXPECT_TRUE(m.find("k05") == m.end());
    EXPECT_EQ(std::next(m.begin(), 6)->first, "k07");
    m["k05"] = "back";
    EXPECT_EQ(std::next(m.begin(), 6)->first, "k05");
    EXPECT_EQ(m.size(), 41u);

    TextMap copy(m);
    copy.erase("k39");
    EXPECT_EQ(copy.find("k05")->second, "back");
    EXPECT_EQ(m.find("k39")->second, "v");
    TextMap moved(std::move(copy));
    EXPECT_EQ(moved.size(), 40u);
    EXPECT_TRUE(moved.find("k39") == moved.end());
    moved.clear();
    EXPECT_TRUE(moved.find("k00") == moved.end());
    moved.insert(Entry("k00", "new"));
    EXPECT_EQ(keysOf(moved), "[k00]");
}

// Keys alike in their first sixteen bytes, keys that end where others go on
// with a zero byte, and bytes above 0x7f: the order and the look-ups are
// those of the standard map, whatever the insertion order; so for numbers
// added above, below and onto the last one.
TEST(Map, KeysAlikeAtTheStartAndNumberKeysAnswerAsTheStandardMap) {
    const std::string stem = "ATTR_NAME_ENCRYP";   // sixteen bytes
    std::vector<std::string> keys;
    for (const char* tail : {"", "T", "TION", "TION_KEY", "\xff", "A", "TIO"}) keys.push_back(stem + tail);
    for (const std::string& key : {std::string("ATTR"), std::string("ATTR\0", 5), std::string("ATTR\0\0", 6),
                                   std::string("\x80"), std::string("\x7f"), std::string(""),
                                   std::string("ATTR_NAME_ENCRY"), std::string("ATTR_NAME_ENCRYQ"),
                                   std::string("ATTR_NAME_ENCRYP\0", 17), std::string("B")})
        keys.push_back(key);
    ASSERT_GE(keys.size(), 16u);
    for (std::size_t step : {1u, 5u, 7u}) {
        SCOPED_TRACE(step);
        Common::map<std::string, std::size_t> ours;
        std::map<std::string, std::size_t> standard;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string& key = keys[i * step % keys.size()];
            ours.insert(Common::pair<std::string, std::size_t>(key, i));
            standard[key] = i;
            ours.find(key);   // builds the index once there are enough keys
        }
        std::vector<std::string> ourOrder, standardOrder;
        for (const auto& entry : ours) ourOrder.push_back(entry.first);
        for (const auto& entry : standard) standardOrder.push_back(entry.first);
        EXPECT_EQ(ourOrder, standardOrder);
        for (const auto& [key, value] : standard) {
            ASSERT_TRUE(ours.find(key) != ours.end()) << key;
            EXPECT_EQ(ours.find(key)->second, value);
            const auto& view = ours;
            EXPECT_TRUE(view.findText(key) == view.find(key));
        }
        for (const std::string& absent : {std::string("ATTR_NAME_ENCRYPTION_"), std::string("ATTR\0\0\0", 7),
                                          std::string("\xff")})
            EXPECT_TRUE(ours.find(absent) == ours.end()) << absent;
        ours.erase(stem + "TION");
        EXPECT_TRUE(ours.find(stem + "TION") == ours.end());
        EXPECT_TRUE(ours.find(stem + "TION_KEY") != ours.end());
    }

    Common::map<int, int> numbers;
    for (int key : {1, 2, 5, -3, 5, 9, 4, 10, -3}) numbers[key] += 1;
    std::string order;
    for (const auto& entry : numbers) order += std::to_string(entry.first) + ":" + std::to_string(entry.second) + " ";
    EXPECT_EQ(order, "-3:2 1:1 2:1 4:1 5:2 9:1 10:1 ");
    EXPECT_FALSE(numbers.insert(Common::pair<int, int>(10, 7)).second);
    EXPECT_EQ(numbers.find(10)->second, 7);
}

TEST(Map, PairKeysOrderByFirstThenSecond) {
    Common::map<Entry, int> m;
    m[Entry("b", "a")] = 1;
    m[Entry("a", "z")] = 2;
    m[Entry("a", "b")] = 3;
    std::string order;
    for (const auto& entry : m) order += std::to_string(entry.second);
    EXPECT_EQ(order, "321");
}

TEST(Vector, IsAMapFromIndexToElement) {
    Common::vector<std::string> v;
    for (const char* text : {"x", "y", "z"}) v.push_back(text);
    std::string visited;
    for (const auto& text : v) visited += text;
    EXPECT_EQ(visited, "xyz");

    Common::vector<std::string> gappy;
    gappy[5] = "five";
    EXPECT_EQ(gappy.size(), 1u);
    gappy.push_back("pushed");
    const auto& view = gappy;
    EXPECT_EQ(gappy.size(), 2u);
    EXPECT_EQ(view[1], "pushed");
    EXPECT_EQ(view[5], "five");
    EXPECT_EQ(view[0], "");
    EXPECT_EQ(gappy.size(), 2u);
    EXPECT_EQ(gappy[0], "");
    EXPECT_EQ(gappy.size(), 3u);
}

TEST(Vector, PositionsStopAtTheEndAndServeTheLinearSearch) {
    Common::vector<std::string> v;
    v.push_back("a");
    v.push_back("b");
    auto end = v.end();
    ++end;
    EXPECT_TRUE(end == v.end());
    EXPECT_EQ(Common::find(v.begin(), v.end(), std::string("b")).index(), 1u);
    EXPECT_TRUE(Common::find(v.begin(), v.end(), std::string("B")) == v.end());
    EXPECT_TRUE(std::find(v.begin(), v.end(), std::string("a")) == v.begin());
}

TEST(Vector, EraseAndInsertRenumberTheLaterElements) {
    Common::vector<std::string> v;
    for (const char* text : {"a", "b", "c", "d"}) v.push_back(text);
    auto next = v.erase(v.begin());
    EXPECT_EQ(*next, "b");
    v.insert(++v.begin(), "x");
    v.pop_back();
    const auto& view = v;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(view[0] + view[1] + view[2], "bxc");
    v.push_back("e");
    EXPECT_EQ(view[3], "e");
    v.clear();
    EXPECT_EQ(v.size(), 0u);
    v.push_back("f");
    EXPECT_EQ(view[0], "f");
}

TEST(List, KeepsInsertionOrderAndErasesInPlace) {
    Common::list<int> l;
    EXPECT_EQ(l.size(), 0u);
    for (int i : {3, 1, 2}) l.push_back(i);
    auto it = l.erase(l.begin());
    EXPECT_EQ(*it, 1);
    EXPECT_TRUE(l.erase(l.end()) == l.end());
    Common::list<int> copy(l);
    l.clear();
    std::string seen;
    for (int i : copy) seen += std::to_string(i);
    EXPECT_EQ(seen, "12");
    EXPECT_TRUE(l.empty());
}

TEST(Set, KeepsOneCopyOfEachElementInOrder) {
    Common::set<std::string> s;
    EXPECT_TRUE(s.insert("b").second);
    EXPECT_TRUE(s.insert("a").second);
    EXPECT_FALSE(s.insert("b").second);
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(*s.begin(), "a");
    EXPECT_FALSE(s.find("b") == s.end());
    EXPECT_TRUE(s.find("c") == s.end());
}

TEST(Stack, HandsOutTheOldestElementFirst) {
    Common::stack<unsigned short> s;
    EXPECT_TRUE(s.empty());
    for (unsigned short v : {1, 2, 3}) s.push(v);
    EXPECT_EQ(s.top(), 1);
    s.pop();
    EXPECT_EQ(s.top(), 2);
}

// Elements are (key, tag); comparators look at the key only.
struct Item {
    int key;
    char tag;
    bool operator==(const Item& other) const { return key == other.key && tag == other.tag; }
};

std::string render(const std::vector<Item>& items) {
    std::string text;
    for (const auto& item : items) text += std::to_string(item.key) + item.tag + " ";
    return text;
}

template <class Container>
std::string render(Container& c) {
    std::string text;
    for (auto it = c.begin(); it != c.end(); ++it) text += std::to_string((*it).key) + (*it).tag + " ";
    return text;
}

bool keyLess(Item a, const Item& b) { return a.key < b.key; }
bool keyLessOrEqual(Item a, const Item& b) { return a.key <= b.key; }

// Expected orders worked out by hand from the exchange procedure: every pass
// exchanges a neighbouring pair unless the comparator puts the earlier first.
TEST(Sort, OrdersEqualElementsByTheExchangeProcedure) {
    struct Case {
        std::vector<Item> input;
        bool (*compare)(Item, const Item&);
        std::string expected;
    };
    const Case cases[] = {
        {{{3, 'a'}, {1, 'b'}, {2, 'c'}}, keyLess, "1b 2c 3a "},
        {{{1, 'p'}, {1, 'q'}}, keyLess, "1q 1p "},
        {{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}}, keyLess, "1d 1b 2c 2a "},
        {{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}}, keyLessOrEqual, "1b 1d 2a 2c "},
        {{{5, 'a'}, {5, 'b'}, {5, 'c'}}, keyLess, "5c 5b 5a "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(render(c.input));
        std::vector<Item> standard(c.input);
        Common::sort(standard.begin(), standard.end(), c.compare);
        EXPECT_EQ(render(standard), c.expected);

        Common::list<Item> l;
        Common::vector<Item> v;
        for (const auto& item : c.input) {
            l.push_back(item);
            v.push_back(item);
        }
        Common::sort(l.begin(), l.end(), c.compare);
        Common::sort(v.begin(), v.end(), c.compare);
        EXPECT_EQ(render(l), c.expected);
        EXPECT_EQ(render(v), c.expected);
    }
}

TEST(Sort, ShortRangesCallNoComparator) {
    int calls = 0;
    auto counting = [&calls](const Item&, const Item&) {
        ++calls;
        return false;
    };
    Common::vector<Item> empty;
    Common::sort(empty.begin(), empty.end(), counting);
    Common::list<Item> one;
    one.push_back(Item{1, 'a'});
    Common::sort(one.begin(), one.end(), counting);
    EXPECT_EQ(calls, 0);
}

TEST(Sort, ExchangesSharedPointersWithoutTouchingTheirCounts) {
    Common::vector<Common::shared_ptr<int>> v;
    v.push_back(Common::shared_ptr<int>(new int(2)));
    v.push_back(Common::shared_ptr<int>(new int(1)));
    Common::shared_ptr<int> held = v[0];
    Common::sort(v.begin(), v.end(), [](Common::shared_ptr<int> a, Common::shared_ptr<int> b) { return *a < *b; });
    EXPECT_EQ(*v[0], 1);
    EXPECT_TRUE(v[1] == held);
    EXPECT_EQ(held.useCount(), 2u);
}

TEST(FindValueByKey, ReturnsTheFirstMatchOrTheDefault) {
    TextMap m;
    m["a"] = "1";
    m["b"] = "2";
    EXPECT_EQ(FindValueByKey(m.begin(), m.end(), "b", "none"), "2");
    EXPECT_EQ(FindValueByKey(m.begin(), m.end(), "B", "none"), "none");
    EXPECT_EQ(FindValueByKey(m.end(), m.end(), "a", "none"), "none");
}

} // namespace
