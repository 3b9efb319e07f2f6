// The controller attribute publication: the values derived from the identify
// reply once per call, the two publishing ways, the yes/no rows and the order
// in which the attribute groups run.

#include "readers/ControllerAttributeFrame.h"
#include "readers/ControllerAttributeGroups.h"

#include "core/GlobalCapabilityMask.h"
#include "schema/Controllers.h"

namespace Operations {

namespace ControllerAttributeFrame {

namespace AC = Interface::RizededAra::ArrayController;
using Capabilities = Interface::RizededAra::GlobalCapabilityMaskClass;

Facts DeriveFacts(Schema::ArrayController& controller, const Identify& identify, const IdentifyBytes& bytes) {
    Facts facts;
    facts.qmrMode = bytes.bit(184, 5) && bytes.bit(133, 5) && bytes.u8(113) == 0;
    facts.family = controller.GetValueAsString(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
    facts.familyFlag = facts.family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TOPAZIO ||
                       facts.family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ORCHIDE ||
                       facts.family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET;
    facts.arrayMode = ReadArrayControllerInfo::IsArrayMode(identify);
    facts.extraFlags = ReadArrayControllerInfo::HasExtraControllerFlags(identify);
    facts.evenMoreFlags = ReadArrayControllerInfo::HasEvenMoreControllerFlags(identify);
    facts.encryptionSupported = bytes.bit(126, 0) && (Capabilities::m_EncryptionSupport & 1) != 0;
    return facts;
}

namespace {

bool gateOpen(Gate gate, const Facts& facts) {
    switch (gate) {
    case Gate::Always: return true;
    case Gate::ExtraFlags: return facts.extraFlags;
    case Gate::EvenMoreFlags: return facts.evenMoreFlags;
    case Gate::Never: return false;
    }
    return false;
}

bool alsoHolds(Also also, const Facts& facts) {
    switch (also) {
    case Also::Nothing: return true;
    case Also::SanitizeCapability: return (Capabilities::m_SanitizeSupport & 1) != 0;
    case Also::EncryptionCapability: return (Capabilities::m_EncryptionSupport & 1) != 0;
    case Also::PathCapability: return (Capabilities::m_VelarPathSupport & 1) != 0;
    case Also::NoFamilyFlag: return !facts.familyFlag;
    }
    return false;
}

} // namespace

void PublishFlags(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts,
                  std::span<const FlagRow> rows) {
    for (const auto& row : rows) {
        // A bit the reply does not cover counts as clear.
        const bool set = gateOpen(row.gate, facts) && bytes.bit(row.offset, row.bit);
        const bool value = (set != row.trueWhenClear) && alsoHolds(row.also, facts);
        Publish(controller, row.name, Core::AttributeValue(value ? row.yes : row.no));
    }
}

} // namespace ControllerAttributeFrame

void ReadArrayControllerInfo::PublishControllerAttributes(ReadArrayControllerInfo&, Schema::ArrayController& controller,
                                                          const Identify& identify) {
    namespace Frame = ControllerAttributeFrame;
    namespace AC = Interface::RizededAra::ArrayController;

    // The cached flags (SAS support among them) must describe this reply
    // before any group reads them.
    controller.UpdateIdentifyFlags(identify);
    const Frame::IdentifyBytes bytes(identify);
    const Frame::Facts facts = Frame::DeriveFacts(controller, identify, bytes);

    Frame::PublishLimitsAndCounts(controller, identify, bytes, facts);
    Frame::PublishFamilyFeatures(controller, bytes, facts);
    Frame::PublishModeSupportFlags(controller, bytes, facts);
    Frame::PublishCommonSupportFlags(controller, bytes, facts);

    if (facts.encryptionSupported) ControllerAttributeGroups::PublishEncryption(controller, identify);

    const std::uint8_t generation = bytes.u8(290);
    if ((facts.family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VORNAX ||
         facts.family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GLENMOOR) &&
        generation >= 1 && generation <= 3)
        ControllerAttributeGroups::PublishPcieLink(controller, identify);

    if (facts.arrayMode) ControllerAttributeGroups::PublishSsdCaching(controller, identify);

    Frame::PublishCapabilityFlags(controller, bytes, facts);
    Frame::PublishBootVolumeFlag(controller, bytes, facts);
    Frame::PublishAdvancedFeatureFlags(controller, bytes, facts);
    Frame::PublishPortsAndLimits(controller, bytes, facts);
    Frame::PublishIdentificationTexts(controller, bytes);
    Frame::PublishExtendedFlags(controller, bytes, facts);
    Frame::PublishExtendedFeatureFlags(controller, bytes, facts);
    Frame::PublishRevisions(controller, bytes);
}

} // namespace Operations
