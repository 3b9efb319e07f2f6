// HBA-mode refusals, drive selections that must name one array exactly, the
// deletion of an array that offers it, and the drive-type check with its
// invalid-option message.

#include "FacadeTree.h"

#include <gtest/gtest.h>

#include <string>

using namespace facadetree;

namespace {

std::string errorOutput(const std::string& message, const std::string& detail = "") {
    return "\n" + CLIPrinter::WordWrap(message, "Error: ", 79) + "\n" + detail + "\n";
}

const char* const kHba = "This operation is not supported in HBA mode, or while HBA mode is pending. If HBA "
                         "mode is pending, cancel the "
                         "pending HBA mode to perform RAID operations.";
const char* const kHbaEncryption = "This operation is not supported in HBA mode, or while HBA mode is "
                                   "pending. If HBA mode is pending, cancel the "
                                   "pending HBA mode to perform RAID or encryption operations.";
const char* const kDataDrives =
    "One or more of the drives specified are data drives which suggest an array is being targeted. When "
    "targeting "
    "an array, make sure to target only the drives within the array. Do not specify unassigned or spare "
    "drives. "
    "When creating a logical drive on a new array, do not specify any physical drives or spares that already "
    "belong to another array.";
const char* const kExact = "The drives specified must match the drives in the targeted array exactly.";

DevicePtr controllerUnder(const DevicePtr& top) {
    return add(
        top, "ctrl",
        {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"}, {"ATTR_NAME_CONTROLLER_NAME", "V100"}});
}

} // namespace

TEST(FacadeHbaMode, ControllerSettingAndPendingPortModes) {
    struct Case {
        const char* name;
        Attributes controller;
        Attributes port; // empty: the controller has no port
        bool expected;
    };
    const Case cases[] = {
        {"in HBA mode, no mixed mode",
         {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
         {},
         false},
        {"no mode, HBA setting",
         {{"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
         {},
         true},
        {"RAID mode, HBA setting pending",
         {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_RAID"},
          {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
         {},
         true},
        {"RAID mode, no setting",
         {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_RAID"}},
         {},
         false},
        {"port going to HBA, change flag unset",
         {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}},
         {{"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_HBA"},
          {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_RAID"}},
         true},
        {"port in HBA, nothing changed",
         {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}},
         {{"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_HBA"},
          {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"},
          {"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_FALSE"}},
         false},
        {"port in HBA, change flagged",
         {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}},
         {{"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_HBA"},
          {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"},
          {"ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"}},
         true},
        {"port leaving HBA",
         {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}},
         {{"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_RAID"},
          {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}},
         false},
        {"port going to HBA without mixed mode",
         {},
         {{"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_HBA"},
          {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_RAID"}},
         false},
        {"port reporting no modes",
         {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}},
         {{"ATTR_NAME_PORT", "1I"}},
         false},
        {"port with a short mode text",
         {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}},
         {{"ATTR_NAME_PENDING_PORT_MODE", "HBA"}, {"ATTR_NAME_PORT_MODE", "RAID"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Printed p;
        DevicePtr controller = controllerUnder(root());
        set(controller, c.controller);
        if (c.port.size() != 0) {
            DevicePtr port = add(controller, "port", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"}});
            set(port, c.port);
        }
        EXPECT_EQ(p.facade.IsHBAModeActiveOrPending(controller), c.expected);
        EXPECT_EQ(p.out(), "");
    }
}

namespace {

// Array A holds drives 1 and 2, array B drive 3; drive 4 is unassigned and
// drive 5 is A's spare.
struct Selection {
    Selection() {
        controller = controllerUnder(root());
        a = add(controller, "A",
                {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"},
                 {"ATTR_NAME_ARRAY_NUMBER", "0"},
                 {"ATTR_NAME_ARRAY_LABEL", "A"}});
        b = add(controller, "B",
                {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"},
                 {"ATTR_NAME_ARRAY_NUMBER", "1"},
                 {"ATTR_NAME_ARRAY_LABEL", "B"}});
        d1 = member("d1", "1", "ATTR_VALUE_DRIVE_TYPE_DATA");
        d2 = member("d2", "2", "ATTR_VALUE_DRIVE_TYPE_DATA");
        d3 = member("d3", "3", "ATTR_VALUE_DRIVE_TYPE_DATA");
        unassigned = member("d4", "4", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
        spare = member("d5", "5", "ATTR_VALUE_DRIVE_TYPE_SPARE");
        associate(a, "ASSOCIATION_DATA_DRIVE", {d1, d2});
        associate(a, "ASSOCIATION_SPARE_DRIVE", {spare});
        associate(b, "ASSOCIATION_DATA_DRIVE", {d3});
        associate(d1, "ASSOCIATION_DATA_DRIVE", {a});
        associate(d2, "ASSOCIATION_DATA_DRIVE", {a});
        associate(d3, "ASSOCIATION_DATA_DRIVE", {b});
        associate(spare, "ASSOCIATION_SPARE_DRIVE", {a});
    }
    DevicePtr member(const std::string& id, const std::string& number, const std::string& role) {
        return drive(controller, id, "1I", "1", number,
                     {{"ATTR_NAME_DEVICE_NUMBER", number}, {"ATTR_NAME_DRIVE_TYPE", role}});
    }
    DevicePtr controller, a, b, d1, d2, d3, unassigned, spare;
};

CMFacade::DeviceList listOf(std::initializer_list<DevicePtr> drives) {
    CMFacade::DeviceList list;
    for (const auto& d : drives)
        list.push_back(d);
    return list;
}

} // namespace

TEST(FacadeDriveSelection, MustNameExactlyTheDataDrivesOfOneArray) {
    Selection s;
    const std::string twoArrays = "Not all specified drives belong to the same array. Both array B and array "
                                  "A are being referred to. When "
                                  "targeting an array, make sure to target only the drives within the array.";
    struct Row {
        const char* name;
        CMFacade::DeviceList drives;
        std::string error;
        DevicePtr array;
    };
    const Row rows[] = {
        {"no drive", listOf({}), kDataDrives, DevicePtr()},
        {"an unassigned drive", listOf({s.unassigned}), kDataDrives, DevicePtr()},
        {"a spare after a data drive", listOf({s.d1, s.spare}), kDataDrives, s.a},
        {"a drive listed twice", listOf({s.d1, s.d1}), kExact, s.a},
        {"drives of two arrays", listOf({s.d1, s.d3}), twoArrays, s.a},
        {"a subset", listOf({s.d1}), kExact, s.a},
        {"all data drives in another order", listOf({s.d2, s.d1}), "", s.a},
        {"the one drive of B", listOf({s.d3}), "", s.b},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Printed p;
        std::string error;
        DevicePtr array = p.facade.ValidateDriveSelection(row.drives, error);
        EXPECT_EQ(error, row.error);
        EXPECT_TRUE(array == row.array);
        EXPECT_EQ(p.out(), "");
        EXPECT_EQ(CError::m_nErrorCode, 0);
    }

    // A drive that reports no device number cannot be matched.
    Printed p;
    std::string error;
    s.d2->RemoveAttribute("ATTR_NAME_DEVICE_NUMBER");
    p.facade.ValidateDriveSelection(listOf({s.d1, s.d2}), error);
    EXPECT_EQ(error, kExact);
}

TEST(FacadeDriveSelection, InHbaModeTheMismatchIsExplainedByTheMode) {
    for (bool encryption : {false, true}) {
        SCOPED_TRACE(encryption);
        Selection s;
        set(s.controller, {{"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}});
        if (encryption)
            set(s.controller, {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}});
        Printed p;
        std::string error;
        DevicePtr array = p.facade.ValidateDriveSelection(listOf({s.d1}), error);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(array == s.a);
        EXPECT_EQ(p.out(), errorOutput(encryption ? kHbaEncryption : kHba));
        EXPECT_EQ(CError::m_nErrorCode, 1);
    }
    // A drive that belongs to no array stands for itself; its port's mode
    // explains the refusal.
    Selection s;
    DevicePtr port = add(
        s.controller, "port",
        {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"}, {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}});
    DevicePtr loose = s.member("d6", "6", "ATTR_VALUE_DRIVE_TYPE_DATA");
    associate(loose, "ASSOCIATION_PORT_DEVICE", {port});
    Printed p;
    std::string error;
    EXPECT_TRUE(p.facade.ValidateDriveSelection(listOf({loose}), error) == loose);
    EXPECT_EQ(error, "");
    EXPECT_EQ(p.out(), errorOutput(kHba));
}

TEST(FacadeDeleteArray, PerformsTheOfferedDeletionAndReportsTheErrorCode) {
    DevicePtr array = add(root(), "A", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}});
    Printed p;
    EXPECT_FALSE(p.facade.DeleteArrayIfOffered(array));

    auto* deletion = new FakeOperation("OPERATION_WRITE_DELETE_ARRAY", CapabilityPtr(new Core::Capability()));
    Core::OperationPtr operation(deletion);
    static_cast<Node*>(array.get())->Offer(operation);
    EXPECT_TRUE(p.facade.DeleteArrayIfOffered(array));
    EXPECT_EQ(deletion->performed, 1);
    CError::m_nErrorCode = 1;
    EXPECT_FALSE(p.facade.DeleteArrayIfOffered(array));
    EXPECT_EQ(deletion->performed, 2);
}

TEST(FacadeInvalidOption, NamesTheParameterTheValueAsTypedAndTheDevice) {
    DevicePtr d = drive(root(), "pd", "1I", "1", "1");
    Printed p;
    EXPECT_EQ(p.facade.FormatInvalidOptionMessage(d, "ATTR_NAME_RAID", "7"),
              "\"raid=7\" is not a valid option for physicaldrive 1I:1:1");
    EXPECT_EQ(p.facade.FormatInvalidOptionMessage(d, "ATTR_NAME_INTERFACE", "SAS"),
              "\"drivetype=SAS\" is not a valid option for physicaldrive 1I:1:1");
    EXPECT_EQ(p.out(), "");
}

namespace {

// A controller with the given interfaces on drives of the given role.
DevicePtr controllerWith(std::initializer_list<const char*> interfaces, const char* role) {
    DevicePtr controller = controllerUnder(root());
    int bay = 0;
    for (const char* interface : interfaces) {
        ++bay;
        drive(controller, "pd" + std::to_string(bay), "1I", "1", std::to_string(bay),
              {{"ATTR_NAME_INTERFACE", interface}, {"ATTR_NAME_DRIVE_TYPE", role}});
    }
    return controller;
}

const char* const kSas = "ATTR_VALUE_INTERFACE_SAS";
const char* const kSata = "ATTR_VALUE_INTERFACE_SATA";
const char* const kData = "ATTR_VALUE_DRIVE_TYPE_DATA";

} // namespace

TEST(FacadeDriveType, QueriesListThePresentTypes) {
    {
        Printed p;
        EXPECT_FALSE(p.facade.ValidateDriveType(controllerWith({kSas, kSas}, kData), "?", false));
        EXPECT_EQ(p.out(), "\nAvailable options are:\n   sas\n\n");
    }
    {
        Printed p;
        EXPECT_FALSE(p.facade.ValidateDriveType(controllerWith({kSas, kSas}, kData), "?", true));
        EXPECT_EQ(p.out(), "\n   There are no options currently available.\n\n");
    }
    {
        Printed p;
        DevicePtr mixed = controllerWith({kSata, kSata, kSata, kSata, kSata, kSata, kSata, kSata, kSata,
                                          kSata, kSas, "ATTR_VALUE_INTERFACE_NVME"},
                                         kData);
        EXPECT_FALSE(p.facade.ValidateDriveType(mixed, "?", false));
        EXPECT_EQ(p.out(), "\nAvailable options are:\n   ATTR_VALUE_INTERFACE_NVME\n   sas\n   sata\n\n");
    }
    EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST(FacadeDriveType, AcceptsPresentTypesAndRefusesOthersWithTheList) {
    DevicePtr sas = controllerWith({kSas, kSas}, kData);
    Printed p;
    CMFacade& facade = p.facade;
    EXPECT_TRUE(facade.ValidateDriveType(sas, "sas", false));
    EXPECT_TRUE(facade.ValidateDriveType(sas, "ATTR_VALUE_INTERFACE_SAS", false));
    EXPECT_TRUE(facade.ValidateDriveType(controllerUnder(root()), "sata", false));
    EXPECT_EQ(p.out(), "");

    const std::string list = "\nAvailable options are:\n   sas\n";
    const std::string name = facade.GetDeviceName(sas, 0);
    EXPECT_FALSE(facade.ValidateDriveType(sas, "sata", false));
    EXPECT_EQ(p.out(), errorOutput("\"drivetype=sata\" is not a valid option for " + name, list));
    EXPECT_EQ(CError::m_nErrorCode, 1);

    Printed capitals;
    EXPECT_FALSE(capitals.facade.ValidateDriveType(sas, "SAS", false));
    EXPECT_EQ(capitals.out(), errorOutput("\"drivetype=SAS\" is not a valid option for " + name, list));

    // Only unassigned drives count when asked so.
    Printed unassigned;
    EXPECT_FALSE(unassigned.facade.ValidateDriveType(
        controllerWith({kSata}, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"), "sas", true));
    EXPECT_EQ(CError::m_nErrorCode, 1);
}
