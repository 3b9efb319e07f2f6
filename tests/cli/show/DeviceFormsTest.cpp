// The rarer forms of the port, enclosure processor, expander, tape drive,
// path, enclosure and SSD information displays, on devices built by hand
// below a controller "C9 in Slot 9".

#include "ShowFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using facadetree::add;
using facadetree::set;
using showtest::DevicePtr;
using showtest::Flags;
using showtest::Shown;

const std::string kHeader = "C9 in Slot 9\n";

// A device that counts its re-enumerations instead of running them.
class CountingNode : public facadetree::Node {
public:
    using facadetree::Node::Node;
    Core::OperationReturnList Reenumerate(const ReenumeratePredicate&) override {
        ++reenumerations;
        return Core::OperationReturnList();
    }
    int reenumerations = 0;
};

DevicePtr counting(const DevicePtr& parent, const std::string& id, facadetree::Attributes attributes) {
    DevicePtr node(new CountingNode(id));
    parent->OnDeviceAdded(node);
    set(node, attributes);
    return node;
}

int reenumerations(const DevicePtr& device) {
    return static_cast<CountingNode&>(*device).reenumerations;
}

// A controller "<name> in Slot <slot>" whose re-enumerations keep the devices
// built below it.
DevicePtr countingController(const std::string& name = "C9", const std::string& slot = "9") {
    return counting(facadetree::root(), "ctrl-" + name,
                    {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"},
                     {"ATTR_NAME_CONTROLLER_NAME", name},
                     {"ATTR_NAME_MARKETING_NAME", name},
                     {"ATTR_NAME_SLOT", slot}});
}

// A read that stores one attribute on the device it runs on, and fails or
// succeeds as told.
class ReadOperation : public Core::DeviceOperation {
public:
    ReadOperation(std::string name, bool succeeds, std::string attribute, std::string value)
        : Core::DeviceOperation(0), m_name(std::move(name)), m_succeeds(succeeds),
          m_attribute(std::move(attribute)), m_value(std::move(value)) {}
    std::string NameImpl() const override { return m_name; }
    std::int32_t CategoryImpl() const override { return CATEGORY_READ; }
    Core::CapabilityPtr BuildCapability(Core::DevicePtr) override { return Core::CapabilityPtr(); }
    Core::OperationReturn visit(Core::Device& device) override {
        ++performed;
        if (!m_attribute.empty())
            device.SetAttribute(Core::AttributePair(m_attribute, Core::AttributeValue(m_value)));
        return Core::OperationReturn(m_succeeds ? "ATTR_VALUE_STATUS_SUCCESS" : "ATTR_VALUE_STATUS_FAILURE");
    }
    int performed = 0;

private:
    std::string m_name;
    bool m_succeeds;
    std::string m_attribute;
    std::string m_value;
};

Common::shared_ptr<ReadOperation> offerRead(const DevicePtr& device, const std::string& name, bool succeeds,
                                            const std::string& attribute = "",
                                            const std::string& value = "") {
    Common::shared_ptr<ReadOperation> operation(new ReadOperation(name, succeeds, attribute, value));
    static_cast<facadetree::Node&>(*device).Offer(operation);
    return operation;
}

void offerWrite(const DevicePtr& device, const std::string& name) {
    static_cast<facadetree::Node&>(*device).Offer(
        Core::OperationPtr(new facadetree::FakeOperation(name, Core::CapabilityPtr())));
}

TEST(DeviceForms, PortSummaryAndDetail) {
    const auto c = showtest::controller("C9", "9");
    const auto named =
        add(c, "p1", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"}, {"ATTR_NAME_PORT_NAME", "1I"}});
    const auto moded = add(
        c, "p2",
        {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"}, {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}});
    Shown summary;
    summary.show(named);
    summary.show(moded);
    EXPECT_EQ(summary.take(), kHeader + "   Port Name: 1I\n (HBA)\n");

    // The configuration listing owes an empty line after the header place,
    // printed or not.
    Flags listing;
    listing.configNotes = true;
    Shown notes(listing);
    notes.show(named);
    notes.show(named);
    EXPECT_EQ(notes.take(), kHeader + "\n   Port Name: 1I\n\n   Port Name: 1I\n");

    const auto full =
        add(c, "p3",
            {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"},
             {"ATTR_NAME_PORT_NAME", "2E"},
             {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"},
             {"ATTR_NAME_PORT_LOCATION", "ATTR_VALUE_PORT_LOCATION_EXTERNAL"},
             {"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_MIXED"},
             {"ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS", "ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE"},
             {"ATTR_NAME_MANAGED_CABLE_PARTNO", "CBL-7"}});
    Flags detailed;
    detailed.detail = true;
    Shown detail(detailed);
    detail.show(full);
    EXPECT_EQ(detail.take(), kHeader + "   Port Name: 2E\n"
                                       "         Port Mode: Mixed\n"
                                       "         Port Location: External\n"
                                       "         Pending Port Mode: Mixed\n"
                                       "         Managed Cable Has Link Faults: True\n"
                                       "         Managed Cable Part Number: CBL-7\n");
}

TEST(DeviceForms, ProcessorAndExpanderSummaries) {
    const auto c = showtest::controller("C9", "9");
    const auto bare =
        add(c, "s1", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"}, {"ATTR_NAME_MARKETING_NAME", "Proc"}});
    const auto located = add(c, "s2",
                             {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"},
                              {"ATTR_NAME_MARKETING_NAME", "Proc"},
                              {"ATTR_NAME_PORT", "1E"},
                              {"ATTR_NAME_ACTIVE_PATH_PORT", "2E"},
                              {"ATTR_NAME_ACTIVE_PATH_BOX", "3"}});
    offerWrite(located, "OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE");
    offerWrite(located, "OPERATION_WRITE_SET_SEP_ZONING");
    const auto expander = add(c, "x1",
                              {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EXPANDER"},
                               {"ATTR_NAME_DEVICE_NUMBER", "12"},
                               {"ATTR_NAME_WWID", "5000ABC"},
                               {"ATTR_NAME_BOX", "2"}});
    offerWrite(expander, "OPERATION_WRITE_SET_SEP_ZONING");
    Shown shown;
    shown.show(bare);
    shown.show(located);
    shown.show(expander);
    EXPECT_EQ(shown.take(), kHeader + "\n   Proc  (WWID: )\n"
                                      // The active path's port; no box without a plain box.
                                      "\n   Proc  (WWID: , Port: 2E, Configurable)\n"
                                      "\n   Expander 12  (WWID: 5000ABC, Box: 2, Configurable)\n");
}

TEST(DeviceForms, ProcessorDetailRunsItsReads) {
    const auto c = countingController();
    const auto backplane = add(c, "bp",
                               {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"},
                                {"ATTR_NAME_BACKPLANE_PIC_PRESENT", "ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE"},
                                {"ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION", "1.07"}});
    const auto sep = add(backplane, "s",
                         {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"},
                          {"ATTR_NAME_MARKETING_NAME", "Proc"},
                          {"ATTR_NAME_DEVICE_NUMBER", "9"},
                          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                          {"ATTR_NAME_PRODUCT_ID", "BP12"},
                          {"ATTR_NAME_SEP_VERSION", "2.0"},
                          {"ATTR_NAME_ENCLOSURE_VERSION", "3.0"}});
    const auto mode =
        offerRead(sep, "OPERATION_READ_SEP_CONFIGURATION_MODE", true, "ATTR_NAME_CURRENT_CONFIGURATION_MODE",
                  "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_3");
    const auto zoning = offerRead(sep, "OPERATION_READ_SEP_ZONING", true, "ATTR_NAME_ENABLE_SEP_ZONING",
                                  "ATTR_VALUE_ENABLE_SEP_ZONING_TRUE");
    // A failed information read shows nothing, even what it stored.
    const auto info =
        offerRead(sep, "OPERATION_READ_SEP_INFO", false, "ATTR_NAME_IO_MODULE_PART_NUMBER", "PN-1");

    Flags detailed;
    detailed.detail = true;
    Shown shown(detailed);
    shown.show(sep);
    EXPECT_EQ(shown.take(), kHeader + "\n   Proc \n"
                                      "      Device Number: 9\n"
                                      "      Status: OK\n"
                                      "      Model: BP12\n"
                                      "      Current Configuration Mode: 3\n"
                                      "      SEP: 2.0\n"
                                      "      Enclosure: 3.0\n"
                                      "      Velar Carrier Application Firmware Version: 1.07\n"
                                      "      SEP Zoning: on\n");
    EXPECT_EQ(mode->performed + zoning->performed + info->performed, 3);
    EXPECT_EQ(reenumerations(c), 1);

    // An expander takes no hardware revision line, but its parent's carrier
    // firmware as a processor does; a zoning read that fails refreshes
    // nothing.
    const auto expander = add(backplane, "x",
                              {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EXPANDER"},
                               {"ATTR_NAME_DEVICE_NUMBER", "4"},
                               {"ATTR_NAME_ASIC_REVISION", "B1"}});
    offerRead(expander, "OPERATION_READ_SEP_ZONING", false, "ATTR_NAME_ENABLE_SEP_ZONING",
              "ATTR_VALUE_ENABLE_SEP_ZONING_FALSE");
    shown.show(expander);
    EXPECT_EQ(shown.take(), "\n   Expander 4 \n"
                            "      Device Number: 4\n"
                            "      Velar Carrier Application Firmware Version: 1.07\n");
    EXPECT_EQ(reenumerations(c), 1);
}

TEST(DeviceForms, TapeDriveAddressing) {
    const auto c = showtest::controller("C9", "9");
    const auto scsi = add(c, "t1",
                          {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"},
                           {"ATTR_NAME_SCSI_BUS", "0"},
                           {"ATTR_NAME_SCSI_ID", "5"},
                           {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
    const auto noPort = add(
        c, "t2",
        {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "12"}});
    // A box without a bay is no box-and-bay address.
    const auto halfLocated = add(c, "t3",
                                 {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_TAPE_DRIVE"},
                                  {"ATTR_NAME_BOX", "1"},
                                  {"ATTR_NAME_SCSI_ID", "2"},
                                  {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
    Shown summary;
    summary.show(scsi);
    summary.show(noPort);
    summary.show(halfLocated);
    EXPECT_EQ(summary.take(), kHeader + "   tapedrive 0:5   (port 0:id 5, OK)\n"
                                        "   tapedrive 1:12 (box 1:bay 12)\n"
                                        // Pieces whose attribute is absent leave out their labels.
                                        "2  :id 2, Failed)\n");

    Flags detailed;
    detailed.detail = true;
    Shown detail(detailed);
    detail.show(scsi);
    detail.show(noPort);
    EXPECT_EQ(detail.take(), kHeader + "   tapedrive 0:5\n"
                                       "      SCSI Bus: 0\n"
                                       "      SCSI ID: 5\n"
                                       "      Status: OK\n"
                                       "   tapedrive 1:12\n"
                                       "      Box: 1\n"
                                       "      Bay: 12\n");
}

// A path list of (port, active, status) maps; an empty port leaves the map
// without any of the shown keys.
struct Path {
    const char* port;
    const char* active;
    const char* status;
};

void setPaths(const DevicePtr& device, std::initializer_list<Path> paths, bool withNonMap = false) {
    Common::list<Core::AttributeValue> list;
    for (const Path& path : paths) {
        Core::AttributeMap entry;
        if (*path.port) {
            entry["ATTR_NAME_PORT"] = Core::AttributeValue(std::string(path.port));
            entry["ATTR_NAME_BOX"] = Core::AttributeValue(std::string("1"));
        }
        if (*path.active) entry["ATTR_NAME_IS_PATH_ACTIVE"] = Core::AttributeValue(std::string(path.active));
        if (*path.status)
            entry["ATTR_NAME_MULTI_DOMAIN_STATUS"] = Core::AttributeValue(std::string(path.status));
        list.push_back(Core::AttributeValue(entry));
    }
    if (withNonMap) list.push_back(Core::AttributeValue(std::string("stray")));
    device->SetAttribute(Core::AttributePair("ATTR_NAME_MULTI_DOMAIN_PATHS", Core::AttributeValue(list)));
}

TEST(DeviceForms, PathBlocks) {
    const auto c = showtest::controller("C9", "9");
    const auto d = facadetree::drive(c, "d", "1I", "1", "3");
    Shown shown;
    auto paths = [&]() {
        shown.op.ShowMultipathInformation(d);
        return shown.take();
    };
    EXPECT_EQ(paths(), "");
    set(d, {{"ATTR_NAME_MULTI_DOMAIN_PATHS", "1I"}}); // not a list
    EXPECT_EQ(paths(), "");

    setPaths(d, {{"1I", "ATTR_VALUE_IS_PATH_ACTIVE_TRUE", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"},
                 {"2I", "ATTR_VALUE_IS_PATH_ACTIVE_TRUE", ""}});
    EXPECT_EQ(paths(), "         Active Path:\n"
                       "            Port: 1I Box: 1 \n"
                       "            Port: 2I Box: 1 \n");

    // No active mark, or a false one, is redundant; so is an element that
    // is no map, and a map without shown keys is a line of blanks.
    setPaths(d,
             {{"1E", "", "ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE"},
              {"", "ATTR_VALUE_IS_PATH_ACTIVE_FALSE", ""}},
             true);
    EXPECT_EQ(paths(), "         Redundant Path(s):\n"
                       "            Port: 1E Box: 1  -  Path Failure\n"
                       "            \n"
                       "            \n");
}

TEST(DeviceForms, EnclosureDetail) {
    const auto c = showtest::controller("C9", "9");
    const auto e = add(c, "e",
                       {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"},
                        {"ATTR_NAME_MARKETING_NAME", "Shelf Q"},
                        {"ATTR_NAME_PORT", "1E"},
                        {"ATTR_NAME_BOX", "2"},
                        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                        {"ATTR_NAME_SERIAL_NUMBER", "   "},
                        {"ATTR_NAME_VENDOR_ID", "  "}});
    add(e, "cage1", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DRIVE_CAGE"}, {"ATTR_NAME_DRIVE_BAYS", "4"}});
    add(e, "cage2", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DRIVE_CAGE"}, {"ATTR_NAME_DRIVE_BAYS", "many"}});
    add(e, "cage3", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DRIVE_CAGE"}, {"ATTR_NAME_DRIVE_BAYS", "8"}});
    // The processor comes first in the tree, the expander first on screen.
    const auto sep =
        counting(e, "s", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_SEP"}, {"ATTR_NAME_MARKETING_NAME", "P"}});
    add(e, "x", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_EXPANDER"}, {"ATTR_NAME_DEVICE_NUMBER", "7"}});
    const auto discoverSeps = offerRead(e, "OPERATION_DISCOVER_SEPS", true);
    const auto discoverExpanders = offerRead(e, "OPERATION_DISCOVER_EXPANDERS", false);

    Flags detailed;
    detailed.detail = true;
    Shown shown(detailed);
    shown.show(e);
    EXPECT_EQ(shown.take(), kHeader + "\n   Shelf Q at Port 1E, Box 2, OK\n"
                                      "      Serial Number: \n"
                                      "      Drive Bays: 12\n"
                                      "      Port: 1E\n"
                                      "      Box: 2\n"
                                      "\n   Expander 7 \n"
                                      "      Device Number: 7\n"
                                      "\n   P \n"
                                      "\n   Physical Drives\n"
                                      "      None attached\n"
                                      "\n");
    EXPECT_EQ(discoverSeps->performed + discoverExpanders->performed, 2);
    EXPECT_EQ(reenumerations(sep), 1);

    // The short form performs and shows nothing below the name.
    Shown brief;
    brief.show(e);
    EXPECT_EQ(brief.take(), kHeader + "\n   Shelf Q at Port 1E, Box 2, OK\n");
    EXPECT_EQ(discoverSeps->performed, 1);
    EXPECT_EQ(reenumerations(sep), 1);
}

TEST(DeviceForms, SsdCountsOfAnAdapterAndTheSummaryMode) {
    const auto adapter =
        counting(facadetree::root(), "hba",
                 {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"}, {"ATTR_NAME_MARKETING_NAME", " "}});
    const char* const interfaces[] = {"ATTR_VALUE_INTERFACE_SAS_SSD", "ATTR_VALUE_INTERFACE_SATA_SSD",
                                      "ATTR_VALUE_INTERFACE_NVME", "ATTR_VALUE_INTERFACE_SATA"};
    int n = 0;
    for (const char* interface : interfaces)
        add(adapter, "d" + std::to_string(n++),
            {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE"},
             {"ATTR_NAME_INTERFACE", interface}});

    // A blank marketing name prints no name line; "show" alone shows nothing.
    Shown plain;
    plain.show(adapter);
    EXPECT_EQ(plain.take(), "");
    EXPECT_EQ(reenumerations(adapter), 0);

    Flags summary;
    summary.ssdInfo = true;
    summary.ssdSummary = true;
    Shown counted(summary);
    counted.op.ShowSSDSummary(); // whatever an earlier command left
    counted.take();
    counted.show(adapter);
    counted.op.ShowSolidStateDrives(showtest::controller("C9", "9"), "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
    EXPECT_EQ(counted.take(), "");
    EXPECT_EQ(reenumerations(adapter), 1);
    EXPECT_EQ(CShowOp::m_totalNonVASSDs_summary, 3);
    EXPECT_EQ(CShowOp::m_totalSSDSAS_summary, 1);
    EXPECT_EQ(CShowOp::m_totalSSDSATA_summary, 1);
    EXPECT_EQ(CShowOp::m_totalSSDNVMe_summary, 1);
    EXPECT_EQ(CShowOp::m_numSSDs_summary, 0);
    EXPECT_EQ(CShowOp::m_numSSDWearout_summary, 0);
    counted.op.ShowSSDSummary(); // prints and clears the totals
    counted.take();

    // A 4K blocksize SSD of a controller counts in the 4K blocksize call only.
    const auto c4k = countingController("C7", "7");
    add(c4k, "ssd4k",
        {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"},
         {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD"},
         {"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
          "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"}});
    counted.op.ShowSolidStateDrives(c4k, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    EXPECT_EQ(CShowOp::m_numSSDs_summary, 0);
    counted.op.ShowSolidStateDrives(c4k, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
    EXPECT_EQ(CShowOp::m_numSSDs_summary, 1);
    EXPECT_EQ(CShowOp::m_numSSDWearout_summary, 1);
    EXPECT_EQ(CShowOp::m_totalSSDSAS_summary, 1);
    EXPECT_EQ(CShowOp::m_totalNonVASSDs_summary, 0);
    EXPECT_EQ(counted.take(), "");
    counted.op.ShowSSDSummary();
    counted.take();

    // A controller without SSDs: the wear-out total only in the ordinary
    // call, then the empty lines.
    Flags info;
    info.ssdInfo = true;
    Shown listed(info);
    const auto c = countingController("C8", "8");
    facadetree::drive(c, "hdd", "1I", "1", "1", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}});
    add(c, "nvme",
        {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
         {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}});
    listed.op.ShowSolidStateDrives(c, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
    EXPECT_EQ(listed.take(), "   Total Solid State Drives with Wearout Status: 0\n\n\n");
    listed.op.ShowSolidStateDrives(c, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
    EXPECT_EQ(listed.take(), "\n\n");
}

} // namespace
