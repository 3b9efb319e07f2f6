#pragma once
// The frame of a capture script and the sections of its ports. Texts are
// built whole in memory; the capture file is written from them in one
// checked write.

#include "core/Device.h"

#include <string>

namespace Scripting {

// The capture date as the C library's ctime gives it for the clock's wall
// time: local time, 24 characters, then a line feed.
std::string CaptureDateText();
// "2.50.1.0".
std::string CaptureVersionText();

// Everything before the first controller's section or element.
std::string IniCaptureHeader();
std::string XmlCaptureHeader();
// Everything after the last controller's element.
std::string XmlCaptureFooter();

// One port of a controller whose ports are captured: its name and its mode's
// display text, read once.
class Port {
public:
    explicit Port(const Common::shared_ptr<Core::Device>& device) { Read(device); }
    virtual ~Port() = default;

    void Read(const Common::shared_ptr<Core::Device>& device);
    std::string WriteIni() const;
    std::string WriteXml() const;

    std::string name;
    std::string mode;
};

} // namespace Scripting
