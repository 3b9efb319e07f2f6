#include "mediascan/RemovableMediaFinder.h"

#include "transport/scan/RemovableMedia.h"

bool FindRemovableMedia(Common::map<std::string, std::string>& media) {
    ScanRemovableDevices(media);
    for (const auto& fields : ReadMountTable())
        if (fields.size() >= 2 && fields[1].find("usb") != std::string::npos) media[fields[1]] = fields[0];
    return !media.empty();
}

std::string FormatRemovableMedia(const Common::map<std::string, std::string>& media) {
    std::string text;
    for (auto it = media.begin(); it != media.end(); ++it) {
        if (it != media.begin()) text += "#";
        text += "Dev=\"" + it->second + "\"" + "!DevLoc=\"" + it->first + "\"";
    }
    return text;
}
