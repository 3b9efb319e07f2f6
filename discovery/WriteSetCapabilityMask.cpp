#include "discovery/WriteSetCapabilityMask.h"

#include "core/GlobalCapabilityMask.h"
#include "core/KeelMod.h"

namespace Interface::RizededAra {

bool GlobalCapabilityMaskClass::m_EnableExperimental = false;
bool GlobalCapabilityMaskClass::m_EnablePZMMasking = false;
bool GlobalCapabilityMaskClass::m_EnableOfflineSupport = false;
bool GlobalCapabilityMaskClass::m_EnableAcousticDebug = false;
bool GlobalCapabilityMaskClass::m_EnableVoltaraDebug = false;
bool GlobalCapabilityMaskClass::m_EnableDRXScripting = false;
bool GlobalCapabilityMaskClass::m_EnableDRXScriptingSplitJoin = false;
bool GlobalCapabilityMaskClass::m_EnableAnySEPFlash = true;
bool GlobalCapabilityMaskClass::m_PDriveControllerInfo = false;
bool GlobalCapabilityMaskClass::m_EncryptionSupport = true;
bool GlobalCapabilityMaskClass::m_VelarCacheSupport = true;
bool GlobalCapabilityMaskClass::m_VelarPathSupport = true;
bool GlobalCapabilityMaskClass::m_SanitizeSupport = true;

} // namespace Interface::RizededAra

namespace Operations {

namespace {

using Mask = Interface::RizededAra::GlobalCapabilityMaskClass;
using Cap = Interface::KeelMod::Capability;

struct SwitchRow {
    const char* argument;
    const char* enable;
    const char* disable;
    bool* value;
    bool defaultEnabled;
};

#define DRX_MASK_ROW(stem, member, defaultEnabled)                                                                   \
    SwitchRow {                                                                                                      \
        "ATTR_NAME_CAPABILITY_MASK_" #stem, "ATTR_VALUE_CAPABILITY_MASK_" #stem "_ENABLE",                            \
            "ATTR_VALUE_CAPABILITY_MASK_" #stem "_DISABLE", &Mask::member, defaultEnabled                            \
    }

const SwitchRow kSwitches[] = {
    DRX_MASK_ROW(EXPERIMENTAL, m_EnableExperimental, false),
    DRX_MASK_ROW(PZM, m_EnablePZMMasking, false),
    DRX_MASK_ROW(GENERIC_CONTROLLER, m_EnableGenericControllerSupport, false),
    DRX_MASK_ROW(OFFLINE, m_EnableOfflineSupport, false),
    DRX_MASK_ROW(ACOUSTIC_DEBUG, m_EnableAcousticDebug, false),
    DRX_MASK_ROW(VOLTARA_DEBUG, m_EnableVoltaraDebug, false),
    DRX_MASK_ROW(DRX_SCRIPTING, m_EnableDRXScripting, false),
    DRX_MASK_ROW(DRX_SCRIPTING_SPLITJOIN, m_EnableDRXScriptingSplitJoin, false),
    DRX_MASK_ROW(ANY_SEP_FLASH, m_EnableAnySEPFlash, false),
    DRX_MASK_ROW(READ_PDRIVE_CONTROLLER_INFO, m_PDriveControllerInfo, false),
    DRX_MASK_ROW(ENCRYPTION_SUPPORT, m_EncryptionSupport, true),
    DRX_MASK_ROW(VELAR_CACHE_SUPPORT, m_VelarCacheSupport, true),
    DRX_MASK_ROW(VELAR_PATH_SUPPORT, m_VelarPathSupport, true),
    DRX_MASK_ROW(SANITIZE_SUPPORT, m_SanitizeSupport, true),
};

#undef DRX_MASK_ROW

const SwitchRow* findSwitch(const std::string& argument) {
    for (const SwitchRow& row : kSwitches)
        if (argument == row.argument) return &row;
    return nullptr;
}

class WriteSetCapabilityMaskFilter : public Core::Filter {
public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

} // namespace

Core::OperationReturn WriteSetCapabilityMask::visit(Schema::ModRoot&) {
    using Names = Interface::KeelMod::OperationReturn;
    for (auto it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
        const SwitchRow* row = it->first == ACTION_ABSOLUTE_SET ? findSwitch(it->second.first) : nullptr;
        if (row == nullptr) return Core::OperationReturn(Names::ATTR_VALUE_STATUS_FAILURE);
        const std::string value = it->second.second.text();
        if (value == row->enable) *row->value = true;
        else if (value == row->disable) *row->value = false;
    }
    return Core::OperationReturn(Names::ATTR_VALUE_STATUS_SUCCESS);
}

Core::CapabilityPtr WriteSetCapabilityMask::BuildCapability(Core::DevicePtr) {
    Core::CapabilityPtr root(new Core::Capability());
    m_capability = root;
    Common::list<Core::CapabilityPtr> classes;
    for (const SwitchRow& row : kSwitches) {
        Core::CapabilityPtr node(new Core::CapabilityClass(row.argument, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                                           Cap::ATTR_VALUE_CARDINALITY_SINGLE, Cap::ATTR_VALUE_ACTION_ABSOLUTE,
                                                           Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED));
        node->OnCapabilityAdded(Core::CapabilityPtr(
            new Core::CapabilityInstance(Core::AttributeValue(row.enable), row.defaultEnabled, *row.value)));
        node->OnCapabilityAdded(Core::CapabilityPtr(
            new Core::CapabilityInstance(Core::AttributeValue(row.disable), !row.defaultEnabled, !*row.value)));
        classes.push_back(node);
    }
    for (auto it = classes.begin(); it != classes.end(); ++it) root->OnCapabilityAdded(*it);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetCapabilityMask::pFilterImpl() const {
    return Common::shared_ptr<Core::Filter>(new WriteSetCapabilityMaskFilter());
}

} // namespace Operations
