#pragma once
// The bundled demo machine's model as the command-line program builds it:
// the library set up, then each controller re-enumerated as a selected
// master device.

#include "support/ProgramModel.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace demomodel {

// The command-line program's set-up, then a full read of each controller.
class DemoModel : public testsupport::ProgramModel {
public:
    explicit DemoModel(const std::string& extra = "") : ProgramModel(sim::defaultMachineText() + extra) {}

    // Every device below the root by unique id.
    std::map<std::string, Core::DevicePtr> devices() {
        std::map<std::string, Core::DevicePtr> all;
        std::function<void(const Core::DevicePtr&)> walk = [&](const Core::DevicePtr& d) {
            for (auto c = d->ChildrenBegin(); c != d->ChildrenEnd(); ++c) {
                all[(*c)->GetUniqueId()] = *c;
                walk(*c);
            }
        };
        walk(root);
        return all;
    }
};

// The controller id: CRC-32 over the 256-byte, zero-filled key "serial:location:PCI
// address:controller key" of the adapter's descriptor.
inline std::string controllerId() {
    const std::string key = "PSIMC0010A1B2C:UNKNOWN:00000B0000:/sys/devices/pci0000:00/0000:0b:00.0";
    std::array<unsigned char, 256> buffer{};
    std::memcpy(buffer.data(), key.data(), key.size());
    return "AC:" + std::to_string(crc32(0, buffer.data(), buffer.size()));
}

} // namespace demomodel
