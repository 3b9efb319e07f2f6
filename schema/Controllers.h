#pragma once
// The controller-level device classes: array controllers (working, failed
// and external), host bus adapters and remote volumes.

#include "schema/CodeTexts.h"
#include "schema/DeviceBase.h"

#include "transport/senders/BMICForwardDevice.h"
#include "transport/senders/ConcreteDevices.h"

#include <cstdint>
#include <string>

namespace Schema {

// True when the device's type is the array's.
bool isLogical(Core::DevicePtr device);

class ArrayController : public DeviceBase<ArrayController, VisitorArrayController>,
                        public ConcreteBMICDevice,
                        public ConcreteSCSIDevice,
                        public ArrayControllerCodes,
                        public ArrayControllerFlags,
                        public DeviceOperationRegistry<ArrayController> {
public:
    // The second argument is not used.
    ArrayController(const std::string& descriptor, const bool& unused, const std::uint16_t& maxLogicalDevices,
                    const std::uint16_t& maxPhysicalDevices, const std::string& identity);

    bool IsSameDevice(const Core::Device* other) override;
    // Empties the attributes; takes over the identify flags and expansion values.
    void UpdateFrom(const Core::DevicePtr& twin) override;
    std::string UniqueIdImpl() override { return "AC:" + m_identity; }
    // Arrays stay after every other child.
    bool AddChild(const Core::DevicePtr& child) override;

    void SetNotOkState(const std::string& controllerState);
    bool IsAllRaidRpiSupported() const;
    bool IsStarflareFirmwareFamily() const;
    const std::string& GetIdentity() const { return m_identity; }

    // The recovery question the one-button encryption set-up stores: 255
    // printable characters and a zero byte. The controller reader recognises
    // that set-up by it.
    static const char WriteSetEncryptionOneButtonSetupQuestion[256];

private:
    std::string m_identity;
};

class FailedArrayController : public DeviceBase<FailedArrayController, VisitorFailedArrayController>,
                              public DeviceOperationRegistry<FailedArrayController> {
public:
    explicit FailedArrayController(const std::string& identity);
    bool IsSameDevice(const Core::Device* other) override;
    std::string UniqueIdImpl() override { return "FAC:" + m_identity; }

private:
    std::string m_identity;
};

class HostBusAdapter : public DeviceBase<HostBusAdapter, VisitorHostBusAdapter>,
                       public ConcreteSCSIDevice,
                       public DeviceOperationRegistry<HostBusAdapter> {
public:
    explicit HostBusAdapter(const std::string& descriptor);
    bool IsSameDevice(const Core::Device* other) override { return AsThisClass(other) && detail::SameUniqueId(*this, other); }
    std::string UniqueIdImpl() override;
};

class ExternalArrayController : public DeviceBase<ExternalArrayController, VisitorExternalArrayController>,
                                public BMICForwardDevice,
                                public ConcreteSCSIDevice,
                                public DeviceOperationRegistry<ExternalArrayController> {
public:
    explicit ExternalArrayController(const std::string& descriptor);
    bool IsSameDevice(const Core::Device* other) override;
    std::string UniqueIdImpl() override { return detail::OwnerId(*this) + ",EAC:" + detail::Decimal(GetDeviceNumber()); }
    std::uint16_t GetDeviceNumber();
};

class RemoteVolume : public DeviceBase<RemoteVolume, VisitorRemoteVolume>,
                     public DeviceOperationRegistry<RemoteVolume> {
public:
    RemoteVolume();
    bool IsSameDevice(const Core::Device* other) override { return AsThisClass(other) && detail::SameUniqueId(*this, other); }
    std::string UniqueIdImpl() override;
};

} // namespace Schema
