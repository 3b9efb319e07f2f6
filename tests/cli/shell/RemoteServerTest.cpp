// qzdrxcli as the client of a remote configuration server: a small server
// of the tests' own (127.0.0.1, a port the system picks) answers with
// replies written by hand, and records what the client sent.

#include "ShellRun.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using shelltest::ProgramSetup;
using shelltest::TemporaryDirectory;

std::string reply(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string post(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.0\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body +
           "\n-----\n";
}

const std::string kVersionQuery = "GET /GetVariables.json HTTP/1.0\r\n\r\n\n-----\n";
const std::string kExitRequest = "POST /ExitApplication.json HTTP/1.0\r\nContent-Length: 0\r\n\r\n\n-----\n";

// The Python server of the tests, serving the given replies in turn.
class Peer {
public:
    Peer(const TemporaryDirectory& dir, const std::vector<std::string>& replies) : m_dir(dir) {
        std::string all;
        for (std::size_t i = 0; i < replies.size(); ++i) all += (i ? "\n=====\n" : "") + replies[i];
        std::string repliesPath = dir.write("replies", all);
        std::string script = std::string(DRX_TEST_DATA_DIR) + "/shell/remote_peer.py";
        std::string logPath = dir.path() + "/requests";
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        std::vector<std::string> args = {"python3", script, repliesPath, logPath};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::execvp("python3", argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line = shelltest::ReadUntil(out[0], "\n");
        ::close(out[0]);
        m_port = std::atoi(line.c_str());
    }
    ~Peer() { finish(); }

    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Waits until the server has ended and returns what the client sent.
    std::string requests() {
        finish();
        return m_dir.read("requests");
    }

private:
    void finish() {
        if (m_pid > 0) shelltest::WaitForEnd(m_pid);
        m_pid = -1;
    }
    const TemporaryDirectory& m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
};

shelltest::ProgramRun runAgainst(Peer& peer, std::vector<std::string> arguments, const std::string& input = "",
                                 const std::string& directory = "") {
    ProgramSetup setup;
    setup.arguments = {"-server", peer.address()};
    setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
    setup.input = input;
    setup.directory = directory;
    return shelltest::RunSimProgram(setup);
}

TEST(RemoteServer, ACommandRunsOnTheServer) {
    TemporaryDirectory dir;
    Peer peer(dir, {reply("{\"Version\":\"9.1.0\"}"),
                    reply("{\"ParamOut\":\"\",\"OutputBuffer\":\"Line one\\nLine two\\n\",\"Result\":\"3\","
                          "\"ReturnCode\":\"7\"}"),
                    reply("{}")});
    auto run = runAgainst(peer, {"ctrl", "all", "show"});
    EXPECT_EQ(run.output, "Connected to server at " + peer.address() + "\nServer version is 9.1.0\nLine one\nLine two\n");
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_EQ(peer.requests(), kVersionQuery + post("/BeginCLICommand.json", "PN0=Command&PV0=ctrl all show") +
                                   kExitRequest);
}

TEST(RemoteServer, TheConsoleSendsEachLine) {
    TemporaryDirectory dir;
    Peer peer(dir, {reply("{}"), reply("{\"OutputBuffer\":\"\\u0061\\u000a\",\"Result\":\"0\"}"),
                    reply("{\"Result\":\"2\",\"ReturnCode\":\"0\"}"), reply("{}")});
    auto run = runAgainst(peer, {"-nocmdlinehistory"}, "show a\nexit\nnot sent\n");
    EXPECT_EQ(run.output, "QZR Velar Storage Administrator CLI 2.50.1.0\nConnecting to Remote Server ...\n\na\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(peer.requests(), kVersionQuery + post("/BeginCLICommand.json", "PN0=Command&PV0=show a") +
                                   post("/BeginCLICommand.json", "PN0=Command&PV0=exit") + kExitRequest);
}

TEST(RemoteServer, AYesNoQuestionAcceptsOnlyYOrN) {
    const std::string question = "{\"ParamOut\":\"Warning: Continue? (y/n) \",\"Result\":\"6\",\"ReturnCode\":\"0\"}";
    const std::string asked = "\nWarning: Continue? (y/n) \n";
    {
        TemporaryDirectory dir;
        Peer peer(dir, {reply("{}"), reply(question), reply("{\"OutputBuffer\":\"Done\\n\",\"Result\":\"0\"}"),
                        reply("{}")});
        auto run = runAgainst(peer, {"ctrl", "slot=1", "delete"}, "yes\ny\n");
        EXPECT_EQ(run.output, asked + "\nInvalid input. Try again.\n" + asked + "Done\n");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(peer.requests(), kVersionQuery +
                                       post("/BeginCLICommand.json", "PN0=Command&PV0=ctrl slot=\"1\" delete") +
                                       post("/ContinueCLICommand.json", "PN0=ParamIn&PV0=y") + kExitRequest);
    }
    {
        TemporaryDirectory dir;
        Peer peer(dir, {reply("{}"), reply(question), reply("{\"OutputBuffer\":\"Cancelled\\n\",\"ReturnCode\":\"3\"}"),
                        reply("{}")});
        auto run = runAgainst(peer, {"delete"}, "n\n");
        EXPECT_EQ(run.output, asked + "Cancelled\n");
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(peer.requests(), kVersionQuery + post("/BeginCLICommand.json", "PN0=Command&PV0=delete") +
                                       post("/AbortCLICommand.json", "PN0=Reason&PV0=ARUserDeclined") +
                                       kExitRequest);
    }
    {
        // At the end of input the question counts as declined.
        TemporaryDirectory dir;
        Peer peer(dir, {reply("{}"), reply(question), reply("{\"ReturnCode\":\"0\"}"), reply("{}")});
        auto run = runAgainst(peer, {"delete"}, "");
        EXPECT_EQ(run.output, asked);
        EXPECT_EQ(peer.requests(), kVersionQuery + post("/BeginCLICommand.json", "PN0=Command&PV0=delete") +
                                       post("/AbortCLICommand.json", "PN0=Reason&PV0=ARUserDeclined") +
                                       kExitRequest);
    }
}

TEST(RemoteServer, TextAndPasswordQuestions) {
    TemporaryDirectory dir;
    Peer peer(dir, {reply("{}"), reply("{\"ParamOut\":\"question: pet?\\nAnswer: \",\"Result\":\"7\"}"),
                    reply("{\"ParamOut\":\"Password: \",\"Result\":\"8\"}"),
                    reply("{\"OutputBuffer\":\"OK\\n\",\"Result\":\"0\",\"ReturnCode\":\"0\"}"), reply("{}")});
    auto run = runAgainst(peer, {"recoverpassword"}, "Rex\nHunter2\n");
    EXPECT_EQ(run.output, "\nquestion: pet?\nAnswer: \nPassword: OK\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(peer.requests(), kVersionQuery + post("/BeginCLICommand.json", "PN0=Command&PV0=recoverpassword") +
                                   post("/ContinueCLICommand.json", "PN0=ParamIn&PV0=Rex") +
                                   post("/ContinueCLICommand.json", "PN0=ParamIn&PV0=Hunter2") + kExitRequest);
}

TEST(RemoteServer, EndOfInputRefusesEveryQuestion) {
    // The server keeps asking; the client refuses once and the command ends.
    struct Case { const char* state; const char* prompt; const char* shown; };
    const Case cases[] = {
        {"7", "Answer: ", "\nAnswer: \n"},
        {"8", "Password: ", "Password: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        TemporaryDirectory dir;
        const std::string question =
            reply(std::string("{\"ParamOut\":\"") + c.prompt + "\",\"Result\":\"" + c.state + "\"}");
        Peer peer(dir, {reply("{}"), question, reply("{\"OutputBuffer\":\"Refused\\n\",\"ReturnCode\":\"5\"}"),
                        reply("{}")});
        auto run = runAgainst(peer, {"ctrl", "slot=1", "login"}, "");
        EXPECT_EQ(run.output, std::string(c.shown) + "Refused\n");
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(peer.requests(), kVersionQuery +
                                       post("/BeginCLICommand.json", "PN0=Command&PV0=ctrl slot=\"1\" login") +
                                       post("/AbortCLICommand.json", "PN0=Reason&PV0=ARUserDeclined") +
                                       kExitRequest);
    }
}

// A port of 127.0.0.1 that is taken but never listened on: every connection
// to it is refused at once.
class RefusingAddress {
public:
    RefusingAddress() {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_address = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
    ~RefusingAddress() {
        if (m_socket >= 0) ::close(m_socket);
    }
    const std::string& address() const { return m_address; }

private:
    int m_socket = -1;
    std::string m_address;
};

TEST(RemoteServer, TheConsoleEndsWhenTheServerIsGone) {
    RefusingAddress gone;
    ASSERT_FALSE(gone.address().empty());
    const std::string banner = "QZR Velar Storage Administrator CLI 2.50.1.0\nConnecting to Remote Server ...\n\n";
    const std::string noReply = "\nError: No valid reply from the remote server at " + gone.address() + ".\n\n";
    struct Case { bool lineEditor; const char* input; std::string output; };
    const Case cases[] = {
        {false, "", banner},
        {false, "exit\n", banner},
        {false, "x\n", banner},
        {false, "  Quit\n", banner},
        {false, "show\n", banner + noReply},
        {true, "exit\r", banner + "=> exit\n"},
        {true, "x\r", banner + "=> x\n"},
        {true, "quit\r", banner + "=> quit\n"},
        {true, "show\r", banner + "=> show\n" + noReply + "=> "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        ProgramSetup setup;
        setup.arguments = {"-server", gone.address()};
        if (!c.lineEditor) setup.arguments.push_back("-nocmdlinehistory");
        setup.input = c.input;
        auto run = shelltest::RunSimProgram(setup);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.exitCode, 0);
    }
}

TEST(RemoteServer, ExitOnErrorEndsTheRun) {
    TemporaryDirectory dir;
    Peer peer(dir, {reply("{}"), reply("{\"OutputBuffer\":\"\\nError: No.\\n\\n\",\"Result\":\"4\",\"ReturnCode\":\"1\"}"),
                    reply("{}")});
    auto run = runAgainst(peer, {"first;second"});
    EXPECT_EQ(run.output,
              "\nError: No.\n\nThe \"exitonerror\" feature has been enabled and therefore the\n"
              "last command-line entry caused the application to exit.\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(peer.requests(), kVersionQuery + post("/BeginCLICommand.json", "PN0=Command&PV0=first") + kExitRequest);
}

TEST(RemoteServer, AProducedFileIsWrittenAsANewFileHere) {
    TemporaryDirectory dir;
    TemporaryDirectory work;
    Peer peer(dir, {reply("{}"), reply("{\"ParamOut\":\"report.zip\",\"Result\":\"5\"}"),
                    reply("{\"OutputBuffer\":\"\\u0050\\u004B\\u0003\\u0004\",\"Result\":\"1\",\"ReturnCode\":\"0\"}"),
                    reply("{}")});
    auto run = runAgainst(peer, {"diag"}, "", work.path());
    EXPECT_EQ(run.output, "\n   Generating diagnostic report...done\n\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(work.read("report.zip"), std::string("PK\x03\x04", 4));
    EXPECT_EQ(peer.requests(), kVersionQuery + post("/BeginCLICommand.json", "PN0=Command&PV0=diag") +
                                   post("/ContinueCLICommand.json", "PN0=ParamIn&PV0=") + kExitRequest);
}

TEST(RemoteServer, AFileNameFromTheServerNeverLeavesTheDirectoryOrReplacesAFile) {
    TemporaryDirectory outside;
    for (const std::string name : {"../escape.zip", "/tmp/absolute.zip", "sub/inner.zip", "existing.zip", "link.zip",
                                   "..", "."}) {
        SCOPED_TRACE(name);
        TemporaryDirectory dir;
        TemporaryDirectory work;
        work.write("existing.zip", "kept");
        std::filesystem::create_directory(work.path() + "/sub");
        std::filesystem::create_symlink(outside.path() + "/target.zip", work.path() + "/link.zip");
        Peer peer(dir, {reply("{}"), reply("{\"ParamOut\":\"" + name + "\",\"Result\":\"5\"}"),
                        reply("{\"ReturnCode\":\"1\"}"), reply("{}")});
        auto run = runAgainst(peer, {"diag"}, "", work.path());
        EXPECT_EQ(run.output, "\nError: The file \"" + name +
                                  "\" was not written: only a new file in the current directory, named without a "
                                  "path, is accepted from the server.\n\n");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(peer.requests(), kVersionQuery + post("/BeginCLICommand.json", "PN0=Command&PV0=diag") +
                                       post("/AbortCLICommand.json", "PN0=Reason&PV0=ARFileOpenFailed,") +
                                       kExitRequest);
        EXPECT_EQ(work.read("existing.zip"), "kept");
        EXPECT_FALSE(std::filesystem::exists(outside.path() + "/target.zip"));
        EXPECT_FALSE(std::filesystem::exists(outside.path() + "/escape.zip"));
        EXPECT_FALSE(std::filesystem::exists(work.path() + "/sub/inner.zip"));
    }
}

TEST(RemoteServer, BrokenRepliesEndTheCommandWithAnError) {
    const std::string kNoReply = "\nError: No valid reply from the remote server at ";
    const std::string broken[] = {
        "CLOSE",
        "HTTP/1.0 200 OK\r\n\r\n",
        reply("hello"),
        "HTTP/1.0 200 OK\r\nContent-Length: 99999999999\r\n\r\n{}",
        "SHORTHTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n{\"Result\":",
        "garbage without line ends",
    };
    for (const auto& bad : broken) {
        SCOPED_TRACE(bad);
        TemporaryDirectory dir;
        Peer peer(dir, {reply("{}"), bad, reply("{}")});
        auto run = runAgainst(peer, {"show"});
        EXPECT_EQ(run.output, kNoReply + peer.address() + ".\n\n");
        EXPECT_EQ(run.exitCode, 1);
    }
    {
        // A prompt whose answer gets no reply is not served again.
        TemporaryDirectory dir;
        Peer peer(dir, {reply("{}"), reply("{\"ParamOut\":\"Answer: \",\"Result\":\"7\"}"), "CLOSE", reply("{}")});
        auto run = runAgainst(peer, {"show"}, "a\nb\nc\n");
        EXPECT_EQ(run.output, "\nAnswer: \n" + kNoReply + peer.address() + ".\n\n");
        EXPECT_EQ(run.exitCode, 1);
    }
    {
        // A state no step serves ends the command.
        TemporaryDirectory dir;
        Peer peer(dir, {reply("{}"), reply("{\"Result\":\"42\",\"ReturnCode\":\"0\"}"), reply("{}")});
        auto run = runAgainst(peer, {"show"});
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.exitCode, 0);
    }
}

// Holds a connection open while the test looks at the client's process.
TEST(RemoteServer, SecretsAreAbsentFromTheProcessArguments) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    auto accept = [listener]() {
        pollfd fd{listener, POLLIN, 0};
        if (::poll(&fd, 1, 30000) <= 0) return -1;
        return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    };
    auto readRequest = [](int connection) {
        std::string seen;
        char buffer[4096];
        pollfd fd{connection, POLLIN, 0};
        while (seen.find("ldl=\"keep\"") == std::string::npos) {
            if (::poll(&fd, 1, 30000) <= 0) break;
            ssize_t n = ::read(connection, buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, std::size_t(n));
        }
        return seen;
    };

    ProgramSetup setup;
    setup.arguments = {"-server", server, "ctrl", "slot=1", "setmasterkey", "masterkey=K3y!K3y!", "password=Pa55word",
                       "curpassword=0ld", "answer=Rex", "ldl=keep"};
    auto started = shelltest::StartSimProgram(setup);
    ASSERT_GT(started.pid, 0);

    int versionQuery = accept();
    ASSERT_GE(versionQuery, 0);
    std::ifstream in("/proc/" + std::to_string(started.pid) + "/cmdline", std::ios::binary);
    std::stringstream cmdline;
    cmdline << in.rdbuf();
    std::string seen = cmdline.str();
    std::string expected = shelltest::SimProgramPath() + '\0' + "-server" + '\0' + server + '\0' + "ctrl" + '\0' +
                           "slot=1" + '\0' + "setmasterkey" + '\0' + std::string(18, ' ') + '\0' +
                           std::string(17, ' ') + '\0' + std::string(15, ' ') + '\0' + std::string(10, ' ') + '\0' +
                           "ldl=keep" + '\0';
    EXPECT_EQ(seen, expected);
    ::close(versionQuery);

    // The command text still carries the values.
    int begin = accept();
    ASSERT_GE(begin, 0);
    std::string request = readRequest(begin);
    EXPECT_NE(request.find("PN0=Command&PV0=ctrl slot=\"1\" setmasterkey masterkey=\"K3y!K3y!\" "
                           "password=\"Pa55word\" curpassword=\"0ld\" answer=\"Rex\" ldl=\"keep\""),
              std::string::npos);
    ::close(begin);
    int exitRequest = accept();
    if (exitRequest >= 0) ::close(exitRequest);
    EXPECT_EQ(shelltest::WaitForEnd(started.pid), 1);
    ::close(started.input);
    ::close(started.output);
    ::close(listener);
}

} // namespace

namespace {

TEST(RemoteServer, OfflineSavingGivesUpAfterTenFailedAttempts) {
    // The simulated machine offers no removable medium: every attempt fails,
    // and after the tenth the command is refused so that it ends.
    TemporaryDirectory dir;
    Peer peer(dir, {reply("{}"), reply("{\"ParamOut\":\"report.zip\",\"Result\":\"5\",\"ReturnCode\":\"0\"}"),
                    reply("{\"OutputBuffer\":\"Gave up\\n\",\"ReturnCode\":\"1\"}"), reply("{}")});
    ProgramSetup setup;
    setup.arguments = {"-server", peer.address(), "diag"};
    setup.environment = {{"PZMCLI", "TRUE"}};
    auto run = shelltest::RunSimProgram(setup);
    std::string expected;
    for (int i = 0; i < 10; ++i) expected += "No valid removable devices found. Please connect and try again\n";
    EXPECT_EQ(run.output, expected + "Gave up\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(peer.requests(), kVersionQuery + post("/BeginCLICommand.json", "PN0=Command&PV0=diag") +
                                   post("/AbortCLICommand.json", "PN0=Reason&PV0=ARFileOpenFailed,") + kExitRequest);
}

} // namespace

namespace {

TEST(RemoteServer, OfflineSavingGoesOnWithTheStateTheServerGivesAfterTheFile) {
    // One medium: the file is saved once, and the command ends with the
    // state the server answers the saving step with.
    TemporaryDirectory dir;
    Peer peer(dir, {reply("{}"), reply("{\"ParamOut\":\"report.zip\",\"Result\":\"5\",\"ReturnCode\":\"0\"}"),
                    reply("{\"OutputBuffer\":\"report bytes\",\"Result\":\"0\",\"ReturnCode\":\"4\"}"), reply("{}")});
    ProgramSetup setup;
    setup.machine = dir.write("media.topology", "machine name=media\nusb name=Vendor_Stick_123\n");
    setup.arguments = {"-server", peer.address(), "diag"};
    setup.environment = {{"PZMCLI", "TRUE"}};
    auto run = shelltest::RunSimProgram(setup);
    EXPECT_EQ(run.output, "Saving file: report.zip to Vendor Stick 123-0:0-part1\n"
                          "\n   Generating diagnostic report...done\n");
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(peer.requests(), kVersionQuery + post("/BeginCLICommand.json", "PN0=Command&PV0=diag") +
                                   post("/ContinueCLICommand.json", "PN0=ParamIn&PV0=") + kExitRequest);
}

} // namespace
