#include "diagnostics/ReadConfigurationData.h"

#include "diagnostics/DiagnosticNames.h"
#include "diagnostics/DiagnosticTree.h"
#include "diagnostics/OperationHelpers.h"

#include "commands/BlockCommands.h"
#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "commands/payload/PayloadLayouts.h"
#include "common/Convert.h"
#include "common/Convertible.h"
#include "core/DeviceFinder.h"
#include "core/KeelMod.h"
#include "schema/ControllerDriveMaps.h"
#include "schema/Controllers.h"
#include "schema/Drives.h"
#include "schema/SendCommand.h"

#include <cstring>
#include <list>
#include <map>
#include <vector>

namespace Operations {

namespace {

using Status = Interface::KeelMod::OperationReturn;
using Reason = Interface::KeelMod::UnavailableOperationReason;
constexpr const char* kSignature = "QZVA_RIS";

std::uint64_t little(const std::uint8_t* bytes, unsigned width) {
    std::uint64_t value = 0;
    for (unsigned i = width; i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

// The image of one drive, empty when the read is abandoned.
std::vector<std::uint8_t> readSector(SCSIDevice& drive, std::uint64_t start, std::uint64_t count) {
    const std::uint64_t perCommand = count % 8 == 0 ? 8 : 1;
    const bool sixteen = start > 0xFFFFFFFFull;
    std::vector<std::uint8_t> image(count * 512, 0);
    std::uint64_t block = start;
    for (std::uint64_t i = 0; i < count / perCommand; ++i) {
        std::uint8_t* into = image.data() + i * perCommand * 512;
        const std::uint32_t bytes = static_cast<std::uint32_t>(perCommand * 512);
        bool sent;
        if (sixteen) {
            SCSIRead16 read(block, into, bytes, 512);
            read.SetSkipCacheStore(true);
            read.SetSkipCacheLookup(true);
            sent = read.Send(drive);
        } else {
            SCSIRead10 read(static_cast<std::uint32_t>(block), into, bytes);
            read.SetSkipCacheStore(true);
            read.SetSkipCacheLookup(true);
            sent = read.Send(drive);
        }
        if (!sent) return {};
        if (i == 0 && !(image.size() > 8 && image[8] == static_cast<std::uint8_t>(kSignature[0]))) return {};
        block += perCommand;
    }
    return image;
}

Core::AttributeMap named(const char* name) {
    Core::AttributeMap properties;
    properties[DiagTree::kName] = Core::AttributeValue(std::string(name));
    return properties;
}

} // namespace

std::string ReadConfigurationData::NameImpl() const {
    return Interface::DiagnosticMod::ArrayController::OPERATION_READ_CONFIGURATION_DATA;
}

Common::shared_ptr<Core::Filter> ReadConfigurationData::pFilterImpl() const {
    class ReadConfigurationDataFilter : public Core::Filter {
    public:
        Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
            Core::FilterReturn verdict;
            if (!device || diag::familyIn(*device, {"ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QVM_KESTREL"}) ||
                !device->HasAttribute("ATTR_NAME_PHYSICAL_DRIVE_COUNT")) {
                verdict.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            } else if (Common::Convertible::toUInt16(device->GetValueAsString("ATTR_NAME_PHYSICAL_DRIVE_COUNT")) == 0) {
                verdict.SetUnavailableReason(Interface::DiagnosticMod::UnavailableOperationReason::
                                                 ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_COUNT_ZERO);
            }
            return verdict;
        }
    };
    return Common::shared_ptr<Core::Filter>(new ReadConfigurationDataFilter());
}

Core::OperationReturn ReadConfigurationData::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
    SenseControllerCommand<IdentifyControllerTrait> identify;
    if (!SendCommand(identify, controller, result) || !result.IsSuccess()) return result;

    Common::copy_ptr<IDENTIFY_CONTROLLER> reply;
    reply.allocateArray(identify.GetBufferSize());
    std::memcpy(reply.get(), identify.GetBuffer(), identify.GetBufferSize());
    BMICDevice& bmic = controller;
    const IdentifyControllerDrivePresentMap present(reply, bmic);

    // Images compare as unsigned bytes, a proper prefix first: the empty image leads.
    std::map<std::string, std::list<std::uint16_t>> groups;
    std::map<std::uint16_t, std::string> creators;
    const Core::DevicePtr self = controller.SharedFromThis();
    const std::uint64_t bits = present.GetLength() * 8;
    for (std::uint64_t bit = 0; bit < bits && bit <= 0xFFFF; ++bit) {
        const std::uint16_t number = static_cast<std::uint16_t>(bit);
        if (!present.HasDrive(number)) continue;
        Core::DeviceFinder finder(self);
        finder.AddCriterion(Core::AttributePair(Interface::KeelMod::Device::ATTR_NAME_TYPE,
                                                Core::AttributeValue("ATTR_VALUE_TYPE_PHYSICAL_DRIVE")));
        finder.AddCriterion(
            Core::AttributePair("ATTR_NAME_DEVICE_NUMBER", Core::AttributeValue(std::to_string(number))));
        const Core::DevicePtr drive = finder.Find(Core::DeviceFinder::DOWN);
        auto* scsi = drive ? dynamic_cast<SCSIDevice*>(drive.get()) : nullptr;
        if (scsi == nullptr) {
            groups[std::string()].push_back(number);
            continue;
        }
        Common::copy_ptr<PHYSICAL_DRIVE_STATUS> status;
        if (!Schema::PhysicalDrive::IdentifyPhysicalDrive(drive, bmic, number, status).IsSuccess() ||
            status.byteLength() < 142) {
            groups[std::string()].push_back(number);
            continue;
        }
        const auto* statusBytes = reinterpret_cast<const std::uint8_t*>(status.get());
        const std::uint64_t count = little(statusBytes + 138, 4);
        const std::uint64_t start = count != 0 ? little(statusBytes + 130, 8) : 0;
        // The size comes from the drive: bounded, computed in 64 bits, and an
        // image too short to hold the creator's identifier is not taken.
        if (count > kMaxSectorBlocks || count * 512 < kMinImageLength) continue;
        std::vector<std::uint8_t> image = readSector(*scsi, start, count);
        if (image.empty()) continue;
        image[0] = 0;
        image[image.size() - 1] = 0;
        image[image.size() - 2] = 0;
        creators[number] = std::string(reinterpret_cast<const char*>(image.data() + kCreatorAt), 16);
        groups[std::string(reinterpret_cast<const char*>(image.data()), image.size())].push_back(number);
    }

    Core::AttributeCompositePtr root(
        new Core::AttributeComposite(DiagTree::kDiagnosticData, Core::AttributeValue(Core::AttributeMap())));
    const Core::AttributeCompositePtr created = DiagTree::AddNode(root, DiagTree::kStructure, named("CREATED_BY_DATA"));
    for (const auto& [number, id] : creators) {
        Core::AttributeMap member;
        member[DiagTree::kType] = Core::AttributeValue(std::string("char []"));
        member[DiagTree::kSize] = Core::AttributeValue(static_cast<unsigned long long>(16));
        member[DiagTree::kName] =
            Core::AttributeValue("DeviceNumber " + std::to_string(number) + " controller creation ID");
        member[DiagTree::kValue] = Core::AttributeValue(id);
        DiagTree::AddNode(created, DiagTree::kMember, member);
    }
    for (const auto& [image, numbers] : groups) {
        const Core::AttributeCompositePtr structure =
            DiagTree::AddNode(root, DiagTree::kStructure, named("CONFIGURATION_DATA"));
        std::vector<std::uint16_t> list(numbers.begin(), numbers.end());
        std::string numbersText;
        FormatWordArrayHex(numbersText, list.data(), 2 * list.size());
        Core::AttributeMap member;
        member[DiagTree::kType] = Core::AttributeValue(std::string("WORD []"));
        member[DiagTree::kSize] = Core::AttributeValue(static_cast<unsigned long long>(2 * list.size()));
        member[DiagTree::kName] = Core::AttributeValue(std::string("wDeviceNumber"));
        member[DiagTree::kValue] = Core::AttributeValue(numbersText);
        const Core::AttributeCompositePtr numbersNode = DiagTree::AddNode(structure, DiagTree::kMember, member);
        for (std::uint16_t number : list) {
            Core::AttributeMap index;
            index[DiagTree::kValue] = Core::AttributeValue(number);
            index[Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_ASSOCIATION] =
                Core::AttributeValue(MakeDeviceNumberKey(number));
            DiagTree::AddNode(numbersNode, DiagTree::kIndex, index);
        }
        if (image.size() > 20 && image.compare(8, 8, kSignature) == 0)
            DiagTree::AddTextMember(structure, "sRISSignature", kSignature);
        Core::AttributeMap buffer;
        buffer[DiagTree::kType] = Core::AttributeValue(std::string("BYTE []"));
        buffer[DiagTree::kSize] = Core::AttributeValue(static_cast<unsigned long long>(image.size()));
        buffer[DiagTree::kName] = Core::AttributeValue(std::string("bBuffer"));
        buffer[DiagTree::kValue] = Core::AttributeValue(
            FormatByteArrayHex(reinterpret_cast<const unsigned char*>(image.data()), image.size()));
        DiagTree::AddNode(structure, DiagTree::kMember, buffer);
    }
    result.SetAttribute(Core::AttributePair(DiagTree::kDiagnosticData, Core::AttributeValue(root)));
    return result;
}

} // namespace Operations
