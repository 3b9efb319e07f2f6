#include "readers/DriveSanitize.h"

#include "discovery/Sanitize.h"
#include "schema/Drives.h"

namespace Operations {

DriveSanitize::DriveSanitize(Schema::PhysicalDrive& drive) : m_sanitize(std::make_unique<Sanitize>(&drive)) {}
DriveSanitize::~DriveSanitize() = default;

bool DriveSanitize::DirectSanitize() const {
    return m_sanitize->IsDirectSanitize();
}
bool DriveSanitize::Supported() const {
    return m_sanitize->mSanitizeSupported;
}
bool DriveSanitize::CryptoScramble() const {
    return m_sanitize->mCryptoScrambleSupported;
}
bool DriveSanitize::BlockErase() const {
    return m_sanitize->mBlockEraseSupported;
}
bool DriveSanitize::Overwrite() const {
    return m_sanitize->mOverwriteSupported;
}
bool DriveSanitize::Unrestricted() const {
    return m_sanitize->mUnrestrictedSupported;
}
std::uint16_t DriveSanitize::EstimatedTime() const {
    return m_sanitize->mEstimatedTime;
}
std::uint16_t DriveSanitize::CryptoScrambleEstimatedTime() const {
    return m_sanitize->mCryptoScrambleEstimatedTime;
}

bool DriveSanitize::IsWhitelisted(const std::string& model) const {
    std::string text = model;
    return m_sanitize->IsWhitelisted(text);
}

namespace {
EraseProgress progressOf(const std::string& status, const std::string& eraseStatus,
                         const std::string& pattern, std::int16_t percent) {
    EraseProgress progress{status, eraseStatus, pattern, static_cast<std::uint16_t>(percent)};
    return progress;
}
} // namespace

EraseProgress DriveSanitize::EraseStatus() {
    std::string status, eraseStatus, pattern;
    std::int16_t percent = 0;
    m_sanitize->GetEraseStatus(status, eraseStatus, pattern, percent);
    return progressOf(status, eraseStatus, pattern, percent);
}

EraseProgress DriveSanitize::ControllerEraseStatus(Schema::PhysicalDrive& drive) {
    Sanitize sanitize(&drive);
    std::string status, eraseStatus, pattern;
    std::int16_t percent = 0;
    sanitize.GetControllerEraseStatus(status, eraseStatus, pattern, percent);
    return progressOf(status, eraseStatus, pattern, percent);
}

} // namespace Operations
