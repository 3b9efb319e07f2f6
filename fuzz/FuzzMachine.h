#pragma once
// The simulated machine as the harnesses of whole paths use it: built once
// per process with the library set up on it as qzdrxcli sets it up, then
// reset between inputs, so that every input meets the same machine and the
// same fresh library state at hundreds of inputs a second.
//
// Between the library and the machine sits HostileDevices: the machine
// answers every request as a sound device would, then the reply of the
// requests the input names is spoiled (data, status, sense, residual, a
// failed ioctl).

#include "FuzzSupport.h"

#include "registry/service/KAL.h"
#include "registry/service/KALGlobals.h"
#include "registry/service/PathFunctions.h"
#include "sim/Machine.h"
#include "transport/cache/CachedScans.h"
#include "transport/cache/CommandCache.h"
#include "transport/identification/AllowedControllers.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <linux/nvme_ioctl.h>
#include <memory>
#include <unistd.h>

// Allocation and release stacks a few frames deep: whole discoveries
// allocate a great deal, and the full depth costs a fifth of the time.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=6";
}

namespace fuzzing {

// Small enough to be discovered in a few milliseconds, and holding every kind
// of device the displays show: an array controller in mixed mode (an array
// with a spare, a logical drive, an enclosure, a drive handed to the host),
// a SAS adapter with SATA and SAS drives, an NVMe drive, and a USB disk to
// save files on.
inline const char* const kSmallMachine = R"(machine name=fuzz
controller slot=1 pci=0000:0b:00.0 id=1c5e:0a10 board=1c5e:103c driver=qzva driver-version=3.4.20 serial=PFUZZ0001 firmware=1.04 build=39 model="C310" max-logical=64 max-physical=128 mode=mixed cache=2048 ports=1I,2I
enclosure port=1I box=1 bays=4 vendor=VELAR model="12G BACKPLANE" serial=FZBP01 firmware=1.20
drive port=1I box=1 bay=1-2 vendor=VELAR model=SIM600SAS serial=FZD6A firmware=VQA4 size=600GB interface=sas rpm=15000
drive port=1I box=1 bay=3 vendor=VELAR model=SIM480SSD serial=FZS4B firmware=SSD2 size=480GB interface=sata rpm=0 sanitize=crypto,block,unrestricted
drive port=2I box=1 bay=1 vendor=VELAR model=SIM1TSATA serial=FZT1D firmware=VQC2 size=1TB interface=sata rpm=7200
array name=A drives=1I:1:1-2 spares=1I:1:3
logicaldrive number=0 array=A raid=1 strip=256 label=data
hba slot=3 pci=0000:21:00.0 id=1c5e:0b20 board=1c5e:0201 driver=mpt2sas model="SIM SAS HBA"
drive port=0 model=SIMSATA960 serial=FZSA01 firmware=ABCD1234 size=960GB interface=sata rpm=0 hours=1000 used=50
drive port=1 model=SIM1200SAS vendor=VELAR serial=FZSS03 firmware=S001 size=1200GB interface=sas rpm=0 hours=5000 used=12.34 cycles=77
hba slot=4 pci=0000:22:00.0 id=1c5e:0c10 board=1c5e:0301 driver=nvme model="SIM NVME"
drive model=SIMNV1600 serial=FZNV01 firmware=WXYZ0131 size=1600GB interface=nvme rpm=0 hours=2000 used=3 temperature=37
usb name=FUZZKEY partitions=1
)";

// The machine's devices with the replies of chosen requests spoiled. The
// plan is a list of steps, each: the count of requests (opens and ioctls)
// to let through untouched, then what to do to the next one. Past the plan
// every request goes through.
class HostileDevices final : public platform::DeviceIo {
public:
    explicit HostileDevices(platform::DeviceIo& inner) : m_inner(inner) {}

    void plan(Input& in) {
        m_steps.clear();
        m_next = 0;
        m_calls = 0;
        m_countdown = 0;
        while (!in.empty() && m_steps.size() < 48) {
            Step step;
            step.skip = in.byte();
            step.action = in.byte();
            step.offset = in.u16();
            step.value = in.u32();
            step.bytes = in.chunk();
            m_steps.push_back(std::move(step));
        }
        if (!m_steps.empty()) m_countdown = m_steps.front().skip;
    }

    int open(const std::string& path, int flags) override {
        const Step* step = take();
        if (step && step->action % kActions == kFail) return -errnoOf(*step);
        return m_inner.open(path, flags);
    }
    int close(int handle) override { return m_inner.close(handle); }
    long readAt(int handle, void* buffer, std::size_t length, std::uint64_t offset) override {
        const long read = m_inner.readAt(handle, buffer, length, offset);
        const Step* step = take();
        if (!step) return read;
        if (step->action % kActions == kFail) return -errnoOf(*step);
        if (read > 0) spoilData(*step, static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(read));
        return read;
    }
    long writeAt(int handle, const void* buffer, std::size_t length, std::uint64_t offset) override {
        return m_inner.writeAt(handle, buffer, length, offset);
    }

    int ioctl(int handle, unsigned long request, void* argument) override {
        using namespace LinuxIoctl;
        const int answered = m_inner.ioctl(handle, request, argument);
        const Step* step = take();
        if (!step || argument == nullptr) return answered;
        const unsigned action = step->action % kActions;
        if (action == kFail) return -errnoOf(*step);
        if (answered < 0) return answered;
        if ((request & 0xFFFF0000UL) == 0xCC770000UL) {
            // The adapter's answer after the header: the return code and the
            // body, within the length the caller declared.
            auto* header = static_cast<CsmiHeader*>(argument);
            if (action == kStatus)
                header->returnCode = step->value;
            else if (header->length > sizeof(CsmiHeader))
                spoilData(*step, static_cast<std::uint8_t*>(argument) + sizeof(CsmiHeader),
                          header->length - sizeof(CsmiHeader));
            return answered;
        }
        switch (request) {
        case kSgIo:
            spoilSgIo(*step, argument);
            break;
        case kTwcissPassthru: {
            auto* p = static_cast<TwcissPassthru*>(argument);
            spoilCiss(*step, p->error, readBuffer(p->type, p->buffer), p->bufferSize);
            break;
        }
        case kTwcissBigPassthru: {
            auto* p = static_cast<TwcissBigPassthru*>(argument);
            spoilCiss(*step, p->error, readBuffer(p->type, p->buffer), p->bufferSize);
            break;
        }
        case kNvmeAdminCommand: {
            auto* c = static_cast<nvme_admin_cmd*>(argument);
            if (action == kStatus)
                return static_cast<int>(step->value & 0x7FF); // an NVMe status, not an errno
            if (action == kResidual)
                c->result = step->value;
            else if (c->addr != 0)
                spoilData(*step, reinterpret_cast<std::uint8_t*>(c->addr), c->data_len);
            break;
        }
        case kTwcissGetLunInfo:
            spoilData(*step, static_cast<std::uint8_t*>(argument), sizeof(TwcissLunInfo));
            break;
        case kTwcissGetPciInfo:
            spoilData(*step, static_cast<std::uint8_t*>(argument), sizeof(TwcissPciInfo));
            break;
        case kTwcissGetDriverVersion:
            spoilData(*step, static_cast<std::uint8_t*>(argument), 4);
            break;
        default:
            break;
        }
        return answered;
    }

private:
    struct Step {
        std::uint8_t skip = 0;
        std::uint8_t action = 0;
        std::uint16_t offset = 0;
        std::uint32_t value = 0;
        std::vector<std::uint8_t> bytes;
    };
    enum Action : unsigned { kFail, kData, kStatus, kResidual, kCut, kFill, kActions };

    // The step for this request, or null when it goes through untouched.
    const Step* take() {
        if (++m_calls > 4096 || m_next >= m_steps.size()) return nullptr;
        if (m_countdown > 0) {
            --m_countdown;
            return nullptr;
        }
        const Step* step = &m_steps[m_next++];
        if (m_next < m_steps.size()) m_countdown = m_steps[m_next].skip;
        return step;
    }

    static int errnoOf(const Step& step) {
        static constexpr int kErrors[] = {EIO,    EINVAL, ENOTTY, EBUSY, ENXIO,
                                          EAGAIN, EFAULT, ENOMEM, EPERM, ETIMEDOUT};
        return kErrors[step.value % (sizeof kErrors / sizeof kErrors[0])];
    }

    // Data the device returned: bytes written over it, cut short, or filled.
    static void spoilData(const Step& step, std::uint8_t* data, std::size_t length) {
        if (data == nullptr || length == 0) return;
        const std::size_t at = step.offset % length;
        switch (step.action % kActions) {
        case kCut:
            std::memset(data + at, 0, length - at);
            break;
        case kFill:
            std::memset(data, static_cast<int>(step.value & 0xFF), length);
            break;
        default: {
            const std::size_t count = std::min(step.bytes.size(), length - at);
            if (count != 0) std::memcpy(data + at, step.bytes.data(), count);
            // A lone value lands as a 32-bit word: the counts and lengths
            // replies carry.
            if (step.bytes.empty() && length - at >= 4) std::memcpy(data + at, &step.value, 4);
            break;
        }
        }
    }

    static void spoilSgIo(const Step& step, void* argument) {
        auto* v3 = static_cast<sg_io_hdr*>(argument);
        if (v3->interface_id != 'S') {
            auto* v4 = static_cast<sg_io_v4*>(argument);
            if (v4->guard != 'Q') return;
            switch (step.action % kActions) {
            case kStatus:
                v4->device_status = step.value & 0xFF;
                v4->driver_status = (step.value >> 8) & 0xFF;
                v4->transport_status = (step.value >> 16) & 0xFF;
                if (v4->response != 0) {
                    const std::size_t count = std::min<std::size_t>(step.bytes.size(), v4->max_response_len);
                    std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(v4->response)),
                                step.bytes.data(), count);
                    v4->response_len = static_cast<std::uint32_t>(count);
                }
                break;
            case kResidual:
                v4->din_resid = static_cast<std::int32_t>(step.value);
                break;
            default:
                spoilData(step, reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(v4->din_xferp)),
                          v4->din_xfer_len);
                break;
            }
            return;
        }
        switch (step.action % kActions) {
        case kStatus:
            v3->status = step.value & 0xFF;
            v3->masked_status = static_cast<unsigned char>(v3->status >> 1);
            v3->host_status = (step.value >> 8) & 0xFF;
            v3->driver_status = (step.value >> 16) & 0xFF;
            if (v3->sbp != nullptr) {
                const std::size_t count = std::min<std::size_t>(step.bytes.size(), v3->mx_sb_len);
                if (count != 0) std::memcpy(v3->sbp, step.bytes.data(), count);
                v3->sb_len_wr = static_cast<unsigned char>(count);
            }
            break;
        case kResidual:
            v3->resid = static_cast<int>(step.value);
            break;
        default:
            if (v3->dxfer_direction == SG_DXFER_FROM_DEV || v3->dxfer_direction == SG_DXFER_TO_FROM_DEV)
                spoilData(step, static_cast<std::uint8_t*>(v3->dxferp), v3->dxfer_len);
            if (step.action % kActions == kCut)
                v3->resid = static_cast<int>(v3->dxfer_len - step.offset % (v3->dxfer_len + 1));
            break;
        }
    }

    // Only what the device sent back is its reply.
    static std::uint8_t* readBuffer(std::uint8_t type, void* buffer) {
        return (type >> 6) == LinuxIoctl::kTwcissXferRead ? static_cast<std::uint8_t*>(buffer) : nullptr;
    }

    static void spoilCiss(const Step& step, LinuxIoctl::TwcissErrorInfo& error, std::uint8_t* buffer,
                          std::size_t length) {
        switch (step.action % kActions) {
        case kStatus:
            error.scsiStatus = step.value & 0xFF;
            error.commandStatus = static_cast<std::uint16_t>(step.value >> 8);
            error.senseLength = static_cast<std::uint8_t>(std::min(step.bytes.size(), sizeof error.sense));
            if (error.senseLength) std::memcpy(error.sense, step.bytes.data(), error.senseLength);
            // The byte after the sense length, as the driver may report it.
            if (step.value >> 24) error.senseLength = static_cast<std::uint8_t>(step.value >> 24);
            break;
        case kResidual:
            error.residualCount = step.value;
            break;
        default:
            spoilData(step, buffer, length);
            if (step.action % kActions == kCut && length != 0)
                error.residualCount = static_cast<std::uint32_t>(length - step.offset % length);
            break;
        }
    }

    platform::DeviceIo& m_inner;
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    unsigned m_countdown = 0;
    unsigned m_calls = 0;
};

// A fresh directory of the system's temporary one, for the files a command
// saves in its working directory; emptied after every input.
class PrivateDirectory {
public:
    PrivateDirectory() {
        char pattern[] = "/tmp/drxfuzzXXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        m_path = pattern;
    }
    const std::filesystem::path& path() const { return m_path; }
    void empty() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(m_path, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

private:
    std::filesystem::path m_path;
};

// The working directory is the given one while the object lives, and the
// fuzzer's own again before it writes its corpus.
class InDirectory {
public:
    explicit InDirectory(const PrivateDirectory& directory) {
        std::error_code ignored;
        m_previous = std::filesystem::current_path(ignored);
        if (::chdir(directory.path().c_str()) != 0) std::abort();
    }
    ~InDirectory() {
        if (::chdir(m_previous.c_str()) != 0) std::abort();
    }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::filesystem::path m_previous;
};

// Flags of the fuzzer itself that these harnesses run best with, unless the
// command line gives them (libFuzzer reads its flags after
// LLVMFuzzerInitialize). A whole discovery touches tens of thousands of
// coverage features: the entropic schedule's bookkeeping over them took twice
// the time of the input itself. Leaks are not looked for (the sanitizer's leak
// check is off), so inputs are not run a second time to count allocations.
inline void defaultFlags(int* argc, char*** argv) {
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    for (const char* flag : {"-entropic=0", "-detect_leaks=0"}) {
        const std::string name(flag, std::strchr(flag, '=') + 1);
        bool given = false;
        for (const char* argument : arguments)
            given = given || std::string(argument).rfind(name, 0) == 0;
        if (!given) arguments.insert(arguments.begin() + 1, const_cast<char*>(flag));
    }
    *argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    *argv = arguments.data();
}

// The machine, its hostile devices and the library on them, for the life of
// the process.
class MachineRig {
public:
    explicit MachineRig(const std::string& topology = kSmallMachine, bool hostile = true)
        : m_machine(build(topology)), m_devices(m_machine->platform().devices()),
          m_platform(m_machine->platform().files(),
                     hostile ? static_cast<platform::DeviceIo&>(m_devices) : m_machine->platform().devices(),
                     m_machine->platform().processes()) {
        platform::install(m_platform);
        // The library reports on standard output; the fuzzer's own report
        // goes to standard error.
        if (!std::getenv("DRX_FUZZ_VERBOSE")) std::freopen("/dev/null", "w", stdout);
        fresh();
        DRXKAL::Initialize("qzdrxcli", false, false, false);
    }

    sim::Machine& machine() { return *m_machine; }
    HostileDevices& devices() { return m_devices; }
    Core::DevicePtr root() { return DRXKAL_PRIVATE::Globals().m_DeviceManager.GetRoot(); }

    // Back to the machine as built and the library's kept replies and scans
    // forgotten; the device tree is then discovered again from scratch.
    void reset() {
        m_machine->reset();
        fresh();
    }
    void rediscover() { DRXKAL_PRIVATE::Globals().m_DeviceManager.ResetAndReenumerateTopLevel(); }

private:
    static std::unique_ptr<sim::Machine> build(const std::string& topology) {
        std::string error;
        auto machine = sim::Machine::fromText(topology, &error);
        if (!machine) {
            std::fprintf(stderr, "the harness's machine does not read: %s\n", error.c_str());
            std::abort();
        }
        return machine;
    }

    void fresh() {
        setCommandCacheEnabled(false);
        resetAdapterCache();
        DRXKAL_PRIVATE::gLastRescanTime = 0;
        DRXKAL_PRIVATE::gMasterDeviceRefreshTimeTable.clear();
        m_clock.sleeps.clear();
        m_clock.advance(std::chrono::seconds(100));
    }

    testsupport::FakeClock m_clock;
    Common::ScopedClock m_clockScope{m_clock};
    std::unique_ptr<sim::Machine> m_machine;
    HostileDevices m_devices;
    platform::Platform m_platform;
};

} // namespace fuzzing
