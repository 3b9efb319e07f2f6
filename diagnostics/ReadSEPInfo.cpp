#include "diagnostics/ReadSEPInfo.h"

#include "diagnostics/DiagnosticNames.h"

#include "commands/EnclosureSettingsCommands.h"
#include "common/Convert.h"
#include "common/Convert.h"
#include "core/KeelMod.h"
#include "discovery/ProductId.h"
#include "schema/Enclosures.h"
#include "schema/SendCommand.h"

#include <cstring>

namespace Operations {

namespace {

using Status = Interface::KeelMod::OperationReturn;
using Reason = Interface::KeelMod::UnavailableOperationReason;

// Inquiry product ids, 16 characters: the expander card, then the eight
// enclosures whose I/O module and backplane keep NVRAM images.
constexpr const char* kSupportedProducts[] = {
    "VELAR SAS EXP CD", "VELAR DE3600 LFF", "VELAR DE3600 SFF", "VELAR DE3700 SFF", "VELAR DE6000 LFF",
    "VELAR DE6500 SFF", "VELAR DE2000 SFF", "VELAR DE2000 LFF", "VELAR DE3800 SFF",
};

constexpr ReadSEPInfo::FieldNames kIoModule = {{
    "ATTR_NAME_IO_MODULE_LOG_SERVICE_INFORMATION",
    "ATTR_NAME_IO_MODULE_LOG_POST_INFORMATION",
    "ATTR_NAME_IO_MODULE_LOG_RUNTIME_INFORMATION",
    "ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_CODE",
    "ATTR_NAME_IO_MODULE_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION",
    "ATTR_NAME_IO_MODULE_BOARD_SERIAL_NUMBER",
    "ATTR_NAME_IO_MODULE_SERIAL_NUMBER",
    "ATTR_NAME_IO_MODULE_PART_NUMBER",
    "ATTR_NAME_IO_MODULE_SYSTEM_SKU",
    "ATTR_NAME_IO_MODULE_SPARE_PART_NUMBER",
}};

constexpr ReadSEPInfo::FieldNames kBackplane = {{
    "ATTR_NAME_BACKPLANE_1_LOG_SERVICE_INFORMATION",
    "ATTR_NAME_BACKPLANE_1_LOG_POST_INFORMATION",
    "ATTR_NAME_BACKPLANE_1_LOG_RUNTIME_INFORMATION",
    "ATTR_NAME_BACKPLANE_1_LOG_DIAGNOSTIC_FAILURE_CODE",
    "ATTR_NAME_BACKPLANE_1_LOG_DIAGNOSTIC_FAILURE_DESCRIPTION",
    "ATTR_NAME_BACKPLANE_1_BOARD_SERIAL_NUMBER",
    "ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER",
    "ATTR_NAME_BACKPLANE_1_PART_NUMBER",
    "ATTR_NAME_BACKPLANE_1_SYSTEM_SKU",
    "ATTR_NAME_BACKPLANE_1_SPARE_PART_NUMBER",
}};

enum Field { kService, kPost, kRuntime, kFailureCode, kDescription, kBoardSerial, kSerial, kPart, kSku, kSpare };

void store(Core::AttributeSource& device, const char* name, const std::string& text) {
    device.SetAttributeIfNotEmpty(Core::AttributePair(name, Core::AttributeValue(text)));
}

// Text up to the first NUL, at most length bytes, all of them inside the image.
std::string textAt(const std::uint8_t* image, std::uint32_t imageLength, std::uint64_t at, std::uint64_t length) {
    if (at >= imageLength) return std::string();
    if (length > imageLength - at) length = imageLength - at;
    const char* begin = reinterpret_cast<const char*>(image + at);
    return std::string(begin, strnlen(begin, static_cast<std::size_t>(length)));
}

std::string hexByte(std::uint8_t value) { return ToHexString(&value, 1, ""); }

} // namespace

std::string ReadSEPInfo::NameImpl() const { return Interface::DiagnosticMod::SEP::OPERATION_READ_SEP_INFO; }

bool ReadSEPInfo::IsSupportedProduct(const std::string& productId, bool* expanderCard) {
    for (std::size_t i = 0; i < sizeof kSupportedProducts / sizeof kSupportedProducts[0]; ++i) {
        if (productId != kSupportedProducts[i]) continue;
        if (expanderCard) *expanderCard = i == 0;
        return true;
    }
    return false;
}

Common::shared_ptr<Core::Filter> ReadSEPInfo::pFilterImpl() const {
    class ReadSEPInfoFilter : public Core::Filter {
    public:
        Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
            Core::FilterReturn verdict;
            if (!device || !device->HasAttribute("ATTR_NAME_PRODUCT_ID") ||
                !IsSupportedProduct(getProductId(device), nullptr))
                verdict.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            return verdict;
        }
    };
    return Common::shared_ptr<Core::Filter>(new ReadSEPInfoFilter());
}

std::uint32_t ReadSEPInfo::ParseSEPNVRAMRecords(const std::uint8_t* image, std::uint32_t length, std::uint32_t start,
                                                Core::AttributeSource& device, const FieldNames& names) {
    std::uint32_t second = length;
    std::uint64_t p = start;
    while (p < length) {
        const std::uint8_t tag = image[p];
        if (tag == 0x00) {
            ++p;
            continue;
        }
        if (!(tag & 0x80)) {
            const unsigned type = (tag >> 3) & 0x0F, n = tag & 0x07;
            if (type == 4) {
                std::uint32_t pointer = 0;
                if (p + 2 < length) pointer = image[p + 1] | static_cast<std::uint32_t>(image[p + 2]) << 8;
                if (n > 2 && p + 4 < length)
                    pointer |= static_cast<std::uint32_t>(image[p + 3]) << 16 | static_cast<std::uint32_t>(image[p + 4]) << 24;
                second = pointer;
            } else if (type == 15) {
                return second;
            }
            p += 1 + n;
            continue;
        }
        // A large record whose length field lies outside the image ends the walk.
        if (p + 2 >= length) break;
        const std::uint64_t recordLength = image[p + 1] | static_cast<std::uint64_t>(image[p + 2]) << 8;
        const std::uint64_t data = p + 3;
        auto byteAt = [&](std::uint64_t at) -> int { return at < length ? image[at] : -1; };
        switch (tag & 0x7F) {
        case 4: {
            // Fixed places; fields that the image does not hold wholly are left out.
            if (byteAt(data) >= 0) store(device, names.names[kService], hexByte(image[data]));
            if (byteAt(data + 1) >= 0) store(device, names.names[kPost], hexByte(image[data + 1]));
            if (data + 6 <= length) {
                const std::uint32_t runtime = image[data + 2] | static_cast<std::uint32_t>(image[data + 3]) << 8 |
                                              static_cast<std::uint32_t>(image[data + 4]) << 16 |
                                              static_cast<std::uint32_t>(image[data + 5]) << 24;
                store(device, names.names[kRuntime], FormatHex32(runtime));
            }
            if (data + 12 <= length) store(device, names.names[kFailureCode], ToHexString(image + data + 6, 6, ""));
            store(device, names.names[kDescription], textAt(image, length, data + 12, 20));
            break;
        }
        case 13:
            for (std::uint64_t s = data; s < data + recordLength && s + 2 < length;) {
                const std::uint64_t subLength = image[s + 1] | static_cast<std::uint64_t>(image[s + 2]) << 8;
                if ((image[s] & 0x3F) == 0x3D)
                    store(device, names.names[kBoardSerial], textAt(image, length, s + 3, subLength));
                s += 3 + subLength;
            }
            break;
        case 14: store(device, names.names[kSerial], textAt(image, length, data, recordLength)); break;
        case 15: store(device, names.names[kPart], Common::trim(textAt(image, length, data, recordLength))); break;
        case 16: store(device, names.names[kSku], Common::trim(textAt(image, length, data, recordLength))); break;
        case 17: store(device, names.names[kSpare], Common::trim(textAt(image, length, data, recordLength))); break;
        default: break;
        }
        p = data + recordLength;
    }
    return second;
}

Core::OperationReturn ReadSEPInfo::visit(Schema::SEP& sep) {
    Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
    const std::string product = getProductId(sep.SharedFromThis());
    bool expanderCard = false;
    if (!IsSupportedProduct(product, &expanderCard)) return result;
    SCSIDevice& transport = sep;
    if (expanderCard) {
        std::uint8_t record[ReadExpanderAsicRevision::kLength] = {};
        ReadExpanderAsicRevision command(record);
        if (!command.Send(transport)) {
            TranslateCommandFailure(command, result);
            return result;
        }
        if (record[12] != 0x11) {
            result = Core::OperationReturn(Status::ATTR_VALUE_STATUS_FAILURE);
            result.SetAttribute(Core::AttributePair(
                Status::ATTR_NAME_OPERATION_FAILURE_REASON,
                Core::AttributeValue(Interface::DiagnosticMod::SEP::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_DESCRIPTOR_ID)));
            return result;
        }
        std::uint32_t revision = 0;
        std::memcpy(&revision, record + 20, 4);
        store(sep, Interface::DiagnosticMod::SEP::ATTR_NAME_ASIC_REVISION,
              std::string("Rev ") + static_cast<char>(static_cast<std::uint8_t>(0x41 + (revision & 0xFF))));
        return result;
    }
    struct Subcomponent {
        std::uint8_t buffer;
        const FieldNames* names;
    };
    for (const Subcomponent& part : {Subcomponent{0x20, &kIoModule}, Subcomponent{0x01, &kBackplane}}) {
        std::uint8_t image[kImageLength] = {};
        ReadSEPSubComponentNVRAM command(part.buffer, image, kImageLength);
        command.SetSkipCacheStore(true);
        if (!command.Send(transport)) continue;
        const std::uint32_t second = ParseSEPNVRAMRecords(image, kImageLength, 0, sep, *part.names);
        if (second < kImageLength) ParseSEPNVRAMRecords(image, kImageLength, second, sep, *part.names);
    }
    return result;
}

} // namespace Operations
