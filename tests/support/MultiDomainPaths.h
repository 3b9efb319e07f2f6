#pragma once
// The path list a device publishes as ATTR_NAME_MULTI_DOMAIN_PATHS, read back
// as one name-to-text map per path, in order.

#include "core/Device.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::map<std::string, std::string>> pathsOf(const Core::Device& device) {
    std::vector<std::map<std::string, std::string>> paths;
    auto it = device.Attributes().find("ATTR_NAME_MULTI_DOMAIN_PATHS");
    if (it == device.Attributes().end()) return paths;
    const auto* list = it->second.value().valuePtr<Common::list<Core::AttributeValue>>();
    if (list == nullptr) return paths;
    for (const auto& element : *list) {
        std::map<std::string, std::string> entry;
        if (const auto* map = element.value().valuePtr<Core::AttributeMap>())
            for (auto member = map->begin(); member != map->end(); ++member)
                entry[member->first] = member->second.text();
        paths.push_back(entry);
    }
    return paths;
}

} // namespace testsupport
