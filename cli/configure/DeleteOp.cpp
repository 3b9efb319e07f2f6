#include "cli/configure/DeleteOp.h"

#include "cli/facade/CMFacade.h"
#include "cli/strings/StringMapper.h"

#include "core/DeviceOperation.h"
#include "core/Filter.h"

namespace {

constexpr const char* kType = "ATTR_NAME_TYPE";
constexpr const char* kClear = "OPERATION_WRITE_CLEAR_CONFIGURATION";
constexpr const char* kDeleteArray = "OPERATION_WRITE_DELETE_ARRAY";
constexpr const char* kDeleteLogicalDrive = "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";
constexpr const char* kWriteBack[] = {"ATTR_NAME_CACHE_WRITE_POLICY", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK"};

const std::string kWriteThroughExample =
    " For example, the following command converts logical drive 1 on the controller in slot 0 to use the "
    "\"write-through\" write policy:\n\tctrl slot=0 ld 1 modify writepolicy=writethrough\n";
const std::string kCachedPrimaryWriteBack =
    ". This logical drive is currently being cached using the \"write-back\" write policy. To be able to delete it, "
    "convert it to \"write-through\" write policy." + kWriteThroughExample;
const std::string kCacheLunWriteBack =
    ". This logical drive is a cache LUN and has its write policy currently set to \"write-back\". To be able to "
    "delete it, convert the associated primary LUN cache write policy to \"write-through\"." + kWriteThroughExample;

bool volumeInUse(const Common::shared_ptr<Core::Device>& drive) {
    const char* association = "ASSOCIATION_STORAGE_VOLUME_DEVICE";
    if (!drive->HasAssociation(association)) return false;
    Core::AssociationPtr volumes = drive->FindAssociation(association);
    if (!volumes || volumes->DevicesBegin() == volumes->DevicesEnd()) return false;
    const Core::DevicePtr& first = *volumes->DevicesBegin();
    return first && first->HasAttributeValue("ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE");
}

} // namespace

CDeleteOp::CDeleteOp(const CLIPrinter& printer) : CPerformOp(printer), m_ownPrinter(printer) {}

CDeleteOp::CDeleteOp(const CDeleteOp& other)
    : CPerformOp(other), m_forcedClear(other.m_forcedClear), m_ownPrinter(other.m_ownPrinter) {}

CDeleteOp::~CDeleteOp() = default;

bool CDeleteOp::Execute(const Common::shared_ptr<Core::Device>& device,
                        Common::shared_ptr<Core::DeviceOperation>& operation) {
    if (device.isNull()) return false;
    CMFacade facade(m_ownPrinter);
    if (device->HasOperation(kClear)) {
        operation = device->GetOperation(kClear);
        if (m_forcedClear)
            operation->SetArgument(Core::DeviceOperation::Argument(
                Core::DeviceOperation::ACTION_ABSOLUTE_SET,
                Core::AttributePair("ATTR_NAME_CLEAR_CONFIGURATION_FORCED", Core::AttributeValue(std::string("true")))));
        facade.CheckResult(device->PerformOperation(operation));
        return false;
    }
    if (device->HasOperation(kDeleteArray)) {
        operation = device->GetOperation(kDeleteArray);
        return true;
    }
    if (device->HasOperation(kDeleteLogicalDrive)) {
        if (volumeInUse(device)) {
            m_ownPrinter.PrintError(GetDisplayText("ATTR_VALUE_OPERATION_FAILURE_REASON_HAS_MOUNTED_VOLUMES"), "", 1);
            return false;
        }
        operation = device->GetOperation(kDeleteLogicalDrive);
        return true;
    }

    const std::string name = facade.GetDeviceName(device, 0);
    const bool writeBack = device->HasAttributeValue(kWriteBack[0], kWriteBack[1]);
    if (device->HasAttributeValue(kType, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
        m_ownPrinter.PrintError(
            "Could not clear configuration. Please check your configuration for possible hardware or configuration "
            "problems. Use the \"show\" command on devices to show additional details about the configuration.",
            "", 1);
    } else if (device->HasAttributeValue(kType, "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        const bool primary =
            device->HasAttributeValue("ATTR_NAME_CACHING_ASSOCIATION", "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN");
        const std::string reason = GetOperationUnavailableReason(device, kDeleteLogicalDrive);
        std::string text;
        if (primary && writeBack) text = kCachedPrimaryWriteBack;
        else if (primary) text = ". Its associated VelarCache is not the last one created in the VelarCache Array.";
        else if (writeBack) text = kCacheLunWriteBack;
        else if (reason == "ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING")
            text = ". It is using QZR VelarCahce, but the controller reports it does not support this feature.";
        else
            text = ". Please verify that the logical drive is the last logical drive on the array and no other "
                   "operations are being performed on it.";
        m_ownPrinter.PrintError("Unable to delete " + name + text, "", 1);
        m_ownPrinter.PrintLine("Reason: " + (reason.empty() ? std::string() : GetDisplayText(reason)));
    } else if (writeBack) {
        m_ownPrinter.PrintError("Unable to delete " + name + kCacheLunWriteBack, "", 1);
    } else if (device->HasUnavailableOperation(kDeleteArray)) {
        const Common::shared_ptr<Core::AttributeSource> verdict = device->GetUnavailableOperation(kDeleteArray);
        if (verdict && verdict->HasAttributeValue("ATTR_NAME_UNAVAILABLE_REASON", "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK"))
            m_ownPrinter.PrintError(
                "Unable to delete " + name +
                    ". This array cannot be deleted since it contains a logical drive that has write-back cache write "
                    "policy for QZR VelarCache. To be able to delete it, convert the logical drive to \"write-through\" "
                    "write policy." + kWriteThroughExample,
                "", 1);
        else
            m_ownPrinter.PrintError("Unable to delete " + name, "", 1);
    }
    return false;
}
