#pragma once
// Client side of the remote configuration server: every command line and
// every answer to a prompt travels as one HTTP/1.0 request on a connection
// of its own; the reply is a flat object with the command's output, its next
// result state and its return code.

#include "common/Containers.h"
#include "common/OutputStream.h"

#include <cstddef>
#include <functional>
#include <string>

namespace DRXCOMMON {

class ClientSocket {
public:
    ClientSocket() = default;
    virtual ~ClientSocket();
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;
    // Shuts the connection down both ways and closes it; nothing when closed.
    virtual void close();

    int m_socket = -1;
};

class IPClientSocket : public ClientSocket {
public:
    IPClientSocket(const std::string& host, int port) : m_host(host), m_port(port) {}
    ~IPClientSocket() override;
    // Leaves m_socket connected, or -1.
    void connect();

    std::string m_host;
    int m_port = 0;
};

} // namespace DRXCOMMON

using HeaderMap = Common::map<std::string, std::string>;

// Bounds of a reply. The body is outside input: a server announcing more
// than maxBodyBytes is refused before anything is allocated.
struct RemoteReplyLimits {
    int waitSeconds = 1800;                          // per wait for readable data
    std::size_t maxBodyBytes = std::size_t(1) << 30;
};
RemoteReplyLimits& CurrentRemoteReplyLimits();

// Sends one request and reads the reply's body into reply. False only when
// the request could not be sent; a failed receive leaves reply empty.
bool HttpSend(DRXCOMMON::ClientSocket& socket, const std::string& method, const std::string& path,
              const std::string& body, std::string& statusLine, HeaderMap& headers,
              Common::OutputStreamToBuffer& reply);
bool HttpReceive(DRXCOMMON::ClientSocket& socket, int descriptor, std::string& statusLine, HeaderMap& headers,
                 std::string& body);
// Where the bytes of a reply come from: at most capacity bytes into buffer;
// the count, 0 when the server closed the connection, negative when nothing
// came in time or the read failed.
using ReplyReader = std::function<long(char* buffer, std::size_t capacity)>;
// The reply as HttpReceive reads it from its connection: the status line and
// the headers from the first read alone, then the body up to its announced
// length (none without Content-Length). False, with the body empty, when the
// reply is malformed or ends early.
bool ReadHttpReply(const ReplyReader& read, std::string& statusLine, HeaderMap& headers, std::string& body);
// A flat object: text between braces split at every comma, keys and values
// taken out of their quotes; the first value of a key stays.
bool ParseFlatJson(const std::string& text, HeaderMap& reply);
std::string UnescapeJsonValue(const std::string& value);

// Whether the name of a file the server asks to have saved names a new file
// in the current directory: no path, not "." or "..", no NUL, at most 255
// bytes.
bool IsPlainReplyFileName(const std::string& name);

// The abort reason as the server expects it.
std::string AbortReasonWord(int reason);

// The remote requests. Each answers whether a reply was parsed; a request
// that failed leaves state and paramOut as they were and returnCode 0.
bool RemoteBeginCommand(const std::string& line, Common::OutputStream* stream, int& state, std::string& paramOut,
                        int& returnCode);
bool RemoteContinueCommand(const std::string& answer, Common::OutputStream* stream, int& state,
                           std::string& paramOut, int& returnCode);
bool RemoteAbortCommand(int reason, int& returnCode);
void RemoteExitApplication();
// Prints the server's version when it answers with one.
void RemoteVersionQuery();
