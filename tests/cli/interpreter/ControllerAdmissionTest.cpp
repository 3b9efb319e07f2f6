// Controllers held back by their state, the warnings that only inform, and
// the messages about a partly disabled configuration.

#include "InterpreterRig.h"

#include "cli/interpreter/ConfigurationStatus.h"
#include "cli/strings/ControllerDescription.h"
#include "core/DeferredReenumeratePredicate.h"
#include "report/DeviceDisplayName.h"

namespace {

using interp::labels;
using interp::setText;

constexpr const char* kState = "ATTR_NAME_CONTROLLER_STATE";

// The controller's summary line: description in 40 columns, serial number.
std::string summary(const Core::DevicePtr& c) {
    std::string line = GetControllerDescription(c);
    if (line.size() < 40) line.resize(40, ' ');
    std::string serial = "sn: " + c->GetValueAsString("ATTR_NAME_CONTROLLER_SERIAL_NUMBER");
    if (serial.size() < 18) serial.resize(18, ' ');
    return line + "  (" + serial + ")\n";
}

const std::string kApplicationUpgrade =
    "\nAPPLICATION UPGRADE REQUIRED: This controller has been configured with a more\n"
    "                              recent version of software.\n"
    "                              To prevent data loss, configuration changes to\n"
    "                              this controller are not allowed.\n"
    "                              Please upgrade to the latest version to be able\n"
    "                              to continue to configure this controller.\n\n";
const std::string kMissingCacheModule =
    "\nCACHE STATUS PROBLEM DETECTED: The controller is disabled because the cache\n"
    "                               module is not attached. Please re-attach the\n"
    "                               cache module to re-enable the controller.\n\n";
const std::string kIncompatibleCacheModule =
    "\nCACHE STATUS PROBLEM DETECTED: Incompatible Cache Module attached to this\n"
    "                               controller. Access to all storage connected to\n"
    "                               this controller has been disabled. Replace the\n"
    "                               Cache Module to re-enable all storage.\n\n";
const std::string kCacheProblem =
    "\nCACHE STATUS PROBLEM DETECTED: The cache on this controller has a problem.\n"
    "                               To prevent data loss, configuration changes to\n"
    "                               this controller are not allowed.\n"
    "                               Please replace the cache to be able to continue \n"
    "                               to configure this controller.\n\n";
const std::string kFirmwareDataLoss =
    "\nFIRMWARE UPGRADE REQUIRED: The firmware running on this controller has a known \n"
    "                           potential for data loss that can occur while\n"
    "                           executing a surface analysis scan. This controller\n"
    "                           cannot be configured until the firmware is upgraded \n"
    "                           to version 2.08 or later. This issue affects all\n"
    "                           Velar Array Z6R0/Z6R0i/Z8R0 controllers running\n"
    "                           version 2.04 firmware.\n\n";
const std::string kSurfaceAnalysis =
    "\nFIRMWARE UPGRADE REQUIRED: A firmware update is recommended for this controller\n"
    "                           to prevent rare potential data write errors on a\n"
    "                           RAID 1 or RAID 1+0 volume in a scenario of\n"
    "                           concurrent background surface analysis and I/O write\n"
    "                           operations.  Please refer to Customer Advisory\n"
    "                           VA-2217-0413 which can be found at\n"
    "                           www.velar-array.example/support.\n\n";
const std::string kRaid5 = "\nWarning: RAID 5 Logical Volume detected without a cache module. Performance\n"
                           "         will be degraded.\n\n";

class ControllerAdmission : public ::testing::Test {
protected:
    ControllerAdmission() : rig(interp::threeControllers()), c(rig.controllers()) {}

    // A resolution as the given command would run it.
    std::string resolve(const std::string& line, bool configuration) {
        Common::OutputStreamToBuffer out;
        CError::m_nErrorCode = 0;
        CTargetResolver resolver{CLIPrinter(&out)};
        const ResolvedList none;
        const std::string verb = configuration ? "target" : "show";
        resolver.Resolve(line, none.begin(), none.end(), false, configuration, verb);
        resolved.clear();
        for (const auto& entry : resolver.GetResolved()) resolved.push_back(entry.first);
        heldBack = !resolver.NoControllerHeldBack();
        return out.getString();
    }

    interp::Rig rig;
    std::vector<Core::DevicePtr> c;   // slot 3, slot 2, slot 1
    std::vector<Core::DevicePtr> resolved;
    bool heldBack = false;
};

TEST_F(ControllerAdmission, AHeldBackControllerIsListedOnlyByTheDetailedConfigurationDisplay) {
    setText(c[0], kState, "ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_RIZEDEDARA_VERSION");
    const std::string warning = "\n" + summary(c[0]) + kApplicationUpgrade + "\n";

    EXPECT_EQ(resolve("controller all show", false), warning);
    EXPECT_EQ(labels(resolved), "s2 s1");
    EXPECT_TRUE(heldBack);

    EXPECT_EQ(resolve("controller all show config detail", false), warning);
    EXPECT_EQ(labels(resolved), "s3 s2 s1");
    EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST_F(ControllerAdmission, CacheStatesHoldBackWithTheirOwnTexts) {
    struct Case {
        const char* state;
        const char* cacheState;   // null: no cache state attribute
        std::string warning;      // empty: admitted
    };
    const Case cases[] = {
        {"ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_QMR_MODE", nullptr, kMissingCacheModule},
        {"ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED", nullptr, kIncompatibleCacheModule},
        {"ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM", "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_ORCHIDE_CACHE", ""},
        {"ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM", nullptr, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.state);
        interp::Rig fresh(interp::threeControllers());
        const auto slot2 = fresh.controllers()[1];
        setText(slot2, kState, k.state);
        if (k.cacheState) setText(slot2, "ATTR_NAME_CACHE_STATE", k.cacheState);
        c = fresh.controllers();
        const std::string output = resolve("controller all show", false);
        if (k.warning.empty()) {
            EXPECT_EQ(output, "");
            EXPECT_EQ(labels(resolved), "s3 s2 s1");
        } else {
            EXPECT_EQ(output, "\n" + summary(slot2) + k.warning);
            EXPECT_EQ(labels(resolved), "s3 s1");
        }
    }
}

TEST_F(ControllerAdmission, TheCacheProblemWithAnyOtherCacheStateHoldsBack) {
    setText(c[1], kState, "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM");
    setText(c[1], "ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_PERMANENTLY_DISABLED");
    EXPECT_EQ(resolve("controller all show", false), "\n" + summary(c[1]) + kCacheProblem);
    EXPECT_EQ(labels(resolved), "s3 s1");
}

TEST_F(ControllerAdmission, ASelectorWhoseOnlyControllerIsHeldBackPrintsJustTheWarning) {
    for (const auto& controller : c)
        setText(controller, kState, "ATTR_VALUE_CONTROLLER_STATE_SKYWARDEN_204_FIRMWARE_NEEDS_UPGRADE");
    auto warning = [&](const Core::DevicePtr& controller) {
        return "\n" + summary(controller) + kFirmwareDataLoss + "\n";
    };
    EXPECT_EQ(resolve("controller all target", true), warning(c[0]) + warning(c[1]) + warning(c[2]));
    EXPECT_TRUE(resolved.empty());
    EXPECT_EQ(CError::m_nErrorCode, 0);
    EXPECT_EQ(resolve("controller slot=2 target", true), warning(c[1]));
    EXPECT_TRUE(resolved.empty());
    EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST_F(ControllerAdmission, TheRaid5WarningIsForReadingCommandsOnly) {
    setText(c[2], "ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE", "ATTR_VALUE_CONTROLLER_HAS_R5_WITHOUT_CACHE_TRUE");
    EXPECT_EQ(resolve("controller slot=1 show", false), kRaid5 + "\n");
    EXPECT_EQ(labels(resolved), "s1");
    EXPECT_EQ(resolve("controller slot=1 target", true), "");
    EXPECT_EQ(labels(resolved), "s1");

    setText(c[2], "ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE", "ATTR_VALUE_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE_TRUE");
    EXPECT_EQ(resolve("controller all target", true), kSurfaceAnalysis + "\n");
    EXPECT_EQ(labels(resolved), "s3 s2 s1");
    EXPECT_EQ(resolve("controller all show", false), kSurfaceAnalysis + "\n" + kRaid5 + "\n");
    EXPECT_EQ(labels(resolved), "s3 s2 s1");
}

// The configuration status: the status message under the print flag, the
// drives of unsupported logical drives always.
TEST(ConfigurationStatus, DisabledConfigurationsAndUnsupportedDrivesAreExplained) {
    interp::Rig rig(interp::threeControllers() +
                    "controller slot=6 pci=0000:31:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva serial=" +
                    interp::serial(6) +
                    " model=\"C310\" ports=1I\n"
                    "drive port=1I box=1 bay=1-3 vendor=VELAR model=SIM600SAS serial=SIMU firmware=VQA4 size=600GB "
                    "interface=sas rpm=15000\n");
    const auto controller = rig.controllers()[0];
    ASSERT_EQ(controller->GetValueAsString("ATTR_NAME_SLOT"), "6");
    const std::string name = GetDeviceDisplayName(controller);
    auto check = [&](bool print, bool& result) {
        Common::OutputStreamToBuffer out;
        result = CheckControllerConfigurationStatus(CLIPrinter(&out), controller, print);
        return out.getString();
    };
    bool result = true;
    EXPECT_EQ(check(true, result), "");
    EXPECT_FALSE(result);

    setText(controller, "ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS",
            "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED");
    EXPECT_EQ(check(true, result), "\n\nController: " + name +
                                       " has a configuration that requires more physical drives than are currently "
                                       "supported. You may reconfigure the controller, but the existing configuration "
                                       "and data will be overwritten and potentially lost.\n");
    EXPECT_TRUE(result);
    EXPECT_EQ(check(false, result), "");
    EXPECT_TRUE(result);

    setText(controller, "ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_SOMETHING_NEW");
    EXPECT_EQ(check(true, result), "\n\nController: " + name +
                                       " has an unknown disabled configuration status message. Any configuration "
                                       "command (e.g. logical drive creation, array expansion, etc.) or modification "
                                       "to the controller will result in the loss of all existing data on the "
                                       "disabled volume(s).\n");

    setText(controller, "ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK");
    DRXCOMMON::DeferredReenumeratePredicate predicate;
    controller->Reenumerate(predicate);
    Core::DeviceList drives;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::AttributePair("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_PHYSICAL_DRIVE")));
    finder.FindAll(drives, Core::DeviceFinder::DOWN);
    int marked = 0;
    for (const auto& drive : drives) {
        const std::string bay = drive->GetValueAsString("ATTR_NAME_BAY");
        if (bay == "1" || bay == "3") {
            setText(drive, "ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER", "ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE");
            ++marked;
        }
    }
    ASSERT_EQ(marked, 2);
    const std::string list = "\nController: " + name +
                             "\nThe following physical drive(s) is part of a logical drive that is not supported by "
                             "the current configuration. Any configuration command (e.g. logical drive creation, array "
                             "expansion, etc.) or modification to the controller will result in the loss of all "
                             "existing data on the disabled logical drive(s).\n 1I:1:1,  1I:1:3\n";
    EXPECT_EQ(check(false, result), list);
    EXPECT_TRUE(result);
}

} // namespace
