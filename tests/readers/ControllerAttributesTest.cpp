// The controller attribute publication over identify replies that vary its
// gates (array or host-bus-adapter mode, extended flag words present or not,
// fixed-length boundaries, firmware family), and once over the simulated demo
// controller.

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/GlobalCapabilityMask.h"
#include "readers/ControllerAttributeNames.h"
#include "readers/ReadArrayControllerInfo.h"
#include "schema/Controllers.h"
#include "sim/Machine.h"
#include "transport/platform/Platform.h"
#include "transport/scan/AdapterEnumeration.h"
#include "transport/scan/DeviceDescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace AC = Interface::RizededAra::ArrayController;
using Caps = Interface::RizededAra::GlobalCapabilityMaskClass;
using Identify = Operations::ReadArrayControllerInfo::Identify;
using Text = std::optional<std::string>;
const Text kAbsent = std::nullopt;

// An identify reply written field by field, little-endian.
struct Reply {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(1024, 0);

    Reply& put(std::size_t at, std::uint64_t value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) bytes.at(at + i) = std::uint8_t(value >> (8 * i));
        return *this;
    }
    // Bit n of the member at `at`.
    Reply& set(std::size_t at, unsigned n) {
        bytes.at(at + n / 8) |= std::uint8_t(1u << (n % 8));
        return *this;
    }
    Reply& text(std::size_t at, const std::string& characters) {
        std::memcpy(&bytes.at(at), characters.data(), characters.size());
        return *this;
    }
    // Bit 20 of dwYetMoreControllerFlags and dwFixedStructureLength: the
    // later members count up to that length.
    Reply& fixedLength(std::uint32_t length) {
        set(184, 20);
        return put(240, length, 4);
    }
    Identify holder() const { return holder(bytes.size()); }
    // A holder that says the controller returned only `length` bytes; the
    // buffer behind it still holds every byte of this reply.
    Identify holder(std::size_t length) const {
        Identify identify;
        identify.allocateArray(length);
        std::memcpy(identify.get(), bytes.data(), std::min(bytes.size(), sizeof(IDENTIFY_CONTROLLER)));
        return identify;
    }
};

// Array mode with every later member present.
Reply arrayReply() {
    Reply reply;
    reply.fixedLength(1024);
    return reply;
}

struct Given {
    std::string family;   // after ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_
    std::string name;     // controller-name constant
    std::uint16_t maxLogical = 32;
    std::uint16_t maxPhysical = 128;
    bool sanitize = true, encryption = true, path = true;

    Given& of(std::string f) { family = std::move(f); return *this; }
    Given& named(std::string n) { name = std::move(n); return *this; }
    Given& off(bool Given::*capability) {
        this->*capability = false;
        return *this;
    }
    Given& limits(std::uint16_t logical, std::uint16_t physical) {
        maxLogical = logical;
        maxPhysical = physical;
        return *this;
    }
};

// The process-wide switches as a case wants them, restored afterwards.
class CapabilityScope {
public:
    explicit CapabilityScope(const Given& setup)
        : m_sanitize(Caps::m_SanitizeSupport), m_encryption(Caps::m_EncryptionSupport), m_path(Caps::m_VelarPathSupport) {
        Caps::m_SanitizeSupport = setup.sanitize;
        Caps::m_EncryptionSupport = setup.encryption;
        Caps::m_VelarPathSupport = setup.path;
    }
    ~CapabilityScope() {
        Caps::m_SanitizeSupport = m_sanitize;
        Caps::m_EncryptionSupport = m_encryption;
        Caps::m_VelarPathSupport = m_path;
    }

private:
    bool m_sanitize, m_encryption, m_path;
};

std::string show(const Text& text) { return text ? "\"" + *text + "\"" : std::string("absent"); }

// A controller holding what discovery publishes before the reader runs.
struct Controller {
    Core::DevicePtr device;

    explicit Controller(const Given& setup = {}, const std::string& descriptor = "ctl")
        : device(new Schema::ArrayController(descriptor, false, setup.maxLogical, setup.maxPhysical, "SN1")) {
        if (!setup.family.empty())
            put(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_" + setup.family);
        if (!setup.name.empty()) put(AC::ATTR_NAME_CONTROLLER_NAME, setup.name);
    }
    Schema::ArrayController& self() const { return static_cast<Schema::ArrayController&>(*device); }
    void put(const char* name, const std::string& value) const {
        device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    }
    void publish(const Identify& identify) const {
        Operations::ReadArrayControllerInfo operation;
        Operations::ReadArrayControllerInfo::PublishControllerAttributes(operation, self(), identify);
    }
    void publish(const Reply& reply) const { publish(reply.holder()); }
    Text get(const char* name) const {
        if (!device->HasAttribute(name)) return kAbsent;
        return device->GetValueAsString(name);
    }
    struct Expect {
        const char* name;
        Text value;
    };
    template <std::size_t N>
    void expect(const Expect (&expected)[N]) const {
        for (const auto& e : expected) EXPECT_EQ(show(get(e.name)), show(e.value)) << e.name;
    }
    std::map<std::string, std::string> all() const {
        std::map<std::string, std::string> attributes;
        for (auto it = device->AttributesBegin(); it != device->AttributesEnd(); ++it)
            attributes[it->first] = it->second.text();
        return attributes;
    }
};

// One attribute after one publication.
struct Case {
    const char* label;
    Given setup;
    std::function<void(Reply&)> tweak;
    const char* attribute;
    Text expected;
};

void runCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CapabilityScope capabilities(c.setup);
        Reply reply = arrayReply();
        if (c.tweak) c.tweak(reply);
        Controller controller(c.setup);
        controller.publish(reply);
        EXPECT_EQ(show(controller.get(c.attribute)), show(c.expected)) << c.attribute;
    }
}

auto nothing = [](Reply&) {};

TEST(ControllerAttributes, LimitsAndDriveCounts) {
    const Given wide = Given().limits(32, 256);
    runCases({
        {"no safe full stripe", {}, nothing, AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, kAbsent},
        {"safe full stripe of 1 MiB", {}, [](Reply& r) { r.put(192, 1, 4); }, AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE,
         "2048"},
        {"largest safe full stripe", {}, [](Reply& r) { r.put(192, 0xFFFFFFFF, 4); },
         AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, "8796093020160"},
        {"RAID 0/1 stripe", {}, [](Reply& r) { r.put(228, 1024, 2); }, AC::ATTR_NAME_RAID_01_STRIPE_SIZE, "1024"},
        {"RAID 4/5 stripe", {}, [](Reply& r) { r.put(230, 512, 2); }, AC::ATTR_NAME_RAID_45_STRIPE_SIZE, "512"},
        {"RAID 6 stripe", {}, [](Reply& r) { r.put(232, 65535, 2); }, AC::ATTR_NAME_RAID_6_STRIPE_SIZE, "65535"},
        {"no stripe limit reported", {}, nothing, AC::ATTR_NAME_RAID_6_STRIPE_SIZE, "0"},
        {"no swapped cables", {}, nothing, AC::ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS,
         AC::ATTR_VALUE_HAS_SWAPPED_CABLE_FLAGS_FALSE},
        {"swapped cable flags", {}, [](Reply& r) { r.put(30, 4, 1); }, AC::ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS,
         AC::ATTR_VALUE_HAS_SWAPPED_CABLE_FLAGS_TRUE},
        {"more swapped cable flags alone", {}, [](Reply& r) { r.put(114, 1, 1); },
         AC::ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS, AC::ATTR_VALUE_HAS_SWAPPED_CABLE_FLAGS_TRUE},
        {"memory size", {}, [](Reply& r) { r.put(143, 4096, 2); }, AC::ATTR_NAME_CONTROLLER_MEMORY_SIZE, "8388608"},
        {"largest memory size", {}, [](Reply& r) { r.put(143, 65535, 2); }, AC::ATTR_NAME_CONTROLLER_MEMORY_SIZE,
         "134215680"},
        {"logical drive count", {}, [](Reply& r) { r.put(0, 3, 1).put(154, 300, 2); },
         AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "3"},
        {"extended logical drive count", {}, [](Reply& r) { r.put(0, 255, 1).put(154, 300, 2); },
         AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "300"},
        {"no logical drives", {}, nothing, AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "0"},
        {"present and external drives, one in both", {}, [](Reply& r) { r.put(54, 0x0F, 1).put(70, 0x18, 1); },
         AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT, "5"},
        {"an external drive only", {}, [](Reply& r) { r.put(85, 0x80, 1); }, AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT, "1"},
        {"legacy maps are not read", {}, [](Reply& r) { r.put(18, 0xFFFFFFFF, 4).put(22, 0xFFFFFFFF, 4); },
         AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT, "0"},
        {"extended maps of 32 bytes", wide,
         [](Reply& r) {
             r.put(54, 0xFF, 1);   // the 16-byte form, not used above 128 devices
             r.put(162, 400, 2).put(164, 432, 2);
             r.put(400, 0x03, 1).put(431, 0x80, 1).put(432, 0x01, 1).put(463, 0x01, 1);
         },
         AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT, "4"},
        {"extended present map beyond the reply", wide,
         [](Reply& r) { r.put(162, 1000, 2).put(164, 432, 2).put(432, 0x03, 1).put(1000, 0xFF, 1); },
         AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT, "2"},
        {"no extended map offsets", wide, [](Reply& r) { r.put(54, 0xFF, 1); }, AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT,
         "0"},
        {"no-battery write cache", {}, [](Reply& r) { r.set(184, 27); },
         AC::ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE,
         AC::ATTR_VALUE_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE_TRUE},
        {"write cache needs a battery", {}, nothing, AC::ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE,
         AC::ATTR_VALUE_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE_FALSE},
        {"QMR mode", {}, [](Reply& r) { r.set(184, 5).set(133, 5); }, AC::ATTR_NAME_CONTROLLER_QMR_MODE,
         AC::ATTR_VALUE_CONTROLLER_QMR_MODE_TRUE},
        {"QMR mode needs no daughterboard", {}, [](Reply& r) { r.set(184, 5).set(133, 5).put(113, 1, 1); },
         AC::ATTR_NAME_CONTROLLER_QMR_MODE, AC::ATTR_VALUE_CONTROLLER_QMR_MODE_FALSE},
        {"QMR mode needs the ROM status bit", {}, [](Reply& r) { r.set(184, 5); }, AC::ATTR_NAME_CONTROLLER_QMR_MODE,
         AC::ATTR_VALUE_CONTROLLER_QMR_MODE_FALSE},
    });
}

TEST(ControllerAttributes, FirmwareFamilyFeatures) {
    const Given topazio = Given().of("TOPAZIO"), orchide = Given().of("ORCHIDE"), brisket = Given().of("BRISKET"),
                glenmoor = Given().of("GLENMOOR");
    runCases({
        {"no family", {}, [](Reply& r) { r.put(120, 0xFF, 1); }, AC::ATTR_NAME_HOTPLUG_SUPPORTED,
         AC::ATTR_VALUE_HOTPLUG_SUPPORTED_TRUE},
        {"other family publishes no family flag", glenmoor, [](Reply& r) { r.put(120, 0xFF, 1); },
         AC::ATTR_NAME_FIRMWARE_SUPPORTS_TOPAZIO_HOTPLUG, kAbsent},
        {"hot-plug supported, not enabled", topazio, [](Reply& r) { r.put(120, 0x01, 1); },
         AC::ATTR_NAME_FIRMWARE_SUPPORTS_TOPAZIO_HOTPLUG, AC::ATTR_VALUE_FIRMWARE_SUPPORTS_TOPAZIO_HOTPLUG_TRUE},
        {"hot-plug not enabled", topazio, [](Reply& r) { r.put(120, 0x01, 1); },
         AC::ATTR_NAME_FIRMWARE_ENABLES_TOPAZIO_HOTPLUG, AC::ATTR_VALUE_FIRMWARE_ENABLES_TOPAZIO_HOTPLUG_FALSE},
        {"first family without enabled hot-plug", topazio, [](Reply& r) { r.put(120, 0x01, 1); },
         AC::ATTR_NAME_HOTPLUG_SUPPORTED, AC::ATTR_VALUE_HOTPLUG_SUPPORTED_FALSE},
        {"first family with enabled hot-plug", topazio, [](Reply& r) { r.put(120, 0x02, 1); },
         AC::ATTR_NAME_HOTPLUG_SUPPORTED, AC::ATTR_VALUE_HOTPLUG_SUPPORTED_TRUE},
        {"later family hot-plugs always", orchide, nothing, AC::ATTR_NAME_HOTPLUG_SUPPORTED,
         AC::ATTR_VALUE_HOTPLUG_SUPPORTED_TRUE},
        {"no base support", orchide, nothing, AC::ATTR_NAME_ORCHIDE_BASE_SUPPORT,
         AC::ATTR_VALUE_ORCHIDE_BASE_SUPPORT_FALSE},
        {"no option ROM without base support", orchide, [](Reply& r) { r.text(276, "1.2").put(280, 7, 2); },
         AC::ATTR_NAME_ORCHIDE_OPTION_ROM_FW_REVISION, kAbsent},
        {"option ROM revision", brisket, [](Reply& r) { r.put(120, 0x08, 1).text(276, "1.2").put(280, 513, 2); },
         AC::ATTR_NAME_ORCHIDE_OPTION_ROM_FW_REVISION, "1.2"},
        {"option ROM revision of four characters", brisket,
         [](Reply& r) { r.put(120, 0x08, 1).text(276, "ABCD").put(280, 0x3131, 2); },
         AC::ATTR_NAME_ORCHIDE_OPTION_ROM_FW_REVISION, "ABCD"},
        {"empty option ROM revision", brisket, [](Reply& r) { r.put(120, 0x08, 1); },
         AC::ATTR_NAME_ORCHIDE_OPTION_ROM_FW_REVISION, kAbsent},
        {"option ROM build", brisket, [](Reply& r) { r.put(120, 0x08, 1).put(280, 513, 2); },
         AC::ATTR_NAME_ORCHIDE_OPTION_ROM_FW_BUILD, "513"},
        {"accelerator installed", orchide, [](Reply& r) { r.put(120, 0x10, 1); },
         AC::ATTR_NAME_ORCHIDE_ACCEL_PCI_INSTALLED, AC::ATTR_VALUE_ORCHIDE_ACCEL_PCI_INSTALLED_TRUE},
        {"accelerator functional", orchide, [](Reply& r) { r.put(120, 0x20, 1); },
         AC::ATTR_NAME_ORCHIDE_ACCEL_PCI_FUNCTIONAL, AC::ATTR_VALUE_ORCHIDE_ACCEL_PCI_FUNCTIONAL_TRUE},
        {"I2C functional", orchide, [](Reply& r) { r.put(120, 0x40, 1); }, AC::ATTR_NAME_ORCHIDE_I2C_FUNCTIONAL,
         AC::ATTR_VALUE_ORCHIDE_I2C_FUNCTIONAL_TRUE},
        {"SAS supported", orchide, [](Reply& r) { r.put(120, 0x80, 1); }, AC::ATTR_NAME_ORCHIDE_SAS_SUPPORTED,
         AC::ATTR_VALUE_ORCHIDE_SAS_SUPPORTED_TRUE},
        {"SAS enabled", orchide, [](Reply& r) { r.put(121, 0x01, 1); }, AC::ATTR_NAME_ORCHIDE_SAS_ENABLED,
         AC::ATTR_VALUE_ORCHIDE_SAS_ENABLED_TRUE},
        {"cache supported", orchide, [](Reply& r) { r.put(121, 0x02, 1); }, AC::ATTR_NAME_ORCHIDE_CACHE_SUPPORTED,
         AC::ATTR_VALUE_ORCHIDE_CACHE_SUPPORTED_TRUE},
        {"cache installed", orchide, [](Reply& r) { r.put(121, 0x04, 1); }, AC::ATTR_NAME_ORCHIDE_CACHE_INSTALLED,
         AC::ATTR_VALUE_ORCHIDE_CACHE_INSTALLED_TRUE},
        {"cache not installed", orchide, [](Reply& r) { r.put(121, 0x03, 1); }, AC::ATTR_NAME_ORCHIDE_CACHE_INSTALLED,
         AC::ATTR_VALUE_ORCHIDE_CACHE_INSTALLED_FALSE},
    });
}

// The support flags that the extra and even-more flag words carry, in the
// order: clear configuration, over-provisioning, right phys, logical drive
// erase, cache operations, rebuild mode, sanitize, long connector names,
// BMIC sensor, gas gauge ('T' TRUE, 'F' FALSE).
TEST(ControllerAttributes, SupportFlagsFollowTheReplyLength) {
    struct Row {
        const char* label;
        bool bit20;
        std::uint32_t fixedLength;
        std::uint32_t extra, evenMore;
        bool sanitize;
        const char* expected;
    };
    const Row rows[] = {
        {"every bit, whole reply", true, 1024, 0xFFFFFFFF, 0xFFFFFFFF, true, "TTTFFTTTTT"},
        {"no bit, whole reply", true, 1024, 0, 0, true, "FFFTTFFFFF"},
        {"fixed length 287 reaches the extra flags", true, 287, 0xFFFFFFFF, 0xFFFFFFFF, true, "TTTFFTTTTT"},
        {"fixed length 286 does not", true, 286, 0xFFFFFFFF, 0xFFFFFFFF, true, "FFFTTFFFFT"},
        {"fixed length 269 reaches the even-more flags", true, 269, 0xFFFFFFFF, 0xFFFFFFFF, true, "FFFTTFFFFT"},
        {"fixed length 268 does not", true, 268, 0xFFFFFFFF, 0xFFFFFFFF, true, "FFFTTFFFFF"},
        {"bit 20 clear", false, 1024, 0xFFFFFFFF, 0xFFFFFFFF, true, "FFFTTFFFFF"},
        {"sanitize switched off", true, 1024, 0xFFFFFFFF, 0xFFFFFFFF, false, "TTTFFTFTTT"},
        {"only the two lacking bits", true, 1024, 0xC0, 0, true, "FFFFFFFFFF"},
        {"sanitize bit alone", true, 1024, 1u << 11, 0, true, "FFFTTFTFFF"},
    };
    const char* names[] = {AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED,
                           AC::ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED,
                           AC::ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED,
                           AC::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED,
                           AC::ATTR_NAME_CACHE_OPERATIONS_SUPPORTED,
                           AC::ATTR_NAME_MODIFY_REBUILD_MODE_SUPPORTED,
                           AC::ATTR_NAME_CONTROLLER_SCRUBBER_SUPPORTED,
                           AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED,
                           AC::ATTR_NAME_BMIC_SENSOR_SUPPORTED,
                           AC::ATTR_NAME_GASGAUGE_SUPPORTED};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Given given;
        given.sanitize = row.sanitize;
        CapabilityScope capabilities(given);
        Reply reply;
        reply.put(240, row.fixedLength, 4).put(286, row.extra, 4).put(268, row.evenMore, 4);
        if (row.bit20) reply.set(184, 20);
        Controller controller;
        controller.publish(reply);
        for (std::size_t i = 0; i < std::size(names); ++i) {
            const std::string value = controller.get(names[i]).value_or("absent");
            const std::string suffix = row.expected[i] == 'T' ? "_TRUE" : "_FALSE";
            EXPECT_TRUE(value.size() > suffix.size() && value.ends_with(suffix)) << names[i] << " = " << value;
        }
        EXPECT_EQ(controller.get(AC::ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED),
                  AC::ATTR_VALUE_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED_FALSE);
    }
}

TEST(ControllerAttributes, EncryptionSupportNeedsTheControllerAndTheSwitch) {
    runCases({
        {"reported and allowed", {}, [](Reply& r) { r.put(126, 0x01, 1); }, AC::ATTR_NAME_ENCRYPTION_SUPPORTED,
         AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE},
        {"reported, switched off", Given().off(&Given::encryption), [](Reply& r) { r.put(126, 0x01, 1); },
         AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_FALSE},
        {"not reported", {}, [](Reply& r) { r.put(126, 0xFE, 1); }, AC::ATTR_NAME_ENCRYPTION_SUPPORTED,
         AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_FALSE},
    });
}

TEST(ControllerAttributes, CapabilityAndAdvancedFeatureFlags) {
    const auto sas = [](Reply& r) { r.put(145, 0x20, 1); };
    runCases({
        {"SAS controller without reordering", {}, sas, AC::ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND,
         AC::ATTR_VALUE_FIRMWARE_SUPPORTS_REORDER_COMMAND_FALSE},
        {"SAS controller with reordering", {}, [](Reply& r) { r.put(145, 0x20, 1).set(184, 2); },
         AC::ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND, AC::ATTR_VALUE_FIRMWARE_SUPPORTS_REORDER_COMMAND_TRUE},
        {"other controller reorders whatever bit 2 says", {}, nothing,
         AC::ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND, AC::ATTR_VALUE_FIRMWARE_SUPPORTS_REORDER_COMMAND_TRUE},
        {"parity RAID when bit 0 is clear", {}, nothing, AC::ATTR_NAME_PARITY_RAID_SUPPORTED,
         AC::ATTR_VALUE_PARITY_RAID_SUPPORTED_TRUE},
        {"no parity RAID", {}, [](Reply& r) { r.set(184, 0); }, AC::ATTR_NAME_PARITY_RAID_SUPPORTED,
         AC::ATTR_VALUE_PARITY_RAID_SUPPORTED_FALSE},
        {"RAID 6 with parity RAID", {}, nothing, AC::ATTR_NAME_IS_ADG_SUPPORTED, AC::ATTR_VALUE_IS_ADG_SUPPORTED_TRUE},
        {"no RAID 6 without parity RAID", {}, [](Reply& r) { r.set(184, 0); }, AC::ATTR_NAME_IS_ADG_SUPPORTED,
         AC::ATTR_VALUE_IS_ADG_SUPPORTED_FALSE},
        {"recovery ROM", {}, nothing, AC::ATTR_NAME_RECOVERY_ROM_SUPPORTED, AC::ATTR_VALUE_RECOVERY_ROM_SUPPORTED_TRUE},
        {"no recovery ROM", {}, [](Reply& r) { r.set(133, 4); }, AC::ATTR_NAME_RECOVERY_ROM_SUPPORTED,
         AC::ATTR_VALUE_RECOVERY_ROM_SUPPORTED_FALSE},
        {"N-way mirroring", {}, [](Reply& r) { r.set(123, 0); }, AC::ATTR_NAME_NWAY_MIRRORING_SUPPORTED,
         AC::ATTR_VALUE_NWAY_MIRRORING_SUPPORTED_TRUE},
        {"redundant paths to some drives", {}, [](Reply& r) { r.set(184, 6); },
         AC::ATTR_NAME_REDUNDANT_PATHS_TO_SOME_DRIVES, AC::ATTR_VALUE_REDUNDANT_PATHS_TO_SOME_DRIVES_TRUE},
        {"redundant paths to all drives", {}, [](Reply& r) { r.set(184, 8); },
         AC::ATTR_NAME_REDUNDANT_PATHS_TO_ALL_DRIVES, AC::ATTR_VALUE_REDUNDANT_PATHS_TO_ALL_DRIVES_TRUE},
        {"MPG", {}, [](Reply& r) { r.set(184, 4); }, AC::ATTR_NAME_MPG_SUPPORTED, AC::ATTR_VALUE_MPG_SUPPORTED_TRUE},
        {"minimum memory RAID", {}, [](Reply& r) { r.set(184, 5); }, AC::ATTR_NAME_MINIMUM_MEMORY_RAID,
         AC::ATTR_VALUE_MINIMUM_MEMORY_RAID_TRUE},
        {"NCQ", {}, [](Reply& r) { r.set(184, 9); }, AC::ATTR_NAME_NCQ_SUPPORTED, AC::ATTR_VALUE_NCQ_SUPPORTED_TRUE},
        {"alternate cache algorithm", {}, [](Reply& r) { r.set(184, 10); }, AC::ATTR_NAME_ALTERNATE_QVM_CACHE_ALGORITHM,
         AC::ATTR_VALUE_ALTERNATE_QVM_CACHE_ALGORITHM_TRUE},
        {"alternate surface delay algorithm", {}, [](Reply& r) { r.set(184, 11); },
         AC::ATTR_NAME_ALTERNATE_QVM_SURFACE_DELAY_ALGORITHM, AC::ATTR_VALUE_ALTERNATE_QVM_SURFACE_DELAY_ALGORITHM_TRUE},
        {"alternate preferred path algorithm", {}, [](Reply& r) { r.set(184, 12); },
         AC::ATTR_NAME_ALTERNATE_QVM_PREFERRED_PATH_ALGORITHM,
         AC::ATTR_VALUE_ALTERNATE_QVM_PREFERRED_PATH_ALGORITHM_TRUE},
        {"multi-path (bits 17 and 20)", {}, [](Reply& r) { r.put(186, 0x12, 1); }, AC::ATTR_NAME_MULTI_PATH_SUPPORTED,
         AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE},
        {"no multi-path", {}, nothing, AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_FALSE},
        {"zoning (bits 19 and 20)", {}, [](Reply& r) { r.put(186, 0x18, 1); }, AC::ATTR_NAME_ZONING_ENABLED,
         AC::ATTR_VALUE_ZONING_ENABLED_TRUE},
        {"boot volumes", {}, [](Reply& r) { r.put(187, 0x10, 1); }, AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED,
         AC::ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE},
        {"VOD", {}, [](Reply& r) { r.put(118, 0x04, 1); }, AC::ATTR_NAME_VOD_SUPPORTED, AC::ATTR_VALUE_VOD_SUPPORTED_TRUE},
        {"no VOD", Given().named("ATTR_VALUE_CONTROLLER_NAME_VELAR_C310"), nothing, AC::ATTR_NAME_VOD_SUPPORTED,
         AC::ATTR_VALUE_VOD_SUPPORTED_FALSE},
        {"the model that always has VOD", Given().named("ATTR_VALUE_CONTROLLER_NAME_VELAR_A110"), nothing,
         AC::ATTR_NAME_VOD_SUPPORTED, AC::ATTR_VALUE_VOD_SUPPORTED_TRUE},
        {"ACE", {}, [](Reply& r) { r.put(118, 0x10, 1); }, AC::ATTR_NAME_ACE_SUPPORTED, AC::ATTR_VALUE_ACE_SUPPORTED_TRUE},
        {"split mirror", {}, [](Reply& r) { r.put(118, 0x40, 1); }, AC::ATTR_NAME_SPLIT_MIRROR_SUPPORTED,
         AC::ATTR_VALUE_SPLIT_MIRROR_SUPPORTED_TRUE},
        {"online split mirror", Given().of("GLENMOOR"), [](Reply& r) { r.put(122, 0x40, 1); },
         AC::ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED, AC::ATTR_VALUE_ONLINE_SPLIT_MIRROR_SUPPORTED_TRUE},
        {"split mirror in the three families", Given().of("BRISKET"), [](Reply& r) { r.put(118, 0x40, 1); },
         AC::ATTR_NAME_SPLIT_MIRROR_SUPPORTED, AC::ATTR_VALUE_SPLIT_MIRROR_SUPPORTED_FALSE},
        {"online split mirror in the three families", Given().of("TOPAZIO"), [](Reply& r) { r.put(122, 0x40, 1); },
         AC::ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED, AC::ATTR_VALUE_ONLINE_SPLIT_MIRROR_SUPPORTED_FALSE},
        {"RAID 50", {}, [](Reply& r) { r.put(119, 0x04, 1); }, AC::ATTR_NAME_RAID_50_SUPPORTED,
         AC::ATTR_VALUE_RAID_50_SUPPORTED_TRUE},
        {"RAID 60", {}, [](Reply& r) { r.put(119, 0x10, 1); }, AC::ATTR_NAME_RAID_60_SUPPORTED,
         AC::ATTR_VALUE_RAID_60_SUPPORTED_TRUE},
        {"no RAID 60", {}, [](Reply& r) { r.put(119, 0xEF, 1); }, AC::ATTR_NAME_RAID_60_SUPPORTED,
         AC::ATTR_VALUE_RAID_60_SUPPORTED_FALSE},
        {"dual domain", {}, [](Reply& r) { r.put(119, 0x40, 1); }, AC::ATTR_NAME_DUAL_DOMAIN_SUPPORTED,
         AC::ATTR_VALUE_DUAL_DOMAIN_SUPPORTED_TRUE},
        {"move LUN", {}, [](Reply& r) { r.put(122, 0x04, 1); }, AC::ATTR_NAME_MOVE_LUN_SUPPORTED,
         AC::ATTR_VALUE_MOVE_LUN_SUPPORTED_TRUE},
        {"LUN profiling", {}, [](Reply& r) { r.put(122, 0x10, 1); }, AC::ATTR_NAME_LUN_PROFILING_SUPPORTED,
         AC::ATTR_VALUE_LUN_PROFILING_SUPPORTED_TRUE},
    });
}

TEST(ControllerAttributes, PortsLimitsAndIdentificationTexts) {
    const auto sas = [](Reply& r) { r.put(145, 0x20, 1); };
    const Given wide = Given().limits(1024, 256);
    const auto vendorAndProduct = [](std::uint32_t total) {
        return [total](Reply& r) { r.put(196, total, 4).text(200, "VELAR").text(208, "C310"); };
    };
    runCases({
        {"ports of a controller without SAS", {}, [](Reply& r) { r.put(44, 4, 1); }, AC::ATTR_NAME_PORTS, "4"},
        {"no ports for SAS", {}, [](Reply& r) { r.put(145, 0x20, 1).put(44, 4, 1); }, AC::ATTR_NAME_PORTS, kAbsent},
        {"drives per port of SAS", {}, sas, AC::ATTR_NAME_DRIVES_PER_PORT, "256"},
        {"drives per port without SAS", {}, nothing, AC::ATTR_NAME_DRIVES_PER_PORT, "0"},
        {"drives per port reported", {}, [](Reply& r) { r.put(145, 0x20, 1).put(53, 15, 1); },
         AC::ATTR_NAME_DRIVES_PER_PORT, "15"},
        {"drives per array reported", wide, [](Reply& r) { r.put(158, 64, 2); }, AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY,
         "64"},
        {"drives per array from the transport", wide, nothing, AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY, "256"},
        {"logical volumes reported", {}, [](Reply& r) { r.put(152, 64, 2); }, AC::ATTR_NAME_MAX_LOGICAL_VOLUMES, "64"},
        {"logical volumes from the transport", wide, nothing, AC::ATTR_NAME_MAX_LOGICAL_VOLUMES, "1024"},
        {"structure ends before the vendor", {}, vendorAndProduct(208), AC::ATTR_NAME_CONTROLLER_VENDOR_ID, kAbsent},
        {"structure ends before the product", {}, vendorAndProduct(208), AC::ATTR_NAME_CONTROLLER_PRODUCT_ID, kAbsent},
        {"vendor", {}, vendorAndProduct(209), AC::ATTR_NAME_CONTROLLER_VENDOR_ID, "VELAR"},
        {"product", {}, vendorAndProduct(209), AC::ATTR_NAME_CONTROLLER_PRODUCT_ID, "C310"},
        {"vendor filling its field", {},
         [](Reply& r) { r.put(196, 1024, 4).text(200, "ABCDEFGH").text(208, "PRODUCT-SIXTEEN!").text(224, "X"); },
         AC::ATTR_NAME_CONTROLLER_VENDOR_ID, "ABCDEFGH"},
        {"product filling its field", {},
         [](Reply& r) { r.put(196, 1024, 4).text(200, "ABCDEFGH").text(208, "PRODUCT-SIXTEEN!").text(224, "X"); },
         AC::ATTR_NAME_CONTROLLER_PRODUCT_ID, "PRODUCT-SIXTEEN!"},
        {"no firmware build", {}, nothing, AC::ATTR_NAME_FIRMWARE_BUILD, kAbsent},
        {"firmware build", {}, [](Reply& r) { r.put(190, 513, 2); }, AC::ATTR_NAME_FIRMWARE_BUILD, "513"},
        {"hardware revision B", {}, [](Reply& r) { r.put(40, 'B', 1); }, AC::ATTR_NAME_HARDWARE_REVISION, "B"},
        {"hardware revision Z", {}, [](Reply& r) { r.put(40, 'Z', 1); }, AC::ATTR_NAME_HARDWARE_REVISION, "Z"},
        {"lower-case revision", {}, [](Reply& r) { r.put(40, 'a', 1); }, AC::ATTR_NAME_HARDWARE_REVISION,
         AC::ATTR_VALUE_HARDWARE_REVISION_UNKNOWN},
        {"revision before A", {}, [](Reply& r) { r.put(40, '@', 1); }, AC::ATTR_NAME_HARDWARE_REVISION,
         AC::ATTR_VALUE_HARDWARE_REVISION_UNKNOWN},
        {"revision after Z", {}, [](Reply& r) { r.put(40, '[', 1); }, AC::ATTR_NAME_HARDWARE_REVISION,
         AC::ATTR_VALUE_HARDWARE_REVISION_UNKNOWN},
        {"no revision", {}, nothing, AC::ATTR_NAME_HARDWARE_REVISION, AC::ATTR_VALUE_HARDWARE_REVISION_UNKNOWN},
        {"inactive firmware keeps its four bytes", {}, [](Reply& r) { r.text(129, "12"); },
         AC::ATTR_NAME_INACTIVE_FIRMWARE_REVISION, std::string("12\0\0", 4)},
        {"inactive firmware", {}, [](Reply& r) { r.text(129, "1.04"); }, AC::ATTR_NAME_INACTIVE_FIRMWARE_REVISION,
         "1.04"},
        {"compile stamp filling its field", {},
         [](Reply& r) { r.put(162, 245, 2).text(244, "Dec 17 2026 10:00:00 UTC").put(268, 0x41, 1); },
         AC::ATTR_NAME_FIRMWARE_COMPILE_STAMP, "Dec 17 2026 10:00:00 UTC"},
        {"compile stamp outside the fixed part", {}, [](Reply& r) { r.put(162, 244, 2).text(244, "Dec 17 2026"); },
         AC::ATTR_NAME_FIRMWARE_COMPILE_STAMP, kAbsent},
        {"compile stamp that is no text", {}, [](Reply& r) { r.put(162, 400, 2).text(244, "\x80" "ec 17"); },
         AC::ATTR_NAME_FIRMWARE_COMPILE_STAMP, kAbsent},
    });
}

TEST(ControllerAttributes, ExtendedFlagsAndRevisions) {
    const auto evenMore = [](std::uint32_t flags) { return [flags](Reply& r) { r.put(268, flags, 4); }; };
    const auto shortFixed = [](std::uint32_t flags) {
        return [flags](Reply& r) { r.put(268, flags, 4).put(240, 268, 4); };
    };
    const auto pxr = [](std::uint8_t code) { return [code](Reply& r) { r.put(117, code, 1); }; };
    const auto ddff = [](const char* code) { return [code](Reply& r) { r.text(148, code); }; };
    const std::uint32_t failedAndSplit = 0x3u | 1u << 13 | 1u << 26;
    runCases({
        {"NVRAM checksum good", {}, nothing, AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS,
         AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK},
        {"NVRAM without board id", {}, evenMore(1), AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS,
         AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID},
        {"NVRAM from backup", {}, evenMore(2), AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS,
         AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP},
        {"NVRAM failed", {}, evenMore(failedAndSplit), AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS,
         AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED},
        {"split-cache error", {}, evenMore(failedAndSplit), AC::ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR,
         AC::ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE},
        {"bit 13 alone is no split-cache error", {}, evenMore(1u << 13), AC::ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR,
         kAbsent},
        {"2 TiB flag not among the error bits", {}, evenMore(failedAndSplit),
         AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
         AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_FALSE},
        {"drives over 2 TiB", {}, evenMore(1u << 9), AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
         AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE},
        {"TOFU", {}, evenMore(1u << 7), AC::ATTR_NAME_IS_TOFU_SUPPORTED, AC::ATTR_VALUE_IS_TOFU_SUPPORTED_TRUE},
        {"no NVRAM status without the word", {}, shortFixed(0xFFFFFFFF), AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS, kAbsent},
        {"no split-cache error without the word", {}, shortFixed(0xFFFFFFFF),
         AC::ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR, kAbsent},
        {"no 2 TiB without the word", {}, shortFixed(0xFFFFFFFF),
         AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
         AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_FALSE},
        {"no RPI without the word", {}, shortFixed(0xFFFFFFFF), AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
         AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_FALSE},
        {"I/O bypass", {}, evenMore(1u << 17), AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE},
        {"I/O bypass switched off", Given().off(&Given::path), evenMore(1u << 17), AC::ATTR_NAME_IO_BYPASS_SUPPORTED,
         AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_FALSE},
        {"rollback", {}, evenMore(1u << 22), AC::ATTR_NAME_IS_ROLLBACK_SUPPORTED,
         AC::ATTR_VALUE_IS_ROLLBACK_SUPPORTED_TRUE},
        {"rapid parity initialisation", {}, evenMore(1u << 16), AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED,
         AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE},
        {"roaming spares", {}, evenMore(1u << 18), AC::ATTR_NAME_ROAMING_SPARES_SUPPORTED,
         AC::ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE},
        {"enhanced RPI", {}, evenMore(1u << 23), AC::ATTR_NAME_ENHANCED_RPI_SUPPORTED,
         AC::ATTR_VALUE_ENHANCED_RPI_SUPPORTED_TRUE},
        {"rapid rebuild", {}, evenMore(1u << 29), AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED,
         AC::ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE},
        {"flexible latency scheduler", {}, evenMore(1u << 30), AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED,
         AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED_TRUE},
        {"no flexible latency scheduler", {}, evenMore(0xBFFFFFFF), AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED,
         AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED_FALSE},
        {"PXR lowest code", {}, pxr(0xC0), AC::ATTR_NAME_IS_PXR_SUPPORTED, AC::ATTR_VALUE_IS_PXR_SUPPORTED_TRUE},
        {"PXR highest code", {}, pxr(0xC9), AC::ATTR_NAME_IS_PXR_SUPPORTED, AC::ATTR_VALUE_IS_PXR_SUPPORTED_TRUE},
        {"below the PXR codes", {}, pxr(0xBF), AC::ATTR_NAME_IS_PXR_SUPPORTED, AC::ATTR_VALUE_IS_PXR_SUPPORTED_FALSE},
        {"above the PXR codes", {}, pxr(0xCA), AC::ATTR_NAME_IS_PXR_SUPPORTED, AC::ATTR_VALUE_IS_PXR_SUPPORTED_FALSE},
        {"PXR code 1", {}, pxr(0x01), AC::ATTR_NAME_IS_PXR_SUPPORTED, AC::ATTR_VALUE_IS_PXR_SUPPORTED_FALSE},
        {"PXR without the word", {}, [](Reply& r) { r.put(117, 0xC4, 1).put(240, 0, 4); },
         AC::ATTR_NAME_IS_PXR_SUPPORTED, AC::ATTR_VALUE_IS_PXR_SUPPORTED_TRUE},
        {"CPLD revision", {}, [](Reply& r) { r.put(111, 200, 1); }, AC::ATTR_NAME_CPLD_REVISION, "200"},
        {"CPU revision", {}, [](Reply& r) { r.put(36, 7, 1); }, AC::ATTR_NAME_CPU_REVISION, "7"},
        {"diagnostic mode", {}, [](Reply& r) { r.put(41, 0x02, 1); }, AC::ATTR_NAME_DIAGNOSTIC_MODE_ENABLED,
         AC::ATTR_VALUE_DIAGNOSTIC_MODE_ENABLED_TRUE},
        {"no diagnostic mode", {}, [](Reply& r) { r.put(41, 0xFD, 1); }, AC::ATTR_NAME_DIAGNOSTIC_MODE_ENABLED,
         AC::ATTR_VALUE_DIAGNOSTIC_MODE_ENABLED_FALSE},
        {"DDFF 0101", {}, ddff("0101"), AC::ATTR_NAME_DDFF_VERSION, AC::ATTR_VALUE_DDFF_VERSION_SAS_ONLY},
        {"DDFF 0201", {}, ddff("0201"), AC::ATTR_NAME_DDFF_VERSION, AC::ATTR_VALUE_DDFF_VERSION_SAS_ONLY},
        {"DDFF 0102", {}, ddff("0102"), AC::ATTR_NAME_DDFF_VERSION, AC::ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA},
        {"DDFF 0202", {}, ddff("0202"), AC::ATTR_NAME_DDFF_VERSION, AC::ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA},
        {"DDFF 0103", {}, ddff("0103"), AC::ATTR_NAME_DDFF_VERSION, kAbsent},
        {"DDFF 0302", {}, ddff("0302"), AC::ATTR_NAME_DDFF_VERSION, kAbsent},
        {"no DDFF", {}, nothing, AC::ATTR_NAME_DDFF_VERSION, kAbsent},
    });
}

// A reply in host-bus-adapter mode: the whole set of attributes, written out.
TEST(ControllerAttributes, HostBusAdapterModePublishesTheReducedSet) {
    CapabilityScope capabilities(Given{});
    Reply reply = arrayReply();
    reply.put(292, 1, 1);                                // current mode: HBA
    reply.put(126, 0x01, 1);                             // encryption
    reply.set(286, 3).set(286, 15).set(286, 6);          // clear configuration, long names, no LD erase
    reply.put(44, 2, 1);                                 // two ports, no SAS
    reply.set(184, 28).set(184, 17).set(184, 5).set(133, 5);   // boot volumes; array-only bits
    reply.put(196, 1024, 4).text(200, "VELAR").text(208, "C310");
    reply.put(40, 'C', 1).text(129, "1.04");
    reply.set(268, 9).set(268, 16).set(268, 17);         // 2 TiB; array-only RPI and I/O bypass
    reply.put(111, 3, 1).put(36, 1, 1).text(148, "0201");
    reply.put(192, 16, 4).put(228, 1024, 2).put(54, 0xFF, 1).put(118, 0xFF, 1).put(119, 0xFF, 1);
    Controller controller(Given().of("TOPAZIO").named("ATTR_VALUE_CONTROLLER_NAME_VELAR_A110"));
    controller.publish(reply);

    const std::map<std::string, std::string> expected = {
        {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"},
        {"ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TOPAZIO"},
        {"ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_VELAR_A110"},
        {"ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED", "ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_TRUE"},
        {"ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED", "ATTR_VALUE_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
        {"ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED", "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE"},
        {"ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED",
         "ATTR_VALUE_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED_FALSE"},
        {"ATTR_NAME_BMIC_SENSOR_SUPPORTED", "ATTR_VALUE_BMIC_SENSOR_SUPPORTED_FALSE"},
        {"ATTR_NAME_GASGAUGE_SUPPORTED", "ATTR_VALUE_GASGAUGE_SUPPORTED_FALSE"},
        {"ATTR_NAME_BOOT_VOLUME_SUPPORTED", "ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE"},
        {"ATTR_NAME_PORTS", "2"},
        {"ATTR_NAME_CONTROLLER_VENDOR_ID", "VELAR"},
        {"ATTR_NAME_CONTROLLER_PRODUCT_ID", "C310"},
        {"ATTR_NAME_HARDWARE_REVISION", "C"},
        {"ATTR_NAME_INACTIVE_FIRMWARE_REVISION", "1.04"},
        {"ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK"},
        {"ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED",
         "ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE"},
        {"ATTR_NAME_IS_TOFU_SUPPORTED", "ATTR_VALUE_IS_TOFU_SUPPORTED_FALSE"},
        {"ATTR_NAME_CPLD_REVISION", "3"},
        {"ATTR_NAME_CPU_REVISION", "1"},
        {"ATTR_NAME_DIAGNOSTIC_MODE_ENABLED", "ATTR_VALUE_DIAGNOSTIC_MODE_ENABLED_FALSE"},
        {"ATTR_NAME_DDFF_VERSION", "ATTR_VALUE_DDFF_VERSION_SAS_ONLY"},
        // Encryption is offered, so the identify-only encryption groups run in
        // either mode: feature byte 0x01 (no bit of 2-6), mode bits 0 of the
        // extra flags, a status word of 0.
        {"ATTR_NAME_ENCRYPTION_KEYMANAGER_MODE_CONVERSION_SUPPORTED",
         "ATTR_VALUE_ENCRYPTION_KEYMANAGER_MODE_CONVERSION_SUPPORTED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_VOLTARA_MIXING_SUPPORTED", "ATTR_VALUE_ENCRYPTION_VOLTARA_MIXING_SUPPORTED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_CANTABELS_MIXING_SUPPORTED", "ATTR_VALUE_ENCRYPTION_CANTABELS_MIXING_SUPPORTED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_DYNAMIC_ROLES_SUPPORTED", "ATTR_VALUE_ENCRYPTION_DYNAMIC_ROLES_SUPPORTED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED",
         "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_MODE", "ATTR_VALUE_ENCRYPTION_MODE_BYPASS"},
        {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_PASSED"},
        {"ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS", "ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_PASSED"},
        {"ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS", "ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_PASSED"},
        {"ATTR_NAME_ENCRYPTION_IKEY_REKEY_IN_PROGRESS", "ATTR_VALUE_ENCRYPTION_IKEY_REKEY_IN_PROGRESS_FALSE"},
        {"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED", "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE"},
        {"ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_FALSE"},
        {"ATTR_NAME_ENCRYPTION_FW_LOCKED", "ATTR_VALUE_ENCRYPTION_FW_LOCKED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET", "ATTR_VALUE_ENCRYPTION_RECOVERY_PARAMS_SET_FALSE"},
        {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET", "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_FALSE"},
        {"ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD",
         "ATTR_VALUE_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD_FALSE"},
        {"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_REASON_RTF", "ATTR_VALUE_ENCRYPTION_REASON_RTF_NOT_ME"},
        {"ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED", "ATTR_VALUE_ENCRYPTION_VOLUME_CREATION_ENABLED_TRUE"},
        {"ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED_FALSE"},
        {"ATTR_NAME_ENCRYPTION_REMOTE_MODE_KEY_MISMATCH", "ATTR_VALUE_ENCRYPTION_REMOTE_MODE_KEY_MISMATCH_FALSE"},
        {"ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET", "ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_FALSE"},
        {"ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED",
         "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED_FALSE"},
        // Recovery parameters not set: no question asked, not one-button. The
        // controller here has no transport, so the first encryption sense
        // fails and nothing read by a command is published.
        {"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_FALSE"},
    };
    EXPECT_EQ(controller.all(), expected);
}

// The same reply in array mode adds exactly the array-mode attributes.
TEST(ControllerAttributes, ArrayModeAddsItsGroups) {
    CapabilityScope capabilities(Given{});
    Reply reply = arrayReply();
    reply.put(292, 2, 1);   // mixed mode counts as array mode
    reply.put(192, 16, 4);
    Controller hba, array;
    Reply hbaReply = reply;
    hbaReply.put(292, 1, 1);
    hba.publish(hbaReply);
    array.publish(reply);
    std::set<std::string> added;
    for (const auto& [name, value] : array.all())
        if (!hba.all().contains(name)) added.insert(name);
    const std::set<std::string> expected = {
        // limits and counts
        "ATTR_NAME_CONTROLLER_QMR_MODE", "ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE", "ATTR_NAME_RAID_01_STRIPE_SIZE",
        "ATTR_NAME_RAID_45_STRIPE_SIZE", "ATTR_NAME_RAID_6_STRIPE_SIZE", "ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS",
        "ATTR_NAME_CONTROLLER_MEMORY_SIZE", "ATTR_NAME_LOGICAL_DRIVE_COUNT", "ATTR_NAME_PHYSICAL_DRIVE_COUNT",
        "ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE",
        // hot-plug of a controller outside the three families
        "ATTR_NAME_HOTPLUG_SUPPORTED",
        // support flags of array mode only
        "ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED", "ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED",
        "ATTR_NAME_CACHE_OPERATIONS_SUPPORTED", "ATTR_NAME_MODIFY_REBUILD_MODE_SUPPORTED",
        "ATTR_NAME_CONTROLLER_SCRUBBER_SUPPORTED",
        // capability flags
        "ATTR_NAME_NWAY_MIRRORING_SUPPORTED", "ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND",
        "ATTR_NAME_REDUNDANT_PATHS_TO_SOME_DRIVES", "ATTR_NAME_REDUNDANT_PATHS_TO_ALL_DRIVES", "ATTR_NAME_MPG_SUPPORTED",
        "ATTR_NAME_MINIMUM_MEMORY_RAID", "ATTR_NAME_NCQ_SUPPORTED", "ATTR_NAME_PARITY_RAID_SUPPORTED",
        "ATTR_NAME_IS_ADG_SUPPORTED",
        "ATTR_NAME_ALTERNATE_QVM_CACHE_ALGORITHM", "ATTR_NAME_ALTERNATE_QVM_SURFACE_DELAY_ALGORITHM",
        "ATTR_NAME_ALTERNATE_QVM_PREFERRED_PATH_ALGORITHM", "ATTR_NAME_MULTI_PATH_SUPPORTED",
        "ATTR_NAME_RECOVERY_ROM_SUPPORTED", "ATTR_NAME_ZONING_ENABLED",
        // advanced feature flags
        "ATTR_NAME_VOD_SUPPORTED", "ATTR_NAME_ACE_SUPPORTED", "ATTR_NAME_SPLIT_MIRROR_SUPPORTED",
        "ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED", "ATTR_NAME_RAID_50_SUPPORTED", "ATTR_NAME_RAID_60_SUPPORTED",
        "ATTR_NAME_DUAL_DOMAIN_SUPPORTED", "ATTR_NAME_MOVE_LUN_SUPPORTED", "ATTR_NAME_LUN_PROFILING_SUPPORTED",
        // limits
        "ATTR_NAME_MAX_DRIVES_PER_ARRAY", "ATTR_NAME_MAX_LOGICAL_VOLUMES", "ATTR_NAME_DRIVES_PER_PORT",
        // extended features
        "ATTR_NAME_IO_BYPASS_SUPPORTED", "ATTR_NAME_IS_ROLLBACK_SUPPORTED",
        "ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED", "ATTR_NAME_ROAMING_SPARES_SUPPORTED",
        "ATTR_NAME_ENHANCED_RPI_SUPPORTED", "ATTR_NAME_RAPID_REBUILD_SUPPORTED",
        "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED", "ATTR_NAME_IS_PXR_SUPPORTED",
        // SSD caching: only its support flag, the reply not offering it
        "ATTR_NAME_SSD_CACHING_SUPPORTED",
    };
    EXPECT_EQ(added, expected);
    EXPECT_EQ(array.get("ATTR_NAME_SSD_CACHING_SUPPORTED"), Text("ATTR_VALUE_SSD_CACHING_SUPPORTED_FALSE"));
    EXPECT_EQ(hba.all().size() + expected.size(), array.all().size());   // nothing of HBA mode is dropped
}

// A condition that no longer holds leaves the earlier value; nothing is removed.
TEST(ControllerAttributes, ValuesWhoseConditionEndsStay) {
    CapabilityScope capabilities(Given{});
    const std::uint32_t failedAndSplit = 0x3u | 1u << 13 | 1u << 26;
    Reply first = arrayReply();
    first.put(192, 16, 4).put(190, 77, 2).text(148, "0202").put(44, 3, 1).set(184, 17).put(268, failedAndSplit, 4);
    first.put(120, 0x08, 1).text(276, "2.1");
    Controller controller(Given().of("ORCHIDE"));
    controller.publish(first);

    // Host-bus-adapter mode on a SAS controller: the array-mode groups and the
    // port count are not published again.
    Reply hba = arrayReply();
    hba.put(292, 1, 1).put(145, 0x20, 1).put(268, failedAndSplit, 4);
    controller.publish(hba);
    EXPECT_EQ(controller.get(AC::ATTR_NAME_MULTI_PATH_SUPPORTED), AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
    EXPECT_EQ(controller.get(AC::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED),
              AC::ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_TRUE);
    EXPECT_EQ(controller.get(AC::ATTR_NAME_PORTS), "3");

    // A reply without the later members, no safe stripe, no build, an unknown
    // DDFF code and no option ROM.
    Reply bare;
    bare.put(145, 0x20, 1).text(148, "0103");
    controller.publish(bare);
    struct Kept {
        const char* name;
        const char* value;
    };
    const Kept kept[] = {
        {AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, "32768"},
        {AC::ATTR_NAME_FIRMWARE_BUILD, "77"},
        {AC::ATTR_NAME_DDFF_VERSION, AC::ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA},
        {AC::ATTR_NAME_PORTS, "3"},
        {AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS, AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED},
        {AC::ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR, AC::ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE},
        {AC::ATTR_NAME_ORCHIDE_OPTION_ROM_FW_REVISION, "2.1"},
        {AC::ATTR_NAME_ORCHIDE_OPTION_ROM_FW_BUILD, "0"},
    };
    for (const auto& k : kept) EXPECT_EQ(show(controller.get(k.name)), show(std::string(k.value))) << k.name;
    // What the bare reply does say replaces the earlier values.
    EXPECT_EQ(controller.get(AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED),
              AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_FALSE);
    EXPECT_EQ(controller.get(AC::ATTR_NAME_MULTI_PATH_SUPPORTED), AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_FALSE);
}

// A reply shorter than its own length fields claim: what lies past its end
// is not the controller's and counts as zero.
TEST(ControllerAttributes, ShortReplyIsReadWithinItsBytes) {
    CapabilityScope capabilities(Given{});
    Reply reply = arrayReply();
    reply.put(196, 1024, 4).text(200, "VELAR").text(208, "C310");
    reply.put(162, 240, 2).put(164, 90, 2);   // 32-byte maps at 240 and 90: the first runs past 250
    reply.put(90, 0x01, 1).put(260, 0xFF, 1);
    // Stale bytes past the end of the reply.
    reply.put(268, 0xFFFFFFFF, 4).put(286, 0xFFFFFFFF, 4).put(290, 2, 1);
    Controller controller(Given().of("GLENMOOR").limits(32, 256));
    controller.publish(reply.holder(250));
    const Controller::Expect expected[] = {
        {AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT, "1"},
        {AC::ATTR_NAME_CONTROLLER_VENDOR_ID, "VELAR"},
        {AC::ATTR_NAME_CONTROLLER_PRODUCT_ID, "C310"},
        {AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS, AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK},
        {AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
         AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_FALSE},
        {AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED, AC::ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_FALSE},
        {AC::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED, AC::ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_TRUE},
        {AC::ATTR_NAME_FIRMWARE_COMPILE_STAMP, kAbsent},
    };
    controller.expect(expected);
}

// --- The simulated demo controller -------------------------------------------

class ArrayControllers final : public Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate {
public:
    bool operator()(const DescriptorFields& fields,
                    Interface::SysMod::Discovery::EnStorageAdapterType& type) const override {
        type = fields[11] == "qzva" ? Interface::SysMod::Discovery::ADAPTER_ARRAY_CONTROLLER
                                    : Interface::SysMod::Discovery::ADAPTER_OTHER;
        return true;
    }
};

TEST(ControllerAttributes, DemoController) {
    CapabilityScope capabilities(Given{});
    std::string error;
    auto machine = sim::Machine::fromText(sim::defaultMachineText(), &error);
    ASSERT_TRUE(machine) << error;
    platform::ScopedPlatform scope(machine->platform());
    std::list<std::string> arrays, csmi, nvme, other;
    enumerateAdapters(arrays, csmi, nvme, other, ArrayControllers());
    ASSERT_EQ(arrays.size(), 1u);

    Controller controller(Given().of("GLENMOOR").named("ATTR_VALUE_CONTROLLER_NAME_VELAR_C310").limits(64, 128),
                          arrays.front());
    SenseControllerCommand<IdentifyControllerTrait> identify;
    ASSERT_TRUE(identify.Send(static_cast<ConcreteBMICDevice&>(controller.self())));
    Identify holder;
    holder.allocateArray(identify.GetBufferSize());
    std::memcpy(holder.get(), identify.GetBuffer(), identify.GetBufferSize());
    controller.publish(holder);

    const Controller::Expect expected[] = {
        {AC::ATTR_NAME_MAX_LOGICAL_VOLUMES, "64"},
        {AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY, "128"},
        {AC::ATTR_NAME_DRIVES_PER_PORT, "256"},
        {AC::ATTR_NAME_PORTS, kAbsent},   // a SAS controller
        {AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, "2"},
        {AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT, "10"},   // nine drives and the backplane's processor
        {AC::ATTR_NAME_CONTROLLER_MEMORY_SIZE, "4194304"},
        {AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, "32768"},
        {AC::ATTR_NAME_RAID_01_STRIPE_SIZE, "1024"},
        {AC::ATTR_NAME_RAID_45_STRIPE_SIZE, "1024"},
        {AC::ATTR_NAME_RAID_6_STRIPE_SIZE, "512"},
        {AC::ATTR_NAME_RAID_50_SUPPORTED, AC::ATTR_VALUE_RAID_50_SUPPORTED_TRUE},
        {AC::ATTR_NAME_RAID_60_SUPPORTED, AC::ATTR_VALUE_RAID_60_SUPPORTED_TRUE},
        {AC::ATTR_NAME_PARITY_RAID_SUPPORTED, AC::ATTR_VALUE_PARITY_RAID_SUPPORTED_TRUE},
        {AC::ATTR_NAME_IS_ADG_SUPPORTED, AC::ATTR_VALUE_IS_ADG_SUPPORTED_TRUE},
        {AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE},
        {AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED, AC::ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE},
        {AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
         AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE},
        {AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED, AC::ATTR_VALUE_RAPID_PARITY_INITIALIZATION_SUPPORTED_TRUE},
        {AC::ATTR_NAME_IO_BYPASS_SUPPORTED, AC::ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE},
        {AC::ATTR_NAME_SPLIT_MIRROR_SUPPORTED, AC::ATTR_VALUE_SPLIT_MIRROR_SUPPORTED_TRUE},
        {AC::ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED, AC::ATTR_VALUE_CLEAR_CONTROLLER_CONFIG_SUPPORTED_TRUE},
        {AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_FALSE},
        {AC::ATTR_NAME_HOTPLUG_SUPPORTED, AC::ATTR_VALUE_HOTPLUG_SUPPORTED_TRUE},
        {AC::ATTR_NAME_FIRMWARE_BUILD, "39"},
        {AC::ATTR_NAME_CONTROLLER_VENDOR_ID, "VELAR   "},
        {AC::ATTR_NAME_CONTROLLER_PRODUCT_ID, "C310            "},
        {AC::ATTR_NAME_HARDWARE_REVISION, "B"},
        {AC::ATTR_NAME_INACTIVE_FIRMWARE_REVISION, "1.04"},
        {AC::ATTR_NAME_FIRMWARE_COMPILE_STAMP, kAbsent},   // no extended maps mark the fixed part's end
        {AC::ATTR_NAME_CPU_REVISION, "2"},
        {AC::ATTR_NAME_CPLD_REVISION, "5"},
        {AC::ATTR_NAME_DDFF_VERSION, AC::ATTR_VALUE_DDFF_VERSION_SAS_AND_SATA},
        {AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS, AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK},
    };
    controller.expect(expected);
}

} // namespace
