#pragma once
// The array controllers a run of the scripting program works on: the
// library is prepared, the model brought up to date, the controllers the
// command line selects (by -slot; -external selects none) are taken in, and
// they are ordered by IO cabinet, bay, chassis and slot. Problems go to the
// run's error log; the caller reads Failed().

#include "core/Device.h"
#include "scripting/ScriptError.h"
#include "scripting/capture/ControllerIdentity.h"

#include <memory>
#include <string>
#include <vector>

namespace Scripting {

// One selected controller, read when it is selected.
class Controller {
public:
    explicit Controller(const Common::shared_ptr<Core::Device>& device) : m_device(device) { m_identity.Read(device); }

    const Common::shared_ptr<Core::Device>& Device() const { return m_device; }
    const ControllerIdentity& Identity() const { return m_identity; }
    bool NameMatches(const std::string& selector) const { return m_identity.NameMatches(selector); }
    bool NeedsUpdatedVersion() const { return m_identity.NeedsUpdatedVersion(); }
    static bool SortPredicate(const Controller* first, const Controller* second) {
        return ControllerIdentity::SortPredicate(first->m_identity, second->m_identity);
    }

private:
    Common::shared_ptr<Core::Device> m_device;
    ControllerIdentity m_identity;
};

class ControllerList {
public:
    // The file is created, or emptied, at once (never through a symbolic
    // link); when it cannot be and is not optional, error 2866 ends the list
    // before any discovery.
    ControllerList(const std::string& fileName, bool fullOperationSet, bool internalOnly, bool externalOnly,
                   bool fileOptional, const std::string& slotSelector, CError& errors);

    bool Failed() const { return m_failed; }
    bool IsXml() const { return m_isXml; }
    bool InternalOnly() const { return m_internalOnly; }
    bool FileOpen() const { return m_fileOpen; }
    const std::string& FileName() const { return m_fileName; }
    std::size_t Count() const { return m_controllers.size(); }
    Controller* At(std::size_t index) const { return index < m_controllers.size() ? m_controllers[index].get() : nullptr; }

private:
    void DiscoverControllers(bool fullOperationSet);
    void SortControllers();

    std::vector<std::unique_ptr<Controller>> m_controllers;
    std::string m_fileName;
    std::string m_slotSelector;
    bool m_isXml = false;
    bool m_fileOpen = false;
    bool m_failed = false;
    bool m_internalOnly = false;
    bool m_externalOnly = false;
};

} // namespace Scripting
