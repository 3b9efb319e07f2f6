#include "schema/Drives.h"

#include "schema/SendCommand.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"

#include <cstring>

namespace Schema {

namespace PD = Interface::RizededAra::PhysicalDrive;

namespace {
const char* driveTypeText(int code) {
    switch (code) {
    case 0:
    case 5: return PD::ATTR_VALUE_DRIVE_TYPE_DATA;
    case 1:
    case 6: return PD::ATTR_VALUE_DRIVE_TYPE_SPARE;
    case 2: return PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED;
    case 3: return PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE;
    case 4: return PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING;
    case 7: return PD::ATTR_VALUE_DRIVE_TYPE_4KN;
    default: return nullptr;
    }
}
} // namespace

PhysicalDrive::PhysicalDrive(const std::string& descriptor, std::uint16_t deviceNumber, int driveTypeCode)
    : ConcreteSCSIDevice(descriptor), ConcreteATADevice(descriptor), m_deviceNumber(deviceNumber),
      m_driveTypeCode(driveTypeCode) {
    PublishType(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    Publish(PD::ATTR_NAME_DEVICE_NUMBER, detail::Decimal(deviceNumber));
    if (const char* type = driveTypeText(driveTypeCode)) Publish(PD::ATTR_NAME_DRIVE_TYPE, type);
}

bool PhysicalDrive::IsSameDevice(const Core::Device* other) {
    const auto* drive = AsThisClass(other);
    return drive != nullptr && drive->m_deviceNumber == m_deviceNumber;
}

void PhysicalDrive::UpdateFrom(const Core::DevicePtr& twin) {
    ClearAttributes();
    if (const auto* drive = AsThisClass(twin.get())) m_driveTypeCode = drive->m_driveTypeCode;
}

std::string PhysicalDrive::UniqueIdImpl() {
    return detail::OwnerId(*this) + ",PD:" + GetValueAsString(PD::ATTR_NAME_DEVICE_NUMBER);
}

Core::OperationReturn PhysicalDrive::IdentifyPhysicalDrive(const Core::DevicePtr&, BMICDevice& transport,
                                                           const std::uint16_t& deviceNumber,
                                                           Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& identifyData) {
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> identify(deviceNumber);
    Core::OperationReturn result(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
    SendCommand(identify, transport, result);
    identifyData.allocateArray(identify.GetBufferSize());
    std::memcpy(static_cast<void*>(identifyData.get()), identify.GetBuffer(), identify.GetBufferSize());
    return result;
}

PhysicalDrive4KN::PhysicalDrive4KN(const std::string& descriptor, std::uint16_t deviceNumber, int driveTypeCode)
    : PhysicalDrive(descriptor, deviceNumber, driveTypeCode) {
    PublishType(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN);
    m_is4KNative = true;
}

NonVelarArrayPhysicalDrive::NonVelarArrayPhysicalDrive(const std::string& descriptor, const std::string& nvmeDescriptor)
    : ConcreteSCSIDevice(descriptor), ConcreteATADevice(descriptor), ConcreteCSMIDevice(descriptor),
      ConcreteNVMEDevice(nvmeDescriptor) {
    PublishType(Interface::RizededAra::NonVelarArrayPhysicalDrive::ATTR_VALUE_TYPE_NON_VELARARRAY_PHYSICAL_DRIVE);
}

bool NonVelarArrayPhysicalDrive::IsSameDevice(const Core::Device* other) {
    const auto* drive = AsThisClass(other);
    return drive != nullptr && drive->m_identity == m_identity;
}

TapeDrive::TapeDrive(const std::string& descriptor, std::uint16_t deviceNumber)
    : ConcreteSCSIDevice(descriptor), m_deviceNumber(deviceNumber) {
    PublishType(Interface::RizededAra::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE);
    Publish(Interface::RizededAra::TapeDrive::ATTR_NAME_DEVICE_NUMBER, detail::Decimal(deviceNumber));
}

bool TapeDrive::IsSameDevice(const Core::Device* other) {
    const auto* drive = AsThisClass(other);
    return drive != nullptr && drive->m_deviceNumber == m_deviceNumber;
}

} // namespace Schema
