#include "cli/shell/RemoteClient.h"

#include "cli/shell/Settings.h"
#include "common/Convertible.h"
#include "common/Logger.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

namespace DRXCOMMON {

ClientSocket::~ClientSocket() { ClientSocket::close(); }

void ClientSocket::close() {
    if (m_socket == -1) return;
    ::shutdown(m_socket, SHUT_RDWR);
    ::close(m_socket);
    m_socket = -1;
}

IPClientSocket::~IPClientSocket() = default;

void IPClientSocket::connect() {
    close();
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    if (!m_host.empty() && std::isalpha(static_cast<unsigned char>(m_host[0]))) {
        hostent* found = ::gethostbyname(m_host.c_str());
        if (!found || found->h_addrtype != AF_INET || !found->h_addr_list || !found->h_addr_list[0]) return;
        std::memcpy(&address.sin_addr, found->h_addr_list[0], sizeof address.sin_addr);
        address.sin_family = sa_family_t(found->h_addrtype);
    } else {
        address.sin_addr.s_addr = ::inet_addr(m_host.c_str());
        address.sin_family = AF_INET;
    }
    address.sin_port = htons(std::uint16_t(m_port));
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket == -1) return;
    if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) close();
}

} // namespace DRXCOMMON

namespace {

constexpr std::size_t kChunk = 8192;

// Waits until the descriptor is readable or the wait ends.
bool waitReadable(int descriptor) {
    if (descriptor < 0 || descriptor >= FD_SETSIZE) return false;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(descriptor, &readable);
    timeval limit{CurrentRemoteReplyLimits().waitSeconds, 0};
    int ready;
    do {
        ready = ::select(descriptor + 1, &readable, nullptr, nullptr, &limit);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && FD_ISSET(descriptor, &readable);
}

// The announced body length: decimal digits after optional blanks and a
// plus sign. Negative, missing or over the limit: nothing.
bool readContentLength(const std::string& text, std::size_t& length) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    else if (i < text.size() && text[i] == '-') return false;
    std::size_t value = 0;
    const std::size_t limit = CurrentRemoteReplyLimits().maxBodyBytes;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + std::size_t(text[i] - '0');
        if (value > limit) return false;
    }
    length = value;
    return true;
}

std::string unquote(const std::string& text) {
    std::size_t first = text.find('"');
    if (first == std::string::npos) return text;
    std::size_t last = text.rfind('"');
    if (last == first) return text;
    return text.substr(first + 1, last - first - 1);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

void splitAddress(const std::string& address, std::string& host, int& port) {
    std::size_t colon = address.find(':');
    host = colon == std::string::npos ? address : address.substr(0, colon);
    port = Common::Convertible::toInt32(colon == std::string::npos ? address : address.substr(colon + 1));
}

// One request on a connection of its own; false when nothing usable came back.
bool exchange(const std::string& method, const std::string& path, const std::string& body, HeaderMap& reply) {
    std::string host;
    int port = 0;
    splitAddress(QZDRXCLI::sRemoteServerAddress, host, port);
    DRXCOMMON::IPClientSocket socket(host, port);
    socket.connect();
    if (socket.m_socket == -1) return false;
    std::string statusLine;
    HeaderMap headers;
    Common::OutputStreamToBuffer buffer;
    bool parsed = false;
    if (HttpSend(socket, method, path, body, statusLine, headers, buffer))
        parsed = ParseFlatJson(std::string(buffer.c_str(), buffer.size()), reply);
    socket.close();
    return parsed;
}

bool field(HeaderMap& reply, const char* key, std::string& value) {
    auto found = reply.find(key);
    if (found == reply.end()) return false;
    value = found->second;
    return true;
}

int returnCodeOf(HeaderMap& reply) {
    std::string text;
    return field(reply, "ReturnCode", text) ? Common::Convertible::toInt32(text) : 0;
}

bool stepRequest(const char* path, const std::string& body, Common::OutputStream* stream, int& state,
                 std::string& paramOut, int& returnCode) {
    returnCode = 0;
    HeaderMap reply;
    if (!exchange("POST", path, body, reply)) return false;
    std::string text;
    if (field(reply, "ParamOut", text)) paramOut = text;
    if (field(reply, "OutputBuffer", text) && stream) stream->write(text.data(), text.size());
    if (field(reply, "Result", text)) state = Common::Convertible::toInt32(text);
    returnCode = returnCodeOf(reply);
    return true;
}

} // namespace

RemoteReplyLimits& CurrentRemoteReplyLimits() {
    static RemoteReplyLimits limits;
    return limits;
}

bool HttpSend(DRXCOMMON::ClientSocket& socket, const std::string& method, const std::string& path,
              const std::string& body, std::string& statusLine, HeaderMap& headers,
              Common::OutputStreamToBuffer& reply) {
    statusLine.clear();
    headers.clear();
    if (socket.m_socket == -1) return false;
    const bool post = method == "POST";
    std::string head = method + " " + path + " HTTP/1.0\r\n";
    if (post) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    head += "\r\n";
    if (::send(socket.m_socket, head.data(), head.size(), MSG_NOSIGNAL) == -1) {
        socket.close();
        return false;
    }
    if (post) {
        std::size_t sent = 0;
        while (sent < body.size()) {
            std::size_t piece = std::min(kChunk, body.size() - sent);
            ssize_t n = ::send(socket.m_socket, body.data() + sent, piece, MSG_NOSIGNAL);
            if (n == -1) {
                DRXCOMMON::Logger::PrintMessage(0, "Error Sending to Server. Code: %d", errno);
                socket.close();
                return false;
            }
            sent += std::size_t(n);
        }
    }
    std::string received;
    if (HttpReceive(socket, socket.m_socket, statusLine, headers, received) && !received.empty())
        reply.write(received.data(), received.size());
    return true;
}

bool HttpReceive(DRXCOMMON::ClientSocket&, int descriptor, std::string& statusLine, HeaderMap& headers,
                 std::string& body) {
    bool first = true;
    return ReadHttpReply(
        [descriptor, &first](char* buffer, std::size_t capacity) -> long {
            const bool firstRead = first;
            first = false;
            if (!waitReadable(descriptor)) return -1;
            ssize_t n = ::recv(descriptor, buffer, capacity, 0);
            if (n < 0 && !firstRead)
                DRXCOMMON::Logger::PrintMessage(0, "Error Receiving from Server. Code: %d", errno);
            return long(n);
        },
        statusLine, headers, body);
}

bool ReadHttpReply(const ReplyReader& read, std::string& statusLine, HeaderMap& headers, std::string& body) {
    headers.clear();
    body.clear();
    char first[kChunk];
    long got = read(first, sizeof first);
    if (got <= 0) return false;
    const std::string head(first, std::min(std::size_t(got), sizeof first));

    std::size_t end = head.find('\r');
    if (end == std::string::npos || end == 0 || end + 1 >= head.size() || head[end + 1] != '\n') return false;
    statusLine = head.substr(0, end);
    std::size_t at = end + 2;
    for (;;) {
        end = head.find('\r', at);
        if (end == std::string::npos || end + 1 >= head.size() || head[end + 1] != '\n') return false;
        if (end == at) {
            at += 2;
            break;
        }
        std::string line = head.substr(at, end - at);
        std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::size_t value = line.find_first_not_of(' ', colon + 1);
            if (value != std::string::npos) headers[line.substr(0, colon)] = line.substr(value);
        }
        at = end + 2;
    }

    auto length = headers.find("Content-Length");
    if (length == headers.end()) return true;
    std::size_t wanted = 0;
    if (!readContentLength(length->second, wanted)) return false;
    body.assign(head, at, std::min(wanted, head.size() - at));
    // Read in pieces: a server that announces much and sends little costs no
    // more memory than it actually sent.
    char piece[kChunk];
    while (body.size() < wanted) {
        const std::size_t capacity = std::min(sizeof piece, wanted - body.size());
        long n = read(piece, capacity);
        // Nothing came in time, the read failed, or the server closed the
        // connection before the announced length.
        if (n <= 0) {
            body.clear();
            return false;
        }
        body.append(piece, std::min(std::size_t(n), capacity));
    }
    return true;
}

std::string UnescapeJsonValue(const std::string& value) {
    if (value.size() >= 3 && value[0] == '\\' && value[1] == 'u' && value.size() % 6 == 0) {
        std::string bytes;
        bytes.reserve(value.size() / 6);
        for (std::size_t i = 0; i < value.size(); i += 6)
            bytes += char(hexDigit(value[i + 4]) << 4 | hexDigit(value[i + 5]));
        return bytes;
    }
    std::string text = value;
    auto replace = [&text](const std::string& from, const std::string& to) {
        std::size_t at = 0;
        while ((at = text.find(from, at)) != std::string::npos) {
            text.replace(at, from.size(), to);
            at += to.size();
        }
    };
    replace("\\\\", "\\");
    replace("\\\"", "\"");
    replace("\\r", "\r");
    replace("\\n", "\n");
    return text;
}

bool ParseFlatJson(const std::string& text, HeaderMap& reply) {
    if (text.empty() || text.front() != '{' || text.back() != '}' || text.size() < 2) return false;
    const std::string inner = text.substr(1, text.size() - 2);
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = inner.find(',', start);
        std::string piece = inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::size_t colon = piece.find(':');
        std::string key = colon == std::string::npos ? piece : piece.substr(0, colon);
        std::string value = colon == std::string::npos ? piece : piece.substr(colon + 1);
        key = unquote(key);
        value = UnescapeJsonValue(unquote(value));
        if (reply.find(key) == reply.end()) reply.insert(HeaderMap::value_type(key, value));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

bool IsPlainReplyFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name.size() <= 255;
}

std::string AbortReasonWord(int reason) {
    switch (reason) {
    case 1: return "ARUserDeclined";
    case 2: return "ARUserPromptingNotAllowed,";
    case 3: return "ARFileOpenFailed,";
    case 4: return "ARFileNameNeeded";
    case 5: return "AROperationNotAllowed";
    default: return "AROther";
    }
}

bool RemoteBeginCommand(const std::string& line, Common::OutputStream* stream, int& state, std::string& paramOut,
                        int& returnCode) {
    return stepRequest("/BeginCLICommand.json", "PN0=Command&PV0=" + line, stream, state, paramOut, returnCode);
}

bool RemoteContinueCommand(const std::string& answer, Common::OutputStream* stream, int& state,
                           std::string& paramOut, int& returnCode) {
    return stepRequest("/ContinueCLICommand.json", "PN0=ParamIn&PV0=" + answer, stream, state, paramOut,
                       returnCode);
}

bool RemoteAbortCommand(int reason, int& returnCode) {
    returnCode = 0;
    HeaderMap reply;
    if (!exchange("POST", "/AbortCLICommand.json", "PN0=Reason&PV0=" + AbortReasonWord(reason), reply)) return false;
    std::string text;
    if (field(reply, "OutputBuffer", text)) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    returnCode = returnCodeOf(reply);
    return true;
}

void RemoteExitApplication() {
    HeaderMap reply;
    exchange("POST", "/ExitApplication.json", "", reply);
}

void RemoteVersionQuery() {
    HeaderMap reply;
    std::string version;
    if (!exchange("GET", "/GetVariables.json", "", reply) || !field(reply, "Version", version)) return;
    std::printf("Connected to server at %s\nServer version is %s\n", QZDRXCLI::sRemoteServerAddress.c_str(),
                version.c_str());
    std::fflush(stdout);
}
