#include "cli/interpreter/TargetResolver.h"

#include "cli/console/KeywordTables.h"

#include "registry/service/KALGlobals.h"

#include <cctype>

namespace {
constexpr const char* kInterface = "ATTR_NAME_INTERFACE";
constexpr const char* kSasSsd = "ATTR_VALUE_INTERFACE_SAS_SSD";
constexpr const char* kSataSsd = "ATTR_VALUE_INTERFACE_SATA_SSD";
} // namespace

std::string ToUpperCopy(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

Common::pair<std::string, std::string> SplitAtSeparator(const std::string& text, const std::string& separator) {
    Common::pair<std::string, std::string> pieces;
    const std::size_t first = text.find(separator);
    pieces.first = text.substr(0, first);
    if (first == std::string::npos) return pieces;
    const std::size_t from = first + separator.size();
    const std::size_t second = text.find(separator, from);
    pieces.second = text.substr(from, second == std::string::npos ? std::string::npos : second - from);
    return pieces;
}

CTargetResolver::CTargetResolver(const CLIPrinter& printer) : m_printer(printer) {}

CTargetResolver::~CTargetResolver() { ReleaseConfigurationLocks(); }

void CTargetResolver::Resolve(const std::string& text, ResolvedList::const_iterator first,
                              ResolvedList::const_iterator last, bool quiet, bool configurationCommand,
                              const std::string& commandWord) {
    m_configurationCommand = configurationCommand;
    m_targetText = text;
    m_resolved.clear();
    for (auto it = first; it != last; ++it) m_resolved.push_back(*it);
    if (quiet) m_printer.SetEnabled(false);
    ResolveSubTargets(commandWord);
    m_printer.SetEnabled(true);
}

void CTargetResolver::GetResolvedDevices(ResolvedList& out) const {
    for (const auto& entry : m_resolved) out.push_back(entry);
}

void CTargetResolver::SplitTargetWords() {
    m_words.clear();
    for (const std::string& word : SplitCommandLine(m_targetText, false, ' ')) {
        if (IsCommandWord(word)) break;
        m_words.push_back(word);
    }
}

void CTargetResolver::ReplaceResolvedDevices(const Core::DeviceList& devices) {
    ResolvedList replacement;
    for (const auto& device : devices) {
        if (CError::m_nErrorCode != 0) break;
        bool refreshed = false;
        for (const auto& entry : m_resolved)
            if (entry.first.get() == device.get()) {
                refreshed = entry.second;
                break;
            }
        replacement.push_back(ResolvedEntry(device, refreshed));
    }
    m_resolved = replacement;
}

bool CTargetResolver::NoControllerHeldBack() const {
    return !m_firmwareHeldBack && !m_applicationHeldBack && !m_cacheHeldBack;
}

void CTargetResolver::RescanTopLevelDevices() { DRXKAL_PRIVATE::Globals().m_DeviceManager.ReenumerateTopLevel(); }

bool CTargetResolver::ReportIf(bool condition, const std::string& message) {
    if (condition) m_printer.PrintError(message, "", 1);
    return condition;
}

std::string CTargetResolver::FindWordValue(TargetWordIterator first, TargetWordIterator last,
                                           const std::string& name) const {
    std::string value;
    for (auto it = first; it != last && value.empty(); ++it) {
        const auto pieces = SplitAtSeparator(*it, "=");
        if (pieces.first == name) value = pieces.second;
    }
    return value;
}

void CTargetResolver::KeepSolidStateDrives(Core::DeviceList& devices) const {
    for (auto it = devices.begin(); it != devices.end();) {
        const std::string interface = (*it)->GetValueAsString(kInterface);
        if (interface == kSasSsd || interface == kSataSsd)
            ++it;
        else
            it = devices.erase(it);
    }
}
