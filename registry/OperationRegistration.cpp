#include "registry/OperationRegistration.h"

#include <string>

namespace DRXREGISTRY {

void RegisterRows(const RegistrationRow* rows) {
    for (const RegistrationRow* row = rows; row->typeName != nullptr; ++row) {
        const std::string typeName(row->typeName);
        Core::RegisterDeviceType(typeName, row->list());
        Common::shared_ptr<DeviceOperationCreatorBase> creator = row->creator();
        Core::RegisterOperationCreator(typeName, creator, row->enable);
    }
}

} // namespace DRXREGISTRY
