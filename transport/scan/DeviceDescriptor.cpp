#include "transport/scan/DeviceDescriptor.h"

#include "common/Convert.h"
#include "transport/detail/LowText.h"

#include <cstring>

void ParseDeviceDescriptor(const std::string& descriptor, DescriptorFields& fields) {
    for (auto& field : fields) field.clear();
    std::size_t position = 0;
    std::size_t index = 0;
    // A text with more than 27 fields cannot come from BuildDeviceDescriptor;
    // its surplus is dropped rather than stored past the last field.
    while (index < fields.size()) {
        std::size_t separator = descriptor.find(Descriptor::kSeparator, position);
        if (separator == std::string::npos) {
            fields[index] = descriptor.substr(position);
            return;
        }
        fields[index++] = descriptor.substr(position, separator - position);
        position = separator + 2;
    }
}

std::string BuildDeviceDescriptor(const DescriptorFields& fields) {
    std::string out = fields[0];
    for (std::size_t i = 1; i < fields.size(); ++i) {
        out += Descriptor::kSeparator;
        out += fields[i];
    }
    return out;
}

namespace {

DescriptorFields split(const std::string& descriptor) {
    DescriptorFields fields;
    ParseDeviceDescriptor(descriptor, fields);
    return fields;
}

// The one field ParseDeviceDescriptor would store at that index, without
// copying out the others: every command sent looks up its controller key.
std::string field(const std::string& descriptor, std::size_t wanted) {
    std::size_t position = 0;
    for (std::size_t index = 0; index < wanted; ++index) {
        const std::size_t separator = descriptor.find(Descriptor::kSeparator, position);
        if (separator == std::string::npos) return std::string();
        position = separator + 2;
    }
    const std::size_t separator = descriptor.find(Descriptor::kSeparator, position);
    return separator == std::string::npos ? descriptor.substr(position)
                                          : descriptor.substr(position, separator - position);
}

} // namespace

bool SplitCSMIAddress(const std::string& field, std::uint8_t& port, std::string& sasAddress) {
    port = 0;
    sasAddress.clear();
    if (!field.starts_with("CSMI:")) return false;
    std::string rest = field.substr(5);
    std::size_t colon = rest.find(':');
    if (colon == std::string::npos) return false;
    port = lowio::readUInt8(std::string_view(rest).substr(0, colon));
    sasAddress = rest.substr(colon + 1);
    return true;
}

std::string GetDescriptorControllerKey(const std::string& descriptor) {
    return field(descriptor, Descriptor::kControllerKey);
}

std::uint16_t GetDescriptorNumber(const std::string& descriptor) {
    return lowio::readUInt16(field(descriptor, Descriptor::kDeviceNumber));
}

bool IsSameDeviceDescriptor(const std::string& a, const std::string& b) {
    auto first = split(a);
    auto second = split(b);
    return first[Descriptor::kControllerKey] == second[Descriptor::kControllerKey] &&
           first[Descriptor::kAddress] == second[Descriptor::kAddress];
}

std::uint8_t GetDescriptorBoxIndex(const std::string& descriptor) {
    auto fields = split(descriptor);
    const std::string& address = fields[Descriptor::kAddress];
    if (!address.starts_with("CISS:")) return 0;
    std::uint8_t lun[8] = {};
    HexStringToBytes(address.substr(5), lun, sizeof lun);
    const std::string& kind = fields[Descriptor::kDeviceKind];
    if (kind == "EXTERNAL_LOGICAL_DEVICE" || kind == "LOCAL_LOGICAL_DEVICE") return lun[2];
    return lun[3] & 0x3F;
}

std::string GetDescriptorAddress(const std::string& descriptor) {
    const std::string address = split(descriptor)[Descriptor::kAddress];
    if (address.starts_with("CSMI:")) {
        std::uint8_t port;
        std::string sas;
        SplitCSMIAddress(address, port, sas);
        return sas;
    }
    if (address.starts_with("CISS:")) return address.substr(5);
    return {};
}

void GetDescriptorLUNAddress(const std::string& descriptor, std::uint8_t bytes[8]) {
    HexStringToBytes(GetDescriptorAddress(descriptor), bytes, 8);
}

std::uint8_t GetDescriptorPort(const std::string& descriptor) {
    std::uint8_t port;
    std::string sas;
    SplitCSMIAddress(split(descriptor)[Descriptor::kAddress], port, sas);
    return port;
}

std::uint8_t GetDescriptorAttachedPort(const std::string& descriptor) {
    std::uint8_t port;
    std::string sas;
    SplitCSMIAddress(split(descriptor)[Descriptor::kAttachedAddress], port, sas);
    return port;
}

std::string GetDescriptorAttachedSASAddress(const std::string& descriptor) {
    std::uint8_t port;
    std::string sas;
    SplitCSMIAddress(split(descriptor)[Descriptor::kAttachedAddress], port, sas);
    return sas;
}

std::uint16_t GetDescriptorDeviceKind(const std::string& descriptor) {
    const std::string kind = split(descriptor)[Descriptor::kDeviceKind];
    if (kind == "PHYSICAL_DRIVE") return Descriptor::kKindPhysicalDrive;
    if (kind == "TAPE_DRIVE") return Descriptor::kKindTapeDrive;
    if (kind == "EXPANDER") return Descriptor::kKindExpander;
    if (kind == "SEP") return Descriptor::kKindSep;
    return Descriptor::kKindOther;
}

bool IsExpanderDescriptor(const std::string& descriptor) {
    auto fields = split(descriptor);
    return lowio::readUInt16(fields[Descriptor::kTransportKind]) == Descriptor::kTransportAacraid &&
           fields[Descriptor::kDeviceKind] == "EXPANDER";
}

void ParseSCSIAddress(const std::string& address, std::uint8_t& bus, std::uint8_t& target, std::uint8_t& lun) {
    std::string_view rest = address.size() > 5 ? std::string_view(address).substr(5) : std::string_view();
    std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) {
        bus = lowio::readUInt8(rest);
        return;
    }
    bus = lowio::readUInt8(rest.substr(0, colon));
    rest = rest.substr(colon + 1);
    colon = rest.find(':');
    if (colon == std::string_view::npos) {
        target = lowio::readUInt8(rest);
        return;
    }
    target = lowio::readUInt8(rest.substr(0, colon));
    lun = lowio::readUInt8(rest.substr(colon + 1));
}
