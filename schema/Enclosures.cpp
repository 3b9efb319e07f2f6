#include "schema/Enclosures.h"

#include "transport/scan/DeviceDescriptor.h"

#include <cmath>
#include <cstdlib>

namespace Schema {

namespace RA = Interface::RizededAra;

StorageEnclosure::StorageEnclosure(std::uint8_t box, const std::string& serialNumber, const std::string& identity,
                                   const std::uint8_t& code)
    : m_identity(identity), m_code(code) {
    PublishType(RA::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    Publish(RA::StorageEnclosure::ATTR_NAME_BOX, detail::Decimal(box));
    Publish(RA::StorageEnclosure::ATTR_NAME_SERIAL_NUMBER, serialNumber);
}

bool StorageEnclosure::IsSameDevice(const Core::Device* other) {
    const auto* enclosure = AsThisClass(other);
    return enclosure != nullptr && enclosure->m_identity == m_identity;
}

void StorageEnclosure::UpdateFrom(const Core::DevicePtr& twin) {
    const auto* enclosure = AsThisClass(twin.get());
    if (enclosure == nullptr || enclosure == this) return;
    m_identity = enclosure->m_identity;
    m_paths = enclosure->m_paths;
    m_code = enclosure->m_code;
    m_processor = enclosure->m_processor;
}

DriveCage::DriveCage(std::uint8_t port, std::uint8_t box, const std::string& portName, const DriveMap& bayMap)
    : m_port(port), m_box(box), m_portName(portName) {
    static_cast<DriveMap&>(m_bayMap) = bayMap;
    PublishType(RA::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE);
    Publish(RA::DriveCage::ATTR_NAME_PORT, portName);
}

bool DriveCage::IsSameDevice(const Core::Device* other) {
    const auto* cage = AsThisClass(other);
    return cage != nullptr && cage->m_port == m_port && cage->m_box == m_box && cage->m_portName == m_portName;
}

void DriveCage::UpdateFrom(const Core::DevicePtr& twin) {
    const auto* cage = AsThisClass(twin.get());
    if (cage == nullptr || cage == this) return;
    m_port = cage->m_port;
    m_box = cage->m_box;
    m_portName = cage->m_portName;
    m_bayMap = cage->m_bayMap;
}

Expander::Expander(const std::string& descriptor) : ConcreteSCSIDevice(descriptor) {
    PublishType(RA::Expander::ATTR_VALUE_TYPE_EXPANDER);
    Publish(RA::Expander::ATTR_NAME_DEVICE_NUMBER, detail::Decimal(GetDeviceNumber()));
}

bool Expander::IsSameDevice(const Core::Device* other) {
    const auto* expander = AsThisClass(other);
    return expander != nullptr && IsSameDeviceDescriptor(GetDescriptor(), expander->GetDescriptor());
}

std::uint16_t Expander::GetDeviceNumber() const { return GetDescriptorNumber(GetDescriptor()); }

namespace {

// Enclosure products whose processors offer zoning (from firmware 3.1) and the
// configuration mode (from 2.0); inquiry product identifications, 16
// characters with their blanks.
constexpr const char* kZoningProducts[] = {"VELAR DE24 SAS  ", "VELAR DE24 SAS2 ", "VELAR DE24 SASX "};
constexpr const char* kConfigurationModeProducts[] = {"VELAR BLADE PT  ", "VELAR DE12 SAS  "};

template <std::size_t N>
bool productTest(const Core::AttributeSource& sep, const char* const (&products)[N], float minimum) {
    namespace S = RA::SEP;
    if (!sep.HasAttribute(S::ATTR_NAME_PRODUCT_ID) || !sep.HasAttribute(S::ATTR_NAME_FIRMWARE_REVISION)) return false;
    const std::string product = sep.GetValueAsString(S::ATTR_NAME_PRODUCT_ID);
    const std::string revisionText = sep.GetValueAsString(S::ATTR_NAME_FIRMWARE_REVISION);
    // The revision is device text: one beyond single precision becomes an
    // infinity rather than an undefined narrowing.
    const float revision = Common::Convertible::toFloat(revisionText);
    bool listed = false;
    for (const char* known : products) listed = listed || product == known;
    return listed && revision >= minimum;
}

} // namespace

SEP::SEP(const std::string& descriptor)
    : ConcreteSCSIDevice(descriptor), ConcreteCSMIDevice(descriptor), m_deviceNumber(GetDescriptorNumber(descriptor)) {
    PublishType(RA::SEP::ATTR_VALUE_TYPE_SEP);
    Publish(RA::SEP::ATTR_NAME_DEVICE_NUMBER, detail::Decimal(m_deviceNumber));
}

bool SEP::IsSameDevice(const Core::Device* other) {
    const auto* sep = AsThisClass(other);
    return sep != nullptr && IsSameDeviceDescriptor(ConcreteSCSIDevice::GetDescriptor(), sep->ConcreteSCSIDevice::GetDescriptor());
}

std::uint16_t SEP::GetDeviceNumber() const { return GetDescriptorNumber(ConcreteSCSIDevice::GetDescriptor()); }

bool SEP::IsZoningSupported() const { return productTest(*this, kZoningProducts, 3.1f); }

bool SEP::IsConfigurationModeSupported() const { return productTest(*this, kConfigurationModeProducts, 2.0f); }

Sensor::Sensor(const std::string&, std::uint16_t number) : m_number(number) {
    PublishType(RA::Sensor::ATTR_VALUE_TYPE_SENSOR);
}

std::string Sensor::UniqueIdImpl() {
    if (!HasParent()) return "xxx";
    return detail::OwnerId(*this, true) + ",Sensor:" + detail::Decimal(m_number);
}

Port::Port(const std::string&, std::uint16_t number) : m_number(number) { PublishType(RA::Port::ATTR_VALUE_TYPE_PORT); }

std::string Port::UniqueIdImpl() {
    if (!HasParent()) return "xxx";
    return detail::OwnerId(*this, true) + ",Port:" + detail::Decimal(m_number);
}

Phy::Phy(const std::uint16_t& number) : m_number(number) {
    PublishType(RA::Phy::ATTR_VALUE_TYPE_PHY);
    SetAttribute(Core::AttributePair(RA::Phy::ATTR_NAME_PHY_NUMBER, Core::AttributeValue(number)));
}

bool Phy::IsSameDevice(const Core::Device* other) {
    const auto* phy = AsThisClass(other);
    return phy != nullptr && phy->m_number == m_number;
}

} // namespace Schema
