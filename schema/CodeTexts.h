#pragma once
// Code-to-text tables of the controller, physical drive, SEP and array
// classes. They need no device; each device class offers its own as class
// functions (Schema::ArrayController::QVMSupportText and so on).

#include "commands/payload/PayloadLayouts.h"
#include "common/Pointers.h"

#include <cstdint>
#include <string>

namespace Schema {

struct ArrayControllerCodes {
    static std::string QVMSupportText(const std::uint8_t& code);
    static std::string ExpandPriorityText(const std::uint16_t& logicalDriveCount, const std::uint8_t& priority);
    static std::string RebuildPriorityText(const bool& rapidRebuild, const std::uint16_t& logicalDriveCount,
                                           const std::uint8_t& priority);
    static std::string DevicePathSelectionMethodText(const std::uint8_t& code);
    static std::string ForcedTransferWidthText(const std::uint8_t& code);
    static std::string ForcedTransferModeText(const std::uint8_t& code);
    static std::string CacheDisableCodeText(const std::uint16_t& code);
    static std::string RedundancyFailureText(const std::uint8_t& code);
};

// The identify-controller facts that operations need without a command.
class ArrayControllerFlags {
public:
    void UpdateIdentifyFlags(const Common::copy_ptr<IDENTIFY_CONTROLLER>& identify);
    bool IsParityRaidSupported() const { return m_parityRaid; }
    bool IsYDMSupported() const { return m_ydmRaid; }
    bool IsExtendedDriveMapSupported() const { return m_extendedDriveMap; }
    bool IsLargeVolumeSupported() const { return m_largeVolume; }
    bool IsSASSupported() const { return m_sas; }
    bool IsSplitMirrorSupported() const { return m_splitMirror; }
    bool IsPowerlessTransformationSupported() const { return m_powerless; }
    void SetPowerlessTransformationSupported(bool supported) { m_powerless = supported; }
    bool HasExpansionMemory() const { return m_expansionMemorySize != 0; }
    std::uint32_t GetExpansionMemorySize() const { return m_expansionMemorySize; }
    void SetExpansionMemorySize(std::uint32_t size) { m_expansionMemorySize = size; }

protected:
    void CopyFlagsFrom(const ArrayControllerFlags& other) { *this = other; }

private:
    bool m_parityRaid = true;
    bool m_ydmRaid = false;
    bool m_extendedDriveMap = false;
    bool m_largeVolume = false;
    bool m_sas = false;
    bool m_splitMirror = false;
    std::uint32_t m_expansionMemorySize = 0;
    bool m_powerless = false;
};

struct PhysicalDriveCodes {
    static std::string MaximumLinkRateText(std::uint8_t code);
    static std::string NegotiatedLinkRateText(std::uint8_t code);
    static std::string InterfaceCodeText(std::uint8_t code);
    // From identify-physical-drive data (2560 bytes); fields outside the
    // buffer read as zero.
    static std::string InterfaceTypeText(const Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& identifyData);
    static std::string ShingledRecordingText(const Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& identifyData);
    static std::string LastFailureReasonText(std::uint8_t code);
};

struct SEPCodes {
    static std::string SEPTypeText(const std::uint8_t& code);
};

struct ArrayCodes {
    static std::string DriveTypeMixingText(const std::uint8_t* code);
};

} // namespace Schema
