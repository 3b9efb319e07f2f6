// The displays of an array and of a remote volume.

#include "cli/show/ShowOp.h"

#include "cli/strings/ControllerDescription.h"
#include "cli/strings/StringMapper.h"

#include "core/DeviceFinder.h"
#include "registry/service/KALGlobals.h"

namespace {
const char* const kArrayType = "ATTR_NAME_ARRAY_TYPE";
const char* const kStatus = "ATTR_NAME_STATUS";

// Warnings of the array detail form by status.
struct StatusWarning {
    const char* status;
    const char* message;
};
constexpr StatusWarning kStatusWarnings[] = {
    {"ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL",
     "A spare drive assigned to this array is too small. Any spare assigned\n"
     "      to the array must be at least as large as the smallest data drive in the\n"
     "      array.  Some operations on the array will not be available until the\n"
     "      spare drive is replaced.\n\n"},
    {"ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS", "The logical drives on this array are not contiguous.\n\n"},
    {"ATTR_VALUE_STATUS_HAS_ERASING_DRIVE",
     "There is a drive currently being erased on this array. In order to\n"
     "       revert the status of the array back to OK, the erasing drive must be\n"
     "      reenabled.\n\n"},
    {"ATTR_VALUE_STATUS_FAILED", "One of the drives on this array have failed or has been removed.\n\n"},
    {"ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE",
     "One of the drives on this array have failed or has been removed.\n\n"},
};

bool isCacheArray(const Common::shared_ptr<Core::Device>& array) {
    return array->HasAttributeValue(kArrayType, "ATTR_VALUE_ARRAY_TYPE_CACHE");
}

// "in a split mirror backup set with Array X as its backup." for one half
// of a split mirror; empty when the partner cannot be found.
std::string splitMirrorSentence(const Common::shared_ptr<Core::Device>& array) {
    const bool primary = array->HasAttributeValue(kArrayType, "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY");
    if (!primary && !array->HasAttributeValue(kArrayType, "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP")) return "";
    // Without a logical drive there is no signature to look for.
    if (array->ChildrenBegin() == array->ChildrenEnd()) return "";
    const Common::shared_ptr<Core::Device> first = *array->ChildrenBegin();
    if (first.isNull() || !first->HasAttribute("ATTR_NAME_SIGNATURE_OTHER")) return "";

    const Common::shared_ptr<Core::Device> root = DRXKAL_PRIVATE::Globals().m_DeviceManager.GetRoot();
    if (root.isNull()) return "";
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_LOGICAL_DRIVE")));
    finder.AddCriterion(Core::AttributePair(
        "ATTR_NAME_SIGNATURE", Core::AttributeValue(first->GetValueAsString("ATTR_NAME_SIGNATURE_OTHER").c_str())));
    Core::DeviceList found;
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    if (found.empty() || (*found.begin()).isNull() || !(*found.begin())->HasParent()) return "";
    const Common::shared_ptr<Core::Device> partner = (*found.begin())->GetParent();
    if (partner.isNull()) return "";
    return "in a split mirror backup set with Array " + partner->GetValueAsString("ATTR_NAME_ARRAY_LABEL") +
           (primary ? " as its backup." : " as its primary.");
}
} // namespace

void CShowOp::ShowArray(DevicePtr array) {
    if (array.isNull()) return;
    if (m_configListing && !m_arraySpaced) {
        m_printer.PrintLine("", 0);
        m_arraySpaced = true;
    }
    const std::string headerBefore = m_lastHeader;
    m_printer.Print(HeaderIfChanged(GetControllerDescription(array)), 0);
    if (m_lastHeader != headerBefore) m_printer.PrintLine("", 0);

    const bool cache = isCacheArray(array);
    if (m_detail) {
        if (cache)
            PrintSizeLine(array, "ATTR_NAME_ARRAY_LABEL", GetDisplayText("ATTR_VALUE_ARRAY_TYPE_CACHE") + ":" + " ", "\n",
                          1, 0);
        else
            PrintSizeLine(array, "ATTR_NAME_ARRAY_LABEL", "Array: ", "\n", 1, 0);
        PrintSizeLine(array, "ATTR_NAME_INTERFACE", "Interface Type: ", "\n", 2, 0);
        PrintSizeLine(array, "ATTR_NAME_FREE_BLOCKS", "Unused Space: ",
                      " (" + m_facade.GetArrayUnusedSpacePercentText(array) + "%)\n", 2, 0);
        m_printer.PrintLine("      Used Space: " + m_facade.GetArrayUsedSpaceText(array) + " (" +
                                m_facade.GetUsedSpacePercentText(array) + "%)",
                            0);
        PrintSizeLine(array, kStatus, "Status: ", "\n", 2, 0);
        PrintSizeLine(array, "ATTR_NAME_MULTI_DOMAIN_STATUS", "MultiDomain Status: ", "\n", 2, 0);
        PrintSizeLine(array, kArrayType, "Array Type: ", " ", 2, 0);
        m_printer.PrintLine(splitMirrorSentence(array), 0);
        if (array->HasAssociation("ASSOCIATION_SPARE_DRIVE"))
            PrintSizeLine(array, "ATTR_NAME_SPARE_REBUILD_MODE", GetDisplayText("ATTR_NAME_SPARE_REBUILD_MODE") + ": ",
                          "\n", 2, 0);
        if (!cache)
            PrintSizeLine(array, "ATTR_NAME_ACCELERATION_MODE", GetDisplayText("ATTR_NAME_ACCELERATION_MODE") + ": ",
                          "\n", 2, 0);
        m_printer.PrintLine("", 0);
        const std::string status = array->GetValueAsString(kStatus);
        for (const StatusWarning& warning : kStatusWarnings) {
            if (status == warning.status) {
                m_printer.PrintLine(std::string("   ") + "   " + "Warning: " + warning.message, 0);
                break;
            }
        }
    } else {
        const std::string heading =
            cache ? "   " + GetDisplayText("ATTR_VALUE_ARRAY_TYPE_CACHE") + " " : std::string("   array ");
        PrintSizeLine(array, "ATTR_NAME_ARRAY_LABEL", heading, "", 0, 0);
        PrintSizeLine(array, "ATTR_NAME_INTERFACE", " (", std::string(",") + " ", 0, 0);
        PrintSizeLine(array, "ATTR_NAME_FREE_BLOCKS", "Unused Space: ", ")\n", 0, 0);
    }
    m_printer.PrintLine("", 0);

    if (m_configListing) {
        m_ldGroupStarted = false;
        m_pdGroupStarted = false;
        m_reservedFlag = false;
    }
}

void CShowOp::ShowRemoteVolume(DevicePtr volume) {
    if (volume.isNull()) return;
    m_printer.Print(HeaderIfChanged(GetControllerDescription(volume)), 0);
    const std::string location = GetDisplayText("ATTR_VALUE_LOCATION_REMOTE") + " - ";
    if (m_detail) {
        PrintSizeLine(volume, "ATTR_NAME_VOLUME_NUMBER", "Logical Drive: ", "\n", 2, 0);
        PrintSizeLine(volume, "ATTR_NAME_VOLUME_ENCLOSURE_PRODUCT_ID", location, "\n", 3, 0);
        PrintSizeLine(volume, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "Unique Identifier: ", "\n", 3, 0);
        PrintSizeLine(volume, "ATTR_NAME_VOLUME_ENCLOSURE_WWID", "Enclosure WWID: ", "\n", 3, 0);
        if (volume->HasAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE")) {
            Core::AssociationPtr association = volume->FindAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE");
            if (association && association->DevicesBegin() != association->DevicesEnd()) {
                const DevicePtr storageVolume = *association->DevicesBegin();
                if (!storageVolume.isNull() &&
                    storageVolume->HasAttributeValue("ATTR_NAME_VOLUME_IN_USE", "ATTR_VALUE_VOLUME_IN_USE_TRUE"))
                    m_printer.PrintLine("OS Status: LOCKED", 0);
            }
        }
    } else {
        PrintSizeLine(volume, "ATTR_NAME_VOLUME_NUMBER", "Logical Drive: ", " ", 2, 0);
        PrintSizeLine(volume, "ATTR_NAME_VOLUME_ENCLOSURE_PRODUCT_ID", location, "", 0, 0);
        PrintSizeLine(volume, "ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "Unique Identifier: ", "\n", 0, 0);
    }
}
