#include "discovery/DiscoverDriveCage.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/payload/PayloadLayouts.h"
#include "common/Convert.h"
#include "core/KeelMod.h"
#include "discovery/EnclosureNames.h"
#include "schema/ControllerDriveMaps.h"
#include "schema/Schema.h"

#include <cstring>

namespace Operations {

namespace {

namespace N = EnclosureNames;

constexpr std::size_t kVendor = 8, kProduct = 16, kRevision = 32, kPhysicalPort = 214, kBayCount = 266;

std::string textAt(const std::uint8_t* data, std::size_t size, std::size_t offset, std::size_t width) {
    std::string text;
    for (std::size_t i = 0; i < width && offset + i < size && data[offset + i] != 0; ++i)
        text += char(data[offset + i]);
    return text;
}

void setIfNotEmpty(Core::AttributeSource& device, const char* name, const std::string& value) {
    device.SetAttributeIfNotEmpty(Core::AttributePair(name, Core::AttributeValue(value)));
}

} // namespace

Core::OperationReturn DiscoverDriveCage::visit(Schema::StorageEnclosure& enclosure) {
    Schema::StorageEnclosure::PathList& paths = enclosure.GetPathList();
    for (auto it = paths.begin(); it != paths.end(); ++it) {
        const std::uint8_t port = it->first, box = it->second;
        SenseControllerCommand<SenseBusParametersTrait> sense;
        sense.SetBlock(std::uint32_t(port) + 256u * box);
        if (!sense.Send(enclosure)) continue;

        Common::copy_ptr<SENSE_BUS_PARAMETERS> reply;
        reply.allocateArray(sense.GetBufferSize());
        std::memcpy(static_cast<void*>(reply.get()), sense.GetBuffer(), sense.GetBufferSize());
        const std::uint8_t* data = sense.GetBuffer();
        const std::size_t size = sense.GetBufferSize();

        // An extended map that would lie outside the reply is not read: the
        // cage then shows no bays.
        SenseBusBayMap bays(enclosure);
        bays.ReadFromStructure(reply);

        auto* cage = new Schema::DriveCage(port, box, textAt(data, size, kPhysicalPort, 2), bays);
        Core::DevicePtr cagePtr(cage);
        setIfNotEmpty(*cage, N::ATTR_NAME_PRODUCT_ID, textAt(data, size, kProduct, 16));
        setIfNotEmpty(*cage, N::ATTR_NAME_VENDOR_ID, textAt(data, size, kVendor, 8));
        setIfNotEmpty(*cage, N::ATTR_NAME_FIRMWARE_REVISION, textAt(data, size, kRevision, 4));
        setIfNotEmpty(*cage, N::ATTR_NAME_DRIVE_BAYS, ByteToString(size > kBayCount ? data[kBayCount] : 0));
        setIfNotEmpty(*cage, N::ATTR_NAME_STATUS, N::ATTR_VALUE_STATUS_OK);
        enclosure.OnDeviceAdded(cagePtr);
    }
    return Core::OperationReturn(Interface::KeelMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

} // namespace Operations
