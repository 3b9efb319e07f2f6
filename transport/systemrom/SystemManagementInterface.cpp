#include "transport/systemrom/SystemManagementInterface.h"

#include "common/SystemText.h"
#include "transport/platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

SystemManagementInterface g_systemManagementInterface;

namespace {

struct ROMVariableRecord {
    char name[256];
    std::int32_t reserved;
    std::int32_t length;
    std::uint8_t data[256];
};
static_assert(sizeof(ROMVariableRecord) == SystemManagementInterface::kRecordSize);
static_assert(offsetof(ROMVariableRecord, length) == 260);
static_assert(offsetof(ROMVariableRecord, data) == 264);

void copyName(ROMVariableRecord& record, const std::string& name) {
    // The name field holds 255 characters and its terminator.
    const std::size_t count = std::min<std::size_t>(name.size(), sizeof record.name - 1);
    std::memcpy(record.name, name.data(), count);
    record.name[count] = '\0';
}

constexpr std::int32_t kReadVariable = 1;
constexpr std::int32_t kWriteVariable = 2;

} // namespace

SystemManagementInterface::~SystemManagementInterface() { unload(); }

void SystemManagementInterface::unload() {
    if (m_library) platform::current().processes().unloadLibrary(m_library);
    m_library = nullptr;
    m_open = nullptr;
    m_close = nullptr;
    m_ioctl4 = nullptr;
    m_ioctl3 = nullptr;
}

bool SystemManagementInterface::LoadSystemManagementInterface() {
    if (m_library) return true;
    auto& processes = platform::current().processes();
    m_library = processes.loadLibrary(kLibraryPath);
    if (!m_library) return false;
    auto target = platform::current().files().readLink(kLibraryPath);
    int major = m_major, minor = m_minor;
    if (!target || std::sscanf(target->substr(0, 80).c_str(), "libqzasmintrfc64.so.%d.%d", &major, &minor) < 1) {
        unload();
        return false;
    }
    m_major = major;
    m_minor = minor;
    void* ioctl = processes.resolve(m_library, "qzIoctlRequest");
    if (m_major > 2)
        m_ioctl4 = reinterpret_cast<Ioctl4Entry>(ioctl);
    else
        m_ioctl3 = reinterpret_cast<Ioctl3Entry>(ioctl);
    m_open = reinterpret_cast<OpenEntry>(processes.resolve(m_library, "qzOpenRequest"));
    m_close = reinterpret_cast<CloseEntry>(processes.resolve(m_library, "qzCloseRequest"));
    return true;
}

std::int32_t SystemManagementInterface::IoctlRequest(std::int32_t handle, std::int32_t code, void* record) {
    // An entry point the library did not export is never called.
    if (m_major <= 2) return m_ioctl3 ? m_ioctl3(handle, code, record) : -1;
    return m_ioctl4 ? m_ioctl4(handle, code, record, record ? kRecordSize : 0) : -1;
}

std::int32_t SystemManagementInterface::open() { return m_open ? m_open(kRomNode, 2) : -1; }

void SystemManagementInterface::close(std::int32_t handle) {
    if (m_close) m_close(handle);
}

bool SystemManagementInterface::ReadROMVariable(const std::string& name, void* destination, std::int32_t& length) {
    const std::int32_t handle = open();
    if (handle == -1) return false;
    ROMVariableRecord first;
    std::memset(&first, 0, sizeof first);
    std::int32_t wanted = length;
    if (wanted <= 0 || wanted > kMaxData) wanted = kMaxData;
    copyName(first, name);
    first.length = wanted;
    if (IoctlRequest(handle, kReadVariable, &first) != 0) {
        close(handle);
        return false;
    }
    std::int32_t delivered = wanted;
    if (first.length != wanted) {
        // The library's count is outside input: never beyond the record.
        delivered = std::clamp<std::int32_t>(first.length, 0, kMaxData);
    } else {
        ROMVariableRecord second;
        std::memset(&second, 0xFF, sizeof second);
        copyName(second, name);
        second.reserved = 0;
        second.length = wanted;
        if (IoctlRequest(handle, kReadVariable, &second) == 0) {
            delivered = 0;
            while (delivered < kMaxData && first.data[delivered] == second.data[delivered]) ++delivered;
        }
    }
    if (destination) std::memcpy(destination, first.data, static_cast<std::size_t>(delivered));
    length = delivered;
    close(handle);
    return true;
}

bool SystemManagementInterface::WriteROMVariable(const std::string& name, const void* data, std::int32_t& length) {
    ROMVariableRecord record;
    std::memset(&record, 0, sizeof record);
    const std::int32_t handle = open();
    if (handle == -1) return false;
    length = std::clamp<std::int32_t>(length, 0, kMaxData);
    if (data && length) std::memcpy(record.data, data, static_cast<std::size_t>(length));
    copyName(record, name);
    record.length = length;
    const std::int32_t status = IoctlRequest(handle, kWriteVariable, &record);
    close(handle);
    return status == 0;
}

namespace {
// A character that is no digit counts as 0 here.
int digitOrZero(char c) { return std::max(0, Common::hexDigit(c)); }
} // namespace

bool SystemManagementInterface::WriteROMVariableText(const std::string& name, const std::string& value,
                                                     std::int32_t& length) {
    std::uint8_t probe[kMaxData];
    std::int32_t probeLength = 0;
    if (!ReadROMVariable(name, probe, probeLength)) return false;
    std::vector<std::uint8_t> bytes;
    if (value.compare(0, 2, "0x") == 0) {
        for (std::size_t i = 2; i < value.size(); i += 2) {
            if (i + 1 < value.size())
                bytes.push_back(static_cast<std::uint8_t>(digitOrZero(value[i]) << 4 | digitOrZero(value[i + 1])));
            else
                bytes.push_back(static_cast<std::uint8_t>(digitOrZero(value[i])));
        }
    } else {
        bytes.assign(value.begin(), value.end());
    }
    // Never more than the text yields: the write must not read past the value.
    length = std::clamp<std::int32_t>(length, 0, static_cast<std::int32_t>(bytes.size()));
    return WriteROMVariable(name, bytes.data(), length);
}
