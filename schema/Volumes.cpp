#include "schema/Volumes.h"

#include "common/Convert.h"
#include "core/DeviceFinder.h"

#include <zlib.h>

namespace Schema {

namespace SV = Interface::RizededAra::StorageVolume;
namespace DE = Interface::RizededAra::DiskExtent;

StorageVolume::StorageVolume(const std::string& descriptor, const std::string& uniqueIdentifier,
                             const std::string& model, const std::string& serialNumber)
    : ConcreteSCSIDevice(descriptor), m_identity(uniqueIdentifier), m_model(model), m_serialNumber(serialNumber) {
    PublishType(SV::ATTR_VALUE_TYPE_STORAGE_VOLUME);
    Publish(SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, uniqueIdentifier);
    Publish(SV::ATTR_NAME_VOLUME_MODEL, model);
    Publish(SV::ATTR_NAME_VOLUME_SERIAL_NUMBER, serialNumber);
    if (!m_identity.empty()) return;
    if (!serialNumber.empty()) {
        m_identity = "VSN_" + Common::trim(serialNumber);
        return;
    }
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(descriptor.data()), static_cast<uInt>(descriptor.size()));
    m_identity = "CHK_" + detail::Decimal(static_cast<std::uint32_t>(crc));
}

bool StorageVolume::IsSameDevice(const Core::Device* other) {
    const auto* volume = AsThisClass(other);
    return volume != nullptr && volume->m_identity == m_identity;
}

DiskExtent::DiskExtent(const std::uint32_t& number, const std::uint64_t& offset, const std::uint64_t& size,
                       const std::string& mountPoint) {
    PublishType(DE::ATTR_VALUE_TYPE_DISK_EXTENT);
    Publish(DE::ATTR_NAME_DISK_EXTENT_NUMBER, detail::Decimal(number));
    Publish(DE::ATTR_NAME_DISK_EXTENT_OFFSET, detail::Decimal(offset));
    Publish(DE::ATTR_NAME_DISK_EXTENT_SIZE, detail::Decimal(size));
    Publish(DE::ATTR_NAME_DISK_EXTENT_MOUNT_POINT, mountPoint.empty() ? std::string("Offline") : mountPoint);
}

bool DiskExtent::IsSameDevice(const Core::Device* other) {
    return detail::SameTypeAndAttribute(*this, other, DE::ATTR_VALUE_TYPE_DISK_EXTENT, DE::ATTR_NAME_DISK_EXTENT_NUMBER);
}

std::string DiskExtent::UniqueIdImpl() {
    Core::DevicePtr parent = GetParent();
    if (!parent) return std::string();
    Core::DeviceFinder finder(parent);
    finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                            Core::AttributeValue(SV::ATTR_VALUE_TYPE_STORAGE_VOLUME)));
    Core::DevicePtr volume = finder.Find(Core::DeviceFinder::UP);
    return (volume ? volume->GetUniqueId() : std::string()) + ",DE:" + GetValueAsString(DE::ATTR_NAME_DISK_EXTENT_NUMBER);
}

} // namespace Schema
