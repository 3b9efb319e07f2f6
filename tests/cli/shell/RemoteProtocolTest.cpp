#include "cli/shell/RemoteClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(UnescapeJsonValue, ByteAndTextForms) {
    struct Case { std::string value, text; };
    const Case cases[] = {
        {"\\u0041\\u0042", "AB"},
        {"\\u0041\\uXXff", std::string("A\xff", 2)},   // only the last two digits of a group count
        {"\\u41", "\\u41"},                             // not a multiple of six: text form
        {"a\\nb", "a\nb"},
        {"a\\\\nb", "a\nb"},                            // the escaped backslash first, then the line feed
        {"q\\\"x\\\"\\r", "q\"x\"\r"},
        {"\\t", "\\t"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(UnescapeJsonValue(c.value), c.text) << c.value;
}

TEST(ParseFlatJson, SplitsAtEveryCommaAndKeepsTheFirstValue) {
    struct Case { std::string text; bool ok; std::vector<std::pair<std::string, std::string>> pairs; };
    const std::vector<Case> cases = {
        {"{}", true, {{"", ""}}},
        {"{\"Result\":\"6\",\"ParamOut\":\"Continue? \"}", true, {{"ParamOut", "Continue? "}, {"Result", "6"}}},
        {"{\"A\":\"1\",\"A\":\"2\"}", true, {{"A", "1"}}},
        {"{ \"A\" : 7 }", true, {{"A", " 7 "}}},
        {"{\"A\":\"x,y\"}", true, {{"A", "\"x"}, {"y\"", "y\""}}},
        {"{Version:2.1}", true, {{"Version", "2.1"}}},
        {"", false, {}},
        {" {}", false, {}},
        {"{\"A\":1", false, {}},
        {"hello", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        HeaderMap reply;
        EXPECT_EQ(ParseFlatJson(c.text, reply), c.ok);
        std::vector<std::pair<std::string, std::string>> got;
        for (auto it = reply.begin(); it != reply.end(); ++it) got.emplace_back((*it).first, (*it).second);
        EXPECT_EQ(got, c.pairs);
    }
}

TEST(AbortReasonWord, TheWordsTheServerExpects) {
    const char* words[] = {"AROther", "ARUserDeclined", "ARUserPromptingNotAllowed,", "ARFileOpenFailed,",
                           "ARFileNameNeeded", "AROperationNotAllowed", "AROther"};
    for (int reason = 0; reason < 7; ++reason) EXPECT_EQ(AbortReasonWord(reason), words[reason]) << reason;
    EXPECT_EQ(AbortReasonWord(-1), "AROther");
}

// The reply read through a reader that hands out the server's bytes in the
// given pieces (a negative piece: nothing came in time).
struct PieceCase { std::vector<long> pieces; std::string bytes; bool ok; std::string body; };

bool readInPieces(const PieceCase& c, std::string& status, std::string& body) {
    std::size_t next = 0, at = 0;
    HeaderMap headers;
    return ReadHttpReply(
        [&](char* buffer, std::size_t capacity) -> long {
            if (next == c.pieces.size()) return 0;
            const long piece = c.pieces[next++];
            if (piece < 0) return piece;
            const std::size_t count = std::min({std::size_t(piece), capacity, c.bytes.size() - at});
            std::memcpy(buffer, c.bytes.data() + at, count);
            at += count;
            return long(count);
        },
        status, headers, body);
}

TEST(ReadHttpReply, TheHeadComesFromTheFirstReadTheBodyFromAsManyAsItTakes) {
    const std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n0123456789";
    const std::size_t head = reply.size() - 10;
    const std::vector<PieceCase> cases = {
        {{long(reply.size())}, reply, true, "0123456789"},
        {{long(head), 3, 3, 4}, reply, true, "0123456789"},
        {{long(head) + 2, 1, 100}, reply, true, "0123456789"},
        {{long(head) - 1, 100}, reply, false, ""},        // the head is not whole in the first read
        {{long(head) + 4, 2}, reply, false, ""},          // closed before the announced length
        {{long(head) + 4, -1}, reply, false, ""},         // nothing more came in time
        {{-1}, reply, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pieces));
        std::string status, body = "old";
        EXPECT_EQ(readInPieces(c, status, body), c.ok);
        EXPECT_EQ(body, c.body);
        if (c.ok) { EXPECT_EQ(status, "HTTP/1.0 200 OK"); }
    }
}

TEST(IsPlainReplyFileName, OnlyANewFileInTheCurrentDirectory) {
    struct Case { std::string name; bool plain; };
    const Case cases[] = {
        {"ADUReport.zip", true}, {"..report", true}, {std::string(255, 'n'), true},
        {"", false}, {".", false}, {"..", false}, {"../x.zip", false}, {"/tmp/x.zip", false}, {"dir/x", false},
        {std::string("x\0/y", 4), false}, {std::string(256, 'n'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPlainReplyFileName(c.name), c.plain) << c.name;
}

// A connected pair stands in for the server's side of one connection.
class ReceiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, m_pair), 0);
        m_socket.m_socket = m_pair[0];
        m_saved = CurrentRemoteReplyLimits();
        CurrentRemoteReplyLimits().waitSeconds = 0;   // never wait for a server that is silent
    }
    void TearDown() override {
        CurrentRemoteReplyLimits() = m_saved;
        if (m_pair[1] >= 0) ::close(m_pair[1]);
    }
    void serverSends(const std::string& bytes, bool thenClose = true) {
        ASSERT_EQ(::write(m_pair[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
        if (thenClose) {
            ::close(m_pair[1]);
            m_pair[1] = -1;
        }
    }
    bool receive() { return HttpReceive(m_socket, m_pair[0], m_status, m_headers, m_body); }

    int m_pair[2] = {-1, -1};
    DRXCOMMON::ClientSocket m_socket;
    RemoteReplyLimits m_saved;
    std::string m_status, m_body;
    HeaderMap m_headers;
};

TEST_F(ReceiveTest, ReadsTheHeadAndTheAnnouncedBody) {
    serverSends("HTTP/1.0 200 OK\r\nContent-Length: 5\r\nEmpty:\r\nServer:   x y\r\nNoColon\r\n\r\nhello+tail");
    ASSERT_TRUE(receive());
    EXPECT_EQ(m_status, "HTTP/1.0 200 OK");
    EXPECT_EQ(m_body, "hello");
    EXPECT_EQ(m_headers.size(), 2u);
    EXPECT_EQ(m_headers["Server"], "x y");
}

TEST_F(ReceiveTest, WithoutContentLengthThereIsNoBody) {
    serverSends("HTTP/1.0 200 OK\r\ncontent-length: 2\r\n\r\n{}");
    EXPECT_TRUE(receive());
    EXPECT_EQ(m_body, "");
}

TEST_F(ReceiveTest, BrokenRepliesFailWithoutWaiting) {
    const std::string replies[] = {
        "",                                                        // closed without a byte
        "\r\nContent-Length: 2\r\n\r\n{}",                         // no status line
        "HTTP/1.0 200 OK\nContent-Length: 2\n\n{}",                // line feeds alone
        "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n",                // head never ends
        "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n{\"A\":",    // closed before the announced length
        "HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\n{}",         // a negative length
        "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n{}",
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply);
        TearDown();
        SetUp();
        if (!reply.empty()) serverSends(reply);
        else serverSends("");
        EXPECT_FALSE(receive());
        EXPECT_EQ(m_body, "");
    }
}

TEST_F(ReceiveTest, AnnouncedLengthsOverTheLimitAreRefused) {
    CurrentRemoteReplyLimits().maxBodyBytes = 4;
    serverSends("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    EXPECT_FALSE(receive());
}

TEST_F(ReceiveTest, ASilentServerEndsTheWait) {
    serverSends("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n{}", false);
    EXPECT_FALSE(receive());
}

TEST_F(ReceiveTest, SendWritesTheHeadAndBodyExactly) {
    serverSends("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n{}", false);
    std::string status;
    HeaderMap headers;
    Common::OutputStreamToBuffer reply;
    ASSERT_TRUE(HttpSend(m_socket, "POST", "/ContinueCLICommand.json", "", status, headers, reply));
    EXPECT_EQ(std::string(reply.c_str(), reply.size()), "{}");
    char sent[256];
    ssize_t n = ::read(m_pair[1], sent, sizeof sent);
    EXPECT_EQ(std::string(sent, std::size_t(n)), "POST /ContinueCLICommand.json HTTP/1.0\r\nContent-Length: 0\r\n\r\n");

    DRXCOMMON::ClientSocket closed;
    EXPECT_FALSE(HttpSend(closed, "GET", "/GetVariables.json", "", status, headers, reply));
}

} // namespace
