#include "report/DeviceDisplayName.h"
#include "report/Presenter.h"

#include "support/ProgramModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using DRXKDL_PRIVATE::CTDXPresenter;

std::string Read(const std::string& path) {
    std::ifstream in(std::string(DRX_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << path;
    return text.str();
}

void IndexById(const Core::DevicePtr& device, std::map<std::string, Core::DevicePtr>& byId) {
    byId[device->GetValueAsString("ATTR_NAME_UNIQUE_ID")] = device;
    for (auto child = device->ChildrenBegin(); child != device->ChildrenEnd(); ++child)
        IndexById(*child, byId);
}

// The devices as the report names them (below their controller or adapter),
// each with its alerts: severity number and message, in the order collected.
using Alerts = std::vector<std::pair<int, std::string>>;
using ByDevice = std::map<std::string, Alerts>;

ByDevice Collect(const Core::DevicePtr& root) {
    std::map<std::string, Core::DevicePtr> byId;
    IndexById(root, byId);
    Common::vector<DRXKDL::ErrorReportDevice> out;
    CTDXPresenter::CollectErrorReportDevices(root, out);
    ByDevice alerts;
    for (const auto& e : out) {
        const auto found = byId.find(e.deviceId);
        EXPECT_TRUE(found != byId.end()) << e.deviceId;
        if (found == byId.end()) continue;
        const Core::DevicePtr owner = FindOwningAdapterOrSelf(found->second);
        std::string name = GetDeviceDisplayName(found->second);
        if (owner != found->second) name = GetDeviceDisplayName(owner) + " / " + name;
        alerts[name].emplace_back(e.severity, e.message);
    }
    // Within a device, always in ascending byte order of the messages.
    for (const auto& [name, list] : alerts)
        for (std::size_t i = 1; i < list.size(); ++i)
            EXPECT_LT(list[i - 1].second, list[i].second) << name;
    return alerts;
}

enum { kCritical = 0, kWarning = 1, kInfo = 2 };

TEST(MachineAlerts, FailuresMachine) {
    testsupport::ProgramModel model(Read("tests/cli/e2e/machines/failures.topology"));
    const std::string slot2 = "Velar Array C310 in slot 2 / ";
    const ByDevice expected = {
        {"Velar Array C310 in slot UNKNOWN",
         {{kCritical,
           "The controller did not respond correctly to configuration commands. A hardware failure may "
           "have occurred."}}},
        {slot2 + "Physical Drive (600 GB SAS HDD) 1I:1:2", {{kCritical, "The physical drive has failed."}}},
        {slot2 + "Physical Drive (600 GB SAS HDD) 1I:1:4",
         {{kWarning, "Physical drive status: The data on the physical drive is being rebuilt."}}},
        {slot2 + "Logical Drive 1",
         {{kWarning, "Logical drive status: The array controller is rebuilding this logical drive"}}},
    };
    EXPECT_EQ(Collect(model.root), expected);
}

TEST(MachineAlerts, MixedMachineIsHealthy) {
    testsupport::ProgramModel model(Read("tests/cli/e2e/machines/mixed.topology"));
    EXPECT_EQ(Collect(model.root), ByDevice{});
}

TEST(MachineAlerts, AlertsMachine) {
    // The second controller (slot 5) has a power mode configured that waits
    // for a reboot: the mode the machine keeps as configured is 2, not 4.
    const auto state =
        std::filesystem::temp_directory_path() / ("report-alerts-" + std::to_string(::getpid()));
    std::ofstream(state) << "controller 1\nstored EE 02000000\n";
    sim::MachineOptions options;
    options.stateFile = state.string();
    ByDevice got;
    {
        testsupport::ProgramModel model(Read("tests/report/machines/alerts.topology"),
                                        testsupport::ProgramModel::ControllersRead, options);
        got = Collect(model.root);
    }
    std::filesystem::remove(state);

    const std::string slot1 = "Velar Array C310 in slot 1 / ";
    const std::string slot5 = "Velar Array C310 in slot 5";
    const std::string nvme = "Velar QN100 NVMe Solid State Drive / ";
    const std::string pathLost =
        "Redundant Path Failure: The physical drive is degraded due to the loss of a redundant path.";
    const ByDevice expected = {
        {slot5,
         {{kCritical, "NVRAM Error: Bootstrap NVRAM image failed checksum test and could not be restored. "
                      "This error may "
                      "or may not be recoverable. A firmware update might be able to correct the error."},
          {kInfo, "The controller's configured power mode requires a reboot."}}},
        {slot5 + " / 12G SAS Drive Backplane at Port 1I : Box 1",
         {{kCritical,
           "The enclosure is reporting a critical temperature status condition. Power off the enclosure "
           "immediately."}}},
        {slot1 + "12G SAS Drive Backplane at Port 1I : Box 1",
         {{kCritical, "One or more fans have failed."},
          {kWarning, "Redundant Path Failure: Multi-domain path failure"},
          {kWarning,
           "Warning: One or more redundant power supplies in this enclosure has failed or is not plugged in "
           "correctly."},
          {kWarning, "Warning: The enclosure is reporting a high temperature status."}}},
        {slot1 + "Physical Drive (600 GB SAS HDD) 1I:1:1", {{kWarning, pathLost}}},
        {slot1 + "Physical Drive (600 GB SAS HDD) 1I:1:2", {{kWarning, pathLost}}},
        {slot1 + "Physical Drive (600 GB SAS HDD) 1I:1:3", {{kWarning, pathLost}}},
        {slot1 + "Physical Drive (400 GB SAS SSD) 1I:1:4",
         {{kWarning,
           "Physical drive status: Predictive failure. This physical drive is predicted to fail soon."},
          {kWarning, pathLost},
          {kWarning,
           "SSD has reached the maximum rated usage limit for writes (wearout) and should be replaced "
           "immediately."}}},
        {slot1 + "Physical Drive (600 GB SAS HDD) 1I:1:5",
         {{kWarning,
           "Drive Offline due to Erase Operation: The physical drive is offline and currently being erased."},
          {kWarning, pathLost}}},
        {slot1 + "Physical Drive (600 GB SAS HDD) 1I:1:6", {{kWarning, pathLost}}},
        {slot1 + "Physical Drive (600 GB SAS HDD) 1I:1:7", {{kWarning, pathLost}}},
        {slot1 + "SAS Array A",
         {{kInfo,
           "Array status: The array contains one logical drive that is undergoing offline rapid parity "
           "initialization. Some operations on this array will be unavailable until the rapid parity "
           "initialization process completes."}}},
        {slot1 + "Logical Drive 1",
         {{kWarning,
           "Logical drive status: Queued for offline parity initialization. The logical drive will not be "
           "available to the operating system until the initialization process completes. Most operations "
           "on the logical drive will not be available while the initialization is queued or in progress."}}},
        {slot1 + "Logical Drive 2",
         {{kWarning,
           "Logical drive status: The current array controller is performing capacity expansion, extension, "
           "or migration on this logical drive."}}},
        {nvme + "1.6 TB NVMe SSD (SN: SIMNV06)",
         {{kWarning, "Available spare space below threshold."},
          {kWarning,
           "Device reliability has been degraded due to significant media related errors or any internal "
           "error that degrades the device's reliabiity."},
          {kWarning, "Media in read only mode."},
          {kWarning,
           "Physical drive status: Predictive failure. This physical drive is predicted to fail soon."},
          {kWarning, "Temperature exceeded critical threshold."},
          {kWarning, "Volatile memory backup device failed."}}},
    };
    EXPECT_EQ(got, expected);
}

} // namespace
