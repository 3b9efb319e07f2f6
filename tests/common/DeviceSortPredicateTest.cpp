// The display-order comparator over a stand-in device: the key builder
// gives the text of each element, the comparator orders by those texts.

#include "common/Containers.h"
#include "common/DeviceSortPredicate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Item {
    std::string key;
    int id;
};

struct KeyOf {
    std::string operator()(const Item& item) const { return item.key; }
};

using Predicate = DeviceSortPredicate<Item, KeyOf>;

TEST(DeviceSortPredicate, OrdersByKeyTextInEitherDirection) {
    const Predicate ascending(0, KeyOf{});
    const Predicate descending(1, KeyOf{});
    struct Case {
        const char* first;
        const char* second;
        bool before;   // ascending
    };
    const Case cases[] = {
        {"C array 0000B ", "C array 000AA ", true},                        // '0' before 'A'
        {"C array 0000A logicaldrive 00002 ", "C array 0000A logicaldrive 00010 ", true},
        {"C array 0000A ", "C array 0000A array 0000A ", true},            // a prefix first
        {"C 4K Blocksize Physical Drive ", "C array ", true},              // digits before letters
        {"Slot 10 ", "Slot 2 ", true},                                     // controller names are not padded
        {"C physicaldrive ", "C \xC3 ", true},                             // bytes compare unsigned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " | " + c.second);
        const Item a{c.first, 1}, b{c.second, 2};
        EXPECT_EQ(ascending(a, b), c.before);
        EXPECT_EQ(ascending(b, a), !c.before);
        EXPECT_EQ(descending(a, b), !c.before);
        EXPECT_EQ(descending(b, a), c.before);
    }
    // Equal keys: false both ways, in both directions.
    const Item x{"same", 1}, y{"same", 2};
    EXPECT_FALSE(ascending(x, y));
    EXPECT_FALSE(ascending(y, x));
    EXPECT_FALSE(descending(x, y));
}

TEST(DeviceSortPredicate, SortsAWholeVector) {
    Common::vector<Item> items;
    for (const Item& i : {Item{"b", 1}, Item{"a", 2}, Item{"c", 3}, Item{"a", 4}}) items.push_back(i);
    Common::sort(items.begin(), items.end(), Predicate(0, KeyOf{}));
    std::string order;
    for (std::uint64_t i = 0; i < items.size(); ++i) order += items[i].key + std::to_string(items[i].id) + " ";
    // The exchange sort swaps equal neighbours each time they meet.
    EXPECT_EQ(order, "a4 a2 b1 c3 ");
    Common::sort(items.begin(), items.end(), Predicate(1, KeyOf{}));
    order.clear();
    for (std::uint64_t i = 0; i < items.size(); ++i) order += items[i].key;
    EXPECT_EQ(order, "cbaa");
}

} // namespace
