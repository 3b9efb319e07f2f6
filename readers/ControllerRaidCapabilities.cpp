// The RAID levels a logical drive may have on one array controller, the strip
// sizes each level allows and the default of each, as a capability tree:
//   root
//     class ATTR_NAME_RAID
//       instance per level
//         class ATTR_NAME_STRIPE_SIZE
//           instance per size (KiB), the level's default marked

#include "readers/ReadArrayControllerInfo.h"

#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "schema/Controllers.h"
#include "schema/OwningDevice.h"

#include <string>
#include <vector>

namespace Operations {

namespace {

constexpr const char* kArrayControllerType = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

enum Level { kRaid0, kRaid1, kRaid10, kRaid5, kRaid50, kRaid6, kRaid60, kLevelCount };

// Rows tested in order; the first that matches decides. A row matches by
// controller name when it has one, else by one of its firmware families.
struct RuleGroup {
    const char* controllerName;
    const char* families[3];
    const char* defaults[kLevelCount];   // RAID 0, 1, 10, 5, 50, 6, 60
    bool parityListsTo512;
    unsigned mirrorCap;
};

constexpr RuleGroup kGroups[] = {
    {"ATTR_VALUE_CONTROLLER_NAME_TOPAZIO", {}, {"256", "256", "256", "128", "32", "32", "32"}, true, 512},
    {nullptr,
     {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORCHIDE", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET"},
     {"512", "512", "512", "128", "32", "128", "32"},
     true,
     512},
    {nullptr, {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_DUSKWARD"}, {"512", "512", "512", "512", "512", "512", "512"}, true,
     512},
    {nullptr,
     {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_STARFLARE", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VORNAX",
      "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR"},
     {"512", "512", "512", "512", "512", "512", "512"},
     true,
     2048},
    {nullptr,
     {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SKYWARDEN", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QVM_KESTREL",
      "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TAVIRE"},
     {"256", "256", "256", "128", "32", "32", "32"},
     true,
     512},
    {"ATTR_VALUE_CONTROLLER_NAME_QUILLMERE", {}, {"256", "256", "256", "128", "32", "32", "32"}, true, 512},
};
constexpr RuleGroup kOtherControllers = {nullptr, {}, {"256", "256", "256", "32", "32", "32", "32"}, false, 512};

const RuleGroup& groupOf(const std::string& name, const std::string& family) {
    for (const RuleGroup& group : kGroups) {
        if (group.controllerName != nullptr) {
            if (name == group.controllerName) return group;
            continue;
        }
        for (const char* candidate : group.families)
            if (candidate != nullptr && family == candidate) return group;
    }
    return kOtherControllers;
}

// A limit the reader published as an unsigned 16-bit number; 0 otherwise.
unsigned limitOf(const Core::Device& controller, const char* name) {
    const Core::AttributeValue value = controller.GetValue(name);
    const auto* number = value.value().valuePtr<std::uint16_t>();
    return number != nullptr ? *number : 0;
}

Core::CapabilityPtr newClass(const char* attributeName) {
    return Core::CapabilityPtr(new Core::CapabilityClass(
        Core::AttributeValue(attributeName), Core::AttributeValue("ATTR_VALUE_INSTANCE_TYPE_STRING"),
        Core::AttributeValue("ATTR_VALUE_CARDINALITY_SINGLE"), Core::AttributeValue("ATTR_VALUE_ACTION_NONE"),
        Core::AttributeValue("ATTR_VALUE_INSTANCE_RANGE_CLOSED")));
}

// Adds one level with its strip sizes, the default marked when listed.
void addLevel(const Core::CapabilityPtr& levels, const char* level, const std::vector<std::string>& sizes,
              const char* defaultSize) {
    const bool no = false;
    Core::CapabilityPtr instance(new Core::CapabilityInstance(Core::AttributeValue(level), no, no));
    levels->OnCapabilityAdded(instance);
    Core::CapabilityPtr strips = newClass("ATTR_NAME_STRIPE_SIZE");
    instance->OnCapabilityAdded(strips);
    for (const std::string& size : sizes) {
        const bool isDefault = size == defaultSize;
        strips->OnCapabilityAdded(Core::CapabilityPtr(new Core::CapabilityInstance(Core::AttributeValue(size), isDefault, no)));
    }
}

// Powers of two from 16 while within the limit, at most eight of them.
std::vector<std::string> powersUpTo(unsigned limit) {
    std::vector<std::string> sizes;
    for (unsigned size = 16; size <= limit && sizes.size() < 8; size *= 2) sizes.push_back(std::to_string(size));
    return sizes;
}

bool isTrue(const Core::Device& controller, const char* name, const char* trueValue) {
    return controller.HasAttributeValue(name, trueValue);
}

} // namespace

Core::CapabilityPtr BuildRaidCapability(const Core::DevicePtr& device) {
    Core::CapabilityPtr root(new Core::Capability());

    Core::DeviceFinder finder(FindOwningController(device));
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                            Core::AttributeValue(kArrayControllerType)));
    const Core::DevicePtr found = finder.Find(Core::DeviceFinder::DOWN);
    auto* controller = dynamic_cast<Schema::ArrayController*>(found.get());
    if (controller == nullptr) return root;

    const RuleGroup& group = groupOf(controller->GetValueAsString("ATTR_NAME_CONTROLLER_NAME"),
                                     controller->GetValueAsString("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY"));
    const unsigned max01 = limitOf(*controller, "ATTR_NAME_RAID_01_STRIPE_SIZE");
    const unsigned max45 = limitOf(*controller, "ATTR_NAME_RAID_45_STRIPE_SIZE");
    const unsigned max6 = limitOf(*controller, "ATTR_NAME_RAID_6_STRIPE_SIZE");

    Core::CapabilityPtr levels = newClass("ATTR_NAME_RAID");
    root->OnCapabilityAdded(levels);
    const auto& d = group.defaults;

    if (max01 != 0) {
        const std::vector<std::string> mirror = powersUpTo(std::min(max01, group.mirrorCap));
        const bool ydm = controller->IsYDMSupported();
        addLevel(levels, "ATTR_VALUE_RAID_0", mirror, d[kRaid0]);
        addLevel(levels, "ATTR_VALUE_RAID_1", mirror, d[kRaid1]);
        if (ydm) addLevel(levels, "ATTR_VALUE_RAID_1YDM", mirror, d[kRaid1]);
        addLevel(levels, "ATTR_VALUE_RAID_10", mirror, d[kRaid10]);
        if (ydm) addLevel(levels, "ATTR_VALUE_RAID_10YDM", mirror, d[kRaid10]);
        if (controller->IsParityRaidSupported()) {
            addLevel(levels, "ATTR_VALUE_RAID_5", powersUpTo(max45), d[kRaid5]);
            const bool raid6 = isTrue(*controller, "ATTR_NAME_IS_ADG_SUPPORTED", "ATTR_VALUE_IS_ADG_SUPPORTED_TRUE");
            const bool raid50 = isTrue(*controller, "ATTR_NAME_RAID_50_SUPPORTED", "ATTR_VALUE_RAID_50_SUPPORTED_TRUE");
            const bool raid60 = isTrue(*controller, "ATTR_NAME_RAID_60_SUPPORTED", "ATTR_VALUE_RAID_60_SUPPORTED_TRUE");
            if (raid6) addLevel(levels, "ATTR_VALUE_RAID_6", powersUpTo(max6), d[kRaid6]);
            if (raid50) addLevel(levels, "ATTR_VALUE_RAID_50", powersUpTo(max45), d[kRaid50]);
            if (raid60) addLevel(levels, "ATTR_VALUE_RAID_60", powersUpTo(max6), d[kRaid60]);
        }
        return root;
    }

    const std::vector<std::string> mirror = {"16", "32", "64", "128", "256", "512"};
    std::vector<std::string> parity = {"16", "32", "64", "128"};
    if (group.parityListsTo512) parity.insert(parity.end(), {"256", "512"});
    addLevel(levels, "ATTR_VALUE_RAID_0", mirror, d[kRaid0]);
    addLevel(levels, "ATTR_VALUE_RAID_1", mirror, d[kRaid1]);
    addLevel(levels, "ATTR_VALUE_RAID_10", mirror, d[kRaid10]);
    if (controller->IsParityRaidSupported()) {
        addLevel(levels, "ATTR_VALUE_RAID_5", parity, d[kRaid5]);
        const bool raid6 = isTrue(*controller, "ATTR_NAME_IS_ADG_SUPPORTED", "ATTR_VALUE_IS_ADG_SUPPORTED_TRUE");
        const bool groups = isTrue(*controller, "ATTR_NAME_MPG_SUPPORTED", "ATTR_VALUE_MPG_SUPPORTED_TRUE");
        if (raid6) addLevel(levels, "ATTR_VALUE_RAID_6", parity, d[kRaid6]);
        if (groups) addLevel(levels, "ATTR_VALUE_RAID_50", parity, d[kRaid50]);
        if (groups) addLevel(levels, "ATTR_VALUE_RAID_60", parity, d[kRaid60]);
    }
    return root;
}

Core::CapabilityPtr ReadArrayControllerInfo::BuildCapability(Core::DevicePtr device) {
    const Core::DevicePtr owner = FindOwningController(device);
    if (owner.isNull() || owner->GetValueAsString(Interface::KeelMod::Device::ATTR_NAME_TYPE) != kArrayControllerType)
        return Core::CapabilityPtr(new Core::Capability());
    return BuildRaidCapability(device);
}

} // namespace Operations
