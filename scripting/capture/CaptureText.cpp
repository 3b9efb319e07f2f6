#include "scripting/capture/CaptureText.h"

#include "common/Clock.h"
#include "scripting/helpers/ScriptConverters.h"

#include <cstdio>
#include <ctime>

namespace Scripting {

std::string CaptureDateText() {
    const std::time_t now = Common::clock().wallTime();
    char text[64] = {};
    if (!::ctime_r(&now, text)) return "\n";
    return text;
}

std::string CaptureVersionText() {
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", 2, 50, 1, 0);
    return text;
}

std::string IniCaptureHeader() {
    return "; Date captured: " + CaptureDateText() + "\n; Version: " + CaptureVersionText() +
           "\n\nAction= Configure\nMethod= Custom\n\n";
}

std::string XmlCaptureHeader() {
    return "<?xml version=\"1.0\"?>\n<Config.document>\n<!-- Date captured: " + CaptureDateText() +
           " -->\n<!-- Version: " + CaptureVersionText() +
           " -->\n<Action>Configure</Action>\n<Method>Custom</Method>\n\n";
}

std::string XmlCaptureFooter() { return "</Config.document>\n"; }

void Port::Read(const Common::shared_ptr<Core::Device>& device) {
    GetDeviceAttribute(device, "ATTR_NAME_PORT_NAME", name);
    GetDeviceAttributeDisplay(device, "ATTR_NAME_PORT_MODE", mode);
}

std::string Port::WriteIni() const { return "\n; PORT Specifications\nPort=" + name + "\nPortMode= " + mode + "\n"; }

std::string Port::WriteXml() const {
    return "\n<!-- PORT Specifications -->\n<Port ID=\"" + name + "\">\n\t<PortMode>" + mode + "</PortMode>\n</Port>\n";
}

} // namespace Scripting
