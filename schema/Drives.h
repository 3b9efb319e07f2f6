#pragma once
// Physical drives of an array controller (and their 4K-native form), drives
// outside any array controller, and tape drives.

#include "schema/CodeTexts.h"
#include "schema/DeviceBase.h"

#include "transport/senders/BMICForwardDevice.h"
#include "transport/senders/ConcreteDevices.h"

#include <cstdint>
#include <string>

namespace Schema {

class PhysicalDrive : public DeviceBase<PhysicalDrive, VisitorPhysicalDrive>,
                      public BMICForwardDevice,
                      public ConcreteSCSIDevice,
                      public ConcreteATADevice,
                      public PhysicalDriveCodes,
                      public DeviceOperationRegistry<PhysicalDrive> {
public:
    PhysicalDrive(const std::string& descriptor, std::uint16_t deviceNumber, int driveTypeCode);
    // The descriptor the SCSI transport was built from.
    using ConcreteSCSIDevice::GetDescriptor;

    // Another physical drive (4K-native ones included) with the same number.
    bool IsSameDevice(const Core::Device* other) override;
    // Empties the attributes and takes over the drive type code.
    void UpdateFrom(const Core::DevicePtr& twin) override;
    std::string UniqueIdImpl() override;

    std::uint16_t GetDeviceNumber() const { return m_deviceNumber; }
    int GetDriveTypeCode() const { return m_driveTypeCode; }
    bool Is4KNative() const { return m_is4KNative; }

    // Sends identify-physical-drive for the drive number through the
    // transport; the holder receives the reply buffer whatever the outcome.
    static Core::OperationReturn IdentifyPhysicalDrive(const Core::DevicePtr& device, BMICDevice& transport,
                                                       const std::uint16_t& deviceNumber,
                                                       Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& identifyData);

protected:
    bool m_is4KNative = false;

private:
    std::uint16_t m_deviceNumber;
    int m_driveTypeCode;
};

// Dispatches and clones as a physical drive; only its type differs.
class PhysicalDrive4KN : public PhysicalDrive {
public:
    PhysicalDrive4KN(const std::string& descriptor, std::uint16_t deviceNumber, int driveTypeCode);
};

class NonVelarArrayPhysicalDrive : public DeviceBase<NonVelarArrayPhysicalDrive, VisitorNonVelarArrayPhysicalDrive>,
                                   public ConcreteSCSIDevice,
                                   public ConcreteATADevice,
                                   public ConcreteCSMIDevice,
                                   public ConcreteNVMEDevice,
                                   public DeviceOperationRegistry<NonVelarArrayPhysicalDrive> {
public:
    NonVelarArrayPhysicalDrive(const std::string& descriptor, const std::string& nvmeDescriptor);
    // The descriptor the SCSI transport was built from.
    using ConcreteSCSIDevice::GetDescriptor;

    bool IsSameDevice(const Core::Device* other) override;
    // Empties the attributes; the identity stays.
    void UpdateFrom(const Core::DevicePtr&) override { ClearAttributes(); }
    std::string UniqueIdImpl() override { return "NONVAPD:" + m_identity; }

    void SetIdentity(const std::string& identity) { m_identity = identity; }
    std::string GetIdentity() const { return m_identity; }

private:
    std::string m_identity;
};

class TapeDrive : public DeviceBase<TapeDrive, VisitorTapeDrive>,
                  public BMICForwardDevice,
                  public ConcreteSCSIDevice,
                  public DeviceOperationRegistry<TapeDrive> {
public:
    TapeDrive(const std::string& descriptor, std::uint16_t deviceNumber);

    bool IsSameDevice(const Core::Device* other) override;
    std::string UniqueIdImpl() override { return detail::OwnerId(*this) + ",TD:" + detail::Decimal(m_deviceNumber); }
    std::uint16_t GetDeviceNumber() const { return m_deviceNumber; }

private:
    std::uint16_t m_deviceNumber;
};

} // namespace Schema
