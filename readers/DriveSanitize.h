#pragma once
// What the physical drive reader takes of a drive's sanitize object: its
// abilities, the model-list answer and the progress of a running erase. The
// sanitize object itself lies with controller discovery; this is the one
// place the reader reaches it.

#include <cstdint>
#include <memory>
#include <string>

class Sanitize;

namespace Schema {
class PhysicalDrive;
}

namespace Operations {

// The four answers of an erase-progress query; empty texts when nothing is known.
struct EraseProgress {
    std::string status;
    std::string eraseStatus;
    std::string pattern;
    std::uint16_t percent = 0;
};

class DriveSanitize {
public:
    explicit DriveSanitize(Schema::PhysicalDrive& drive);
    ~DriveSanitize();
    DriveSanitize(const DriveSanitize&) = delete;
    DriveSanitize& operator=(const DriveSanitize&) = delete;

    // The drive is sanitized directly through the controller's pass-through.
    bool DirectSanitize() const;
    bool Supported() const;
    bool CryptoScramble() const;
    bool BlockErase() const;
    bool Overwrite() const;
    bool Unrestricted() const;
    std::uint16_t EstimatedTime() const;
    std::uint16_t CryptoScrambleEstimatedTime() const;
    bool IsWhitelisted(const std::string& model) const;

    EraseProgress EraseStatus();
    // The controller's own erase state of the drive, from a fresh object.
    static EraseProgress ControllerEraseStatus(Schema::PhysicalDrive& drive);

private:
    std::unique_ptr<Sanitize> m_sanitize;
};

} // namespace Operations
