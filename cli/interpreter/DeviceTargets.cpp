// Ports, tape drives, enclosure processors and storage enclosures as
// targets, found below the first device of the resolved list.

#include "cli/console/KeywordTables.h"
#include "cli/interpreter/TargetNames.h"
#include "cli/interpreter/TargetResolver.h"
#include "cli/utils/SecretMask.h"

#include "core/DeviceFinder.h"
#include "core/DeviceOperation.h"

#include "common/Convert.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace TargetNames;

bool CTargetResolver::ResolvePorts(const std::string& word) {
    if (m_resolved.empty()) return false;
    const Core::DevicePtr parent = m_resolved[0].first;
    if (!parent) return false;

    m_resolved.clear();
    Core::DeviceList ports = FindAllOfType(parent, ATTR_VALUE_TYPE_PORT);
    Core::DeviceList chosen;
    if (word == "all") {
        chosen = ports;
    } else {
        // Whole names only, and the first port of a name.
        for (const Core::DevicePtr& port : ports) {
            if (!port->HasAttribute(ATTR_NAME_PORT_NAME)) continue;
            if (Common::toLower(port->GetValueAsString(ATTR_NAME_PORT_NAME)) == word) {
                chosen.push_back(port);
                break;
            }
        }
    }
    ReplaceResolvedDevices(chosen);
    if (!m_resolved.empty()) return true;
    m_printer.PrintError(
        "The specified controller does not have any ports identified by '" + MaskSecretParameters(word) + "'", "", 1);
    return false;
}

bool CTargetResolver::ResolveTapeDrives(const std::string& word) {
    if (m_resolved.empty()) return false;
    const Core::DevicePtr parent = m_resolved[0].first;
    if (!parent) return false;

    if (word != "all") {
        m_printer.PrintError(
            "<controller> td all show [detail] is currently the only syntax supported for targeting tape drives.", "",
            1);
        return false;
    }
    // Tape drives of a storage system may hang below any of its controllers.
    Core::DevicePtr start = parent;
    const Core::DevicePtr above = parent->GetParent();
    if (above && above->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_SYSTEM) &&
        parent->HasAttributeValue(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
        start = above;

    m_resolved.clear();
    ReplaceResolvedDevices(FindAllOfType(start, ATTR_VALUE_TYPE_TAPE_DRIVE));
    if (!m_resolved.empty()) return true;
    m_printer.PrintError("The specified controller does not have any tape drives identified by '" + word + "'", "",
                         1);
    return false;
}

bool CTargetResolver::ResolveSEPs(const std::string& word) {
    if (m_resolved.empty()) return false;
    const Core::DevicePtr parent = m_resolved[0].first;
    if (!parent) return false;

    // Enclosure processors join the tree only once their enclosure is asked.
    for (const Core::DevicePtr& enclosure : FindAllOfType(parent, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)) {
        if (!enclosure->HasOperation(OPERATION_DISCOVER_SEPS)) continue;
        Core::OperationPtr discover = enclosure->GetOperation(OPERATION_DISCOVER_SEPS);
        if (discover) enclosure->PerformOperation(discover);
    }

    m_resolved.clear();
    Core::DeviceFinder finder(parent);
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SEP));
    std::string number;
    if (word != "all") {
        number = word;
        number.erase(std::remove(number.begin(), number.end(), '-'), number.end());
        number = ToUpperCopy(number);
        finder.AddCriterion(Core::AttributePair(ATTR_NAME_DEVICE_NUMBER, number.c_str()));
    }
    Core::DeviceList seps;
    finder.FindAll(seps, Core::DeviceFinder::DOWN);
    for (const Core::DevicePtr& sep : seps) {
        sep->Refresh();
        m_resolved.push_back(ResolvedEntry(sep, false));
    }

    if (!m_resolved.empty()) return true;
    if (word == "all")
        m_printer.PrintError("The specified device does not have any configurable SEPs.", "", 1);
    else
        m_printer.PrintError("The specified device does not have a SEP identified by \"" +
                                 MaskSecretParameters(ToUpperCopy(word)) + "\"",
                             "", 1);
    return false;
}

bool CTargetResolver::ResolveEnclosures(const std::string& word) {
    if (m_resolved.empty()) return false;
    const Core::DevicePtr controller = m_resolved[0].first;
    if (!controller) return false;

    m_resolved.clear();
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE));
    Core::DeviceList chosen;

    if (word == "all") {
        finder.FindAll(chosen, Core::DeviceFinder::DOWN);
    } else {
        const Common::pair<std::string, std::string> named = SplitAtSeparator(word, "=");
        if (named.first == "serialnumber") {
            // A piece of a serial number is enough; the first enclosure holding it wins.
            const std::string wanted = ToUpperCopy(named.second);
            Core::DeviceList enclosures;
            finder.FindAll(enclosures, Core::DeviceFinder::DOWN);
            for (const Core::DevicePtr& enclosure : enclosures) {
                if (!enclosure->HasAttribute(ATTR_NAME_SERIAL_NUMBER)) continue;
                if (enclosure->GetValueAsString(ATTR_NAME_SERIAL_NUMBER).find(wanted) != std::string::npos) {
                    chosen.push_back(enclosure);
                    break;
                }
            }
        } else {
            const std::vector<std::string> pieces = SplitCommandLine(word, true, ':');
            if (pieces.size() == 2) {
                const std::string port = ToUpperCopy(pieces[0]);
                const std::string box = ToUpperCopy(pieces[1]);
                finder.AddCriterion(Core::AttributePair(ATTR_NAME_PORT, port.c_str()));
                finder.AddCriterion(Core::AttributePair(ATTR_NAME_BOX, box.c_str()));
                finder.FindAll(chosen, Core::DeviceFinder::DOWN);
            } else if (pieces.size() == 1) {
                // A box number alone names only enclosures reached without a port.
                const std::string box = ToUpperCopy(pieces[0]);
                finder.AddCriterion(Core::AttributePair(ATTR_NAME_BOX, box.c_str()));
                Core::DeviceList boxes;
                finder.FindAll(boxes, Core::DeviceFinder::DOWN);
                for (const Core::DevicePtr& enclosure : boxes)
                    if (!enclosure->HasAttribute(ATTR_NAME_PORT)) chosen.push_back(enclosure);
            }
        }
    }

    ReplaceResolvedDevices(chosen);
    if (!m_resolved.empty()) return true;
    if (word == "all")
        m_printer.PrintError("The specified device does not have any storage enclosures.", "", 1);
    else
        m_printer.PrintError(
            "The specified device does not have a Storage Enclosure identified by \"" + ToUpperCopy(word) + "\"", "",
            1);
    return false;
}
