#include "cli/interpreter/TargetResolver.h"

#include "core/Attributes.h"
#include "registry/service/KALGlobals.h"

#include "common/Convert.h"
#include "common/Convertible.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr const char* kType = "ATTR_NAME_TYPE";
constexpr const char* kController = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
constexpr const char* kFailedController = "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER";
constexpr const char* kHostBusAdapter = "ATTR_VALUE_TYPE_HBA";
constexpr const char* kSlot = "ATTR_NAME_SLOT";
constexpr const char* kSerialNumber = "ATTR_NAME_CONTROLLER_SERIAL_NUMBER";
constexpr const char* kIoCabinet = "ATTR_NAME_IO_CABINET";
constexpr const char* kIoBay = "ATTR_NAME_IO_BAY";
constexpr const char* kIoChassis = "ATTR_NAME_IO_CHASSIS";

const std::string kNoControllers =
    "No controllers detected. Possible causes:\n\t- The driver for the installed controller(s) is not loaded.\n\t- On "
    "LINUX, the scsi_generic (sg) driver module is not loaded.\n\tSee the README file for more details.";

Core::DevicePtr root() { return DRXKAL_PRIVATE::Globals().m_DeviceManager.GetRoot(); }

void addCriterion(Core::DeviceFinder& finder, const char* name, const std::string& value) {
    finder.AddCriterion(Core::AttributePair(name, Core::AttributeValue(value.c_str())));
}

// Every present device of the type below the model root, in tree order.
Core::DeviceList findByType(const char* type) {
    Core::DeviceList found;
    Core::DeviceFinder finder(root());
    addCriterion(finder, kType, type);
    finder.FindAll(found, Core::DeviceFinder::DOWN);
    return found;
}

bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}
} // namespace

bool CTargetResolver::FindControllers(const std::string& selector, const std::string& commandWord) {
    if (selector == "all" || selector == "nonva") {
        Core::DeviceFinder finder(root());
        addCriterion(finder, kType, kController);
        AddControllers(finder, false);
        if (selector == "all") {
            for (const auto& failed : findByType(kFailedController)) m_resolved.push_back(ResolvedEntry(failed, false));
        } else {
            m_resolved.clear();
            for (const auto& adapter : findByType(kHostBusAdapter)) m_resolved.push_back(ResolvedEntry(adapter, false));
        }
    } else {
        const auto pieces = SplitAtSeparator(selector, "=");
        const std::string& name = pieces.first;
        const std::string& value = pieces.second;
        if (name == "slot") {
            Core::DeviceFinder finder(root());
            addCriterion(finder, kType, kController);
            addCriterion(finder, kSlot, value);
            AddControllers(finder, true);
        } else if (name == "serialnumber") {
            const std::string serial = ToUpperCopy(value);
            Core::DeviceFinder finder(root());
            addCriterion(finder, kType, kController);
            addCriterion(finder, kSerialNumber, serial);
            AddControllers(finder, true);
            // Some controllers pad their serial number with blanks. The match
            // found this way passes no admission, so it is recorded for the
            // lock step: a configuration command must still hold its lock.
            if (m_resolved.empty() && CError::m_nErrorCode == 0) {
                for (const auto& controller : findByType(kController)) {
                    if (controller->HasAttribute(kSerialNumber) &&
                        Common::trimRight(controller->GetValueAsString(kSerialNumber)) == serial) {
                        RefreshController(controller);
                        m_resolved.push_back(ResolvedEntry(controller, false));
                        m_selectedControllers.push_back(controller);
                        break;
                    }
                }
            }
        } else if (name == "iocabinet") {
            const std::string cabinet = FindWordValue(m_words.begin(), m_words.end(), "iocabinet");
            const std::string bay = FindWordValue(m_words.begin(), m_words.end(), "iobay");
            const std::string chassis = FindWordValue(m_words.begin(), m_words.end(), "iochassis");
            bool missing = ReportIf(bay.empty(), "Expecting \"iobay=#\"");
            missing |= ReportIf(chassis.empty(), "Expecting \"iochassis=#\"");
            missing |= ReportIf(cabinet.empty(), "Expecting \"iocabinet=#\"");
            if (!missing) {
                Core::DeviceFinder finder(root());
                addCriterion(finder, kType, kController);
                addCriterion(finder, kIoCabinet, cabinet);
                addCriterion(finder, kIoBay, bay);
                addCriterion(finder, kIoChassis, chassis);
                AddControllers(finder, true);
            }
        } else if (name == "first" || name == "index") {
            const bool isNumber = allDigits(value);
            const long n = Common::Convertible::toInt32(value);
            long j = 0;
            for (const auto& controller : findByType(kController)) {
                if ((name == "first" && j == 0 && isNumber) || (name == "index" && j == n - 1)) {
                    // Taken without admission; recorded so that a configuration
                    // command still takes (or is refused) the controller's lock.
                    // The start-up discovery stops at the controllers, so the
                    // devices below it are read now, as for a slot selector.
                    RefreshController(controller);
                    m_resolved.push_back(ResolvedEntry(controller, false));
                    m_selectedControllers.push_back(controller);
                    break;
                }
                ++j;
            }
        }
    }

    if (!m_resolved.empty()) return CError::m_nErrorCode == 0;
    if (CError::m_nErrorCode != 0) return false;
    if (selector == "all") {
        if (NoControllerHeldBack() && commandWord != "diag") {
            ReportIf(true, kNoControllers);
            return false;
        }
        return true;
    }
    if (!NoControllerHeldBack()) return true;
    const auto pieces = SplitAtSeparator(selector, "=");
    bool failedInSlot = false;
    if (pieces.first == "slot") {
        Core::DeviceList found;
        Core::DeviceFinder finder(root());
        addCriterion(finder, kType, kFailedController);
        addCriterion(finder, kSlot, pieces.second);
        finder.FindAll(found, Core::DeviceFinder::DOWN);
        failedInSlot = !found.empty();
    }
    ReportIf(true, failedInSlot ? "The controller identified by \"" + selector +
                                      "\" is in a failed state and no further information can be obtained."
                                : "The controller identified by \"" + selector + "\" was not detected.");
    return false;
}
