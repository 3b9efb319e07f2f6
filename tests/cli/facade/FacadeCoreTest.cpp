// The facade's small services: text tests, number texts, the rapid parity
// rule, relations on a hand-built tree and the check of an operation result.

#include "FacadeFakes.h"

#include <gtest/gtest.h>

namespace {

using namespace facadetest;

TEST(FacadeTexts, BlanksNonAsciiAndTheRangeMarker) {
    Printed p;
    EXPECT_FALSE(p.facade.IsAllBlanks(""));
    EXPECT_TRUE(p.facade.IsAllBlanks("   "));
    EXPECT_FALSE(p.facade.IsAllBlanks(" \t "));
    EXPECT_FALSE(p.facade.IsAllBlanks(" a "));
    EXPECT_FALSE(p.facade.HasNonAsciiCharacters(""));
    EXPECT_FALSE(p.facade.HasNonAsciiCharacters("plain ~text\x7f"));
    EXPECT_TRUE(p.facade.HasNonAsciiCharacters("caf\xc3"));
    EXPECT_EQ(p.facade.TextBeforeAsterisk("12*"), "12");
    EXPECT_EQ(p.facade.TextBeforeAsterisk("*"), "");
    EXPECT_EQ(p.facade.TextBeforeAsterisk("1*2*"), "1");
    EXPECT_EQ(p.facade.TextBeforeAsterisk("12"), "12");
}

TEST(FacadeTexts, NumbersShownFromOneAndBack) {
    const std::pair<const char*, const char*> up[] = {
        {"0", "1"},
        {"2.7", "3"},
        {"abc", "1"},
        {"  41x", "42"},
        {"-3", "-2"},
        {"", "1"},
        // Values beyond the 32-bit range are held at its end.
        {"99999999999", "2147483647"},
        {"nan", "0"},
    };
    for (const auto& [text, expected] : up)
        EXPECT_EQ(CMFacade::IncrementNumberText(text), expected) << text;
    const std::pair<const char*, const char*> down[] = {{"1", "0"}, {"abc", "-1"}, {"10", "9"}, {"0.5", "0"}};
    for (const auto& [text, expected] : down)
        EXPECT_EQ(CMFacade::DecrementNumberText(text), expected) << text;
}

TEST(FacadeRapidParity, OnlyParityLevelsInitialiseRapidly) {
    Printed p;
    const char* rapid = "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID";
    auto list = [](std::initializer_list<std::pair<const char*, const char*>> entries) {
        CMFacade::ParameterList parameters;
        for (const auto& [name, value] : entries)
            parameters.push_back(Common::pair<std::string, std::string>(name, value));
        return parameters;
    };
    EXPECT_TRUE(
        p.facade.IsRapidParityInitAllowed("ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT", list({})));
    EXPECT_TRUE(p.facade.IsRapidParityInitAllowed("rapid", list({{"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"}})));
    EXPECT_FALSE(p.facade.IsRapidParityInitAllowed(rapid, list({})));
    EXPECT_FALSE(p.facade.IsRapidParityInitAllowed(rapid, list({{"ATTR_NAME_SIZE", "max"}})));
    for (const char* level :
         {"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_1", "ATTR_VALUE_RAID_10", "ATTR_VALUE_RAID_1YDM"})
        EXPECT_FALSE(p.facade.IsRapidParityInitAllowed(rapid, list({{"ATTR_NAME_RAID", level}}))) << level;
    for (const char* level : {"ATTR_VALUE_RAID_4", "ATTR_VALUE_RAID_5", "ATTR_VALUE_RAID_6",
                              "ATTR_VALUE_RAID_50", "ATTR_VALUE_RAID_60"})
        EXPECT_TRUE(p.facade.IsRapidParityInitAllowed(
            rapid, list({{"ATTR_NAME_STRIPE_SIZE", "512"}, {"ATTR_NAME_RAID", level}})))
            << level;
}

TEST(FacadeRelations, WithoutTheRelationTheDeviceItselfComesBack) {
    Printed p;
    Core::DevicePtr root = makeRoot();
    Core::DevicePtr system = add(root, "HBA", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HOST_BUS_ADAPTER"}});
    Core::DevicePtr disk = add(system, "D", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}});
    Core::DevicePtr untyped = add(root, "U", {});
    Core::DevicePtr child = add(untyped, "V", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}});

    // No controller above: the topmost device.
    EXPECT_EQ(CMFacade::GetController(disk).get(), root.get());
    EXPECT_EQ(CMFacade::GetController(root).get(), root.get());
    EXPECT_EQ(p.facade.GetArray(disk).get(), disk.get());
    EXPECT_EQ(p.facade.GetPort(disk).get(), disk.get());
    EXPECT_EQ(p.facade.GetEnclosure(disk).get(), disk.get());
    // The walk up stops at a device without a type, which then counts as found.
    EXPECT_EQ(p.facade.GetEnclosure(child).get(), untyped.get());

    EXPECT_FALSE(p.facade.HaveSameInterface(disk, child));
    disk->SetAttribute(
        Core::AttributePair("ATTR_NAME_INTERFACE", Core::AttributeValue("ATTR_VALUE_INTERFACE_SAS")));
    EXPECT_FALSE(p.facade.HaveSameInterface(disk, child));
    child->SetAttribute(
        Core::AttributePair("ATTR_NAME_INTERFACE", Core::AttributeValue("ATTR_VALUE_INTERFACE_SAS ")));
    EXPECT_FALSE(p.facade.HaveSameInterface(disk, child));
    child->SetAttribute(
        Core::AttributePair("ATTR_NAME_INTERFACE", Core::AttributeValue("ATTR_VALUE_INTERFACE_SAS")));
    EXPECT_TRUE(p.facade.HaveSameInterface(disk, child));
}

TEST(FacadeRelations, TransientMembersAndSparesLeadToTheirArray) {
    Printed p;
    Core::DevicePtr root = makeRoot();
    Core::DevicePtr controller = add(root, "C", {{"ATTR_NAME_CONTROLLER_NAME", "X"}});
    Core::DevicePtr a = add(controller, "A", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    Core::DevicePtr b = add(controller, "B", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    Core::DevicePtr moving = add(controller, "PD:1", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}});
    Core::DevicePtr spare = add(controller, "PD:2", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}});
    associate(moving, "ASSOCIATION_TRANSIENT_DATA_DRIVE", {b});
    associate(spare, "ASSOCIATION_SPARE_DRIVE", {b, a});
    EXPECT_EQ(p.facade.GetArray(moving).get(), b.get());
    EXPECT_EQ(p.facade.GetArray(spare).get(), b.get());
    EXPECT_EQ(CMFacade::GetController(spare).get(), controller.get());
}

TEST(FacadeResult, OnlyAFailureIsReported) {
    {
        Printed p;
        CError::m_nErrorCode = 7;
        p.facade.CheckResult(Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS"));
        EXPECT_EQ(p.stream.text, "");
        EXPECT_EQ(CError::m_nErrorCode, 7);
    }
    Printed p;
    p.facade.CheckResult(Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE"));
    EXPECT_EQ(p.stream.text.rfind("\nError: This command did not complete properly.", 0), 0u)
        << p.stream.text;
    EXPECT_EQ(CError::m_nErrorCode, 1);
}

TEST(FacadeCopies, PrintThroughTheSameStream) {
    Printed p;
    CMFacade copy(p.facade);
    CMFacade assigned(p.printer);
    assigned = copy;
    assigned = assigned;
    assigned.CheckResult(Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE"));
    EXPECT_NE(p.stream.text.find("This command did not complete properly."), std::string::npos);
}

} // namespace
