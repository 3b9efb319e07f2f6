#pragma once
// The attribute groups that the controller attribute publication runs in its
// fixed order, for the groups that live in units of their own. Each takes the
// controller and its identify data and reports nothing.

#include "readers/ReadArrayControllerInfo.h"

namespace Operations::ControllerAttributeGroups {

using Identify = ReadArrayControllerInfo::Identify;

// Encryption feature flags, mode and status word, one-button set-up, key
// cache, boot password, password, key manager, boot status, IKEK and recovery
// question, in that order; only called when encryption is supported. The
// encryption senses share one local result that never reaches the visit.
void PublishEncryption(Schema::ArrayController& controller, const Identify& identify);
// PCIe generation and width.
void PublishPcieLink(Schema::ArrayController& controller, const Identify& identify);
// SSD caching support, RAID-level enables, version, memory and algorithm sets
// (one SSD-cache RAM information sense of its own); only in array mode.
void PublishSsdCaching(Schema::ArrayController& controller, const Identify& identify);

} // namespace Operations::ControllerAttributeGroups
