#pragma once
// How the scripting program names and orders a controller: its location text
// ("SLOT 1", "Unknown Slot", or its IO cabinet, bay, chassis and slot), its
// slot number, its serial number text and its model name, as read once from
// the device. Script Controller lines are matched against these texts.

#include "core/Device.h"

#include <string>

namespace Scripting {

struct ControllerIdentity {
    // The slot number of a controller whose slot is unknown: after every known slot.
    static constexpr int kUnknownSlotNumber = 16777215;

    std::string locationText;
    std::string slot;
    int slotNumber = kUnknownSlotNumber;
    std::string name;           // model name, " (HBA mode)" appended in HBA mode
    bool hbaMode = false;
    std::string serialNumber;   // "SerialNumber " and the serial, or empty
    bool hasIoLocation = false;
    std::string ioCabinet, ioBay, ioChassis;
    std::string state;

    void Read(const Common::shared_ptr<Core::Device>& controller);
    // Whether a script's controller selector names this controller.
    bool NameMatches(const std::string& selector) const;
    bool NeedsUpdatedVersion() const;
    // Whether the first controller may stay before the second.
    static bool SortPredicate(const ControllerIdentity& first, const ControllerIdentity& second);
};

} // namespace Scripting
