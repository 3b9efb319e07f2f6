#pragma once
// Hardware information an enclosure processor keeps about itself, stored on
// the processor: the expander card's ASIC revision, or the identification and
// log fields of an enclosure's I/O module and first backplane, read from their
// tagged NVRAM images.

#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Operations {

class ReadSEPInfo : public Schema::VisitorSEP, public Core::DeviceOperation {
public:
    // The attribute names of one subcomponent, in record order: service,
    // POST and runtime information, failure code and description, board
    // serial, serial, part number, system SKU, spare part number.
    struct FieldNames {
        const char* names[10];
    };
    static constexpr std::uint32_t kImageLength = 256;

    ReadSEPInfo() : Core::DeviceOperation(7) {}
    ~ReadSEPInfo() override = default;

    Core::OperationReturn visit(Schema::SEP& sep) override;
    using Core::DeviceOperation::visit;
    std::string NameImpl() const override;
    std::int32_t CategoryImpl() const override { return CATEGORY_WRITE; }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Walks the records of an image from start, storing its fields on the
    // device; returns the offset of the second record area, or the image
    // length when there is none. Nothing outside the image is read.
    static std::uint32_t ParseSEPNVRAMRecords(const std::uint8_t* image, std::uint32_t length, std::uint32_t start,
                                              Core::AttributeSource& device, const FieldNames& names);
    // The processors this reader knows: the expander card first.
    static bool IsSupportedProduct(const std::string& productId, bool* expanderCard);
};

} // namespace Operations
