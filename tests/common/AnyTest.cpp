#include "common/Any.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Stands for an attribute value: a Convertible whose equality is that of the
// holder inside it.
struct Attribute : Common::Convertible {
    Attribute() = default;
    Attribute(const Common::Any& v) : value(v) {}
    bool operator==(const Attribute& other) const { return value == other.value; }
    Common::Any value;
};

using AttributeList = Common::list<Attribute>;
using AttributeMap = Common::map<std::string, Attribute>;

AttributeList listOf(std::initializer_list<const char*> texts) {
    AttributeList l;
    for (const char* text : texts) l.push_back(Attribute(Common::Any(std::string(text))));
    return l;
}

std::string decimalAddress(const void* p) {
    char text[32];
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
    return text;
}

TEST(Any, AnEmptyHolderIsVoidPrintsNothingAndEqualsNothing) {
    Common::Any empty;
    Common::Any other;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.type() == typeid(void));
    EXPECT_EQ(empty.toString(), "");
    EXPECT_FALSE(empty == other);
    EXPECT_FALSE(empty == empty);
    EXPECT_FALSE(empty == Common::Any(0));
}

TEST(Any, PrintsEachHeldTypeInItsOwnFormat) {
    std::string text("text");
    char* nullText = nullptr;
    struct Case {
        Common::Any value;
        std::string expected;
    };
    const Case cases[] = {
        {Common::Any(std::string("abc")), "abc"},
        {Common::Any(-5), "-5"},
        {Common::Any(static_cast<unsigned char>(200)), "200"},
        {Common::Any(static_cast<unsigned short>(65535)), "65535"},
        {Common::Any(4294967295u), "4294967295"},
        {Common::Any(18446744073709551615ul), "18446744073709551615"},
        {Common::Any(0ull), "0"},
        {Common::Any(1.5), "1.500000"},
        {Common::Any(std::ldexp(1.0, 200)), "1606938044258990275541962092341162602522202993782792835301376.000000"},
        {Common::Any("literal"), "literal"},
        {Common::Any(nullText), ""},
        {Common::Any(&text), decimalAddress(&text)},
        {Common::Any(AttributeMap()), ""},
        {Common::Any(Common::pair<std::string, Attribute>("n", Attribute())), ""},
        {Common::Any(listOf({})), ""},
        {Common::Any(listOf({"a"})), ""},
        {Common::Any(listOf({"a", "b"})), " "},
        {Common::Any(listOf({"a", "b", "c"})), "  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.type().name());
        EXPECT_EQ(c.value.toString(), c.expected);
    }
}

TEST(Any, ComparesOnlyEqualValuesOfExactlyTheSameType) {
    const char* shared = "same";
    char first[] = "same";
    char second[] = "same";
    struct Case {
        Common::Any a;
        Common::Any b;
        bool equal;
    };
    const Case cases[] = {
        {Common::Any(std::string("x")), Common::Any(std::string("x")), true},
        {Common::Any(std::string("x")), Common::Any(std::string("y")), false},
        {Common::Any(1), Common::Any(1u), false},
        {Common::Any(7u), Common::Any(7u), true},
        {Common::Any(shared), Common::Any(shared), true},
        {Common::Any(static_cast<const char*>(first)), Common::Any(static_cast<const char*>(second)), false},
        {Common::Any(std::string("same")), Common::Any(shared), false},
        {Common::Any(std::nan("")), Common::Any(std::nan("")), false},
        {Common::Any(2.0), Common::Any(2.0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.toString() + " vs " + c.b.toString());
        EXPECT_EQ(c.a == c.b, c.equal);
    }
    Common::Any nan(std::nan(""));
    EXPECT_FALSE(nan == nan);
}

TEST(Any, ListsCompareByMutualContainmentNotByOrderOrCount) {
    struct Case {
        AttributeList a;
        AttributeList b;
        bool equal;
    };
    const Case cases[] = {
        {listOf({"a", "a", "b"}), listOf({"a", "b", "b"}), true},
        {listOf({"b", "a"}), listOf({"a", "b"}), true},
        {listOf({"a", "b"}), listOf({"a", "b", "c"}), false},
        {listOf({"a", "c"}), listOf({"a", "b"}), false},
        {listOf({}), listOf({}), true},
    };
    for (const auto& c : cases) EXPECT_EQ(Common::Any(c.a) == Common::Any(c.b), c.equal);
}

TEST(Any, MapsAndPairsCompareEntryByEntry) {
    AttributeMap m1;
    m1["b"] = Attribute(Common::Any(std::string("2")));
    m1["a"] = Attribute(Common::Any(1u));
    AttributeMap m2;
    m2["a"] = Attribute(Common::Any(1u));
    m2["b"] = Attribute(Common::Any(std::string("2")));
    EXPECT_TRUE(Common::Any(m1) == Common::Any(m2));
    m2["a"] = Attribute(Common::Any(1));
    EXPECT_FALSE(Common::Any(m1) == Common::Any(m2));
    m2["a"] = Attribute(Common::Any(1u));
    m2["c"] = Attribute(Common::Any(1u));
    EXPECT_FALSE(Common::Any(m1) == Common::Any(m2));
    // An entry holding an empty value equals nothing, not even itself.
    AttributeMap withEmpty;
    withEmpty["x"];
    EXPECT_FALSE(Common::Any(withEmpty) == Common::Any(withEmpty));

    using Named = Common::pair<std::string, Attribute>;
    EXPECT_TRUE(Common::Any(Named("n", Attribute(Common::Any(3)))) == Common::Any(Named("n", Attribute(Common::Any(3)))));
    EXPECT_FALSE(Common::Any(Named("n", Attribute(Common::Any(3)))) == Common::Any(Named("m", Attribute(Common::Any(3)))));
}

TEST(Any, CopiesAreDeepAndIndependent) {
    Common::Any original(listOf({"a"}));
    Common::Any copy(original);
    copy.valuePtr<AttributeList>()->push_back(Attribute(Common::Any(std::string("b"))));
    EXPECT_EQ(original.valuePtr<AttributeList>()->size(), 1u);
    EXPECT_EQ(copy.valuePtr<AttributeList>()->size(), 2u);
    auto& self = copy;
    copy = self;
    EXPECT_EQ(copy.valuePtr<AttributeList>()->size(), 2u);
    copy = 5;
    EXPECT_EQ(copy.toString(), "5");
}

struct Command {
    bool touched = false;
};

TEST(Any, CarriesCommandPointersWithoutOwningThem) {
    Command command;
    {
        Common::Any held(&command);
        Common::Any copy(held);
        EXPECT_TRUE(copy == held);
        ASSERT_NE(copy.valuePtr<Command*>(), nullptr);
        EXPECT_EQ(*copy.valuePtr<Command*>(), &command);
    }
    EXPECT_FALSE(command.touched);
}

struct Composite {
    int id = 0;
};

TEST(Any, SharesACompositeAndShowsItsCount) {
    Common::shared_ptr<Composite> composite(new Composite);
    Common::Any first(composite);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%llx:2",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(composite.get())));
    EXPECT_EQ(first.toString(), expected);
    Common::Any second(first);
    EXPECT_EQ(composite.useCount(), 3u);
    EXPECT_NE(first.toString(), expected);
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first == Common::Any(Common::shared_ptr<Composite>(new Composite)));
}

TEST(Any, ValuePtrMatchesOnlyTheExactType) {
    Common::Any number(5u);
    EXPECT_EQ(number.valuePtr<unsigned long>(), nullptr);
    EXPECT_EQ(number.valuePtr<int>(), nullptr);
    ASSERT_NE(number.valuePtr<unsigned int>(), nullptr);
    EXPECT_EQ(*number.valuePtr<unsigned int>(), 5u);
    Common::Any literal("t");
    EXPECT_EQ(literal.valuePtr<std::string>(), nullptr);
    EXPECT_NE(literal.valuePtr<const char*>(), nullptr);
    EXPECT_EQ(Common::Any().valuePtr<int>(), nullptr);
}

} // namespace
