// The walk over the device words of a target. Each level replaces the
// resolved list by what it finds below the first device the level before
// left, so the list ends up holding the devices of the deepest level named.

#include "cli/interpreter/TargetNames.h"
#include "cli/interpreter/TargetResolver.h"
#include "cli/utils/StorageUTILS.h"

#include "core/DeviceFinder.h"

#include <string>
#include <vector>

using namespace TargetNames;

namespace {

const std::string kNoWord;

std::string invalidTarget(const std::string& word) {
    return "Invalid target syntax. \"" + word + "\" is not a valid target. Type \"help\" for more details.";
}

std::string syntaxErrorAt(const std::string& word) { return "Syntax error at \"" + word + "\""; }

// The first device of a named association, or null when the device has none
// or the association lists nothing.
Core::DevicePtr firstAssociated(const Core::DevicePtr& device, const std::string& name) {
    if (!device->HasAssociation(name)) return Core::DevicePtr();
    Core::AssociationPtr association = device->FindAssociation(name);
    if (!association || association->DevicesBegin() == association->DevicesEnd()) return Core::DevicePtr();
    return *association->DevicesBegin();
}

} // namespace

void CTargetResolver::ResolveSubTargets(const std::string& commandWord) {
    m_words.clear();
    m_selectedControllers.clear();
    SplitTargetWords();

    if (!CheckWildcards(m_words.begin(), m_words.end())) return;
    if (!ParseTarget(m_words.begin(), m_words.end())) return;
    if (m_words.size() < 2) return;

    // The grammar check leaves the words after an IPF selector loosely
    // checked: every look-up below stays inside the words there are.
    const auto word = [this](std::size_t n) -> const std::string& {
        return n <= m_words.size() ? m_words[n - 1] : kNoWord;
    };
    const auto has = [this](std::size_t n) { return m_words.size() >= n; };

    m_controllerText = word(2);
    if (!FindControllers(word(2), commandWord) || m_resolved.empty()) return;
    if (!has(3)) return;

    const std::string& device = word(3);
    if (device == "array") {
        const std::string& label = word(4);
        Core::DevicePtr controller = m_resolved[0].first;
        m_resolved.clear();
        Core::DeviceList arrays;
        if (controller) {
            Core::DeviceFinder finder(controller);
            finder.AddCriterion(Core::AttributePair(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY));
            if (label != "all") finder.AddCriterion(Core::AttributePair(ATTR_NAME_ARRAY_LABEL, label.c_str()));
            finder.FindAll(arrays, Core::DeviceFinder::DOWN);
        }
        ReplaceResolvedDevices(arrays);
        if (m_resolved.empty()) {
            // A held-back controller has had its warning already.
            if (NoControllerHeldBack()) {
                if (label == "all")
                    m_printer.PrintError("Controller identified by \"" + m_controllerText +
                                             "\" does not contain any arrays.",
                                         "", 1);
                else
                    m_printer.PrintError("Controller identified by \"" + m_controllerText +
                                             "\" does not have an array identified by \"" + label + "\".",
                                         "", 1);
            }
            return;
        }
        if (!has(5)) return;

        const std::string& kind = word(5);
        const bool identified = has(6);
        if (kind == "logicaldrive" || kind == "physicaldrive" || kind == "ssdphysicaldrive" ||
            kind == "tapedrive" || kind == "port") {
            // A device word with nothing to say which devices: no target.
            if (!identified) {
                m_printer.PrintError(syntaxErrorAt(kind), "", 1);
                m_resolved.clear();
                return;
            }
        }
        if (kind == "logicaldrive") {
            ResolveLogicalDrives(word(6));
            if (has(7)) {
                m_printer.PrintError(syntaxErrorAt("logicaldrive"), "", 1);
                m_resolved.clear();
            }
        } else if (kind == "physicaldrive") {
            ResolvePhysicalDrives(word(6), label, false);
        } else if (kind == "ssdphysicaldrive") {
            ResolvePhysicalDrives(word(6), label, true);
        } else if (kind == "tapedrive") {
            ResolveTapeDrives(word(6));
        } else if (kind == "port") {
            ResolvePorts(word(6));
        } else {
            m_printer.PrintError(invalidTarget(kind), "", 1);
        }
        return;
    }

    if (device == "logicaldrive" || device == "physicaldrive" || device == "ssdphysicaldrive") {
        if (device == "logicaldrive") ResolveLogicalDrives(word(4));
        else ResolvePhysicalDrives(word(4), "", device == "ssdphysicaldrive");
        if (has(5)) {
            m_printer.PrintError(syntaxErrorAt(device), "", 1);
            m_resolved.clear();
        }
    } else if (device == "sep" || device == "zoningsep") {
        ResolveSEPs(word(4));
    } else if (device == "tapedrive") {
        ResolveTapeDrives(word(4));
    } else if (device == "port") {
        ResolvePorts(word(4));
    } else if (device == "enclosure") {
        ResolveEnclosures(word(4));
    } else {
        m_printer.PrintError(invalidTarget(device), "", 1);
    }
}

void CTargetResolver::FilterDrivesByArrayLabel(std::string label) {
    if (label.empty()) return;

    Core::DeviceList kept;
    for (auto entry = m_resolved.begin(); entry != m_resolved.end(); ++entry) {
        const Core::DevicePtr drive = entry->first;
        if (!drive) continue;
        Core::DevicePtr array;
        if (drive->HasAssociation(ASSOCIATION_DATA_DRIVE)) {
            array = firstAssociated(drive, ASSOCIATION_DATA_DRIVE);
        } else if (drive->HasAssociation(ASSOCIATION_TRANSIENT_DATA_DRIVE)) {
            array = firstAssociated(drive, ASSOCIATION_TRANSIENT_DATA_DRIVE);
        } else if (drive->HasAssociation(ASSOCIATION_SPARE_DRIVE)) {
            // A spare shared with other arrays is shown under this one only:
            // the others are told it is listed already.
            Core::AssociationPtr spareOf = drive->FindAssociation(ASSOCIATION_SPARE_DRIVE);
            if (spareOf) {
                for (auto a = spareOf->DevicesBegin(); a != spareOf->DevicesEnd(); ++a) {
                    if (!*a) continue;
                    if ((*a)->HasAttributeValue(ATTR_NAME_ARRAY_LABEL, label)) array = *a;
                    else StorageUTILS::MarkSpareListed(drive, *a);
                }
            }
        }
        if (array && array->HasAttributeValue(ATTR_NAME_ARRAY_LABEL, label)) kept.push_back(drive);
    }

    m_resolved.clear();
    for (const Core::DevicePtr& drive : kept) m_resolved.push_back(ResolvedEntry(drive, false));
}
