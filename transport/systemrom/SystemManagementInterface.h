#pragma once
// Access to named system-ROM variables through the maker's system-management
// interface library, loaded once per process from its fixed path through the
// platform's process services.

#include <cstdint>
#include <string>

class SystemManagementInterface {
public:
    static constexpr const char* kLibraryPath = "/usr/lib64/libqzasmintrfc64.so";
    static constexpr const char* kRomNode = "/dev/twxhealth/crom";
    static constexpr int kRecordSize = 520;
    static constexpr int kMaxData = 256;

    SystemManagementInterface() = default;
    SystemManagementInterface(const SystemManagementInterface&) = delete;
    SystemManagementInterface& operator=(const SystemManagementInterface&) = delete;
    ~SystemManagementInterface();

    // True when the library is loaded, now or by an earlier call.
    bool LoadSystemManagementInterface();
    std::int32_t IoctlRequest(std::int32_t handle, std::int32_t code, void* record);

    // Length in: the bytes wanted (0 or above 256 asks for 256); out: the bytes
    // delivered. The destination holds 256 bytes.
    bool ReadROMVariable(const std::string& name, void* destination, std::int32_t& length);
    // Length in: the bytes to write; out: the bytes written (at most 256).
    bool WriteROMVariable(const std::string& name, const void* data, std::int32_t& length);
    // "0x" followed by hexadecimal digit pairs, or plain text; the length never
    // reaches past the bytes the text yields.
    bool WriteROMVariableText(const std::string& name, const std::string& value, std::int32_t& length);

    int MajorVersion() const { return m_major; }
    int MinorVersion() const { return m_minor; }
    bool IsLoaded() const { return m_library != nullptr; }

private:
    using OpenEntry = std::int32_t (*)(const char*, std::int32_t);
    using CloseEntry = std::int32_t (*)(std::int32_t);
    using Ioctl4Entry = std::int32_t (*)(std::int32_t, std::int32_t, void*, std::int32_t);
    using Ioctl3Entry = std::int32_t (*)(std::int32_t, std::int32_t, void*);

    void unload();
    std::int32_t open();
    void close(std::int32_t handle);

    void* m_library = nullptr;
    std::int32_t m_major = 3;
    std::int32_t m_minor = 0;
    OpenEntry m_open = nullptr;
    CloseEntry m_close = nullptr;
    Ioctl4Entry m_ioctl4 = nullptr;
    Ioctl3Entry m_ioctl3 = nullptr;
};

// The process-wide instance; it unloads the library at exit.
extern SystemManagementInterface g_systemManagementInterface;
