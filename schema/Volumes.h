#pragma once
// Operating-system volumes of a controller or adapter and their extents.

#include "schema/DeviceBase.h"

#include "transport/senders/ConcreteDevices.h"

#include <cstdint>
#include <string>

namespace Schema {

class StorageVolume : public DeviceBase<StorageVolume, VisitorStorageVolume>,
                      public ConcreteSCSIDevice,
                      public DeviceOperationRegistry<StorageVolume> {
public:
    StorageVolume(const std::string& descriptor, const std::string& uniqueIdentifier, const std::string& model,
                  const std::string& serialNumber);

    bool IsSameDevice(const Core::Device* other) override;
    std::string UniqueIdImpl() override { return detail::OwnerId(*this) + ",SV:" + m_identity; }
    // The unique identifier, else "VSN_" and the trimmed serial number, else
    // "CHK_" and the CRC-32 of the descriptor.
    const std::string& GetVolumeIdentity() const { return m_identity; }
    const std::string& GetModel() const { return m_model; }
    const std::string& GetSerialNumber() const { return m_serialNumber; }

private:
    std::string m_identity;
    std::string m_model;
    std::string m_serialNumber;
};

class DiskExtent : public DeviceBase<DiskExtent, VisitorDiskExtent>, public DeviceOperationRegistry<DiskExtent> {
public:
    DiskExtent(const std::uint32_t& number, const std::uint64_t& offset, const std::uint64_t& size,
               const std::string& mountPoint);

    bool IsSameDevice(const Core::Device* other) override;
    std::string UniqueIdImpl() override;
};

} // namespace Schema
