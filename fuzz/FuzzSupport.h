#pragma once
// Shared pieces of the harnesses: a reader that cuts the fuzzer's bytes into
// values, and a platform made only of fakes (an in-memory file tree, device
// nodes that answer every ioctl with fuzzed bytes, no processes, a clock that
// never waits), so a harness never touches the machine it runs on.

#include "sim/MemoryFileSystem.h"
#include "support/FakeClock.h"
#include "transport/senders/LinuxIoctl.h"
#include "transport/platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <scsi/sg.h>
#include <string>
#include <vector>

namespace fuzzing {

// A rule of the code under test that the input broke: a crash the fuzzer
// reports with the input that caused it.
inline void check(bool condition) {
    if (!condition) __builtin_trap();
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_position >= m_size; }
    std::size_t remaining() const { return m_size - m_position; }

    std::uint8_t byte() { return empty() ? 0 : m_data[m_position++]; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
    std::uint32_t u32() { return u16() | (static_cast<std::uint32_t>(u16()) << 16); }
    std::uint64_t u64() { return u32() | (static_cast<std::uint64_t>(u32()) << 32); }

    std::vector<std::uint8_t> bytes(std::size_t count) {
        count = std::min(count, remaining());
        std::vector<std::uint8_t> out(m_data + m_position, m_data + m_position + count);
        m_position += count;
        return out;
    }
    // A length byte (or word, when wide) then that many bytes.
    std::vector<std::uint8_t> chunk(bool wide = false) { return bytes(wide ? u16() : byte()); }
    std::string text(bool wide = false) {
        auto b = chunk(wide);
        return std::string(b.begin(), b.end());
    }
    // Up to the next NUL, or the rest.
    std::string field() {
        std::string out;
        while (!empty()) {
            char c = static_cast<char>(byte());
            if (c == '\0') break;
            out.push_back(c);
        }
        return out;
    }
    std::vector<std::uint8_t> rest() { return bytes(remaining()); }
    std::string restText() {
        auto b = rest();
        return std::string(b.begin(), b.end());
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// Every node opens; every ioctl the library sends is answered from the input:
// the bytes a device would return land inside the buffer the request names,
// never beyond the length it declares.
class FuzzedDevices final : public platform::DeviceIo {
public:
    explicit FuzzedDevices(Input& input) : m_input(input) {}

    int open(const std::string&, int) override { return m_input.byte() == 0xFF ? -ENOENT : 3; }
    int close(int) override { return 0; }
    long readAt(int, void* buffer, std::size_t length, std::uint64_t) override { return fill(buffer, length); }
    long writeAt(int, const void*, std::size_t length, std::uint64_t) override { return static_cast<long>(length); }

    int ioctl(int, unsigned long request, void* argument) override {
        using namespace LinuxIoctl;
        if (++m_calls > 256 || argument == nullptr) return -EIO;
        const std::uint8_t verdict = m_input.byte();
        if (verdict >= 0xF0) return -EIO;
        if ((request & 0xFFFF0000UL) == 0xCC770000UL) {
            // The header stays the caller's, but for the return code; the
            // body after it is the adapter's answer.
            auto* header = static_cast<CsmiHeader*>(argument);
            header->returnCode = verdict & 0x10 ? m_input.u32() : 0;
            // A skip first, so that a short input can reach the far fields
            // (the attached devices of the last phys, an SMP response).
            const std::size_t skip = m_input.u16();
            if (header->length > sizeof(CsmiHeader) + skip)
                fill(static_cast<std::uint8_t*>(argument) + sizeof(CsmiHeader) + skip,
                     header->length - sizeof(CsmiHeader) - skip);
            return 0;
        }
        switch (request) {
        case kSgIo: {
            auto* h = static_cast<sg_io_hdr*>(argument);
            if (h->interface_id != 'S') return -EINVAL;
            if (h->dxferp != nullptr && h->dxfer_direction == SG_DXFER_FROM_DEV)
                h->resid = static_cast<int>(h->dxfer_len) - static_cast<int>(fill(h->dxferp, h->dxfer_len));
            h->status = m_input.byte();
            h->masked_status = static_cast<unsigned char>(h->status >> 1);
            h->host_status = verdict & 1;
            h->driver_status = verdict & 2 ? 0x08 : 0;
            h->sb_len_wr = 0;
            if (h->sbp != nullptr && (verdict & 4)) h->sb_len_wr = static_cast<unsigned char>(fill(h->sbp, h->mx_sb_len));
            return 0;
        }
        case kTwcissPassthru: {
            auto* p = static_cast<TwcissPassthru*>(argument);
            if (p->buffer != nullptr) fill(p->buffer, p->bufferSize);
            fill(&p->error, sizeof p->error);
            return 0;
        }
        case kTwcissBigPassthru: {
            auto* p = static_cast<TwcissBigPassthru*>(argument);
            if (p->buffer != nullptr) fill(p->buffer, p->bufferSize);
            fill(&p->error, sizeof p->error);
            return 0;
        }
        case kTwcissGetLunInfo: fill(argument, sizeof(TwcissLunInfo)); return 0;
        case kTwcissGetPciInfo: fill(argument, sizeof(TwcissPciInfo)); return 0;
        case kTwcissGetDriverVersion: fill(argument, sizeof(std::uint32_t)); return 0;
        default: return -ENOTTY;
        }
    }

private:
    long fill(void* buffer, std::size_t length) {
        auto b = m_input.chunk(true);
        std::size_t count = std::min(b.size(), length);
        if (count != 0) std::memcpy(buffer, b.data(), count);
        return static_cast<long>(count);
    }

    Input& m_input;
    int m_calls = 0;
};

class NoProcesses final : public platform::ProcessServices {
public:
    int mount(const std::string&, const std::string&, const std::string&, unsigned long,
              const std::string&) override { return -EPERM; }
    int unmount(const std::string&) override { return -EPERM; }
    void* loadLibrary(const std::string&) override { return nullptr; }
    void* resolve(void*, const std::string&) override { return nullptr; }
    void unloadLibrary(void*) override {}
};

// The fake platform and a clock that never waits, installed for the lifetime
// of the object.
struct FakeMachine {
    explicit FakeMachine(Input& input) : devices(input) {}

    testsupport::FakeClock clock;
    Common::ScopedClock clockScope{clock};
    sim::MemoryFileSystem files;
    FuzzedDevices devices;
    NoProcesses processes;
    platform::Platform platform{files, devices, processes};
    platform::ScopedPlatform scope{platform};
};

} // namespace fuzzing
