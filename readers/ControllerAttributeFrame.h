#pragma once
// The pieces that the controller attribute publication shares between its
// units: a bounded view of the identify reply, the values derived once per
// call, the yes/no flag rows and the groups built here. Only the publication
// and its tests use this header.

#include "readers/ControllerAttributeNames.h"
#include "readers/ControllerPublishing.h"
#include "readers/ReadArrayControllerInfo.h"
#include "readers/ReplyBytes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Schema {
class ArrayController;
}

namespace Operations::ControllerAttributeFrame {

using Identify = ReadArrayControllerInfo::Identify;

// The identify reply as the controller returned it. Its length is the
// holder's, which the controller decides; a field lying beyond it reads as
// zero (an empty text) rather than past the buffer.
using IdentifyBytes = ReplyBytes;

// Values derived once at the start of a publication and read by several groups.
struct Facts {
    bool arrayMode = true;
    bool qmrMode = false;
    std::string family;          // the controller's firmware family text
    bool familyFlag = false;     // TOPAZIO, ORCHIDE or BRISKET
    bool extraFlags = false;     // dwExtraControllerFlags lies within the reply
    bool evenMoreFlags = false;  // dwEvenMoreControllerFlags lies within the reply
    bool encryptionSupported = false;
};

Facts DeriveFacts(Schema::ArrayController& controller, const Identify& identify, const IdentifyBytes& bytes);

// Where the bit of a yes/no row may be read; outside its gate it counts as clear.
enum class Gate : std::uint8_t { Always, ExtraFlags, EvenMoreFlags, Never };
// A further condition a TRUE value needs besides its bit.
enum class Also : std::uint8_t { Nothing, SanitizeCapability, EncryptionCapability, PathCapability, NoFamilyFlag };

struct FlagRow {
    const char* name;
    const char* yes;
    const char* no;
    std::uint16_t offset;   // identify member holding the bit
    std::uint8_t bit;       // bit number within that member
    Gate gate;
    bool trueWhenClear;     // the bit reports the lack of the feature
    Also also;
};

// Publishes each row, in order, as its TRUE or FALSE value.
void PublishFlags(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts,
                  std::span<const FlagRow> rows);

using ControllerPublishing::Decimal;
using ControllerPublishing::Publish;
using ControllerPublishing::PublishIfNotEmpty;

// The groups built in this slice, in the order the publication calls them.
void PublishLimitsAndCounts(Schema::ArrayController& controller, const Identify& identify,
                            const IdentifyBytes& bytes, const Facts& facts);
void PublishFamilyFeatures(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts);
void PublishModeSupportFlags(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts);
void PublishCommonSupportFlags(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts);
void PublishCapabilityFlags(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts);
void PublishBootVolumeFlag(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts);
void PublishAdvancedFeatureFlags(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts);
void PublishPortsAndLimits(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts);
void PublishIdentificationTexts(Schema::ArrayController& controller, const IdentifyBytes& bytes);
void PublishExtendedFlags(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts);
void PublishExtendedFeatureFlags(Schema::ArrayController& controller, const IdentifyBytes& bytes, const Facts& facts);
void PublishRevisions(Schema::ArrayController& controller, const IdentifyBytes& bytes);

// The one controller model that supports VOD whatever its identify data says.
inline constexpr const char* kAlwaysVodControllers[] = {"ATTR_VALUE_CONTROLLER_NAME_VELAR_A110"};

} // namespace Operations::ControllerAttributeFrame
