// A reply of the remote configuration server, fuzzed: the bytes of the
// connection cut into reads of fuzzed sizes, the status line, the headers
// and the announced body as the client reads them, then the flat object of
// the body with its escaped values, the numbers it carries and the name of
// the file it asks to have saved.
//
// Input: a flags byte (bit 0: the first read takes everything it can, else
// the next byte caps it; bit 1: a small body limit from the next byte), the
// size of every later read (0: as much as asked), then the bytes the server
// sent. The same bytes are read a second time in pieces of one byte after
// the first read, which must give the same reply.

#include "FuzzSupport.h"

#include "cli/shell/RemoteClient.h"
#include "common/Convertible.h"

namespace {

volatile std::size_t g_sink;
using fuzzing::check;

// The server's side of the connection: its bytes, each read getting at most
// the piece size (the first read its own cap).
class Connection {
public:
    Connection(std::vector<std::uint8_t> bytes, std::size_t firstCap, std::size_t piece)
        : m_bytes(std::move(bytes)), m_cap(firstCap), m_piece(piece) {}

    long read(char* buffer, std::size_t capacity) {
        if (++m_reads > 100000) return -1;
        std::size_t count = std::min(capacity, m_bytes.size() - m_position);
        if (m_cap != 0) count = std::min(count, m_cap);
        m_cap = m_piece;
        if (count != 0) std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return static_cast<long>(count);
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    std::size_t m_cap;
    std::size_t m_piece;
    unsigned m_reads = 0;
};

bool receive(Connection connection, std::string& statusLine, HeaderMap& headers, std::string& body) {
    return ReadHttpReply([&](char* buffer, std::size_t capacity) { return connection.read(buffer, capacity); },
                         statusLine, headers, body);
}

// The fields of a reply as the command driver takes them.
void useFields(HeaderMap& reply) {
    for (const char* key : {"ParamOut", "OutputBuffer", "Result", "ReturnCode", "Version"}) {
        auto found = reply.find(key);
        if (found == reply.end()) continue;
        const std::string& value = found->second;
        g_sink = static_cast<std::size_t>(Common::Convertible::toInt32(value));
        if (IsPlainReplyFileName(value)) {
            // Accepted names open a new file in the current directory only.
            check(value.find('/') == std::string::npos && value != "." && value != "..");
            check(value.find('\0') == std::string::npos && value.size() <= 255);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    fuzzing::FakeMachine machine(in);
    const std::uint8_t flags = in.byte();
    const std::size_t firstCap = flags & 1 ? 0 : std::size_t(in.byte()) * 32 + 1;
    const RemoteReplyLimits saved = CurrentRemoteReplyLimits();
    if (flags & 2) CurrentRemoteReplyLimits().maxBodyBytes = std::size_t(in.byte()) * 16;
    const std::size_t piece = in.byte();
    const std::vector<std::uint8_t> bytes = in.rest();

    std::string statusLine, body;
    HeaderMap headers;
    const bool read = receive(Connection(bytes, firstCap, piece), statusLine, headers, body);
    if (read) {
        check(!statusLine.empty() && statusLine.find('\r') == std::string::npos);
        check(body.size() <= CurrentRemoteReplyLimits().maxBodyBytes);
    } else {
        check(body.empty());
    }
    // Past the first read, how the connection cuts the body changes nothing.
    std::string again, otherBody;
    HeaderMap otherHeaders;
    check(receive(Connection(bytes, firstCap, 1), again, otherHeaders, otherBody) == read && otherBody == body);
    CurrentRemoteReplyLimits() = saved;

    HeaderMap reply;
    if (ParseFlatJson(body, reply)) useFields(reply);
    g_sink = UnescapeJsonValue(statusLine).size() + AbortReasonWord(static_cast<int>(flags) - 2).size();
    return 0;
}
