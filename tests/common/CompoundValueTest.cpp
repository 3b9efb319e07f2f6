#include "common/CompoundValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string partsOf(const CompoundAttributeValue& value) {
    std::string text;
    for (auto it = value.Begin(); it != value.End(); ++it) text += "[" + *it + "]";
    return text;
}

TEST(CompoundAttributeValue, SplitsAtEveryDelimiter) {
    struct Case {
        std::string text;
        bool allowDuplicates;
        std::string parts;
    };
    const Case cases[] = {
        {"a*-*b*-*c", true, "[a][b][c]"},
        {"x", true, "[x]"},
        {"a*-*", true, "[a][]"},
        {"*-*", true, "[][]"},
        {"", true, ""},
        {"a*-*a", false, "[a]"},
        {"a*-*a", true, "[a][a]"},
        {"a*-*-*b", true, "[a][-*b]"},
        // Ends with the delimiter, whose first character also closes an earlier
        // one: occurrences never overlap, so the "-" between them is no part.
        {"a*-*-*", true, "[a][]"},
        {"a*-b", true, "[a*-b]"},
    };
    for (const auto& c : cases) {
        CompoundAttributeValue value(c.text, c.allowDuplicates);
        EXPECT_EQ(partsOf(value), c.parts) << c.text;
        EXPECT_EQ(value.Count(), static_cast<std::uint64_t>(std::count(c.parts.begin(), c.parts.end(), '[')));
    }
}

TEST(CompoundAttributeValue, JoinsItsPartsAgain) {
    EXPECT_EQ(CompoundAttributeValue("a*-*b*-*c", true).Join(""), "a*-*b*-*c");
    EXPECT_EQ(CompoundAttributeValue("a*-*b", true).Join(", "), "a, b");
    EXPECT_EQ(CompoundAttributeValue("only", true).Join(""), "only");
    EXPECT_EQ(CompoundAttributeValue(true).Join(""), "");
}

TEST(CompoundAttributeValue, AddsAndRemovesParts) {
    CompoundAttributeValue value("a*-*b*-*b", true);
    value.RemoveParts("b");
    EXPECT_EQ(partsOf(value), "[a]");

    CompoundAttributeValue unique(false);
    unique.Add("x");
    unique.Add("x");
    unique.AddParts("y*-*x*-*z");
    EXPECT_EQ(partsOf(unique), "[x][y][z]");
    EXPECT_TRUE(unique.Contains("y"));
    EXPECT_FALSE(unique.Contains("Y"));
    unique.AddAll(unique);
    EXPECT_EQ(partsOf(unique), "[x][y][z]");

    CompoundAttributeValue twice("p*-*q", true);
    twice.AddAll(twice);
    EXPECT_EQ(partsOf(twice), "[p][q][p][q]");
    twice.RemoveAll(twice);
    EXPECT_EQ(twice.Count(), 0u);

    unique.Clear();
    EXPECT_EQ(unique.Count(), 0u);
}

TEST(CompoundAttributeValue, EqualityIsContainmentOfTheFirstInTheSecond) {
    struct Case {
        std::string first, second;
        bool equal;
    };
    const Case cases[] = {
        {"a*-*b", "b*-*a", true},
        {"a*-*a", "a*-*b", true},
        {"a*-*b", "a*-*a", false},
        {"a", "a*-*a", false},
        {"", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompoundAttributeValue(c.first, true) == CompoundAttributeValue(c.second, true), c.equal)
            << c.first << " vs " << c.second;
}

} // namespace
