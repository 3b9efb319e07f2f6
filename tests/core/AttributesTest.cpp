#include "core/AttributeComposite.h"
#include "core/Attributes.h"
#include "core/Device.h"
#include "core/Filter.h"
#include "core/OperationReturn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Core::AttributePair;
using Core::AttributeSource;
using Core::AttributeValue;

namespace {

std::vector<std::string> names(const AttributeSource& source) {
    std::vector<std::string> result;
    for (auto it = source.AttributesBegin(); it != source.AttributesEnd(); ++it)
        result.push_back(it->first);
    return result;
}

} // namespace

TEST(AttributeSource, KeepsNamesInByteOrderAndReplacesInPlace) {
    AttributeSource source;
    source.SetAttribute(AttributePair("B", AttributeValue("1")));
    source.SetAttribute(AttributePair("a", AttributeValue("2")));
    source.SetAttribute(AttributePair("AB", AttributeValue("3")));
    source.SetAttribute(AttributePair("A", AttributeValue("4")));
    source.SetAttribute(AttributePair("B", AttributeValue("5")));
    EXPECT_EQ(names(source), (std::vector<std::string>{"A", "AB", "B", "a"}));
    EXPECT_EQ(source.GetValueAsString("B"), "5");
}

TEST(AttributeSource, StoresClonesAndAnswersAbsentNamesEmpty) {
    AttributeSource source;
    AttributeValue mine(std::string("before"));
    source.SetAttribute(AttributePair("X", mine));
    mine = std::string("after");
    EXPECT_EQ(source.GetValueAsString("X"), "before");

    EXPECT_FALSE(source.HasAttribute("Y"));
    EXPECT_EQ(source.GetValueAsString("Y"), "");
    EXPECT_NE(source.GetValue("Y").value().valuePtr<std::string>(), nullptr);

    source.SetAttribute(AttributePair("E", AttributeValue(Common::Any())));
    EXPECT_TRUE(source.HasAttribute("E"));
    EXPECT_EQ(source.GetValueAsString("E"), "");
    EXPECT_TRUE(source.GetValue("E").value().isEmpty());

    source.RemoveAttribute("absent");
    source.RemoveAttribute("X");
    EXPECT_EQ(names(source), (std::vector<std::string>{"E"}));

    const AttributeSource& self = source;
    source = self;
    EXPECT_EQ(names(source), (std::vector<std::string>{"E"}));
}

// A value is compared by its text wherever and however it is held.
TEST(AttributeSource, ValuesCompareByTextHeldAsStringPointerOrNumber) {
    AttributeSource source;
    AttributeValue pointer, none;
    pointer = "POINTED";
    none = static_cast<const char*>(nullptr);
    source.SetAttribute(AttributePair("P", pointer));
    source.SetAttribute(AttributePair("N", none));
    source.SetAttribute(AttributePair("S", AttributeValue("TEXT")));
    source.SetAttribute(AttributePair("U", AttributeValue(7u)));
    const std::string name = "S";
    const struct {
        const char* name;
        const char* text;
        bool holds;
    } cases[] = {
        {"P", "POINTED", true}, {"P", "POINT", false}, {"N", "", true},   {"N", "x", false},
        {"S", "TEXT", true},    {"S", "TEXTS", false}, {"U", "7", true},  {"U", "07", false},
        {"X", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.text);
        EXPECT_EQ(source.HasAttributeValue(c.name, c.text), c.holds);
        EXPECT_EQ(source.HasAttributeValue(std::string(c.name), std::string(c.text)), c.holds);
    }
    EXPECT_EQ(source.GetValueAsString(name), "TEXT");
    EXPECT_EQ(source.GetValueAsString("P"), "POINTED");
}

TEST(AttributeSource, TrueAndFalseFollowTheNamingConvention) {
    struct Case {
        const char* value;
        bool isTrue;
        bool isFalse;
    };
    const Case cases[] = {
        {"ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE", true, false},
        {"ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE", false, true},
        {"", false, false},
        {"ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUEX", false, false},
        {"ATTR_VALUE_DRIVE_EXPOSED_TO_OS", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        AttributeSource source;
        source.SetAttribute(AttributePair("ATTR_NAME_DRIVE_EXPOSED_TO_OS", AttributeValue(c.value)));
        EXPECT_EQ(source.IsAttributeTrue("ATTR_NAME_DRIVE_EXPOSED_TO_OS"), c.isTrue);
        EXPECT_EQ(source.IsAttributeFalse("ATTR_NAME_DRIVE_EXPOSED_TO_OS"), c.isFalse);
    }
    AttributeSource empty;
    EXPECT_FALSE(empty.IsAttributeTrue("ATTR_NAME_DRIVE_EXPOSED_TO_OS"));
}

TEST(AttributeSource, SetIfNotEmptySkipsValuesWithoutText) {
    Common::list<AttributeValue> one;
    one.push_back(AttributeValue("x"));
    Common::list<AttributeValue> two = one;
    two.push_back(AttributeValue("y"));
    struct Case {
        const char* what;
        AttributeValue value;
        bool stored;
    };
    const Case cases[] = {
        {"empty string", AttributeValue(std::string()), false},
        {"attribute map", AttributeValue(Core::AttributeMap()), false},
        {"attribute pair", AttributeValue(AttributePair("n", AttributeValue("v"))), false},
        {"list of one", AttributeValue(one), false},
        {"list of two", AttributeValue(two), true},
        {"number zero", AttributeValue(0u), true},
        {"text", AttributeValue("t"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AttributeSource source;
        source.SetAttributeIfNotEmpty(AttributePair("N", c.value));
        EXPECT_EQ(source.HasAttribute("N"), c.stored);
        source.SetAttributeIfNotEmpty(AttributePair("F", c.value), true);
        EXPECT_TRUE(source.HasAttribute("F"));
    }
}

TEST(AttributeValue, EqualityNeedsTheSameHeldType) {
    const char* text = "abc";
    AttributeValue pointer;
    pointer = text;
    EXPECT_TRUE(AttributeValue(std::string("abc")) == AttributeValue("abc"));
    EXPECT_FALSE(AttributeValue(std::string("abc")) == pointer);
    EXPECT_EQ(pointer.text(), "abc");
    EXPECT_FALSE(AttributeValue(std::string("5")) == AttributeValue(5));
}

TEST(OperationReturn, StatusDecidesSuccess) {
    using Names = Interface::KeelMod::OperationReturn;
    Core::OperationReturn fresh;
    EXPECT_TRUE(fresh.IsSuccess());
    EXPECT_EQ(names(fresh), (std::vector<std::string>{"ATTR_NAME_STATUS"}));
    EXPECT_FALSE(Core::OperationReturn(Names::ATTR_VALUE_STATUS_FAILURE).IsSuccess());
    fresh.RemoveAttribute(Names::ATTR_NAME_STATUS);
    EXPECT_FALSE(fresh.IsSuccess());

    // Held as a value, result lists compare by length and success states.
    Core::OperationReturnList good, bad, mixed;
    good.push_back(Core::OperationReturn());
    bad.push_back(Core::OperationReturn(Names::ATTR_VALUE_STATUS_FAILURE));
    mixed.push_back(Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS"));
    EXPECT_FALSE(AttributeValue(good) == AttributeValue(bad));
    EXPECT_TRUE(AttributeValue(good) == AttributeValue(mixed));
}

TEST(FilterReturn, SettersAndTheNullFilter) {
    using Reason = Interface::KeelMod::UnavailableOperationReason;
    Core::FilterReturn verdict = Core::NullFilter().Apply(Common::shared_ptr<Core::Device>());
    EXPECT_TRUE(verdict.IsAvailable());
    EXPECT_TRUE(verdict.AttributesBegin() == verdict.AttributesEnd());

    verdict.SetUnavailableReasonComment("why");
    verdict.SetFixAdvice("how");
    EXPECT_TRUE(verdict.IsAvailable());
    verdict.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN);
    verdict.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    EXPECT_FALSE(verdict.IsAvailable());
    EXPECT_EQ(names(verdict), (std::vector<std::string>{"ATTR_NAME_FIX_ADVICE", "ATTR_NAME_UNAVAILABLE_REASON",
                                                         "ATTR_NAME_UNAVAILABLE_REASON_COMMENT"}));
    EXPECT_EQ(verdict.GetValueAsString(Reason::ATTR_NAME_UNAVAILABLE_REASON), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");

    Core::FilterReturn copy;
    copy = verdict;
    EXPECT_FALSE(copy.IsAvailable());
    EXPECT_EQ(copy.GetValueAsString("ATTR_NAME_FIX_ADVICE"), "how");
}

TEST(AttributeComposite, SharesChildrenAndRemovesByIdentity) {
    Core::AttributeMap map;
    map.insert(AttributePair("ATTR_NAME_INDEX", AttributeValue("1")));
    Core::AttributeCompositePtr root(new Core::AttributeComposite("ATTR_NAME_ROOT", AttributeValue(map)));
    map.insert(AttributePair("ATTR_NAME_INDEX", AttributeValue("2")));
    EXPECT_FALSE(root->second == AttributeValue(map));

    Core::AttributeCompositePtr child(new Core::AttributeComposite("ATTR_NAME_ERROR", AttributeValue("x")));
    Core::AttributeCompositePtr twin(new Core::AttributeComposite("ATTR_NAME_ERROR", AttributeValue("x")));
    root->OnAttributeCompositeAdded(child);
    root->OnAttributeCompositeAdded(child);
    Core::AttributeComposite copy(*root);
    root->OnAttributeCompositeDeleted(twin);
    EXPECT_EQ(std::distance(root->ChildrenBegin(), root->ChildrenEnd()), 2);
    root->OnAttributeCompositeDeleted(child);
    EXPECT_EQ(std::distance(root->ChildrenBegin(), root->ChildrenEnd()), 1);
    EXPECT_EQ(std::distance(copy.ChildrenBegin(), copy.ChildrenEnd()), 2);

    // Held in a value the composite prints as its address and count.
    AttributeValue held(root);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%llx:%lx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(root.get())), 2ul);
    EXPECT_EQ(held.text(), expected);
    EXPECT_EQ(root->toString(), "");
}
