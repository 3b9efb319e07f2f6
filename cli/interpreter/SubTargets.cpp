// The walk over the device words of a target. Each level replaces the
// resolved list by what it finds below the first device the level before
// left, so the list ends up holding the devices of the deepest level named.

#include "cli/interpreter/TargetNames.h"
#include "cli/interpreter/TargetResolver.h"
#include "cli/utils/SecretMask.h"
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

    // The device words start after the selector, and after the location
    // words an IPF selector brings with it. device(0) is the first device
    // word; a word past the end reads as empty.
    const std::size_t first =
        static_cast<std::size_t>(FirstDeviceWord(m_words.cbegin(), m_words.cend()) - m_words.cbegin());
    const auto device = [this, first](std::size_t n) -> const std::string& {
        return first + n < m_words.size() ? m_words[first + n] : kNoWord;
    };
    const auto has = [this, first](std::size_t n) { return first + n < m_words.size(); };

    m_controllerText = m_words[1];
    if (!FindControllers(m_words[1], commandWord) || m_resolved.empty()) return;
    if (!has(0)) return;

    const std::string& kind = device(0);
    if (kind == "array") {
        const std::string& label = device(1);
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
                                             "\" does not have an array identified by \"" +
                                             MaskSecretParameters(label) + "\".",
                                         "", 1);
            }
            return;
        }
        if (!has(2)) return;

        const std::string& below = device(2);
        if (below == "logicaldrive" || below == "physicaldrive" || below == "ssdphysicaldrive" ||
            below == "tapedrive" || below == "port") {
            // A device word with nothing to say which devices: no target.
            if (!has(3)) {
                m_printer.PrintError(syntaxErrorAt(below), "", 1);
                m_resolved.clear();
                return;
            }
        }
        if (below == "logicaldrive") {
            ResolveLogicalDrives(device(3));
            if (has(4)) {
                m_printer.PrintError(syntaxErrorAt("logicaldrive"), "", 1);
                m_resolved.clear();
            }
        } else if (below == "physicaldrive") {
            ResolvePhysicalDrives(device(3), label, false);
        } else if (below == "ssdphysicaldrive") {
            ResolvePhysicalDrives(device(3), label, true);
        } else if (below == "tapedrive") {
            ResolveTapeDrives(device(3));
        } else if (below == "port") {
            ResolvePorts(device(3));
        } else {
            m_printer.PrintError(invalidTarget(below), "", 1);
        }
        return;
    }

    const std::string& identifier = device(1);
    if (kind == "logicaldrive" || kind == "physicaldrive" || kind == "ssdphysicaldrive") {
        if (kind == "logicaldrive") ResolveLogicalDrives(identifier);
        else ResolvePhysicalDrives(identifier, "", kind == "ssdphysicaldrive");
        if (has(2)) {
            m_printer.PrintError(syntaxErrorAt(kind), "", 1);
            m_resolved.clear();
        }
    } else if (kind == "sep" || kind == "zoningsep") {
        ResolveSEPs(identifier);
    } else if (kind == "tapedrive") {
        ResolveTapeDrives(identifier);
    } else if (kind == "port") {
        ResolvePorts(identifier);
    } else if (kind == "enclosure") {
        ResolveEnclosures(identifier);
    } else {
        m_printer.PrintError(invalidTarget(kind), "", 1);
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
