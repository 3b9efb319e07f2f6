#include "report/DriveStatusText.h"

#include <iterator>

namespace DRXKDL_PRIVATE {
namespace {

constexpr const char* kStates[] = {
    "Logical drive OK",
    "Logical drive failed",
    "Logical drive not configured",
    "Logical drive is degraded",
    "Logical drive is ready for recovery operation",
    "Logical drive is currently recovering",
    "Wrong physical drive was replaced",
    "A physical drive is not properly connected",
    "Hardware is overheating",
    "Hardware has overheated",
    "Logical drive is currently expanding",
    "Logical drive is not yet available",
    "Logical drive is queued for expansion",
    "Logical drive is disabled due to a SCSI ID conflict",
    "Logical drive has been ejected via the Eject/Accept Drives command",
    "Logical drive is undergoing a background erase process",
};

// Bit n of the status byte, from bit 0 up; bits 6 and 7 say nothing.
constexpr const char* kSpareSentences[] = {
    "One or more spare drive(s) assigned.",
    "Online spare drive is rebuilding.",
    "At least one activated online spare drive is completely rebuilt.",
    "At least one activated online spare drive has failed.",
    "At least one designated physical drive is currently activated as an online spare for this logical "
    "drive.",
    "At least one of the physical drives designated as an online spare drive has not been activated and is "
    "currently available for activation.",
};

} // namespace

std::string LogicalDriveStateText(std::uint8_t state) {
    return state < std::size(kStates) ? kStates[state] : "Unknown";
}

std::string SpareStatusText(std::uint8_t status) {
    if (status == 0) return "No spare configured";
    std::string text;
    for (std::size_t bit = 0; bit < std::size(kSpareSentences); ++bit)
        if (status & (1u << bit)) text += kSpareSentences[bit];
    return text;
}

} // namespace DRXKDL_PRIVATE
