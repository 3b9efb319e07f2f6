#pragma once
// The report presenter: the vocabulary of the diagnostic report (report keys
// of attributes and display texts of attribute values) and the alerts of each
// device. Static members only. The tables are filled on first use and only
// read afterwards, on the thread that writes the report.

#include "common/Containers.h"
#include "core/Device.h"
#include "report/ErrorReportDevice.h"

#include <string>

namespace DRXKDL_PRIVATE {

class CTDXPresenter {
public:
    CTDXPresenter() = delete;

    // The report key of an attribute or node name; the name itself without one.
    static std::string DisplayValue(const std::string& name);
    // The display text of a value under an attribute name (the key is the
    // name followed by the value); false, and `text` untouched, without a row.
    static bool FindDisplayValue(const std::string& name, const std::string& value, std::string& text);

    // Adds the device's alerts, message text to "Critical", "Warning" or
    // "Info", to the map (ascending byte order of the text).
    static void DeviceAlerts(Common::shared_ptr<Core::Device> device,
                             Common::map<std::string, std::string>& alerts);
    // The alerts of the device and then of its children, depth first, appended.
    static void CollectErrorReportDevices(Common::shared_ptr<Core::Device> device,
                                          Common::vector<DRXKDL::ErrorReportDevice>& out);

    static Common::map<std::string, std::string> sm_displayNames;
    static Common::map<std::string, std::string> sm_displayValues;

private:
    static void FillTablesOnFirstUse();
};

} // namespace DRXKDL_PRIVATE
