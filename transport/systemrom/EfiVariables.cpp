#include "transport/systemrom/EfiVariables.h"

#include "transport/platform/Platform.h"
#include "transport/systemrom/SystemManagementInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kMaxPath = 4094;

bool entryPath(const EFIVariable& variable, std::string& path) {
    std::string fileName;
    if (EFIVariableFileName(variable, fileName) < 0) return false;
    path = std::string(EfiSettings::kVariablesDirectory) + "/" + fileName;
    if (path.size() > kMaxPath) path.resize(kMaxPath);
    return true;
}

EFIVariable raidConfig(std::uint8_t* data) {
    EFIVariable variable;
    variable.name = EfiSettings::kVariableName;
    variable.vendorGuid = EfiSettings::kRaidConfigGuid;
    variable.attributes = EfiSettings::kAttributes;
    variable.dataSize = EfiSettings::kDataSize;
    variable.data = data;
    return variable;
}

bool servedRequest(const std::string& name, std::int32_t length) {
    return name == EfiSettings::kRequestedName && length >= 0 &&
           static_cast<std::uint32_t>(length) <= EfiSettings::kDataSize && IsEFISystem();
}

} // namespace

bool IsEFISystem() {
    auto& files = platform::current().files();
    return files.exists("/proc/efi/systab") || files.exists("/sys/firmware/efi/systab");
}

bool IsSystemROMInterfaceAvailable() {
    if (IsEFISystem()) return false;
    return g_systemManagementInterface.LoadSystemManagementInterface();
}

std::int32_t EFIVariableFileName(const EFIVariable& variable, std::string& fileName) {
    if (!variable.name) return -1;
    const EFIGuid& g = variable.vendorGuid;
    char guid[64];
    std::snprintf(guid, sizeof guid, "-%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", g.data1, g.data2, g.data3,
                  g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    fileName = std::string(variable.name) + guid;
    return static_cast<std::int32_t>(fileName.size());
}

std::uint64_t ReadEFIVariable(EFIVariable* variable) {
    std::string path;
    if (!variable || !entryPath(*variable, path)) return EfiStatus::kInvalidParameter;
    auto content = platform::current().files().readFile(path);
    if (!content) return EfiStatus::kNotFound;
    if (content->size() < 4) return EfiStatus::kInvalidParameter;
    std::memcpy(&variable->attributes, content->data(), 4);
    // The caller's buffer bounds what is taken of a longer value.
    std::size_t count = std::min<std::size_t>(content->size() - 4, variable->dataSize);
    if (count && !variable->data) return EfiStatus::kInvalidParameter;
    if (count) std::memcpy(variable->data, content->data() + 4, count);
    variable->dataSize = static_cast<std::uint32_t>(count);
    return EfiStatus::kSuccess;
}

std::uint64_t WriteEFIVariable(const EFIVariable* variable) {
    std::string path;
    if (!variable || !entryPath(*variable, path)) return EfiStatus::kInvalidParameter;
    if (variable->dataSize && !variable->data) return EfiStatus::kInvalidParameter;
    std::string record(4 + static_cast<std::size_t>(variable->dataSize), '\0');
    std::memcpy(record.data(), &variable->attributes, 4);
    if (variable->dataSize) std::memcpy(record.data() + 4, variable->data, variable->dataSize);
    auto& files = platform::current().files();
    // The variable must exist already: a write never creates one.
    auto status = files.stat(path);
    if (!status || !status->isRegular()) return EfiStatus::kInvalidParameter;
    return files.writeFile(path, record) == 0 ? EfiStatus::kSuccess : EfiStatus::kInvalidParameter;
}

std::uint64_t DeleteEFIVariable(const EFIVariable* variable) {
    std::string path;
    if (!variable || !entryPath(*variable, path)) return EfiStatus::kInvalidParameter;
    return platform::current().files().unlink(path) == 0 ? EfiStatus::kSuccess : EfiStatus::kAccessDenied;
}

bool WriteEFIEnvironmentVariable(const std::string& name, const void* source, std::int32_t length) {
    if (!servedRequest(name, length)) return false;
    std::uint8_t data[EfiSettings::kDataSize] = {};
    if (length > 0) std::memcpy(data, source, static_cast<std::size_t>(length));
    EFIVariable variable = raidConfig(data);
    return WriteEFIVariable(&variable) == EfiStatus::kSuccess;
}

bool ReadEFIEnvironmentVariable(const std::string& name, void* destination, std::int32_t length) {
    if (!servedRequest(name, length)) return false;
    std::uint8_t data[EfiSettings::kDataSize] = {};
    EFIVariable variable = raidConfig(data);
    if (ReadEFIVariable(&variable) != EfiStatus::kSuccess) return false;
    if (length > 0) std::memcpy(destination, data, static_cast<std::size_t>(length));
    return true;
}
