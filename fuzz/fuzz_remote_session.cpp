// The remote client's whole session against a hostile server: the server is
// a thread of this process listening on 127.0.0.1 (a port the system picks),
// answering each connection with the next reply of the input and closing it.
// The client runs as qzdrxcli does in remote mode: the version query, every
// piece of the command text with the questions the server asks (yes/no,
// text, password), the files it asks to have saved (in the current
// directory, a private one here, or on the simulated machine's removable
// disk), the states it names that no step serves, and the exit request.
//
// Input: a flags byte (bit 0: every reply is wrapped in a well-formed head
// with its Content-Length; bit 1: produced files go to removable media),
// the command text (up to NUL), the lines the user types (16-bit length,
// then the text), then the replies (16-bit length each).

#include "FuzzCommandLayer.h"
#include "FuzzMachine.h"

#include "cli/shell/CommandDriver.h"
#include "cli/shell/RemoteClient.h"
#include "cli/shell/Settings.h"

#include <arpa/inet.h>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

volatile std::size_t g_sink;
using fuzzing::check;

// The hostile server: the replies of one input, one per connection.
class Server {
public:
    Server() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        m_port = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();
    }

    int port() const { return m_port; }

    void script(std::vector<std::string> replies) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies = std::move(replies);
        m_next = 0;
    }

private:
    void serve() {
        for (;;) {
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            readRequest(connection);
            std::string reply;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_next < m_replies.size()) reply = m_replies[m_next++];
            }
            for (std::size_t done = 0; done < reply.size();) {
                const ssize_t n = ::send(connection, reply.data() + done, reply.size() - done, MSG_NOSIGNAL);
                if (n <= 0) break;
                done += std::size_t(n);
            }
            ::shutdown(connection, SHUT_RDWR);
            ::close(connection);
        }
    }

    // The head up to its blank line and the body it announces; a client that
    // stops sending is given up after a while.
    static void readRequest(int connection) {
        std::string request;
        std::size_t wanted = std::string::npos;
        char piece[4096];
        while (wanted == std::string::npos || request.size() < wanted) {
            pollfd ready{connection, POLLIN, 0};
            if (::poll(&ready, 1, 2000) <= 0) return;
            const ssize_t n = ::recv(connection, piece, sizeof piece, 0);
            if (n <= 0) return;
            request.append(piece, std::size_t(n));
            const std::size_t head = request.find("\r\n\r\n");
            if (wanted == std::string::npos && head != std::string::npos) {
                const std::size_t at = request.find("Content-Length: ");
                const std::size_t body = at == std::string::npos || at > head
                                             ? 0
                                             : std::strtoul(request.c_str() + at + 16, nullptr, 10);
                wanted = head + 4 + body;
            }
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::vector<std::string> m_replies;
    std::size_t m_next = 0;
};

using fuzzing::Typist;

// The machine's files, but a write anywhere but a plain name on the mounted
// removable disk is a fault: the name comes from the server.
class WatchedFiles final : public platform::FileSystem {
public:
    explicit WatchedFiles(platform::FileSystem& inner) : m_inner(inner) {}
    std::optional<platform::FileStatus> stat(const std::string& p) override { return m_inner.stat(p); }
    std::optional<platform::FileStatus> lstat(const std::string& p) override { return m_inner.lstat(p); }
    std::optional<std::string> readLink(const std::string& p) override { return m_inner.readLink(p); }
    std::optional<std::string> realPath(const std::string& p) override { return m_inner.realPath(p); }
    std::optional<std::vector<std::string>> listDirectory(const std::string& p) override {
        return m_inner.listDirectory(p);
    }
    std::optional<std::string> readFile(const std::string& p, std::size_t maxBytes) override {
        return m_inner.readFile(p, maxBytes);
    }
    int writeFile(const std::string& p, const std::string& data) override {
        const std::string mountPoint = "/tmp/mnt1/";
        check(p.compare(0, mountPoint.size(), mountPoint) == 0 &&
              IsPlainReplyFileName(p.substr(mountPoint.size())));
        return m_inner.writeFile(p, data);
    }
    int makeDirectory(const std::string& p, mode_t mode) override { return m_inner.makeDirectory(p, mode); }
    int makeDeviceNode(const std::string& p, mode_t mode, dev_t device) override {
        return m_inner.makeDeviceNode(p, mode, device);
    }
    int unlink(const std::string& p) override { return m_inner.unlink(p); }

private:
    platform::FileSystem& m_inner;
};

struct Setup {
    testsupport::FakeClock clock;
    Common::ScopedClock clockScope{clock};
    std::unique_ptr<sim::Machine> machine = sim::Machine::fromText(fuzzing::kSmallMachine);
    WatchedFiles files{machine->platform().files()};
    platform::Platform platform{files, machine->platform().devices(), machine->platform().processes()};
    Server server;
    Typist typist;
    fuzzing::PrivateDirectory directory;
};

Setup& setup() {
    static Setup* made = [] {
        auto* s = new Setup;
        // The removable disk and every file the platform reaches are the
        // simulated machine's; files the server names land in a private
        // directory, emptied after every input.
        platform::install(s->platform);
        if (!std::getenv("DRX_FUZZ_VERBOSE")) std::freopen("/dev/null", "w", stdout);
        SetShellConsole(&s->typist);
        QZDRXCLI::sRemoteServerAddress = "127.0.0.1:" + std::to_string(s->server.port());
        CurrentRemoteReplyLimits().waitSeconds = 5;
        CurrentRemoteReplyLimits().maxBodyBytes = std::size_t(1) << 20;
        return s;
    }();
    return *made;
}

std::string wrapped(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::defaultFlags(argc, argv);
    setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    auto& s = setup();
    const std::uint8_t flags = in.byte();
    const std::string text = in.field();
    s.typist.reset(in.text(true));
    std::vector<std::string> replies;
    while (!in.empty() && replies.size() < 64) {
        std::string reply = in.text(true);
        replies.push_back(flags & 1 ? wrapped(reply) : reply);
    }
    s.machine->reset();
    s.server.script(std::move(replies));

    {
        const fuzzing::InDirectory here(s.directory);
        RemoteVersionQuery();
        bool done = false;
        for (std::size_t start = 0, pieces = 0; !done && pieces < 8; ++pieces) {
            const std::size_t separator = text.find(';', start);
            const std::string piece =
                text.substr(start, separator == std::string::npos ? std::string::npos : separator - start);
            g_sink = static_cast<std::size_t>(RunCommandLine(piece, flags & 2, done));
            if (separator == std::string::npos) break;
            start = separator + 1;
        }
        PostExitApplication();
    }

    // A file the server named is a new file of the current directory only.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(s.directory.path(), ignored))
        check(entry.is_regular_file(ignored) && !entry.is_symlink(ignored));
    s.directory.empty();
    return 0;
}
