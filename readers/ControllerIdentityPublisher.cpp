// The controller's identity from its subsystem information: world-wide name,
// serial numbers, the HBA personality's revisions, port counts and
// temperatures.

#include "readers/ControllerPublishing.h"
#include "readers/ReadArrayControllerInfo.h"

#include "common/Convert.h"
#include "schema/Controllers.h"

#include <cstring>
#include <string>

namespace Operations {

namespace {

using namespace ControllerPublishing;

DRX_RIZEDED_NAME(ATTR_NAME_WWN_PORT);
DRX_RIZEDED_NAME(ATTR_NAME_HOST_SERIAL_NUMBER);
DRX_RIZEDED_NAME(ATTR_NAME_CONTROLLER_SERIAL_NUMBER);
DRX_RIZEDED_NAME(ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER);
DRX_RIZEDED_NAME(ATTR_NAME_ORCHIDE_HBA_FIRMWARE_REV);
DRX_RIZEDED_NAME(ATTR_NAME_ORCHIDE_HBA_MODE_OPTION_ROM_REV);
DRX_RIZEDED_NAME(ATTR_NAME_PORTS_INTERNAL);
DRX_RIZEDED_NAME(ATTR_NAME_PORTS_EXTERNAL);
DRX_RIZEDED_NAME(ATTR_NAME_PORTS);
DRX_RIZEDED_NAME(ATTR_NAME_CONTROLLER_TEMPERATURE);
DRX_RIZEDED_NAME(ATTR_NAME_CACHE_MODULE_TEMPERATURE);
DRX_RIZEDED_NAME(ATTR_NAME_SUPERCAP_TEMPERATURE);
DRX_RIZEDED_NAME(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);

DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_STARFLARE);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORCHIDE);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VORNAX);
DRX_RIZEDED_NAME(ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR);

// The families whose subsystem information carries temperatures.
constexpr const char* kTemperatureFamilies[] = {
    ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_STARFLARE, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORCHIDE,
    ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VORNAX,
    ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR};

bool IsTemperatureFamily(const std::string& family) {
    for (const char* name : kTemperatureFamilies)
        if (family == name) return true;
    return false;
}

// A text field up to its first 0 byte, never past its width.
template <class C, std::size_t N> std::string FieldText(const C (&field)[N]) {
    const char* begin = reinterpret_cast<const char*>(field);
    return std::string(begin, strnlen(begin, N));
}

} // namespace

void ReadArrayControllerInfo::PublishSubsystemInformation(ReadArrayControllerInfo&,
                                                          Schema::ArrayController& controller,
                                                          const Subsystem& subsystem) {
    const SUBSYSTEM_PARAMETERS info = Read(subsystem);
    const bool sas = controller.IsSASSupported();

    if (sas) {
        const std::string wwn = ToHexString(info.bPortName, sizeof info.bPortName, "");
        if (wwn != "0000000000000000") Publish(controller, ATTR_NAME_WWN_PORT, wwn);
    }

    // The chassis serial number is kept whole, padding included; the last
    // byte alone never makes it count.
    const char* chassis = info.sChassisSerialNumber;
    bool printable = false;
    for (std::size_t i = 0; i + 1 < sizeof info.sChassisSerialNumber; ++i)
        if (chassis[i] != ' ' && chassis[i] != '\0') printable = true;
    if (printable)
        Publish(controller, ATTR_NAME_HOST_SERIAL_NUMBER,
                std::string(chassis, sizeof info.sChassisSerialNumber));

    const std::string family = controller.GetValueAsString(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);

    const std::string serial = FieldText(info.sControllerSerialNumber);
    if (!serial.empty()) Publish(controller, ATTR_NAME_CONTROLLER_SERIAL_NUMBER, serial);
    const std::string cacheSerial = FieldText(info.sCacheSerialNumber);
    if (!cacheSerial.empty()) Publish(controller, ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER, cacheSerial);

    // The HBA personality's revisions are shown even when blank.
    if (family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORCHIDE) {
        Publish(controller, ATTR_NAME_ORCHIDE_HBA_FIRMWARE_REV, FieldText(info.sHBAFirmwareRev));
        Publish(controller, ATTR_NAME_ORCHIDE_HBA_MODE_OPTION_ROM_REV, FieldText(info.sHBAModeOptionROMRev));
    }

    if (!sas) return;

    Publish(controller, ATTR_NAME_PORTS_INTERNAL, Decimal(info.bInternalPortCount));
    Publish(controller, ATTR_NAME_PORTS_EXTERNAL, Decimal(info.bExternalPortCount));
    Publish(controller, ATTR_NAME_PORTS,
            Decimal(static_cast<std::uint8_t>(info.bInternalPortCount + info.bExternalPortCount)));

    if (!IsTemperatureFamily(family)) return;
    // 0 means that the controller reports no reading.
    if (info.bControllerTemperature != 0)
        Publish(controller, ATTR_NAME_CONTROLLER_TEMPERATURE,
                Core::AttributeValue(info.bControllerTemperature));
    if (family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORCHIDE ||
        family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET)
        return;
    if (info.bCacheModuleTemperature != 0)
        Publish(controller, ATTR_NAME_CACHE_MODULE_TEMPERATURE,
                Core::AttributeValue(info.bCacheModuleTemperature));
    if (info.bSupercapTemperature != 0 && family != ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR)
        Publish(controller, ATTR_NAME_SUPERCAP_TEMPERATURE, Core::AttributeValue(info.bSupercapTemperature));
}

} // namespace Operations
