#pragma once
// The BMIC command traits: opcode, structure size (the default transfer
// length), offset of the reply's 32-bit length field for self-sizing structures
// (0 for none) and the layout whose byte order a converter follows (null when
// the structure travels unconverted).

#include <cstdint>

#define DRX_BMIC_TRAIT(Name, Opcode, Bytes, LengthField, Layout)                  \
    struct Name {                                                                  \
        static constexpr std::uint8_t opcode = Opcode;                             \
        static constexpr std::uint32_t size = Bytes;                               \
        static constexpr std::uint32_t lengthField = LengthField;                  \
        static constexpr const char* layout = Layout;                              \
        static_assert(LengthField == 0 || LengthField + 4 <= Bytes, "length field"); \
    }

// Controller traits.
DRX_BMIC_TRAIT(IdentifyControllerTrait, 0x11, 1024, 0xC4, "IDENTIFY_CONTROLLER");
DRX_BMIC_TRAIT(SenseControllerParametersTrait, 0x64, 512, 0, "CONTROLLER_PARAMETERS");
DRX_BMIC_TRAIT(SetControllerParametersTrait, 0x63, 512, 0, "CONTROLLER_PARAMETERS");
DRX_BMIC_TRAIT(SenseSubsystemInformationTrait, 0x66, 2048, 0x2C0, nullptr);
DRX_BMIC_TRAIT(SenseBusParametersTrait, 0x65, 1536, 0x19C, "SENSE_BUS_PARAMETERS");
DRX_BMIC_TRAIT(SenseControllerCacheConfigStatusTrait, 0xC1, 512, 0x10, "CACHE_CONFIG_STATUS");
DRX_BMIC_TRAIT(SenseSSDCacheLUNTrait, 0xC1, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetControllerCacheConfigStatusTrait, 0xC0, 512, 0x10, "CACHE_CONFIG_STATUS");
DRX_BMIC_TRAIT(SetSSDCacheLUNTrait, 0xC0, 512, 0, nullptr);
DRX_BMIC_TRAIT(FlushDisableCacheTrait, 0xC2, 512, 0, "FLUSH_DISABLE_CACHE");
DRX_BMIC_TRAIT(RecoverCacheModuleTrait, 0xC3, 512, 0, nullptr);
DRX_BMIC_TRAIT(SenseMaintenanceTrait, 0x17, 512, 0x10C, "MAINTENANCE_OPERATION");
DRX_BMIC_TRAIT(SetMaintenanceTrait, 0x16, 512, 0x10C, "MAINTENANCE_OPERATION");
DRX_BMIC_TRAIT(SenseSurfaceStatusTrait, 0x70, 8192, 0x58E, "SURFACE_STATUS");
DRX_BMIC_TRAIT(SetSurfaceAnalysisDelayTrait, 0x60, 512, 0, "SURFACE_DELAY");
DRX_BMIC_TRAIT(SenseMNPStatusTrait, 0x72, 512, 0, "MNP_STATUS");
DRX_BMIC_TRAIT(SetMNPDelayTrait, 0x62, 512, 0, "MNP_DELAY");
DRX_BMIC_TRAIT(SenseMNPStatisticsTrait, 0xA0, 512, 0, "SENSE_MNP_STATISTICS");
DRX_BMIC_TRAIT(ResetMNPStatisticsTrait, 0xA0, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetMNPStatisticsTrait, 0xF3, 512, 0, "SENSE_MNP_STATISTICS");
DRX_BMIC_TRAIT(SenseExpansionAbilityTrait, 0x59, 512, 0x2C, "SENSE_EXPANSION_ABILITY");
DRX_BMIC_TRAIT(SenseSensorInfoTrait, 0x78, 1024, 0, nullptr);
DRX_BMIC_TRAIT(IdentifyPhysicalDriveTrait, 0x15, 2560, 0, "PHYSICAL_DRIVE_STATUS");
DRX_BMIC_TRAIT(GetSerialSCSIPhysicalDriveErrorLogTrait, 0xA6, 1536, 0, "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG");
DRX_BMIC_TRAIT(PassThroughSpecialInquiryTrait, 0x92, 802, 0, "PASS_THROUGH_SPECIAL_INQUIRY");
DRX_BMIC_TRAIT(FailPhysicalDriveTrait, 0xF1, 512, 0, "FAIL_PHYSICAL_DRIVE_OPERATION");
DRX_BMIC_TRAIT(EraseDriveTrait, 0xE4, 512, 0x0C, nullptr);
DRX_BMIC_TRAIT(SenseDriveEraseProgressTrait, 0xE5, 512, 0x0C, nullptr);
DRX_BMIC_TRAIT(ReorderLogicalDriveTrait, 0x56, 512, 0x24, nullptr);
DRX_BMIC_TRAIT(ClearControllerConfigTrait, 0x6E, 512, 0, nullptr);
DRX_BMIC_TRAIT(InjectFaultTrait, 0xFA, 512, 0, nullptr);
DRX_BMIC_TRAIT(SoftResetControllerTrait, 0x40, 512, 0, nullptr);
DRX_BMIC_TRAIT(ToggleActiveRomTrait, 0xFC, 512, 0, nullptr);
DRX_BMIC_TRAIT(PauseBackgroundActivityTrait, 0x98, 512, 0, nullptr);
DRX_BMIC_TRAIT(ResumeBackgroundActivityTrait, 0x99, 512, 0, nullptr);
DRX_BMIC_TRAIT(GetPowerModeTrait, 0xEE, 12, 0, nullptr);
DRX_BMIC_TRAIT(SetPowerModeTrait, 0xEE, 4, 0, nullptr);
DRX_BMIC_TRAIT(GetTotalBoardPowerTrait, 0xED, 4, 0, nullptr);
DRX_BMIC_TRAIT(StartControllerPerformanceMonitoringTrait, 0xA7, 512, 0, nullptr);
DRX_BMIC_TRAIT(StopControllerPerformanceMonitoringTrait, 0xA9, 512, 0, nullptr);
// The performance sample converts itself while it works out its layout.
DRX_BMIC_TRAIT(SamplePMSDataTrait, 0xA8, 5464, 0x48, nullptr);
DRX_BMIC_TRAIT(DebugLogParametersTrait, 0x77, 512, 0, nullptr);
DRX_BMIC_TRAIT(CollectBufferTrait, 0xD2, 16384, 0, nullptr);
DRX_BMIC_TRAIT(FreeCollectedBufferTrait, 0xD3, 512, 0, nullptr);
DRX_BMIC_TRAIT(NotifyOnEventTrait, 0xD0, 512, 0, nullptr);
DRX_BMIC_TRAIT(CancelEventNotifyTrait, 0xD1, 512, 0, nullptr);
DRX_BMIC_TRAIT(CLIPassThroughTrait, 0x6A, 512, 0, nullptr);
DRX_BMIC_TRAIT(NVRAMPassThroughTrait, 0x46, 256, 0, nullptr);
DRX_BMIC_TRAIT(AndromatLocalNVRAMTrait, 0x43, 1024, 0, nullptr);
DRX_BMIC_TRAIT(DuskwardLocalNVRAMTrait, 0x43, 8192, 0, nullptr);
DRX_BMIC_TRAIT(FlashControllerFirmwareTrait, 0xF7, 512, 0, nullptr);
DRX_BMIC_TRAIT(FlashDriveVelarCarrierTrait, 0x6C, 32768, 0, nullptr);
DRX_BMIC_TRAIT(FlashFBWCTrait, 0x6C, 49152, 0, nullptr);
DRX_BMIC_TRAIT(FlashTrowelBackplaneTrait, 0x6C, 512, 0, nullptr);
DRX_BMIC_TRAIT(SenseDeferredUpdateStatusTrait, 0x27, 156, 0, nullptr);
DRX_BMIC_TRAIT(SetDeferredUpdateStatusTrait, 0x37, 4, 0, nullptr);
DRX_BMIC_TRAIT(WriteDeferredUpdateTrait, 0x36, 204, 0, nullptr);

// Encryption traits: one opcode, the request told apart by the structure (set
// requests) or by the sub-command in the block field (sense requests).
DRX_BMIC_TRAIT(SetEncryptionUnlockVolumesTrait, 0x1E, 4096, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionRecoveryParamsTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SenseEncryptionLocalKEKCacheAttributesTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SenseEncryptionRoleAttributesTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SenseEncryptionGetKeyTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SenseEncryptionGetServerNameTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SenseEncryptionBootPasswordStatusTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SenseEncryptionIKEKStatusTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SenseEncryptionBootStatusTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SenseEncryptionPasswordStatusTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SenseEncryptionKeyManagerStatusTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionBootPasswordTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionDriveSpecificFeaturesTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionForeignLocalKeyTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionIKEKTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionLocalKEKCacheTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionLocalKEKTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionLockFirmwareTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionModeTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionPasswordTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionRecoveryTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionRekeyTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionRescanKeysTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionReturnToFactoryTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionRoleServicesResetTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionRoleServicesTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(SetEncryptionServerNameTrait, 0x1E, 512, 0, nullptr);
DRX_BMIC_TRAIT(VerifyEncryptionPasswordTrait, 0x1E, 512, 0, nullptr);

// Logical drive traits.
DRX_BMIC_TRAIT(IdentifyLogicalDriveTrait, 0x10, 512, 0, "IDENTIFY_LOGICAL_DRIVE");
DRX_BMIC_TRAIT(SenseLogicalDriveStatusTrait, 0x12, 1536, 0x3FC, "LOGICAL_DRIVE_STATUS");
DRX_BMIC_TRAIT(SenseLogicalDriveConfigurationTrait, 0x50, 1024, 0x100, "LOGICAL_DRIVE_CONFIG");
DRX_BMIC_TRAIT(SetLogicalDriveConfigurationTrait, 0x51, 1024, 0x100, "LOGICAL_DRIVE_CONFIG");
DRX_BMIC_TRAIT(ChangeLogicalDriveConfigurationTrait, 0x54, 1024, 0x100, "LOGICAL_DRIVE_CONFIG");
DRX_BMIC_TRAIT(SenseOriginalLogicalDriveConfigurationTrait, 0x55, 1024, 0x100, "LOGICAL_DRIVE_CONFIG");
DRX_BMIC_TRAIT(JoinSplitLogicalDriveTrait, 0x5E, 1024, 0x100, "LOGICAL_DRIVE_CONFIG");
DRX_BMIC_TRAIT(MirrorDrivePairInfoTrait, 0x5D, 1024, 0x204, nullptr);
DRX_BMIC_TRAIT(LabelLogicalDriveTrait, 0x57, 512, 0, nullptr);
DRX_BMIC_TRAIT(BypassVolumeStateTrait, 0x52, 512, 0, nullptr);
DRX_BMIC_TRAIT(AcceptMediaExchangeTrait, 0xE0, 512, 0, nullptr);
DRX_BMIC_TRAIT(ReadLogicalDriveTrait, 0x20, 512, 0, nullptr);
DRX_BMIC_TRAIT(WriteLogicalDriveTrait, 0x30, 512, 0, nullptr);

#undef DRX_BMIC_TRAIT
