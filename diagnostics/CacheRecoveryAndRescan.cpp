#include "diagnostics/CacheRecoveryAndRescan.h"

#include "commands/BmicTraits.h"
#include "commands/ControllerCommand.h"
#include "core/KeelMod.h"
#include "schema/Controllers.h"
#include "schema/SendCommand.h"

namespace Operations {

namespace {

using Status = Interface::KeelMod::OperationReturn;

// A no-data request with its sub-code in the block field.
template <class Trait>
class NoDataRequest : public NoTransferControllerCommand<Trait> {
public:
    explicit NoDataRequest(std::uint32_t subCode) { this->m_block = subCode; }
};

} // namespace

Common::shared_ptr<Core::Filter> WriteRecoverCacheModule::pFilterImpl() const {
    class WriteRecoverCacheModuleFilter : public Core::Filter {
    public:
        Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
            Core::FilterReturn verdict;
            if (!device || !device->HasAttributeValue("ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE",
                                                      "ATTR_VALUE_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE_TRUE"))
                verdict.SetUnavailableReason(
                    Interface::KeelMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            return verdict;
        }
    };
    return Common::shared_ptr<Core::Filter>(new WriteRecoverCacheModuleFilter());
}

Core::OperationReturn WriteRecoverCacheModule::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
    NoDataRequest<RecoverCacheModuleTrait> recover(0);
    SendCommand(recover, controller, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteRescanPhysicalDrives::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new Core::NullFilter());
}

void WriteRescanPhysicalDrives::PauseAndResumeBackgroundActivity(Core::OperationReturn&, BMICDevice& controller) {
    NoDataRequest<PauseBackgroundActivityTrait> pause(1);
    pause.Send(controller);
    NoDataRequest<ResumeBackgroundActivityTrait> resume(0);
    resume.Send(controller);
}

Core::OperationReturn WriteRescanPhysicalDrives::visit(Schema::ArrayController& controller) {
    Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
    PauseAndResumeBackgroundActivity(result, controller);
    return result;
}

} // namespace Operations
