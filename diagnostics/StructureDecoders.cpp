// The controller structure decoders: one command, one structure entry with
// its members, and for the fields that carry codes or flags what they mean in
// terms of the device model's attributes and how serious they are.

#include "diagnostics/ReadDeviceDiagnosticInfo.h"

#include "diagnostics/DiagnosticNames.h"

#include "commands/BmicTraits.h"
#include "commands/BmicCommand.h"
#include "commands/ControllerCommand.h"
#include "commands/EnclosureCommands.h"
#include "commands/InquiryCommands.h"
#include "commands/ModeLogCommands.h"
#include "common/Convert.h"
#include "common/Pointers.h"
#include "schema/CodeTexts.h"

#include "core/DeviceFinder.h"
#include "schema/OwningDevice.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace Operations {

namespace {

using MetaValue = Common::pair<std::string, Core::AttributeValue>;

constexpr const char* kInformational = "ATTR_VALUE_STATUS_INFORMATIONAL";
constexpr const char* kWarning = "ATTR_VALUE_STATUS_WARNING";
constexpr const char* kCritical = "ATTR_VALUE_STATUS_CRITICAL";
constexpr const char* kAssociation = "ATTR_NAME_ASSOCIATION";

// A little-endian field of the buffer; zero where it does not lie inside.
std::uint64_t fieldAt(const std::uint8_t* bytes, std::uint64_t size, std::uint64_t offset, unsigned width) {
    if (bytes == nullptr || offset > size || width > size - offset) return 0;
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
    return value;
}

Core::AttributeValue meaning(const char* name, const Core::AttributeValue& value) {
    return Core::AttributeValue(MetaValue(name, value));
}

// Sets keys in the member's own map (copied, changed, stored back).
void setInMember(const Core::AttributeCompositePtr& member, const char* key, const Core::AttributeValue& value) {
    Core::AttributeMap properties = DiagTree::PropertiesOf(*member);
    properties[key] = value;
    DiagTree::SetProperties(*member, properties);
}

void setMeaning(const Core::AttributeCompositePtr& member, const char* name, const std::string& value,
                const char* status = nullptr) {
    setInMember(member, DiagTree::kMetaValue, meaning(name, Core::AttributeValue(value)));
    if (status != nullptr) setInMember(member, DiagTree::kStatus, Core::AttributeValue(std::string(status)));
}

void addBitEntry(const Core::AttributeCompositePtr& member, unsigned bit, const char* name, const char* value,
                 const char* status) {
    Core::AttributeMap properties;
    properties[DiagTree::kValue] = Core::AttributeValue(static_cast<unsigned char>(bit));
    properties[DiagTree::kMetaValue] = meaning(name, Core::AttributeValue(std::string(value)));
    if (status != nullptr) properties[DiagTree::kStatus] = Core::AttributeValue(std::string(status));
    DiagTree::AddNode(member, DiagTree::kBitPosition, properties);
}

// One decoded bit: meta value and status for the set state and, where given,
// for the clear state (a null clear value: no entry while clear).
struct BitRow {
    unsigned bit;
    const char* whenSet;
    const char* setStatus;
    const char* whenClear;
    const char* clearStatus;
};

template <std::size_t N>
void addBits(const Core::AttributeCompositePtr& member, std::uint64_t value, const char* name, const BitRow (&rows)[N]) {
    for (const BitRow& row : rows) {
        const bool set = (value >> row.bit) & 1u;
        if (set && row.whenSet != nullptr) addBitEntry(member, row.bit, name, row.whenSet, row.setStatus);
        if (!set && row.whenClear != nullptr) addBitEntry(member, row.bit, name, row.whenClear, row.clearStatus);
    }
}

Core::AttributeMap named(const char* structureName) {
    Core::AttributeMap properties;
    properties[DiagTree::kName] = Core::AttributeValue(std::string(structureName));
    return properties;
}

} // namespace

namespace {

// Sends the command; on success the described structure entry, otherwise the
// status entries and an empty pointer.
template <class Command>
Core::AttributeCompositePtr readStructure(const ReadDeviceDiagnosticInfo& reader, Command& command, BMICDevice& device,
                                          const char* name, Core::AttributeCompositePtr& parent) {
    if (!command.Send(device)) {
        DecodeCommandStatus(command, name, parent, nullptr);
        return Core::AttributeCompositePtr();
    }
    Core::AttributeCompositePtr structure = DiagTree::AddNode(parent, DiagTree::kStructure, named(name));
    reader.DescribeStructure(name, command.GetBuffer(), command.GetBufferSize(), structure);
    return structure;
}

} // namespace

void ReadDeviceDiagnosticInfo::DecodeMnpStatus(BMICDevice& device, Core::AttributeCompositePtr& parent) const {
    SenseControllerCommand<SenseMNPStatusTrait> command;
    readStructure(*this, command, device, "MNP_STATUS", parent);
}

void ReadDeviceDiagnosticInfo::DecodeSensorInfo(BMICDevice& device, Core::AttributeCompositePtr& parent) const {
    SenseControllerCommand<SenseSensorInfoTrait> command;
    readStructure(*this, command, device, "SENSOR_INFO", parent);
}

// ---------------------------------------------------------------------------
// Controller parameters

namespace {

namespace ControllerParameters {

constexpr BitRow kConfigurationFlags[] = {
    {2, "ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_INCONSISTENCY_REPAIR_POLICY_ENABLED", nullptr,
     "ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_INCONSISTENCY_REPAIR_POLICY_DISABLED", nullptr},
    {3, "ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED", nullptr,
     "ATTR_VALUE_CONTROLLER_CONFIGURATION_FLAG_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED", nullptr},
};

constexpr BitRow kDriveSlamming[] = {
    {0, "ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_ENABLED", kWarning, "ATTR_VALUE_AUTOMATIC_DRIVE_SLAMMING_DISABLED",
     nullptr},
};

constexpr BitRow kDriveConfigurationFlags[] = {
    {0, "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DRIVE_WRITE_CACHE_ENABLED", kWarning,
     "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DRIVE_WRITE_CACHE_DISABLED", nullptr},
    {1, "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_TELK_POST_PROMPT_DISABLED", nullptr, nullptr, nullptr},
    {2, "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_DISABLED", nullptr,
     "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_EXPANSION_ENABLED", nullptr},
    {3, "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_DISABLED", nullptr,
     "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIP_NEVER_ACCESSED_REGIONS_DURING_REBUILD_ENABLED", nullptr},
    {4, "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_SKIPPING_READ_BUT_NEVER_WRITTEN_REGIONS", nullptr, nullptr, nullptr},
    {5, "ATTR_VALUE_DRIVE_CONFIGURATION_FLAG_DISABLE_FIRMWARE_ENABLEMENT_OF_DRIVE_WRITE_CACHE", nullptr, nullptr,
     nullptr},
};

// The field that holds the configuration utility's password.
constexpr const char* kPasswordField = "sKIVAPassword";

} // namespace ControllerParameters

} // namespace

void ReadDeviceDiagnosticInfo::DecodeControllerParameters(const Core::AttributeSource& controller, BMICDevice& device,
                                                          Core::AttributeCompositePtr& parent) const {
    using namespace ControllerParameters;
    using Codes = Schema::ArrayControllerCodes;
    SenseControllerCommand<IdentifyControllerTrait> identify;
    identify.Send(device);
    const std::uint8_t* id = identify.GetBuffer();
    const std::uint64_t idSize = identify.GetBufferSize();
    std::uint16_t configured = static_cast<std::uint16_t>(fieldAt(id, idSize, 0, 1));
    if (configured == 255) configured = static_cast<std::uint16_t>(fieldAt(id, idSize, 154, 2));

    SenseControllerCommand<SenseControllerParametersTrait> command;
    Core::AttributeCompositePtr structure = readStructure(*this, command, device, "CONTROLLER_PARAMETERS", parent);
    if (!structure) return;
    const std::uint8_t* bytes = command.GetBuffer();
    const std::uint64_t size = command.GetBufferSize();
    auto byteAt = [&](std::uint64_t offset) { return static_cast<std::uint8_t>(fieldAt(bytes, size, offset, 1)); };
    auto member = [&](const char* name) { return FindMember(structure, name); };

    addBits(member("bControllerConfigurationFlags"), byteAt(5), "ATTR_NAME_CONTROLLER_CONFIGURATION_FLAG",
            kConfigurationFlags);
    setMeaning(member("bElevatorState"), "ATTR_NAME_ELEVATOR_SORT",
               configured > 0 && byteAt(10) != 0 ? "ATTR_VALUE_ELEVATOR_SORT_DISABLED"
                                                 : "ATTR_VALUE_ELEVATOR_SORT_ENABLED");
    const std::uint8_t mode = byteAt(12);
    setMeaning(member("bForcedTransferMode"), "ATTR_NAME_FORCED_TRANSFER_MODE", Codes::ForcedTransferModeText(mode),
               mode == 0 || mode == 2 ? nullptr : kInformational);
    const std::uint8_t width = byteAt(13);
    setMeaning(member("bForcedTransferWidth"), "ATTR_NAME_FORCED_TRANSFER_WIDTH",
               Codes::ForcedTransferWidthText(width), width == 0 ? nullptr : kInformational);
    const bool rapidRebuild =
        controller.HasAttributeValue("ATTR_NAME_RAPID_REBUILD_SUPPORTED", "ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE");
    setMeaning(member("bRebuildPriority"), "ATTR_NAME_REBUILD_PRIORITY",
               Codes::RebuildPriorityText(rapidRebuild, configured, byteAt(14)));
    setMeaning(member("bExpandPriority"), "ATTR_NAME_EXPAND_PRIORITY", Codes::ExpandPriorityText(configured, byteAt(15)));
    addBits(member("bAutomaticDriveSlamming"), byteAt(121), "ATTR_NAME_AUTOMATIC_DRIVE_SLAMMING", kDriveSlamming);
    setMeaning(member("bDevicePathSelectionMethod"), "ATTR_NAME_DEVICE_PATH_SELECTION_METHOD",
               Codes::DevicePathSelectionMethodText(byteAt(122)));
    addBits(member("bDriveConfigurationFlags"), byteAt(125), "ATTR_NAME_DRIVE_CONFIGURATION_FLAG",
            kDriveConfigurationFlags);

    setInMember(member(kPasswordField), DiagTree::kValue, Core::AttributeValue(std::string()));
}

// ---------------------------------------------------------------------------
// Physical drive status

namespace {

namespace DriveStatus {

constexpr const char* kDeviceFlag = "ATTR_NAME_DEVICE_FLAG";
// The per-device arrays hold this many elements, whatever the PHY count says.
constexpr std::uint16_t kPhyArrayLength = 256;

constexpr BitRow kDeviceFlags[] = {
    {0, "ATTR_VALUE_DEVICE_FLAG_DISK_DRIVE_PRESENT", nullptr, nullptr, nullptr},
    {1, "ATTR_VALUE_DEVICE_FLAG_NON_DISK_DEVICE_PRESENT", nullptr, nullptr, nullptr},
    {2, "ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_TRANSFERS_ENABLED", nullptr, nullptr, nullptr},
    {3, "ATTR_VALUE_DEVICE_FLAG_SYNCHRONOUS_TRANSFERS_ENABLED", nullptr, nullptr, nullptr},
    {4, "ATTR_VALUE_DEVICE_FLAG_NARROW_TRANSFERS_ENABLED", nullptr, nullptr, nullptr},
    {5, "ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI", kWarning, nullptr, nullptr},
    {6, "ATTR_VALUE_DEVICE_FLAG_ULTRA_SCSI_TRANSFERS_ENABLED", nullptr, nullptr, nullptr},
    {7, "ATTR_VALUE_DEVICE_FLAG_ULTRA2_SCSI_TRANSFERS_ENABLED", nullptr, nullptr, nullptr},
};

// bMoreDeviceFlags, split by the condition under which each bit is examined.
constexpr BitRow kSmartSupport[] = {
    {0, "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_SUPPORTED", nullptr,
     "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED", nullptr},
};
constexpr BitRow kSmartDetails[] = {
    {1, "ATTR_VALUE_DEVICE_FLAG_MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES", kWarning, nullptr, nullptr},
    {2, "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_ENABLED", nullptr,
     "ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_DISABLED", kInformational},
    {3, "ATTR_VALUE_DEVICE_FLAG_MNP_SINCE_POWER_RECORDS_SMART_PREDICTIVE_FAILURES", kWarning, nullptr, nullptr},
};
constexpr BitRow kConnector[] = {
    {4, "ATTR_VALUE_DEVICE_FLAG_DEVICE_ATTACHED_TO_EXTERNAL_CONNECTOR", nullptr,
     "ATTR_VALUE_DEVICE_FLAG_DEVICE_ATTACHED_TO_INTERNAL_CONNECTOR", nullptr},
};
constexpr BitRow kConfiguredAs[] = {
    {5, "ATTR_VALUE_DEVICE_FLAG_CONFIGURED_DATA_DRIVE", nullptr, nullptr, nullptr},
    {6, "ATTR_VALUE_DEVICE_FLAG_CONFIGURED_SPARE_DRIVE", nullptr, nullptr, nullptr},
    {7, "ATTR_VALUE_DEVICE_FLAG_WRITE_CACHE_ENABLED_IN_SAVED_MODE_PAGE", kInformational, nullptr, nullptr},
};

constexpr BitRow kClockingBoth[] = {
    {0, "ATTR_VALUE_DEVICE_FLAG_DT_CLOCKING_MODE", nullptr, "ATTR_VALUE_DEVICE_FLAG_ST_CLOCKING_MODE", nullptr},
};
constexpr BitRow kClockingDT[] = {
    {0, "ATTR_VALUE_DEVICE_FLAG_DT_CLOCKING_MODE", nullptr, nullptr, nullptr},
};
constexpr BitRow kYetMoreDeviceFlags[] = {
    {1, "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_ONLY_DT_CLOCKING", nullptr, nullptr, nullptr},
    {2, "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_DT_AND_ST_CLOCKING", nullptr, nullptr, nullptr},
    {3, "ATTR_VALUE_DEVICE_FLAG_U320_TRANSFERS_ENABLED", nullptr, nullptr, nullptr},
    {4, "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_PACKETIZED_SCSI", nullptr, nullptr, nullptr},
    {5, "ATTR_VALUE_DEVICE_FLAG_DOES_NOT_SUPPORT_REDUNDANT_CONTROLLERS", kWarning, nullptr, nullptr},
    {6, "ATTR_VALUE_DEVICE_FLAG_WRITE_CACHE_ENABLED_IN_CURRENT_MODE_PAGE", kWarning, nullptr, nullptr},
    {7, "ATTR_VALUE_DEVICE_FLAG_DRIVE_WRITE_CACHE_SETTING_IS_CHANGEABLE", nullptr, nullptr, nullptr},
};

constexpr BitRow kEvenMoreDeviceFlags[] = {
    {0, "ATTR_VALUE_DEVICE_FLAG_QAS_IS_SUPPORTED", nullptr, nullptr, nullptr},
    {1, "ATTR_VALUE_DEVICE_FLAG_QAS_IS_ENABLED", nullptr, nullptr, nullptr},
    {2, "ATTR_VALUE_DEVICE_FLAG_SUPPORTS_SCSI_ARBITRATION_FAIRNESS", nullptr, nullptr, nullptr},
    {3, "ATTR_VALUE_DEVICE_FLAG_SMART_REPORTS_OVERHEAT", kCritical, nullptr, nullptr},
    {4, "ATTR_VALUE_DEVICE_FLAG_PHY_TO_PHY_MAP_IS_SUPPORTED", nullptr, nullptr, nullptr},
    {6, "ATTR_VALUE_DEVICE_FLAG_NCQ_CAPABLE", nullptr, nullptr, nullptr},
    {7, "ATTR_VALUE_DEVICE_FLAG_NCQ_ENABLED", nullptr, nullptr, nullptr},
};

constexpr BitRow kExtraDeviceFlags[] = {
    {0, "ATTR_VALUE_DEVICE_FLAG_ZONED_DEVICE", nullptr, nullptr, nullptr},
    {1, "ATTR_VALUE_DEVICE_FLAG_OVERHEATED_AT_LEAST_ONCE", nullptr, nullptr, nullptr},
    {10, "ATTR_VALUE_DEVICE_FLAG_WEAR_GAUGE_SUPPORTED", nullptr, nullptr, nullptr},
    {14, "ATTR_VALUE_DEVICE_FLAG_RAPID_PARITY_INITIALIZATION_CAPABLE", nullptr, nullptr, nullptr},
};

constexpr BitRow kEncryptionFlags[] = {
    {0, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_NEEDS_MORVO_TO_RETREIVE_KEY", nullptr, nullptr, nullptr},
    {1, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_HAS_KEY_FROM_MORVO", nullptr, nullptr, nullptr},
    {2, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_IS_WRONG_VALUE", nullptr, nullptr, nullptr},
    {3, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_FOUND_IN_NVRAM", nullptr, nullptr, nullptr},
    {4, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_GENERATED_AND_WAITING_FOR_MORVO", nullptr, nullptr, nullptr},
    {5, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_FROM_MORVO_COULD_NOT_BE_DECRYPTED", nullptr, nullptr, nullptr},
    {6, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_NOT_FOUND_ON_KEY_MANAGER", nullptr, nullptr, nullptr},
    {7, "ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_NOT_RETRIEVED_FROM_KEY_MANAGER_WITH_CONNECTION_ISSUES", nullptr,
     nullptr, nullptr},
};

constexpr BitRow kMiscDriveFlags[] = {
    {0, "ATTR_VALUE_MISC_DRIVE_FLAGS_POWER_CYCLED_FOR_ERROR_RECOVERY", nullptr, nullptr, nullptr},
    {1, "ATTR_VALUE_MISC_DRIVE_FLAGS_ENCRYPTED", nullptr, nullptr, nullptr},
    {2, "ATTR_VALUE_MISC_DRIVE_FLAGS_SPARE_REBUILDS_DISABLED", nullptr, nullptr, nullptr},
    {3, "ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_D", nullptr, nullptr, nullptr},
    {4, "ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_E", nullptr, nullptr, nullptr},
    {5, "ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_7", nullptr, nullptr, nullptr},
    {6, "ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_5", nullptr, nullptr, nullptr},
    {7, "ATTR_VALUE_MISC_DRIVE_FLAGS_MASKED_FROM_HBA_HAS_RIS", nullptr, nullptr, nullptr},
};

Core::AttributeCompositePtr addIndexEntry(const Core::AttributeCompositePtr& member, std::uint16_t index) {
    Core::AttributeMap properties;
    properties[DiagTree::kValue] = Core::AttributeValue(index);
    return DiagTree::AddNode(member, DiagTree::kIndex, properties);
}

} // namespace DriveStatus

} // namespace

void ReadDeviceDiagnosticInfo::DecodePhysicalDriveStatus(BMICDevice& device, Core::AttributeCompositePtr& parent,
                                                         const std::uint16_t& driveNumber) const {
    using namespace DriveStatus;
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> command(driveNumber);
    Core::AttributeCompositePtr structure = readStructure(*this, command, device, "PHYSICAL_DRIVE_STATUS", parent);
    if (!structure) return;
    const std::uint8_t* bytes = command.GetBuffer();
    const std::uint64_t size = command.GetBufferSize();
    auto at = [&](std::uint64_t offset, unsigned width) { return fieldAt(bytes, size, offset, width); };
    auto member = [&](const char* name) { return FindMember(structure, name); };

    const bool stamped = at(101, 1) != 0;
    setMeaning(member("bTrevianDriveStamped"), "ATTR_NAME_STAMPED",
               stamped ? "ATTR_VALUE_STAMPED_YES" : "ATTR_VALUE_STAMPED_NO", stamped ? nullptr : kWarning);
    setMeaning(member("bLastFailureReason"), "ATTR_NAME_LAST_FAILURE_REASON",
               Schema::PhysicalDriveCodes::LastFailureReasonText(static_cast<std::uint8_t>(at(102, 1))));

    const std::uint64_t deviceFlags = at(103, 1);
    addBits(member("bDeviceFlags"), deviceFlags, kDeviceFlag, kDeviceFlags);

    const std::uint64_t more = at(104, 1);
    const Core::AttributeCompositePtr moreMember = member("bMoreDeviceFlags");
    addBits(moreMember, more, kDeviceFlag, kSmartSupport);
    if (more & 1u) addBits(moreMember, more, kDeviceFlag, kSmartDetails);
    if (deviceFlags & 3u) addBits(moreMember, more, kDeviceFlag, kConnector);
    addBits(moreMember, more, kDeviceFlag, kConfiguredAs);

    const std::uint64_t yetMore = at(106, 1);
    const Core::AttributeCompositePtr yetMoreMember = member("bYetMoreDeviceFlags");
    if (yetMore & 4u) addBits(yetMoreMember, yetMore, kDeviceFlag, kClockingBoth);
    else addBits(yetMoreMember, yetMore, kDeviceFlag, kClockingDT);
    addBits(yetMoreMember, yetMore, kDeviceFlag, kYetMoreDeviceFlags);

    addBits(member("bEvenMoreDeviceFlags"), at(107, 1), kDeviceFlag, kEvenMoreDeviceFlags);

    const std::uint32_t rpm = static_cast<std::uint32_t>(at(116, 4));
    const std::uint32_t rounded = static_cast<std::uint32_t>(rpm + 50u) / 100u * 100u;
    setInMember(member("dwRPM"), DiagTree::kMetaValue,
                meaning("ATTR_NAME_ROTATIONAL_SPEED", Core::AttributeValue(rounded)));

    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
    identify.allocateArray(size);
    if (bytes != nullptr && size != 0) std::memcpy(identify.get(), bytes, size);
    setMeaning(member("bDeviceType"), "ATTR_NAME_INTERFACE", Schema::PhysicalDriveCodes::InterfaceTypeText(identify));

    // The PHY count comes from the device: the arrays hold 256 elements.
    std::uint16_t phys = static_cast<std::uint16_t>(at(194, 2));
    if (phys > kPhyArrayLength) phys = kPhyArrayLength;
    const Core::AttributeCompositePtr connected = member("bPHYConnectedDeviceType");
    for (std::uint16_t i = 0; i < phys; ++i)
        setMeaning(addIndexEntry(connected, i), "ATTR_NAME_INTERFACE",
                   Schema::PhysicalDriveCodes::InterfaceCodeText(static_cast<std::uint8_t>(at(196 + i, 1))));
    const Core::AttributeCompositePtr attached = member("wPHYToAttachedDeviceIndex");
    for (std::uint16_t i = 0; i < phys; ++i) {
        const std::uint16_t number = static_cast<std::uint16_t>(at(708 + 2u * i, 2));
        setInMember(addIndexEntry(attached, i), kAssociation, Core::AttributeValue(MakeDeviceNumberKey(number)));
    }

    const std::uint8_t qvm = static_cast<std::uint8_t>(at(1221, 1));
    if (qvm != 0)
        setMeaning(member("bQVMSupport"), "ATTR_NAME_QVM_SUPPORT", Schema::ArrayControllerCodes::QVMSupportText(qvm),
                   kWarning);
    addBits(member("wExtraDeviceFlags"), at(1222, 2), kDeviceFlag, kExtraDeviceFlags);
    addBits(member("bEncryptionFlags"), at(1867, 1), "ATTR_NAME_ENCRYPTION_FLAGS", kEncryptionFlags);
    addBits(member("dwMiscDriveFlags"), at(1932, 1), "ATTR_NAME_MISC_DRIVE_FLAGS", kMiscDriveFlags);

    const Core::AttributeCompositePtr linkRate = member("bNegotiatedLinkRate");
    for (std::uint16_t i = 0; i < phys; ++i)
        setMeaning(addIndexEntry(linkRate, i), "ATTR_NAME_NEGOTIATED_LINK_RATE",
                   Schema::PhysicalDriveCodes::NegotiatedLinkRateText(static_cast<std::uint8_t>(at(1224 + i, 1))));

    if (at(1737, 1) != 0) setInMember(member("bRedundantPathFailureMap"), DiagTree::kStatus,
                                      Core::AttributeValue(std::string(kCritical)));
}

// ---------------------------------------------------------------------------
// Surface status

namespace {

namespace Surface {

// The numbers of the devices of a type at or below the controller, as texts.
std::set<std::string> numbersBelow(const Core::DevicePtr& controller, const char* type, const char* numberName) {
    std::set<std::string> numbers;
    if (!controller) return numbers;
    Core::DeviceList found;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue(type)));
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    for (const Core::DevicePtr& device : found) numbers.insert(device->GetValueAsString(numberName));
    return numbers;
}

bool present(const std::set<std::string>& numbers, unsigned number) {
    return numbers.count(std::to_string(number)) != 0;
}

enum class Keys { Logical, Physical };

struct FixedArray {
    const char* field;
    unsigned count;
    Keys keys;
};
constexpr FixedArray kFixedArrays[] = {
    {"pdwInconsistentBlock", 8, Keys::Logical},        {"pdwSurfaceAnalysisPassTime", 32, Keys::Logical},
    {"pdwSurfaceAnalysisPassCount", 32, Keys::Logical}, {"pwControllerResets", 32, Keys::Logical},
    {"pdwBlocksReassigned", 32, Keys::Logical},          {"pdwBigCurrentBlock", 128, Keys::Physical},
    {"pdwBigInconsistentBlock", 32, Keys::Logical},
};

struct AddedArray {
    const char* name;
    std::uint64_t offsetField;
    unsigned width;
    const char* type;
    bool physical;  // sized by the physical device count, else by the logical
    bool indexed;
};
constexpr AddedArray kAddedArrays[] = {
    {"wExtendedSurfaceAnalysisStatus", 1394, 2, "WORD []", false, false},
    {"dwExtendedSurfaceAnalysisPassTime", 1398, 4, "DWORD []", false, true},
    {"dwExtendedSurfaceAnalysisPassCount", 1402, 4, "DWORD []", false, true},
    {"wExtendedControllerResets", 1406, 2, "WORD []", false, true},
    {"dwExtendedBlocksReassigned", 1410, 4, "DWORD []", false, true},
    {"qwExtendedInconsistentBlock", 1414, 8, "QWORD []", false, true},
    {"qwExtendedCurrentBlock", 1418, 8, "QWORD []", true, true},
};

std::string formatEntries(const std::uint8_t* data, std::uint64_t size, unsigned width) {
    std::string text;
    if (width == 2) FormatWordArrayHex(text, data, size);
    else if (width == 4) FormatDWordArrayHex(text, data, size);
    else FormatQWordArrayHex(text, data, size);
    return text;
}

void addAssociatedIndex(const Core::AttributeCompositePtr& member, std::uint16_t index, const Core::AttributeMap& key) {
    Core::AttributeMap properties;
    properties[DiagTree::kValue] = Core::AttributeValue(index);
    properties[kAssociation] = Core::AttributeValue(key);
    DiagTree::AddNode(member, DiagTree::kIndex, properties);
}

} // namespace Surface

} // namespace

void ReadDeviceDiagnosticInfo::DecodeSurfaceStatus(const Core::DevicePtr& controller, BMICDevice& device,
                                                   Core::AttributeCompositePtr& parent) const {
    using namespace Surface;
    const Core::DevicePtr owner = controller ? FindOwningController(controller) : Core::DevicePtr();
    const std::set<std::string> logical = numbersBelow(owner, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER");
    const std::set<std::string> physical =
        numbersBelow(owner, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_DEVICE_NUMBER");

    SenseControllerCommand<SenseSurfaceStatusTrait> command;
    Core::AttributeCompositePtr structure = readStructure(*this, command, device, "SURFACE_STATUS", parent);
    if (!structure) return;
    const std::uint8_t* bytes = command.GetBuffer();
    const std::uint64_t size = command.GetBufferSize();

    for (std::uint16_t i = 0; i < 32; ++i) {
        const std::uint16_t number = DriveIndexToDeviceNumber(i, owner);
        if (present(physical, number))
            addAssociatedIndex(FindMember(structure, "pdwCurrentBlock"), i, MakeDeviceNumberKey(number));
    }
    for (const FixedArray& array : kFixedArrays) {
        const bool isPhysical = array.keys == Keys::Physical;
        for (std::uint16_t i = 0; i < array.count; ++i) {
            if (!present(isPhysical ? physical : logical, i)) continue;
            addAssociatedIndex(FindMember(structure, array.field), i,
                               isPhysical ? MakeDeviceNumberKey(i) : MakeLogicalDriveKey(i));
        }
    }

    const auto* flags = dynamic_cast<const Schema::ArrayControllerFlags*>(owner.get());
    if (flags != nullptr && flags->IsExtendedDriveMapSupported())
        setInMember(FindMember(structure, "wCurrentVolume"), kAssociation,
                    Core::AttributeValue(MakeLogicalDriveKey(static_cast<std::uint16_t>(fieldAt(bytes, size, 1390, 2)))));

    for (const AddedArray& array : kAddedArrays) {
        const std::uint64_t maximum = array.physical ? device.GetMaxPhysicalDevices() : device.GetMaxLogicalDevices();
        if (maximum <= (array.physical ? 128u : 32u)) continue;
        // The offset comes from the device: the array is cut at the end of the reply.
        const std::uint64_t offset = fieldAt(bytes, size, array.offsetField, 4);
        std::uint64_t count = 0;
        if (bytes != nullptr && offset < size) count = std::min<std::uint64_t>(maximum, (size - offset) / array.width);
        const std::string value = count == 0 ? std::string() : formatEntries(bytes + offset, count * array.width, array.width);
        Core::AttributeMap member;
        member[DiagTree::kType] = Core::AttributeValue(std::string(array.type));
        member[DiagTree::kSize] = Core::AttributeValue(static_cast<unsigned long long>(count));
        member[DiagTree::kOffset] = Core::AttributeValue(static_cast<std::uint32_t>(offset));
        member[DiagTree::kName] = Core::AttributeValue(std::string(array.name));
        member[DiagTree::kValue] = Core::AttributeValue(value);
        DiagTree::AddNode(structure, DiagTree::kMember, member);
        if (!array.indexed) continue;
        for (std::uint64_t i = 0; i < count; ++i) {
            const auto index = static_cast<std::uint16_t>(i);
            if (!present(array.physical ? physical : logical, index)) continue;
            addAssociatedIndex(FindMember(structure, array.name), index,
                               array.physical ? MakeDeviceNumberKey(index) : MakeLogicalDriveKey(index));
        }
    }
}

// ---------------------------------------------------------------------------
// Maintenance operation

namespace {

constexpr BitRow kMaintenanceFlags[] = {
    {0, "ATTR_VALUE_MAINTENANCE_FLAGS_BLINKING", nullptr, nullptr, nullptr},
    {1, "ATTR_VALUE_MAINTENANCE_FLAGS_POWER_SUPPLY_LOAD_TEST_A_RUNNING", nullptr, nullptr, nullptr},
    {2, "ATTR_VALUE_MAINTENANCE_FLAGS_POWER_SUPPLY_LOAD_TEST_B_RUNNING", nullptr, nullptr, nullptr},
};

// An index entry per device with a non-zero flag byte, holding its flag bits.
void addMaintenanceFlags(const ReadDeviceDiagnosticInfo& reader, Core::AttributeCompositePtr& structure,
                         const char* member, const std::uint8_t* flags, std::uint64_t count) {
    for (std::uint64_t d = 0; d < count; ++d) {
        if (flags[d] == 0) continue;
        Core::AttributeMap properties;
        properties[DiagTree::kValue] = Core::AttributeValue(static_cast<std::uint16_t>(d));
        properties[kAssociation] = Core::AttributeValue(MakeDeviceNumberKey(static_cast<std::uint16_t>(d)));
        const Core::AttributeCompositePtr index =
            DiagTree::AddNode(reader.FindMember(structure, member), DiagTree::kIndex, properties);
        addBits(index, flags[d], "ATTR_NAME_MAINTENANCE_FLAGS", kMaintenanceFlags);
    }
}

} // namespace

void ReadDeviceDiagnosticInfo::DecodeMaintenanceOperation(BMICDevice& device, Core::AttributeCompositePtr& parent) const {
    SenseControllerCommand<SenseMaintenanceTrait> command;
    Core::AttributeCompositePtr structure = readStructure(*this, command, device, "MAINTENANCE_OPERATION", parent);
    if (!structure) return;
    const std::uint8_t* bytes = command.GetBuffer();
    const std::uint64_t size = command.GetBufferSize();
    if (bytes == nullptr || size < 8 + 256) return;
    addMaintenanceFlags(*this, structure, "pbMaintenanceFlags", bytes + 8, 256);

    const std::uint64_t maximum = device.GetMaxPhysicalDevices();
    if (maximum <= 128) return;
    // The offset comes from the device: the list is cut at the end of the reply.
    const auto offset = static_cast<std::uint16_t>(fieldAt(bytes, size, 264, 2));
    const std::uint64_t count = offset < size ? std::min<std::uint64_t>(maximum, size - offset) : 0;
    Core::AttributeMap member;
    member[DiagTree::kType] = Core::AttributeValue(std::string("BYTE []"));
    member[DiagTree::kSize] = Core::AttributeValue(static_cast<unsigned long long>(count));
    member[DiagTree::kOffset] = Core::AttributeValue(offset);
    member[DiagTree::kName] = Core::AttributeValue(std::string("bExtendedMaintenanceFlags"));
    member[DiagTree::kValue] = Core::AttributeValue(count == 0 ? std::string() : FormatByteArrayHex(bytes + offset, count));
    DiagTree::AddNode(structure, DiagTree::kMember, member);
    if (count != 0) addMaintenanceFlags(*this, structure, "bExtendedMaintenanceFlags", bytes + offset, count);
}

// ---------------------------------------------------------------------------
// Subsystem parameters and subcomponent versions

void ReadDeviceDiagnosticInfo::DecodeSubsystemParameters(BMICDevice& device, Core::AttributeCompositePtr& parent) const {
    SenseControllerCommand<SenseSubsystemInformationTrait> command;
    Core::AttributeCompositePtr structure = readStructure(*this, command, device, "SUBSYSTEM_PARAMETERS", parent);
    if (!structure) return;
    const std::uint8_t* bytes = command.GetBuffer();
    const std::uint64_t size = command.GetBufferSize();
    struct Revision {
        const char* field;
        std::uint64_t offset;
        const char* attribute;
    };
    static constexpr Revision kRevisions[] = {
        {"sHBAFirmwareRev", 1224, "ATTR_NAME_ORCHIDE_HBA_FIRMWARE_REV"},
        {"sHBAModeOptionROMRev", 1240, "ATTR_NAME_ORCHIDE_HBA_MODE_OPTION_ROM_REV"},
    };
    for (const Revision& revision : kRevisions) {
        std::string text;
        for (std::uint64_t i = 0; i < 16 && bytes != nullptr && revision.offset + i < size; ++i) {
            const char c = static_cast<char>(bytes[revision.offset + i]);
            if (c == '\0') break;
            text += c;
        }
        setMeaning(FindMember(structure, revision.field), revision.attribute, text);
    }
}

void ReadDeviceDiagnosticInfo::DecodeSubcomponentVersions2(SCSIDevice& sep, Core::AttributeCompositePtr& parent) const {
    static constexpr const char* kName = "SUBCOMPONENT_VERSIONS";
    static constexpr const char* kKinds[] = {
        "SEP", "BackplaneModule(BPM)", "FanControlModule(FCM)", "HealthMonitorModule(HMM)", "SevenSegmentLEDDisplay",
        "ISMIC(BladeEnclosureSwitchModule)", "PowerSupply",
    };
    static_assert(sizeof kKinds / sizeof kKinds[0] == ReadEnclosureSubcomponentVersions::kKinds);
    std::vector<std::uint8_t> page(ReadEnclosureSubcomponentVersions::kLength, 0);
    ReadEnclosureSubcomponentVersions command(page.data());
    if (!command.Send(sep)) {
        DecodeCommandStatus(command, kName, parent, nullptr);
        return;
    }
    command.ParseVersions();
    const Core::AttributeCompositePtr structure = DiagTree::AddNode(parent, DiagTree::kStructure, named(kName));
    for (unsigned kind = 0; kind < ReadEnclosureSubcomponentVersions::kKinds; ++kind) {
        const std::string& versions = command.GetVersions()[kind];
        if (versions.empty()) continue;
        Core::AttributeMap member;
        member[DiagTree::kType] = Core::AttributeValue(std::string("BYTE"));
        member[DiagTree::kSize] = Core::AttributeValue(static_cast<unsigned char>(1));
        member[DiagTree::kName] = Core::AttributeValue(std::string(kKinds[kind]));
        member[DiagTree::kValue] = Core::AttributeValue(versions);
        DiagTree::AddNode(structure, DiagTree::kMember, member);
    }
}

// ---------------------------------------------------------------------------
// SCSI pages

namespace {

namespace Pages {

void addMember(const Core::AttributeCompositePtr& parent, const char* type, std::uint8_t size, const char* name,
               const std::string& value) {
    Core::AttributeMap member;
    member[DiagTree::kType] = Core::AttributeValue(std::string(type));
    member[DiagTree::kSize] = Core::AttributeValue(static_cast<unsigned char>(size));
    member[DiagTree::kName] = Core::AttributeValue(std::string(name));
    member[DiagTree::kValue] = Core::AttributeValue(value);
    DiagTree::AddNode(parent, DiagTree::kMember, member);
}

Core::AttributeCompositePtr addGroup(const Core::AttributeCompositePtr& structure, const char* type, const char* name) {
    Core::AttributeMap group;
    group[DiagTree::kType] = Core::AttributeValue(std::string(type));
    group[DiagTree::kName] = Core::AttributeValue(std::string(name));
    return DiagTree::AddNode(structure, DiagTree::kMemberStructure, group);
}

Core::AttributeCompositePtr addInstance(const Core::AttributeCompositePtr& group) {
    Core::AttributeMap instance;
    instance[DiagTree::kOffset] = Core::AttributeValue(static_cast<unsigned long long>(0));
    return DiagTree::AddNode(group, DiagTree::kInstance, instance);
}

std::string hexOf(const std::string& bytes) {
    return FormatByteArrayHex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

} // namespace Pages

} // namespace

void ReadDeviceDiagnosticInfo::DecodeVpdPage80(SCSIDevice& device, Core::AttributeCompositePtr& parent) const {
    static constexpr const char* kName = "VPD_PAGE_80";
    std::vector<std::uint8_t> page(VPDPage80::kLength, 0);
    VPDPage80 command(page.data());
    if (!command.Send(device)) {
        DecodeCommandStatus(command, kName, parent, nullptr);
        return;
    }
    const Core::AttributeCompositePtr structure = DiagTree::AddNode(parent, DiagTree::kStructure, named(kName));
    // The page length comes from the device: the text stops at the end of the buffer.
    const std::uint8_t length = page[3];
    const std::size_t available = std::min<std::size_t>(length, page.size() - 4);
    Pages::addMember(structure, "char []", length, "bProductSerialNumber",
                     std::string(reinterpret_cast<const char*>(page.data()) + 4, available));
}

void ReadDeviceDiagnosticInfo::DecodeVpdPage83(SCSIDevice& device, Core::AttributeCompositePtr& parent) const {
    static constexpr const char* kName = "VPD_PAGE_83";
    VPDPage83 command;
    if (!command.Send(device)) {
        DecodeCommandStatus(command, kName, parent, nullptr);
        return;
    }
    const Core::AttributeCompositePtr structure = DiagTree::AddNode(parent, DiagTree::kStructure, named(kName));
    const Core::AttributeCompositePtr group = Pages::addGroup(structure, "DEVICE_IDENTIFICATION []", "array");
    for (auto it = command.IdentifiersBegin(); it != command.IdentifiersEnd(); ++it) {
        const Core::AttributeCompositePtr instance = Pages::addInstance(group);
        Pages::addMember(instance, "BYTE", 1, "bCodeSet", FormatByteHex(it->bCodeSet));
        Pages::addMember(instance, "BYTE", 1, "bIdentifierType", FormatByteHex(it->bIdentifierType));
        Pages::addMember(instance, "BYTE", 1, "bAssociation", FormatByteHex(it->bAssociation));
        Pages::addMember(instance, "BYTE", 1, "bIdentifierLength", FormatByteHex(it->bIdentifierLength));
        const std::size_t count = std::min<std::size_t>(it->bIdentifierLength, it->bIdentifier.size());
        Pages::addMember(instance, "BYTE []", 124, "bIdentifier", FormatByteArrayHex(it->bIdentifier.data(), count));
    }
}

void ReadDeviceDiagnosticInfo::DecodeModeSense10(SCSIDevice& device, Core::AttributeCompositePtr& parent) const {
    static constexpr const char* kName = "MODE_SENSE_10";
    ModeSense10 command;
    if (!command.Send(device)) {
        DecodeCommandStatus(command, kName, parent, nullptr);
        return;
    }
    const Core::AttributeCompositePtr structure = DiagTree::AddNode(parent, DiagTree::kStructure, named(kName));
    Pages::addMember(structure, "BYTE []", 0, "bHeader", Pages::hexOf(command.GetHeader()));
    const Core::AttributeCompositePtr group = Pages::addGroup(structure, "MODE_SENSE_PAGE []", "ModePage");
    for (auto it = command.PagesBegin(); it != command.PagesEnd(); ++it) {
        const Core::AttributeCompositePtr instance = Pages::addInstance(group);
        Pages::addMember(instance, "BYTE", 1, "bPageNumber", FormatByteHex(static_cast<std::uint8_t>(it->first & 0x3F)));
        Pages::addMember(instance, "BYTE []", 0, "bPageData", Pages::hexOf(it->second));
    }
}

} // namespace Operations
