// Identity, serial numbers, ports and temperatures from the subsystem
// information.

#include "ControllerReaderKit.h"

#include <cstring>

namespace {

using namespace readertest;

const std::string kFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_";

struct Publication {
    ControllerInRoot controller;
    Info operation;

    // sas: the identify data's SAS flag; family: the short family name or "".
    Publication(bool sas, const std::string& family) {
        controller->UpdateIdentifyFlags(
            Identify([&](IDENTIFY_CONTROLLER& id) { id.bMoreControllerFlags = sas ? 0x20 : 0; }));
        if (!family.empty()) controller.set("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", kFamily + family);
    }
    void publish(const std::function<void(SUBSYSTEM_PARAMETERS&)>& fill) {
        Info::PublishSubsystemInformation(operation, *controller, Buffer<SUBSYSTEM_PARAMETERS>(fill));
    }
};

void fillText(char* field, std::size_t width, const std::string& text) {
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(width, text.size()));
}

TEST(SubsystemInformation, TemperaturesFollowTheFirmwareFamily) {
    struct Case {
        const char* family;
        bool controller, cacheModule, supercap;
    };
    const Case cases[] = {{"GLENMOOR", true, true, false}, {"STARFLARE", true, true, true},
                          {"VORNAX", true, true, true},    {"ORCHIDE", true, false, false},
                          {"BRISKET", true, false, false}, {"TAVIRE", false, false, false},
                          {"", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        Publication p(true, c.family);
        p.publish([](SUBSYSTEM_PARAMETERS& s) {
            s.bControllerTemperature = 50;
            s.bCacheModuleTemperature = 40;
            s.bSupercapTemperature = 30;
        });
        EXPECT_EQ(p.controller.text("ATTR_NAME_CONTROLLER_TEMPERATURE"), c.controller ? "50" : "");
        EXPECT_EQ(p.controller.text("ATTR_NAME_CACHE_MODULE_TEMPERATURE"), c.cacheModule ? "40" : "");
        EXPECT_EQ(p.controller.text("ATTR_NAME_SUPERCAP_TEMPERATURE"), c.supercap ? "30" : "");
    }
    // Temperatures are numbers; a reading of 0 is no reading, and the last
    // one stays.
    Publication p(true, "STARFLARE");
    p.publish([](SUBSYSTEM_PARAMETERS& s) { s.bControllerTemperature = 61; });
    EXPECT_TRUE(
        p.controller.device->GetValue("ATTR_NAME_CONTROLLER_TEMPERATURE").value().valuePtr<std::uint8_t>() !=
        nullptr);
    p.publish([](SUBSYSTEM_PARAMETERS&) {});
    EXPECT_EQ(p.controller.text("ATTR_NAME_CONTROLLER_TEMPERATURE"), "61");
    EXPECT_FALSE(p.controller.has("ATTR_NAME_CACHE_MODULE_TEMPERATURE"));
}

TEST(SubsystemInformation, WithoutSasOnlySerialNumbersAndRevisions) {
    Publication p(false, "ORCHIDE");
    p.publish([](SUBSYSTEM_PARAMETERS& s) {
        s.bPortName[0] = 0x50;
        fillText(s.sControllerSerialNumber, 32, "PCTRL01");
        fillText(reinterpret_cast<char*>(s.sHBAFirmwareRev), 16, "4.11");
        s.bInternalPortCount = 2;
        s.bControllerTemperature = 50;
    });
    EXPECT_EQ(p.controller.text("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"), "PCTRL01");
    EXPECT_EQ(p.controller.text("ATTR_NAME_ORCHIDE_HBA_FIRMWARE_REV"), "4.11");
    // Blank, and published all the same.
    ASSERT_TRUE(p.controller.has("ATTR_NAME_ORCHIDE_HBA_MODE_OPTION_ROM_REV"));
    EXPECT_EQ(p.controller.text("ATTR_NAME_ORCHIDE_HBA_MODE_OPTION_ROM_REV"), "");
    for (const char* absent :
         {"ATTR_NAME_WWN_PORT", "ATTR_NAME_PORTS", "ATTR_NAME_PORTS_INTERNAL", "ATTR_NAME_PORTS_EXTERNAL",
          "ATTR_NAME_CONTROLLER_TEMPERATURE", "ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER"})
        EXPECT_FALSE(p.controller.has(absent)) << absent;
}

TEST(SubsystemInformation, WorldWideNameAndPortCounts) {
    struct Case {
        std::uint8_t firstByte, internal, external;
        const char *wwn, *ports;
    };
    const Case cases[] = {{0x00, 2, 0, nullptr, "2"},
                          {0x0A, 2, 0, "0A00000000000001", "2"},
                          {0xF1, 200, 100, "F100000000000001", "44"}}; // an 8-bit sum
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.firstByte));
        Publication p(true, "GLENMOOR");
        p.publish([&](SUBSYSTEM_PARAMETERS& s) {
            s.bPortName[0] = c.firstByte;
            s.bPortName[7] = c.firstByte ? 1 : 0;
            s.bInternalPortCount = c.internal;
            s.bExternalPortCount = c.external;
        });
        EXPECT_EQ(p.controller.has("ATTR_NAME_WWN_PORT"), c.wwn != nullptr);
        if (c.wwn) {
            EXPECT_EQ(p.controller.text("ATTR_NAME_WWN_PORT"), c.wwn);
        }
        EXPECT_EQ(p.controller.text("ATTR_NAME_PORTS_INTERNAL"), std::to_string(c.internal));
        EXPECT_EQ(p.controller.text("ATTR_NAME_PORTS_EXTERNAL"), std::to_string(c.external));
        EXPECT_EQ(p.controller.text("ATTR_NAME_PORTS"), c.ports);
    }
}

TEST(SubsystemInformation, SerialNumberTexts) {
    struct Case {
        const char* what;
        std::string chassis;    // all 32 bytes
        std::string controller; // all 32 bytes
        bool hostSerial;
        std::string controllerSerial;
    };
    const std::string zeros(32, '\0');
    const Case cases[] = {
        {"blank chassis", std::string(32, ' '), zeros, false, ""},
        {"zero chassis", zeros, std::string("\0PCTRL", 6) + std::string(26, '\0'), false, ""},
        {"only the last byte printable", std::string(31, ' ') + "X", zeros, false, ""},
        {"short texts", "ABC" + std::string(29, '\0'), "PCTRL01" + std::string(25, '\0'), true, "PCTRL01"},
        {"full width", "ABC" + std::string(29, '\0'), std::string(32, 'S'), true, std::string(32, 'S')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Publication p(true, "GLENMOOR");
        p.publish([&](SUBSYSTEM_PARAMETERS& s) {
            std::memcpy(s.sChassisSerialNumber, c.chassis.data(), 32);
            std::memcpy(s.sControllerSerialNumber, c.controller.data(), 32);
            // The field after the controller serial number is not part of it.
            fillText(s.sCacheSerialNumber, 32, "NEXT");
        });
        EXPECT_EQ(p.controller.has("ATTR_NAME_HOST_SERIAL_NUMBER"), c.hostSerial);
        if (c.hostSerial) {
            EXPECT_EQ(p.controller.text("ATTR_NAME_HOST_SERIAL_NUMBER"), c.chassis);
        }
        EXPECT_EQ(p.controller.has("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"), !c.controllerSerial.empty());
        EXPECT_EQ(p.controller.text("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"), c.controllerSerial);
        EXPECT_EQ(p.controller.text("ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER"), "NEXT");
    }
}

TEST(SubsystemInformation, FromTheSimulatedController) {
    SimulatedController sim(OneController("cache=1024"));
    ASSERT_TRUE(sim.controller);
    auto& controller = *sim.controller;
    controller->UpdateIdentifyFlags(sim.Identify());
    controller.set("ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY", kFamily + "GLENMOOR");
    Info operation;
    Info::PublishSubsystemInformation(operation, *controller,
                                      sim.Sense<SenseSubsystemInformationTrait, SUBSYSTEM_PARAMETERS>());
    EXPECT_EQ(controller.text("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"), "PSIMT1");
    EXPECT_EQ(controller.text("ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER"), "CMPSIMT1");
    EXPECT_EQ(controller.text("ATTR_NAME_WWN_PORT").substr(0, 8), "50014C50");
    EXPECT_EQ(controller.text("ATTR_NAME_WWN_PORT").size(), 16u);
    EXPECT_EQ(controller.text("ATTR_NAME_HOST_SERIAL_NUMBER"), "SIMCHASSIS01" + std::string(20, '\0'));
    EXPECT_EQ(controller.text("ATTR_NAME_PORTS_INTERNAL"), "1");
    EXPECT_EQ(controller.text("ATTR_NAME_PORTS_EXTERNAL"), "0");
    EXPECT_EQ(controller.text("ATTR_NAME_PORTS"), "1");
    EXPECT_EQ(controller.text("ATTR_NAME_CONTROLLER_TEMPERATURE"), "45");
    EXPECT_EQ(controller.text("ATTR_NAME_CACHE_MODULE_TEMPERATURE"), "35");
    EXPECT_FALSE(controller.has("ATTR_NAME_SUPERCAP_TEMPERATURE"));
}

} // namespace
