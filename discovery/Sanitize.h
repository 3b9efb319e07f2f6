#pragma once
// What a physical drive can do by way of sanitize erase, and the state of a
// running erase. Built for one drive, used at once and dropped. A drive is
// sanitized by its controller when the controller reports the scrubber, else
// directly through pass-through (ATA SANITIZE DEVICE for SATA drives, SCSI
// SANITIZE for SAS drives) when the global sanitize switch is on and the
// controller's firmware family allows it; otherwise nothing is supported and
// nothing is sent.

#include "core/Attributes.h"
#include "core/Device.h"
#include "core/OperationReturn.h"

#include <cstdint>
#include <string>

namespace Schema {
class PhysicalDrive;
}

class Sanitize : public Core::AttributePublisher {
public:
    // Both forms read the capabilities at once.
    explicit Sanitize(Core::Device* drive);
    explicit Sanitize(const Common::shared_ptr<Core::Device>& drive);
    ~Sanitize() override = default;

    // Whether the drive counts as qualified for sanitize: it reports its own
    // sanitize data, or its model (after the maker's "QZ " prefix is removed
    // from the caller's text and the rest trimmed) is on the list.
    bool IsWhitelisted(std::string& model) const;
    // Starts the sanitize the pattern code names (bits 7-5 kind: 4 restricted,
    // 5 unrestricted sanitize; bits 4-3 method) on a directly sanitized drive.
    void Start(Core::OperationReturn& result, std::uint16_t patternCode);
    // The erase state from the source matching how the drive is sanitized;
    // outputs that a reading does not fill keep their values.
    void GetEraseStatus(std::string& status, std::string& eraseStatus, std::string& pattern, std::int16_t& percent);
    // The controller's erase-state word of the drive, whatever the path.
    void GetControllerEraseStatus(std::string& status, std::string& eraseStatus, std::string& pattern,
                                  std::int16_t& percent);

    bool mSanitizeSupported = false;
    bool mCryptoScrambleSupported = false;
    bool mBlockEraseSupported = false;
    bool mOverwriteSupported = false;
    bool mDriveReportsSanitize = false;
    bool mUnrestrictedSupported = false;
    std::uint16_t mEstimatedTime = 0;
    std::uint16_t mCryptoScrambleEstimatedTime = 0;

    bool IsControllerManaged() const { return mControllerManaged; }
    bool IsDirectSanitize() const { return mDirectSanitize; }

    // The qualified models, ended by an empty text.
    static const std::string mWhiteList[20];

private:
    void Initialize();
    bool IsDirectSanitizeFamily() const;
    void ReadControllerCapabilities();
    void ReadDriveCapabilities();
    void ReadATACapabilities();
    void ReadSCSICapabilities();
    // The 60 bytes of the drive's vendor sanitize log or page.
    void DecodeSanitizeData(const std::uint8_t* data, bool overwriteInterface, bool blockEraseInterface);
    void StartDriveSanitize(Core::OperationReturn& result, std::uint16_t patternCode);
    void StartATASanitize(Core::OperationReturn& result, int method, bool unrestricted);
    void StartSCSISanitize(Core::OperationReturn& result, int method, bool unrestricted);
    void GetDriveEraseStatus(std::string& status, std::string& eraseStatus, std::string& pattern, std::int16_t& percent);
    void GetATAEraseStatus(std::string& status, std::string& eraseStatus, std::string& pattern, std::int16_t& percent);
    void GetSCSIEraseStatus(std::string& status, std::string& eraseStatus, std::string& pattern, std::int16_t& percent);
    std::string Interface() const;

    Schema::PhysicalDrive* mDrive = nullptr;
    Common::shared_ptr<Core::Device> mDriveRef;
    Common::shared_ptr<Core::Device> mController;
    std::uint16_t mDriveNumber = 0;
    bool mControllerManaged = false;
    bool mDirectSanitize = false;
};

// The erase-state word of one drive (bits 2-0 state, 4-3 sanitize method,
// 7-5 pattern kind, 14-8 percent) as the four outputs; outputs a state does
// not set keep their values.
void DecodeEraseStateWord(std::uint16_t word, std::string& status, std::string& eraseStatus, std::string& pattern,
                          std::int16_t& percent);
