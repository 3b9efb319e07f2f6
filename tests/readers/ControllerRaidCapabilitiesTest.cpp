// The RAID levels and strip sizes the controller information reader offers,
// drawn as one line per level: the level, then its sizes, the default one
// starred.

#include "core/Capability.h"
#include "readers/ReadArrayControllerInfo.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Info = Operations::ReadArrayControllerInfo;

std::vector<std::string> draw(const Core::CapabilityPtr& root) {
    std::vector<std::string> lines;
    for (auto cls = root->InstancesBegin(); cls != root->InstancesEnd(); ++cls) {
        if ((*cls)->GetValueAsString("ATTR_NAME_ATTRIBUTE_NAME") != "ATTR_NAME_RAID") lines.push_back("?class");
        for (auto level = (*cls)->InstancesBegin(); level != (*cls)->InstancesEnd(); ++level) {
            std::string line = (*level)->GetValueAsString("ATTR_NAME_RAID") + ":";
            if ((*level)->HasAttribute("ATTR_NAME_DEFAULT_VALUE") || (*level)->HasAttribute("ATTR_NAME_CURRENT_VALUE"))
                line += " marked";
            for (auto strips = (*level)->InstancesBegin(); strips != (*level)->InstancesEnd(); ++strips)
                for (auto size = (*strips)->InstancesBegin(); size != (*strips)->InstancesEnd(); ++size) {
                    line += " " + (*size)->GetValueAsString("ATTR_NAME_STRIPE_SIZE");
                    if ((*size)->HasAttributeValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE")) line += "*";
                }
            lines.push_back(line);
        }
    }
    return lines;
}

struct Attr {
    const char* name;
    Core::AttributeValue value;
};

struct Limits {
    std::vector<Attr> attributes;
    bool parity = true, ydm = false;
};

const char* const kGlenmoor = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR";
const char* const kOrchide = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORCHIDE";

Attr family(const char* text) { return {"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", Core::AttributeValue(text)}; }
Attr name(const char* text) { return {"ATTR_NAME_CONTROLLER_NAME", Core::AttributeValue(text)}; }
Attr limit(const char* attribute, std::uint16_t value) { return {attribute, Core::AttributeValue(value)}; }
Attr max01(std::uint16_t v) { return limit("ATTR_NAME_RAID_01_STRIPE_SIZE", v); }
Attr max45(std::uint16_t v) { return limit("ATTR_NAME_RAID_45_STRIPE_SIZE", v); }
Attr max6(std::uint16_t v) { return limit("ATTR_NAME_RAID_6_STRIPE_SIZE", v); }
Attr adg() { return {"ATTR_NAME_IS_ADG_SUPPORTED", Core::AttributeValue("ATTR_VALUE_IS_ADG_SUPPORTED_TRUE")}; }
Attr mpg() { return {"ATTR_NAME_MPG_SUPPORTED", Core::AttributeValue("ATTR_VALUE_MPG_SUPPORTED_TRUE")}; }
Attr raid50() { return {"ATTR_NAME_RAID_50_SUPPORTED", Core::AttributeValue("ATTR_VALUE_RAID_50_SUPPORTED_TRUE")}; }
Attr raid60() { return {"ATTR_NAME_RAID_60_SUPPORTED", Core::AttributeValue("ATTR_VALUE_RAID_60_SUPPORTED_TRUE")}; }

struct Tree {
    Core::DevicePtr root, controller, drive;
    explicit Tree(const Limits& setup) {
        root = (new Schema::ModRoot())->SharedFromThis();
        auto* made = new Schema::ArrayController("ctl", false, 32, 128, "caps");
        // The cached flags come from identify data: bit 0 of
        // dwYetMoreControllerFlags says parity levels are not supported, bit 1
        // of byte 123 that the triple-mirror levels are.
        Common::copy_ptr<IDENTIFY_CONTROLLER> identify;
        identify->dwYetMoreControllerFlags = setup.parity ? 0 : 1;
        reinterpret_cast<std::uint8_t*>(identify.get())[123] = setup.ydm ? 0x02 : 0x00;
        made->UpdateIdentifyFlags(identify);
        controller = Core::DevicePtr(made);
        root->OnDeviceAdded(controller);
        for (const Attr& a : setup.attributes) controller->SetAttribute(Core::AttributePair(a.name, a.value));
        drive = Core::DevicePtr(new Schema::PhysicalDrive("pd", 3, 0));
        controller->OnDeviceAdded(drive);
    }
};

std::vector<std::string> capabilityOf(const Limits& setup) {
    Tree tree(setup);
    Info reader;
    return draw(reader.BuildCapability(tree.controller));
}

TEST(ControllerRaidCapabilities, ReportedLimits) {
    struct Case {
        const char* what;
        Limits setup;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"other controllers: strips capped at 512",
         {{max01(1024), max45(256), max6(0), adg()}},
         {"ATTR_VALUE_RAID_0: 16 32 64 128 256* 512", "ATTR_VALUE_RAID_1: 16 32 64 128 256* 512",
          "ATTR_VALUE_RAID_10: 16 32 64 128 256* 512", "ATTR_VALUE_RAID_5: 16 32* 64 128 256", "ATTR_VALUE_RAID_6:"}},
        {"glenmoor family: cap 2048, default 512 not offered for RAID 5",
         {{family(kGlenmoor), max01(1024), max45(256), max6(0), adg()}},
         {"ATTR_VALUE_RAID_0: 16 32 64 128 256 512* 1024", "ATTR_VALUE_RAID_1: 16 32 64 128 256 512* 1024",
          "ATTR_VALUE_RAID_10: 16 32 64 128 256 512* 1024", "ATTR_VALUE_RAID_5: 16 32 64 128 256", "ATTR_VALUE_RAID_6:"}},
        {"largest limits: eight sizes at most; triple mirrors; 50 and 60 enabled",
         {{family(kOrchide), max01(65535), max45(65535), max6(64), adg(), raid50(), raid60()}, true, true},
         {"ATTR_VALUE_RAID_0: 16 32 64 128 256 512*", "ATTR_VALUE_RAID_1: 16 32 64 128 256 512*",
          "ATTR_VALUE_RAID_1YDM: 16 32 64 128 256 512*", "ATTR_VALUE_RAID_10: 16 32 64 128 256 512*",
          "ATTR_VALUE_RAID_10YDM: 16 32 64 128 256 512*", "ATTR_VALUE_RAID_5: 16 32 64 128* 256 512 1024 2048",
          "ATTR_VALUE_RAID_6: 16 32 64", "ATTR_VALUE_RAID_50: 16 32* 64 128 256 512 1024 2048",
          "ATTR_VALUE_RAID_60: 16 32* 64"}},
        {"a limit below 16 leaves the mirror levels without sizes",
         {{max01(8), max45(16)}},
         {"ATTR_VALUE_RAID_0:", "ATTR_VALUE_RAID_1:", "ATTR_VALUE_RAID_10:", "ATTR_VALUE_RAID_5: 16"}},
        {"no parity levels without parity support",
         {{max01(128), max45(256), max6(256), adg(), raid50(), raid60(), mpg()}, false},
         {"ATTR_VALUE_RAID_0: 16 32 64 128", "ATTR_VALUE_RAID_1: 16 32 64 128", "ATTR_VALUE_RAID_10: 16 32 64 128"}},
        {"a named controller wins over its family",
         {{name("ATTR_VALUE_CONTROLLER_NAME_TOPAZIO"), family("ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_STARFLARE"),
           max01(4096), max45(128)}},
         {"ATTR_VALUE_RAID_0: 16 32 64 128 256* 512", "ATTR_VALUE_RAID_1: 16 32 64 128 256* 512",
          "ATTR_VALUE_RAID_10: 16 32 64 128 256* 512", "ATTR_VALUE_RAID_5: 16 32 64 128*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(capabilityOf(c.setup), c.expected);
    }
}

TEST(ControllerRaidCapabilities, FixedLists) {
    struct Case {
        const char* what;
        Limits setup;
        std::vector<std::string> expected;
    };
    const std::string mirror512 = " 16 32 64 128 256 512*", mirror256 = " 16 32 64 128 256* 512";
    const Case cases[] = {
        {"orchide family, every parity level",
         {{family(kOrchide), adg(), mpg()}, true, true},
         {"ATTR_VALUE_RAID_0:" + mirror512, "ATTR_VALUE_RAID_1:" + mirror512, "ATTR_VALUE_RAID_10:" + mirror512,
          "ATTR_VALUE_RAID_5: 16 32 64 128* 256 512", "ATTR_VALUE_RAID_6: 16 32 64 128* 256 512",
          "ATTR_VALUE_RAID_50: 16 32* 64 128 256 512", "ATTR_VALUE_RAID_60: 16 32* 64 128 256 512"}},
        {"other controllers: parity lists end at 128; a limit held as text counts as none",
         {{{"ATTR_NAME_RAID_01_STRIPE_SIZE", Core::AttributeValue("1024")}, adg(), mpg()}},
         {"ATTR_VALUE_RAID_0:" + mirror256, "ATTR_VALUE_RAID_1:" + mirror256, "ATTR_VALUE_RAID_10:" + mirror256,
          "ATTR_VALUE_RAID_5: 16 32* 64 128", "ATTR_VALUE_RAID_6: 16 32* 64 128", "ATTR_VALUE_RAID_50: 16 32* 64 128",
          "ATTR_VALUE_RAID_60: 16 32* 64 128"}},
        {"quillmere with a listed family takes the family's row",
         {{name("ATTR_VALUE_CONTROLLER_NAME_QUILLMERE"), family("ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUSKWARD")}},
         {"ATTR_VALUE_RAID_0:" + mirror512, "ATTR_VALUE_RAID_1:" + mirror512, "ATTR_VALUE_RAID_10:" + mirror512,
          "ATTR_VALUE_RAID_5: 16 32 64 128 256 512*"}},
        {"quillmere otherwise has a row of its own",
         {{name("ATTR_VALUE_CONTROLLER_NAME_QUILLMERE"), family("ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS"), adg()}},
         {"ATTR_VALUE_RAID_0:" + mirror256, "ATTR_VALUE_RAID_1:" + mirror256, "ATTR_VALUE_RAID_10:" + mirror256,
          "ATTR_VALUE_RAID_5: 16 32 64 128* 256 512", "ATTR_VALUE_RAID_6: 16 32* 64 128 256 512"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(capabilityOf(c.setup), c.expected);
    }
}

TEST(ControllerRaidCapabilities, OwnerDecides) {
    Tree tree({{max01(256)}});
    Info reader;
    // A device below the controller is answered for its controller, anew on every call.
    const Core::CapabilityPtr first = reader.BuildCapability(tree.drive);
    const Core::CapabilityPtr second = reader.BuildCapability(tree.drive);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(draw(first), draw(second));
    EXPECT_EQ(draw(first).front(), "ATTR_VALUE_RAID_0: 16 32 64 128 256*");

    // A host bus adapter and the model root get an empty capability.
    Core::DevicePtr hba(new Schema::HostBusAdapter("hba"));
    tree.root->OnDeviceAdded(hba);
    for (const Core::DevicePtr& device : {hba, tree.root}) {
        const Core::CapabilityPtr none = reader.BuildCapability(device);
        EXPECT_TRUE(none->InstancesBegin() == none->InstancesEnd());
        EXPECT_EQ(none->GetKind(), "ATTR_NAME_CAPABILITY");
    }
}

} // namespace
