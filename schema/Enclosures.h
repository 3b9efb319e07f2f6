#pragma once
// Storage enclosures and their drive cages, expanders and enclosure
// processors, and the sensors, ports and phys of a controller or drive.

#include "schema/CodeTexts.h"
#include "schema/DeviceBase.h"

#include "schema/DriveMap.h"
#include "transport/senders/BMICForwardDevice.h"
#include "transport/senders/ConcreteDevices.h"

#include "common/Containers.h"

#include <cstdint>
#include <string>

namespace Schema {

class StorageEnclosure : public DeviceBase<StorageEnclosure, VisitorStorageEnclosure>,
                         public BMICForwardDevice,
                         public DeviceOperationRegistry<StorageEnclosure> {
public:
    using Path = Common::pair<unsigned char, unsigned char>;   // (port, box)
    using PathList = Common::list<Path>;

    StorageEnclosure(std::uint8_t box, const std::string& serialNumber, const std::string& identity,
                     const std::uint8_t& code);

    bool IsSameDevice(const Core::Device* other) override;
    // Takes the twin's identity, paths, code byte and processor; the
    // descriptor list stays.
    void UpdateFrom(const Core::DevicePtr& twin) override;
    std::string UniqueIdImpl() override { return detail::OwnerId(*this) + ",SE:" + m_identity; }

    void AddPath(const Path& path) { m_paths.push_back(path); }
    PathList& GetPathList() { return m_paths; }
    const std::string& GetIdentity() const { return m_identity; }
    std::uint8_t GetEnclosureCode() const { return m_code; }

    // The enclosure processor found with the enclosure behind a host bus adapter.
    Core::DevicePtr m_processor;
    // Descriptors of the drives found with it behind a host bus adapter.
    Common::list<std::string> m_descriptors;

private:
    std::string m_identity;
    PathList m_paths;
    std::uint8_t m_code;
};

class DriveCage : public DeviceBase<DriveCage, VisitorDriveCage>,
                  public BMICForwardDevice,
                  public DeviceOperationRegistry<DriveCage> {
public:
    DriveCage(std::uint8_t port, std::uint8_t box, const std::string& portName, const DriveMap& bayMap);

    bool IsSameDevice(const Core::Device* other) override;
    void UpdateFrom(const Core::DevicePtr& twin) override;
    std::string UniqueIdImpl() override {
        return detail::OwnerId(*this) + ",DC:" + detail::Decimal(m_port) + detail::Decimal(m_box) + m_portName;
    }

    PhysicalDriveMap& GetDriveMap() { return m_bayMap; }
    std::uint8_t& GetPort() { return m_port; }
    std::uint8_t& GetBox() { return m_box; }

private:
    std::uint8_t m_port;
    std::uint8_t m_box;
    std::string m_portName;
    PhysicalDriveMap m_bayMap;
};

class Expander : public DeviceBase<Expander, VisitorExpander>,
                 public BMICForwardDevice,
                 public ConcreteSCSIDevice,
                 public DeviceOperationRegistry<Expander> {
public:
    explicit Expander(const std::string& descriptor);
    bool IsSameDevice(const Core::Device* other) override;
    std::string UniqueIdImpl() override { return detail::OwnerId(*this) + ",E:" + detail::Decimal(GetDeviceNumber()); }
    std::uint16_t GetDeviceNumber() const;
};

class SEP : public DeviceBase<SEP, VisitorSEP>,
            public BMICForwardDevice,
            public ConcreteSCSIDevice,
            public ConcreteCSMIDevice,
            public SEPCodes,
            public DeviceOperationRegistry<SEP> {
public:
    explicit SEP(const std::string& descriptor);
    // The descriptor the SCSI transport was built from.
    using ConcreteSCSIDevice::GetDescriptor;
    bool IsSameDevice(const Core::Device* other) override;
    std::string UniqueIdImpl() override { return detail::OwnerId(*this) + ",S:" + detail::Decimal(GetDeviceNumber()); }
    std::uint16_t GetDeviceNumber() const;

    // Whether the processor's product and firmware offer zoning, and the
    // configuration mode.
    bool IsZoningSupported() const;
    bool IsConfigurationModeSupported() const;

private:
    std::uint16_t m_deviceNumber;
};

class Sensor : public DeviceBase<Sensor, VisitorSensor>,
               public BMICForwardDevice,
               public DeviceOperationRegistry<Sensor> {
public:
    // The descriptor is not kept.
    Sensor(const std::string& descriptor, std::uint16_t number);
    bool IsSameDevice(const Core::Device* other) override { return AsThisClass(other) && detail::SameUniqueId(*this, other); }
    std::string UniqueIdImpl() override;

private:
    std::uint16_t m_number;
};

class Port : public DeviceBase<Port, VisitorPort>, public BMICForwardDevice, public DeviceOperationRegistry<Port> {
public:
    // The descriptor is not kept.
    Port(const std::string& descriptor, std::uint16_t number);
    bool IsSameDevice(const Core::Device* other) override { return AsThisClass(other) && detail::SameUniqueId(*this, other); }
    std::string UniqueIdImpl() override;

private:
    std::uint16_t m_number;
};

class Phy : public DeviceBase<Phy, VisitorPhy>, public BMICForwardDevice, public DeviceOperationRegistry<Phy> {
public:
    explicit Phy(const std::uint16_t& number);
    bool IsSameDevice(const Core::Device* other) override;
    std::string UniqueIdImpl() override { return detail::ParentId(*this) + ",PY:" + detail::Decimal(m_number); }

private:
    std::uint16_t m_number;
};

} // namespace Schema
