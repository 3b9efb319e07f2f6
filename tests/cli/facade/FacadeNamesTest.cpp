// Devices named for messages (pad width 0) and for the ordering keys of
// displays (pad width 6), and the names of enclosures with and without status.

#include "FacadeFakes.h"

#include "cli/strings/ControllerDescription.h"

#include <gtest/gtest.h>

namespace {

using namespace facadetest;

struct Machine {
    Core::DevicePtr root = makeRoot();
    Core::DevicePtr controller = add(root, "C",
                                     {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"},
                                      {"ATTR_NAME_CONTROLLER_NAME", "X"},
                                      {"ATTR_NAME_SLOT", "1"}});
    Core::DevicePtr enclosure = add(controller, "E",
                                    {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"},
                                     {"ATTR_NAME_PORT", "1E"},
                                     {"ATTR_NAME_BOX", "1"},
                                     {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    Core::DevicePtr cage = add(enclosure, "DC", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DRIVE_CAGE"}});
    Core::DevicePtr drive = add(cage, "PD:0",
                                {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
                                 {"ATTR_NAME_PORT", "1E"},
                                 {"ATTR_NAME_BOX", "1"},
                                 {"ATTR_NAME_BAY", "12"}});
    Core::DevicePtr native4k = add(controller, "PD:1",
                                   {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"},
                                    {"ATTR_NAME_PORT", "1I"},
                                    {"ATTR_NAME_BOX", "1"},
                                    {"ATTR_NAME_BAY", "3"}});
    Core::DevicePtr portless = add(controller, "PD:2",
                                   {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
                                    {"ATTR_NAME_BOX", "1"},
                                    {"ATTR_NAME_BAY", "3"}});
    Core::DevicePtr unplaced = add(controller, "PD:3",
                                   {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
                                    {"ATTR_NAME_PORT", "2I"},
                                    {"ATTR_NAME_BAY", "3"}});
    Core::DevicePtr array =
        add(controller, "A:0", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_LABEL", "A"}});
    Core::DevicePtr logical =
        add(array, "LD:0",
            {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", "0"}});
    Core::DevicePtr remote =
        add(controller, "SV:1",
            {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_VOLUME_NUMBER", "7"}});
    Core::DevicePtr numberless =
        add(controller, "LD:9", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}});
    Core::DevicePtr sep =
        add(enclosure, "S:9", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"}, {"ATTR_NAME_DEVICE_NUMBER", "9"}});
    Core::DevicePtr expander =
        add(controller, "X:1",
            {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EXPANDER"}, {"ATTR_NAME_DEVICE_NUMBER", "1"}});
    Core::DevicePtr tape = add(controller, "TD:0",
                               {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"},
                                {"ATTR_NAME_PORT", "1I"},
                                {"ATTR_NAME_BOX", "1"},
                                {"ATTR_NAME_BAY", "8"}});
    Core::DevicePtr port = add(controller, "Port:0", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"}});
    Core::DevicePtr untyped = add(controller, "U:1", {});
};

TEST(FacadeDeviceNames, EachTypeAtBothPadWidths) {
    Machine m;
    Printed p;
    struct Case {
        Core::DevicePtr device;
        const char* unpadded;
        const char* padded;
    };
    const Case cases[] = {
        {m.array, "array A", "array 0000A"},
        {m.logical, "logicaldrive 1", "logicaldrive 00001"},
        {m.remote, "logicaldrive 7", "logicaldrive 00007"},
        {m.drive, "physicaldrive 1E:1:12", "physicaldrive 0001E:00001:00012"},
        {m.native4k, "4K Blocksize Physical Drive 1I:1:3", "4K Blocksize Physical Drive 0001I:00001:00003"},
        {m.portless, "physicaldrive 1:3", "physicaldrive 00001:00003"},
        {m.enclosure, "Storage Enclosure at Port 1E, Box 1", "Storage Enclosure at Port 1E, Box 1"},
        {m.sep, "Enclosure SEP () 9", "Enclosure SEP () 9"},
        {m.expander, "Expander 1", "Expander 1"},
        // Names that cannot be formed fall back to the unique id.
        {m.unplaced, "PD:3", "PD:3"},
        {m.numberless, "LD:9", "LD:9"},
        {m.tape, "TD:0", "TD:0"},
        {m.port, "Port:0", "Port:0"},
        {m.untyped, "U:1", "U:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unpadded);
        EXPECT_EQ(p.facade.GetDeviceName(c.device, 0), c.unpadded);
        EXPECT_EQ(p.facade.GetDeviceName(c.device, 6), c.padded);
    }
    EXPECT_EQ(p.facade.GetDeviceName(m.controller, 0), GetControllerDescription(m.controller));
    EXPECT_EQ(p.stream.text, "");
}

TEST(FacadeDeviceNames, BuildersCalledDirectly) {
    Machine m;
    Printed p;
    EXPECT_EQ(p.facade.GetArrayName(m.logical, 0), "array A");
    EXPECT_EQ(p.facade.GetArrayName(m.drive, 0), "");
    EXPECT_EQ(p.facade.GetLogicalDriveName(m.numberless, 0), "");
    EXPECT_EQ(p.facade.GetPhysicalDriveName(m.drive, 0, false), "1E:1:12");
    EXPECT_EQ(p.facade.GetPhysicalDriveName(m.native4k, 0, false), "1I:1:3");
    EXPECT_EQ(p.facade.GetPhysicalDriveName(m.unplaced, 0, true), "");
    // A drive is named by the enclosure that holds it.
    EXPECT_EQ(p.facade.GetEnclosureName(m.drive, false), "Storage Enclosure at Port 1E, Box 1");
    EXPECT_EQ(p.facade.GetEnclosureName(m.drive, true), "   Storage Enclosure at Port 1E, Box 1, OK");
    EXPECT_EQ(p.facade.GetEnclosureName(m.native4k, false), "");
    EXPECT_EQ(p.facade.GetEnclosureName(m.controller, true), "");
}

TEST(FacadeDeviceNames, EnclosureNamesFromMarketingProductLocationPortAndStatus) {
    struct Case {
        Attrs attrs;
        const char* plain;
        const char* withStatus;
    };
    const Case cases[] = {
        {{{"ATTR_NAME_MARKETING_NAME", "Storage Enclosure"}},
         "Storage Enclosure",
         "   Storage Enclosure, Not OK: Check device status detail"},
        {{{"ATTR_NAME_MARKETING_NAME", "Storage Enclosure"}, {"ATTR_NAME_PRODUCT_ID", "BP12"}},
         "BP12",
         "   BP12, Not OK: Check device status detail"},
        {{{"ATTR_NAME_MARKETING_NAME", "Shelf 2000"},
          {"ATTR_NAME_PRODUCT_ID", "BP12"},
          {"ATTR_NAME_PORT", "2E"},
          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}},
         "Shelf 2000 at Port 2E",
         "   Shelf 2000 at Port 2E, OK"},
        {{{"ATTR_NAME_MARKETING_NAME", "Shelf"},
          {"ATTR_NAME_SERIAL_NUMBER", "S1"},
          {"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"}},
         "Shelf",
         "   Shelf, Not OK: Check device status detail"},
        {{{"ATTR_NAME_MARKETING_NAME", "Shelf"},
          {"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
          {"ATTR_NAME_PORT", "1I"},
          {"ATTR_NAME_BOX", "2"}},
         "Internal Drive Cage at Port 1I, Box 2",
         "   Internal Drive Cage at Port 1I, Box 2, Not OK: Check device status detail"},
        {{{"ATTR_NAME_PORT", "  "}, {"ATTR_NAME_BOX", ""}},
         "Storage Enclosure at Port Unknown",
         "   Storage Enclosure at Port Unknown, Not OK: Check device status detail"},
        {{{"ATTR_NAME_PORT", ""}},
         "Storage Enclosure at Port Unknown",
         "   Storage Enclosure at Port Unknown, Not OK: Check device status detail"},
    };
    Printed p;
    Core::DevicePtr root = makeRoot();
    int n = 0;
    for (const auto& c : cases) {
        Core::DevicePtr enclosure = add(root, "E" + std::to_string(n++), c.attrs);
        enclosure->SetAttribute(
            Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")));
        EXPECT_EQ(p.facade.GetEnclosureName(enclosure, false), c.plain);
        EXPECT_EQ(p.facade.GetEnclosureName(enclosure, true), c.withStatus);
        EXPECT_EQ(p.facade.GetDeviceName(enclosure, 6), c.plain);
    }
}

} // namespace
