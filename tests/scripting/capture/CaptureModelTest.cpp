#include "scripting/capture/CaptureModel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Scripting;

namespace {

class Node : public Common::CloneableInherit<Core::DeviceComposite, Core::DevicePtr, Node> {
public:
    explicit Node(std::string id, const std::map<std::string, std::string>& attributes) : m_id(std::move(id)) {
        for (const auto& [name, value] : attributes)
            SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    }
    std::string UniqueIdImpl() override { return m_id; }
    bool IsSameDevice(const Core::Device* other) override { return other == this; }
    Core::OperationReturn DispatchVisit(Core::VisitorDevice*) override { return Core::OperationReturn(); }

private:
    std::string m_id;
};

Core::DevicePtr node(const std::string& id, const std::map<std::string, std::string>& attributes) {
    return Core::DevicePtr(new Node(id, attributes));
}

} // namespace

TEST(CaptureModel, AnArrayWithAHiddenDriveAndACachingDrive) {
    auto controller = node("c", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"},
                                 {"ATTR_NAME_SSD_CACHING_VERSION", "1"}});
    auto array = node("a", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_LABEL", "A"}});
    auto data = node("l0", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"},
                            {"ATTR_NAME_USEABLE_BLOCKS", "2097152"},
                            {"ATTR_NAME_STRIPE_SIZE", "512"},
                            {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"},
                            {"ATTR_NAME_DRIVE_NUMBER", "0"},
                            {"ATTR_NAME_SECTORS", "32"},
                            {"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"},
                            {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS"}});
    auto cache = node("l1", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"},
                             {"ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE"},
                             {"ATTR_NAME_PRIMARY_LUN", "0"},
                             {"ATTR_NAME_DRIVE_NUMBER", "1"},
                             {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"}});
    auto other = node("x", {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"}});
    auto root = node("r", {});
    root->OnDeviceAdded(controller);
    controller->OnDeviceAdded(array);
    array->OnDeviceAdded(data);
    array->OnDeviceAdded(other);
    array->OnDeviceAdded(cache);

    const Array model(array);
    ASSERT_EQ(model.logicalDrives.size(), 2u);
    EXPECT_TRUE(model.isCaching == false);
    EXPECT_EQ(model.WriteIni(),
              "\n; Array Specifications\nArray= A\n; Array Status is \n; Array Drive Type is \n"
              "; Array Free Space      0 GBytes\nOnlineSpare= No\n"
              "\n; Logical Drive Specifications (This drive is hidden from the OS)"
              " (This drive is undergoing Rapid Parity Initialization)\n"
              "LogicalDrive= 1\nRAID= 5\nSize= 1024\n; SizeBlocks= 2097152\nSectors= 32\nStripSize= 256\n"
              "\n; Caching Logical Drive Specifications\nCachingLogicalDrive= 2\nCachedLogicalDrive= 1\n"
              "RAID= 1\nSize= 0\n; SizeBlocks= 0\n");
    EXPECT_EQ(model.WriteXml(),
              "\t<Array ID=\"A\">\n\t\t<!-- Array Status is  -->\n\t<FreeSpaceKB>0</FreeSpaceKB>\n"
              "\t\t<OnlineSpare>No</OnlineSpare>\n"
              "\t\t<LogicalDrive ID=\"1\">\n\t\t\t<!--this LogicalDrive is hidden from the OS-->\n"
              "\t\t\t<Raid>5</Raid>\n\t\t\t<Size>1024</Size>\n\t\t\t<!--SizeBlocks= 2097152 -->\n"
              "\t\t\t<Sectors>32</Sectors>\n\t\t\t<StripeSize>256</StripeSize>\n\t\t</LogicalDrive>\n"
              "\t\t<CachingLogicalDrive ID=\"2\">\n\t\t\t<CachedLogicalDrive>1</CachedLogicalDrive>\n"
              "\t\t\t<Raid>1</Raid>\n\t\t\t<Size>0</Size>\n\t\t\t<!--SizeBlocks= 0 -->\n"
              "\t\t</CachingLogicalDrive>\n\t</Array>\n");
}

TEST(CaptureModel, LogicalDriveLinesByBranch) {
    struct Case {
        const char* what;
        void (*set)(LogicalDrive&);
        const char* iniTail;   // what follows "; SizeBlocks= 0\n"
        const char* xmlTail;   // what follows the SizeBlocks comment, before the end tag
    };
    const Case cases[] = {
        {"no stripe size and no sectors: no lines", [](LogicalDrive&) {}, "", ""},
        {"the SSD cache accelerator names the array accelerator in the INI only",
         [](LogicalDrive& d) {
             d.accelerator = "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE";
             d.arrayAccelerator = "Enabled";
         },
         "Caching= Enabled\n", ""},
        {"the I/O bypass accelerator writes nothing",
         [](LogicalDrive& d) { d.accelerator = "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS"; }, "", ""},
        {"no accelerator and a cache board",
         [](LogicalDrive& d) {
             d.cacheBoardPresent = "True";
             d.arrayAccelerator = "Disabled";
         },
         "Caching= Disabled\n", "\t\t\t<Caching>Disabled</Caching>\n"},
        {"plain text and volatile keys with backup",
         [](LogicalDrive& d) {
             d.encryption = "Off";
             d.volatileKeys = "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE";
             d.volatileKeysBackup = "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE";
         },
         "; PlainText= Enable\n; EncryptionVolatileKeys= Enable\n; EncryptionVolatileKeyAction= Backup\n",
         "\t\t\t<!--Plaintext Enable-->\n\t\t\t<!--EncryptionVolatileKeys= Enable-->\n"
         "\t\t\t<!--EncryptionVolatileKeyAction= Backup-->\n"},
        {"a backup without volatile keys writes neither",
         [](LogicalDrive& d) {
             d.volatileKeysBackup = "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE";
         },
         "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogicalDrive drive(node("l", {{"ATTR_NAME_RAID", "RAID_5"}}));
        c.set(drive);
        EXPECT_EQ(drive.WriteIni(), std::string("\n; Logical Drive Specifications\nLogicalDrive= 1\nRAID= \nSize= 0\n"
                                                "; SizeBlocks= 0\n") +
                                        c.iniTail);
        EXPECT_EQ(drive.WriteXml(), std::string("\t\t<LogicalDrive ID=\"1\">\n\t\t\t<Raid></Raid>\n\t\t\t<Size>0</Size>\n"
                                                "\t\t\t<!--SizeBlocks= 0 -->\n") +
                                        c.xmlTail + "\t\t</LogicalDrive>\n");
    }
}

TEST(CaptureModel, WarningsOfALogicalDrive) {
    LogicalDrive drive(node("l", {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER"},
                                  {"ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"},
                                  {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"}}));
    EXPECT_EQ(drive.WriteIni(),
              "\n; Logical Drive Specifications\n; WARNING - this volume type is unsupported on this controller!\n"
              " (This drive is hidden from the OS)\nLogicalDrive= 1\nRAID= 0\nSize= 0\n; SizeBlocks= 0\n");
    drive.logicalDriveType = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE";
    drive.stripeTooLarge = "ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE";
    drive.primaryLun = "4";
    drive.cacheWritePolicy = "Write-Back";
    // Without an owning controller the SSD caching version is unknown: the policy is written.
    EXPECT_EQ(drive.WriteIni(),
              "\n; Caching Logical Drive Specifications\n; WARNING - this volume type is unsupported on this "
              "controller!\n\nCachingLogicalDrive= 1\nCachedLogicalDrive= 5\nCacheWritePolicy= Write-Back\n"
              "RAID= 0\nSize= 0\n; SizeBlocks= 0\n");
    EXPECT_EQ(drive.WriteXml(),
              "\t\t<CachingLogicalDrive ID=\"1\">\n\t\t\t<CachedLogicalDrive>5</CachedLogicalDrive>\n"
              "\t\t\t<CacheWritePolicy>Write-Back</CacheWritePolicy>\n"
              "\t\t<!-- WARNING - this volume type is unsupported on this controller!-->\n"
              "\t\t<!-- WARNING - this volume can not be migrated or transformed due to it's large stripe size!-->\n"
              "\t\t\t<Raid>0</Raid>\n\t\t\t<Size>0</Size>\n\t\t\t<!--SizeBlocks= 0 -->\n"
              "\t\t</CachingLogicalDrive>\n");
}

TEST(CaptureModel, ArraySparesDrivesAndVelarPath) {
    Array array(node("a", {{"ATTR_NAME_FREE_BLOCKS", "8589934592"}}));
    array.label = "B";
    array.status = "OK";
    array.driveTypeText = "SATA SMR";
    array.driveType = "SATASMR";
    array.dataDrives = {"1I:1:1", "1I:1:2"};
    array.dataDriveDetails = {"1I:1:1 (1.0 TB, SATA)", "1I:1:2 (1.0 TB, SATA)"};
    array.spareDrives = {"1I:1:7", "1I:1:8"};
    array.spareRebuildMode = "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING";
    array.accelerationMode = "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT";
    array.driveWarnings = {"; a warning\n"};
    EXPECT_EQ(array.WriteIni(),
              "\n; Array Specifications\nArray= B\n; Array Drive Type is SATA SMR\n"
              "; Array Free Space   4096 GBytes\n; a warning\n"
              "; 1I:1:1 (1.0 TB, SATA), 1I:1:2 (1.0 TB, SATA)\nDrive= 1I:1:1, 1I:1:2\n"
              "OnlineSpareMode= AutoReplace\nOnlineSpare= 1I:1:7, 1I:1:8\n");
    // Spares joined as an apply splits them; free blocks past 32 bits halved whole.
    EXPECT_EQ(array.WriteXml(),
              "\t<Array ID=\"B\">\n\t<DriveType>SATASMR</DriveType>\n\t<FreeSpaceKB>4294967296</FreeSpaceKB>\n"
              "\t\t<!-- 1I:1:1 (1.0 TB, SATA),1I:1:2 (1.0 TB, SATA) -->\n\t\t<Drive>1I:1:1, 1I:1:2</Drive>\n"
              "\t\t<OnlineSpareMode>AutoReplace</OnlineSpareMode>\n"
              "\t\t<OnlineSpare>1I:1:7, 1I:1:8</OnlineSpare>\n\t</Array>\n");

    array.driveType = "SASSSD";
    EXPECT_NE(array.WriteIni().find("SSDVelarPath= Disable\n"), std::string::npos);
    array.arrayType = "ATTR_VALUE_ARRAY_TYPE_CACHE";
    array.isCaching = true;
    EXPECT_EQ(array.WriteXml(),
              "\t<CachingArray ID=\"B\">\n\t<DriveType>SASSSD</DriveType>\n\t<FreeSpaceKB>4294967296</FreeSpaceKB>\n"
              "\t\t<!-- 1I:1:1 (1.0 TB, SATA),1I:1:2 (1.0 TB, SATA) -->\n\t\t<Drive>1I:1:1, 1I:1:2</Drive>\n"
              "\t</CachingArray>\n");
}

TEST(CaptureModel, AControllerThatCannotBeConfigured) {
    ControllerIdentity identity;
    identity.locationText = "SLOT 3";
    identity.name = "C310";
    ControllerSettings settings;
    settings.status = "ATTR_VALUE_STATUS_NOT_OK";
    settings.state = "ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_RIZEDEDARA_VERSION";
    settings.firmwareVersion = "1.04";
    settings.firmwareFamily = "ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISKET";
    settings.encryptionEnabled = "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE";
    settings.rebuildPriority = "High";
    EXPECT_EQ(settings.WriteIni(identity),
              "\n; __________________________ Controller Specifications SLOT 3 ________________________________\n;\n"
              "; Controller QZR C310, RAID Stack Version 1.04\n"
              "; APPLICATION UPGRADE REQUIRED: This controller has been configured with a more recent version of "
              "software.\n"
              "; \tTo prevent data loss, configuration changes to this controller are not allowed.\n"
              "; \tPlease upgrade to the latest version to be able to configure this controller.\n"
              "; DriverName \n; DriverVersion \n; SSDVelarPath Not Supported\n");
    EXPECT_EQ(settings.WriteXml(identity),
              "<Controller ID=\"SLOT 3\">\n\t<!-- Controller QZR C310, RAID Stack Version 1.04 -->\n"
              "\t<!-- APPLICATION UPGRADE REQUIRED: This controller has been configured with a more recent version "
              "of software. To prevent data loss, configuration changes to this controller are not allowed. Please "
              "upgrade to the latest version to be able to configure this controller.-->\n"
              "\t<!-- Encryption= Enable -->\n\t<!-- EncryptionKeyManager= Remote -->\n"
              "\t<!-- AllowPlainText= False-->\n</Controller>\n\n");
}

TEST(CaptureModel, ControllerSettingsLines) {
    ControllerIdentity identity;
    identity.locationText = "SLOT 1";
    identity.name = "C310";
    identity.serialNumber = "SerialNumber S1";
    ControllerSettings settings;
    settings.firmwareVersion = "1.04";
    settings.firmwareBuild = "39";
    settings.splitCache = "ATTR_VALUE_HAS_SPLITCACHE_TRUE";
    settings.readCache = "1024";
    settings.writeCache = "512";
    settings.rebuildPriority = "Low";
    settings.surfaceScanDelayExtended = "1";
    settings.latency = "Unknown";   // a setting the scheduler does not name is left out
    settings.powerModeOperational = "Balanced";
    settings.powerModeConfigured = "MinPower";
    settings.predictiveSpareRebuild = "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED";
    settings.advancedSettings = "ATTR_VALUE_VOD_SUPPORTED_TRUE";
    settings.mnpDelay = "30";
    settings.ioBypassSupported = "ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE";
    for (int i = 1; i <= 12; ++i) settings.unassignedDrives.push_back("2I:1:" + std::to_string(i));
    settings.unassignedDriveTypes = {"2I:1:1;SATA"};
    EXPECT_EQ(settings.WriteIni(identity),
              "\n; __________________________ Controller Specifications SLOT 1 ________________________________\n;\n"
              "; Controller QZR C310, FirmwareVersion 1.04, Build 39\n; SerialNumber S1\n"
              "; DriverName \n; DriverVersion \n; SSDVelarPath Supported\nController= SLOT 1\n"
              "; PowerMode= Balanced; MinPower is configured, pending a reboot\n"
              "; ReadCache= 512\n; WriteCache= 256\nRebuildPriority= Low\nSurfaceScanMode= High\nMNPDelay= 30\n"
              "PredictiveSpareActivation= Enable\n; Unassigned Drives\n"
              "; 2I:1:1, 2I:1:2, 2I:1:3, 2I:1:4, 2I:1:5\n; 2I:1:6, 2I:1:7, 2I:1:8, 2I:1:9, 2I:1:10\n"
              "; 2I:1:11, 2I:1:12\n");
    EXPECT_EQ(settings.WriteXml(identity),
              "<Controller ID=\"SLOT 1\">\n\t<!-- Controller QZR C310, FirmwareVersion 1.04, Build 39 -->\n"
              "\t<!-- SerialNumber S1 -->\n\t<!-- PowerModeOperational= Balanced -->\n"
              "\t<!-- PowerModeConfigured= MinPower -->\n\t<!-- ReadCache 512 -->\n\t<!-- WriteCache 256 -->\n"
              "\t<RebuildPriority>Low</RebuildPriority>\n\t<SurfaceScanMode>High</SurfaceScanMode>\n"
              "\t<MNPDelay>30</MNPDelay>\n\t<PredictiveSpareActivation>Enable</PredictiveSpareActivation>\n"
              "\t<!-- Unassigned Drives 2I:1:1, 2I:1:2, 2I:1:3, 2I:1:4, 2I:1:5, 2I:1:6, 2I:1:7, 2I:1:8, 2I:1:9, "
              "2I:1:10, 2I:1:11, 2I:1:12 -->\n\t<UnassignedDrives>2I:1:1;SATA</UnassignedDrives>\n</Controller>\n\n");

    // In HBA mode: no settings, advanced settings or spare activation.
    identity.hbaMode = true;
    const std::string hba = settings.WriteIni(identity);
    EXPECT_EQ(hba.find("RebuildPriority"), std::string::npos);
    EXPECT_EQ(hba.find("MNPDelay"), std::string::npos);
    EXPECT_EQ(hba.find("PredictiveSpareActivation"), std::string::npos);
    EXPECT_NE(hba.find("; Unassigned Drives\n"), std::string::npos);
}
