// The encryption login cache, the controller's encryption state, and the
// shared encryption, cache and transformation filters.

#include "core/ModRoot.h"
#include "encryption/Encryption.h"
#include "encryption/EncryptionFilters.h"
#include "schema/Schema.h"
#include "support/SimControllerTree.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string controllerLine(const char* encryption) {
    return std::string("controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva driver-version=3.4.20 "
                       "serial=PSIMC0010A1B2C firmware=1.04 build=39 model=\"C310\" max-logical=64 max-physical=128 "
                       "mode=raid cache=2048 ports=1I ") +
           encryption + "\n";
}

std::string machineWith(const char* encryption) {
    return "machine name=crypto\n" + controllerLine(encryption) +
           "drive port=1I box=1 bay=1-2 vendor=VELAR model=SIM600SAS serial=SIMD6A firmware=VQA4 size=600GB interface=sas rpm=15000\n";
}

void put(const Core::DevicePtr& device, const char* name, const char* value) {
    if (value) device->SetAttribute(Core::AttributePair(name, Core::AttributeValue(value)));
    else device->RemoveAttribute(name);
}

TEST(EncryptionLogin, PasswordRule) {
    struct Case {
        const char* password;
        bool valid;
    };
    const Case cases[] = {
        {"Secret#123", true},      {"Secret1234", false},        {"secret#123", false}, {"SECRET#123", false},
        {"Secret#abc", false},     {"Secret #123", false},       {"Se#1cre", false},    {"Secret#1234567890", false},
        {"Secret#1234567", true},  {"Secret\x80" "123", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(Encryption::IsValidPassword(c.password), c.valid);
    }
}

TEST(EncryptionLogin, LockOutCounters) {
    struct Case {
        const char* crypto;
        const char* boot;
        bool cryptoLocked, bootLocked;
    };
    const Case cases[] = {{nullptr, nullptr, false, false}, {"0", "0", true, true}, {"3", "1", false, false}, {"none", "x", true, true}};
    for (const Case& c : cases) {
        Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
        Core::DevicePtr controller(new Schema::ArrayController("ctl", false, 32, 128, "SN"));
        root->OnDeviceAdded(controller);
        put(controller, "ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", c.crypto);
        put(controller, "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS", c.boot);
        Encryption encryption(controller);
        EXPECT_EQ(encryption.IsPasswordLocked(0), c.cryptoLocked);
        EXPECT_FALSE(encryption.IsPasswordLocked(1));
        EXPECT_EQ(encryption.IsBootPasswordLocked(), c.bootLocked);
    }
}

TEST(EncryptionLogin, RequestsNotYetSentFailAsUnsupported) {
    simtree::Tree tree(machineWith("encryption=remote"));
    tree.setOnController("ATTR_NAME_UNIQUE_ID", "AC:SIM1");
    tree.setOnController("ATTR_NAME_ENCRYPTION_LOGIN_STATUS", "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO");
    Encryption encryption(tree.controller);
    ASSERT_TRUE(encryption.IsBound());

    std::string password = "Secret#123";
    EXPECT_FALSE(encryption.Login(0, password));
    EXPECT_EQ(password, "Secret#123");
    EXPECT_FALSE(tree.controller->HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));
    EXPECT_FALSE(encryption.IsLoggedIn());
    EXPECT_EQ(encryption.GetLoggedInRole(), -1);
    EXPECT_FALSE(encryption.IsSessionValid());
    EXPECT_FALSE(tree.controller->HasAttribute("ATTR_NAME_ENCRYPTION_LOGIN_STATUS"));
    EXPECT_FALSE(encryption.Logout());

    Core::OperationReturn result;
    encryption.RekeyVolume(1, result);
    EXPECT_EQ(result.GetValueAsString("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_NOT_SUPPORTED");
    Core::OperationReturn earlier("ATTR_VALUE_STATUS_FAILURE");
    encryption.RekeyVolumeNoPreserve(1, earlier);
    EXPECT_EQ(earlier.GetValueAsString("ATTR_NAME_STATUS"), "ATTR_VALUE_STATUS_FAILURE");
}

TEST(EncryptionState, FromTheIdentifyData) {
    struct Case {
        const char* encryption;
        bool enabled, standalone, mixed, privilegeToSetPassword;
    };
    const Case cases[] = {
        {"encryption=no", false, false, false, false},
        {"encryption=local", true, true, true, true},
        {"encryption=remote", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encryption);
        simtree::Tree tree(machineWith(c.encryption));
        Encryption encryption(tree.controller);
        EXPECT_EQ(encryption.IsEncryptionEnabled(), c.enabled);
        EXPECT_EQ(encryption.IsStandaloneMode(), c.standalone);
        EXPECT_EQ(encryption.IsMixedVolumesEnabled(), c.mixed);
        EXPECT_FALSE(encryption.IsSelfTestFailed());
        EXPECT_TRUE(encryption.HasPrivilege(0));
        // Nobody logged in may set a password whenever the roles can be read.
        EXPECT_EQ(encryption.HasPrivilege(0x8), c.privilegeToSetPassword);
        EXPECT_FALSE(encryption.HasPrivilege(0x40));
        tree.machine->clearLog();
        EXPECT_TRUE(encryption.RoleHasCapability(0, 0));
        EXPECT_TRUE(tree.machine->log().empty());
    }
}

TEST(EncryptionState, KeyManagerStatus) {
    struct Case {
        const char* retrieval;
        const char* connection;
        const char* reason;   // null: the result stays a success
    };
    const Case cases[] = {
        {"ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NOT_NEEDED", nullptr, nullptr},
        {"ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID", nullptr, nullptr},
        {"ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID", "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_CONFIGURED",
         "ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NOT_CONFIGURED"},
        {"ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID",
         "ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_NO_CONNECTION",
         "ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_NO_CONNECTION"},
        {nullptr, nullptr, "ATTR_VALUE_OPERATION_FAILURE_REASON_KEY_MANAGER_RETRIEVAL_STATUS_NOT_VALID"},
    };
    for (const Case& c : cases) {
        Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
        Core::DevicePtr controller(new Schema::ArrayController("ctl", false, 32, 128, "SN"));
        root->OnDeviceAdded(controller);
        put(controller, "ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS", c.retrieval);
        put(controller, "ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS", c.connection);
        Core::OperationReturn result;
        Encryption(controller).CheckKeyManagerStatus(result);
        EXPECT_EQ(result.IsSuccess(), c.reason == nullptr);
        EXPECT_EQ(result.GetValueAsString("ATTR_NAME_OPERATION_FAILURE_REASON"), c.reason ? c.reason : "");
    }
}

struct Set {
    const char* who;   // "controller", "array", "0", "1"
    const char* name;
    const char* value;
};

// A controller with an array holding logical drives 0 and 1.
struct Tree {
    Core::DevicePtr root = (new Schema::ModRoot())->SharedFromThis();
    std::map<std::string, Core::DevicePtr> devices;
    Tree() {
        Core::DevicePtr controller(new Schema::ArrayController("ctl", false, 32, 128, "SN"));
        root->OnDeviceAdded(controller);
        LogicalDriveMap lds;
        lds.SetRepresentation(0, 4, true, 0);
        PhysicalDriveMap none;
        none.SetRepresentation(0, 16, true, 0);
        Core::DevicePtr array(new Schema::Array(0, lds, none, none, none, none, none, {}, 0, false));
        controller->OnDeviceAdded(array);
        devices = {{"controller", controller}, {"array", array}};
        for (unsigned n : {0u, 1u}) {
            Core::DevicePtr drive(new Schema::LogicalDrive(std::uint16_t(n), ""));
            array->OnDeviceAdded(drive);
            devices[std::to_string(n)] = drive;
        }
    }
    void apply(const std::vector<Set>& sets) {
        for (const Set& s : sets) put(devices.at(s.who), s.name, s.value);
    }
};

enum Kind { Status, StatusLoggedIn, Lockout, OneButton, Privilege, CacheStatus, CacheVolume, NotBackup, Transformable };

std::unique_ptr<Core::Filter> make(Kind kind) {
    switch (kind) {
    case Status: return std::make_unique<FilterEncryptionStatus>();
    case StatusLoggedIn: return std::make_unique<FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn>();
    case Lockout: return std::make_unique<FilterEncryptionCheckControllerLockout>();
    case OneButton: return std::make_unique<FilterEncryptionCheckControllerOneButtonMode>();
    case Privilege: return std::make_unique<FilterEncryptionCheckPrivilege>();
    case CacheStatus: return std::make_unique<FilterCacheStatus>();
    case CacheVolume: return std::make_unique<FilterIsCacheVolumeStatusOK>();
    case NotBackup: return std::make_unique<FilterIsNotBackupSet>();
    default: return std::make_unique<FilterTransformationCapable>();
    }
}

TEST(SharedEncryptionFilters, Verdicts) {
    struct Case {
        const char* what;
        Kind kind;
        const char* device;
        std::vector<Set> sets;
        const char* reason;
        const char* comment;
        const char* advice;
    };
    const std::vector<Set> supported{{"controller", "ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"}};
    const std::vector<Set> passwordSet{{"controller", "ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
                                       {"controller", "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                                        "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE"}};
    const std::vector<Set> cacheFine{{"controller", "ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_OK"},
                                     {"controller", "ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "1024"}};
    const Case cases[] = {
        {"not supported", StatusLoggedIn, "controller", {}, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_SUPPORTED",
         "Encryption is not supported on this controller", nullptr},
        {"self-test failed", Status, "controller",
         {{"controller", "ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
          {"controller", "ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_SELFTEST_FAILED",
         "The Encryption Selftest failed on the controller - ID Controller (dwEncryptionStatus & BIT3)", "Replace the controller"},
        {"supported", Status, "controller", supported, nullptr, nullptr, nullptr},
        {"no crypto officer password", StatusLoggedIn, "controller", supported,
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET", "There is no password set for the crypto officer on this controller",
         "Initialize the controller encryption setup"},
        {"nobody logged in", StatusLoggedIn, "controller", passwordSet, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN",
         "There is no encryption user logged in on this controller", "Log in to the controller"},
        {"a logical drive is no controller", Status, "0", {}, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_SUPPORTED",
         "Encryption is not supported on this controller", nullptr},
        {"locked", Lockout, "controller", {{"controller", "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED",
         "The controller is locked (boot password missing) - ENCRYPTION_BOOT_PASSWORD_STATUS (pBootPasswordStatus->wStatus & BIT1)",
         "Enter or remove the boot-time controller password"},
        {"locked only by the exact value", Lockout, "controller",
         {{"controller", "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE"}}, nullptr, nullptr, nullptr},
        {"one-button mode", OneButton, "controller",
         {{"controller", "ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE",
         "The controller has been set up in One Button encryption mode", "Disable One Button Encryption by performing a factory reset"},
        {"privilege is left to the operations", Privilege, "0", {}, nullptr, nullptr, nullptr},
        {"no cache status", CacheStatus, "0", {}, "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK",
         "The cache status is bad - ATTR_NAME_CACHE_STATUS is not (OK | NOT_CONFIGURED)", nullptr},
        {"cache not configured", CacheStatus, "0",
         {{"controller", "ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED"}}, nullptr, nullptr, nullptr},
        {"powerless but disabled", CacheStatus, "0",
         {{"controller", "ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT", "ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_TRUE"},
          {"controller", "ATTR_NAME_CACHE_DISABLED", "ATTR_VALUE_CACHE_DISABLED_TRUE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK", "The cache is disabled - ATTR_NAME_CACHE_DISABLED is TRUE", nullptr},
        {"cache volume failed", CacheVolume, "0",
         {{"0", "ATTR_NAME_CACHE_LUN", "1"}, {"1", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK", "The ATTR_NAME_STATUS value of the cache volume is not OK", nullptr},
        {"cache volume unknown", CacheVolume, "0", {{"0", "ATTR_NAME_CACHE_LUN", "7"}}, nullptr, nullptr, nullptr},
        {"backup volume in the array", NotBackup, "array",
         {{"1", "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET",
         "This array has one or more logical volumes with ATTR_NAME_LOGICAL_DRIVE_TYPE set to ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP",
         nullptr},
        {"controller is no backup set", NotBackup, "controller", {}, nullptr, nullptr, nullptr},
        {"transforming array", Transformable, "0",
         {{"array", "ATTR_NAME_IS_ARRAY_TRANSFORMING", "ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING", "The array is transforming - ATTR_NAME_IS_ARRAY_TRANSFORMING is TRUE",
         "Wait for the transformation to complete"},
        {"volume waiting for its key", Transformable, "array",
         {{"controller", "ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
          {"controller", "ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "1024"},
          {"1", "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"},
          {"1", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK", "The logical drive status is not OK", nullptr},
        {"encryption state skipped without support", Transformable, "array",
         {{"controller", "ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "1024"},
          {"1", "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"},
          {"1", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"}},
         nullptr, nullptr, nullptr},
        {"encrypted with encryption off", Transformable, "1",
         {{"1", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT", "The logical drive is encrypted but controller encryption is OFF",
         "Enable encryption on the controller"},
        {"not configured", Transformable, "1", {{"1", "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_CONFIGURED"}},
         "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED", "The logical drive status is bad - ATTR_NAME_STATUS = NOT_CONFIGURED",
         "Can occur when a logical drive is deleted after an erase"},
        {"no transformation memory", Transformable, "1", {}, "ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO",
         "There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist", "Repair or add a cache board"},
        {"no memory but powerless", Transformable, "1",
         {{"controller", "ATTR_NAME_TRANSFORMATION_CACHE_SIZE", "0"},
          {"controller", "ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT", "ATTR_VALUE_POWERLESS_TRANSFORMATION_SUPPORT_TRUE"}},
         nullptr, nullptr, nullptr},
        {"transformable", Transformable, "1", cacheFine, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        tree.apply(c.sets);
        const Core::FilterReturn verdict = make(c.kind)->Apply(tree.devices.at(c.device));
        EXPECT_EQ(verdict.IsAvailable(), c.reason == nullptr);
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON"), c.reason ? c.reason : "");
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"), c.comment ? c.comment : "");
        EXPECT_EQ(verdict.GetValueAsString("ATTR_NAME_FIX_ADVICE"), c.advice ? c.advice : "");
    }
}

TEST(SharedEncryptionFilters, FindChildArrays) {
    Tree tree;
    EXPECT_EQ(FindChildArrays(tree.devices.at("array")).size(), 1u);
    const auto ofDrive = FindChildArrays(tree.devices.at("0"));
    ASSERT_EQ(ofDrive.size(), 1u);
    EXPECT_EQ(ofDrive.begin()->get(), tree.devices.at("array").get());
    EXPECT_EQ(FindChildArrays(tree.devices.at("controller")).size(), 0u);
}

} // namespace
