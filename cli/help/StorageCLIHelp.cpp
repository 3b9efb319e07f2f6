#include "cli/console/ImplicitTarget.h"
#include "cli/help/HelpCommand.h"
#include "cli/interpreter/StorageCLI.h"
#include "cli/utils/StorageUTILS.h"

void StorageCLI::ShowHelpSyntax(CLIPrinter& printer) { PrintHelpSyntax(printer); }

void StorageCLI::Help() {
    // The examples meant for mixed-mode controllers follow the sticky target
    // of the console, when there is one.
    auto mixedMode = [this] {
        const std::string target = m_implicitTarget ? m_implicitTarget->GetTargetText() : std::string();
        if (target.empty()) return false;
        const ResolvedList none;
        m_resolver.Resolve(target, none.begin(), none.end(), true, true, "");
        ResolvedList devices;
        m_resolver.GetResolvedDevices(devices);
        Common::shared_ptr<Core::Device> device = devices[0].first;  // empty when nothing resolved
        return SupportsMixedModeExamples(device, *m_facade);
    };
    RunHelpCommand(m_utils->m_commandLine, m_printer, mixedMode);
}
