#include "transport/systemrom/SystemManagementInterface.h"

#include "LowIoFakes.h"

#include <gtest/gtest.h>

namespace {

// The stand-in library, loaded by the test too so it can set up and inspect its store.
struct StandIn {
    explicit StandIn(const char* file) : handle(platform::native().processes().loadLibrary(file)) {
        call<void (*)()>("standin_reset")();
    }
    ~StandIn() { platform::native().processes().unloadLibrary(handle); }
    template <typename F>
    F call(const char* symbol) {
        return reinterpret_cast<F>(platform::native().processes().resolve(handle, symbol));
    }
    void set(const char* name, const std::string& bytes) {
        call<void (*)(const char*, const unsigned char*, int)>("standin_set")(
            name, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    }
    std::string get(const char* name) {
        unsigned char data[256];
        int length = call<int (*)(const char*, unsigned char*)>("standin_get")(name, data);
        return length < 0 ? std::string("<none>") : std::string(reinterpret_cast<char*>(data), static_cast<std::size_t>(length));
    }
    int value(const char* symbol) { return call<int (*)()>(symbol)(); }
    void* handle;
};

struct Machine {
    lowiotest::FakeMachine m;
    Machine(const std::string& target, const char* library) {
        m.files.link(SystemManagementInterface::kLibraryPath, target);
        m.processes.libraries[SystemManagementInterface::kLibraryPath] = library;
    }
};

TEST(SystemManagementInterface, VersionFromTheLinkTargetSelectsTheRequestForm) {
    struct Case { std::string target; const char* library; bool loads; int major, minor; };
    const Case cases[] = {
        {"libqzasmintrfc64.so.2.10", SMIF_STANDIN2, true, 2, 10},
        {"libqzasmintrfc64.so.3.0", SMIF_STANDIN3, true, 3, 0},
        {"libqzasmintrfc64.so.4", SMIF_STANDIN3, true, 4, 0},
        {"libqzasmintrfc64.so", SMIF_STANDIN3, false, 3, 0},
        {"libqzasmintrfc64.so.x.1", SMIF_STANDIN3, false, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Machine machine(c.target, c.library);
        StandIn standIn(c.library);
        standIn.set("TWHPWR", "on");
        SystemManagementInterface smif;
        EXPECT_EQ(smif.LoadSystemManagementInterface(), c.loads);
        EXPECT_EQ(smif.IsLoaded(), c.loads);
        EXPECT_EQ(smif.MajorVersion(), c.major);
        EXPECT_EQ(smif.MinorVersion(), c.minor);
        if (!c.loads) {
            EXPECT_EQ(machine.m.processes.calls, (std::vector<std::string>{"load /usr/lib64/libqzasmintrfc64.so", "unload"}));
            continue;
        }
        char data[256] = {};
        std::int32_t length = 0;
        EXPECT_TRUE(smif.ReadROMVariable("TWHPWR", data, length));
        EXPECT_EQ(std::string(data, static_cast<std::size_t>(length)), "on");
        EXPECT_EQ(standIn.value("standin_last_length"), c.major > 2 ? 520 : -1);
        EXPECT_EQ(standIn.value("standin_opens"), standIn.value("standin_closes"));
        // A second query touches nothing.
        machine.m.processes.calls.clear();
        EXPECT_TRUE(smif.LoadSystemManagementInterface());
        EXPECT_TRUE(machine.m.processes.calls.empty());
    }
}

TEST(SystemManagementInterface, AMissingLibraryIsNotLoadedAndIsTriedAgain) {
    lowiotest::FakeMachine m;
    SystemManagementInterface smif;
    EXPECT_FALSE(smif.LoadSystemManagementInterface());
    EXPECT_FALSE(smif.LoadSystemManagementInterface());
    EXPECT_EQ(m.processes.calls.size(), 2u);
    char data[256];
    std::int32_t length = 4;
    EXPECT_FALSE(smif.ReadROMVariable("X", data, length));
    EXPECT_EQ(length, 4);
}

TEST(SystemManagementInterface, ReadFindsTheTrueLengthWhenTheLibraryEchoesTheRequest) {
    Machine machine("libqzasmintrfc64.so.3.0", SMIF_STANDIN3);
    StandIn standIn(SMIF_STANDIN3);
    standIn.set("SHORT", std::string("ab\0c", 4));
    standIn.set("FULL", std::string(256, 'z'));
    standIn.call<void (*)(int)>("standin_answer_wanted")(1);
    SystemManagementInterface smif;
    ASSERT_TRUE(smif.LoadSystemManagementInterface());
    struct Case { const char* name; std::int32_t asked; std::int32_t delivered; };
    const Case cases[] = {{"SHORT", 0, 4}, {"SHORT", 300, 4}, {"FULL", 0, 256}, {"SHORT", 2, 2}};
    for (const auto& c : cases) {
        char data[256] = {};
        std::int32_t length = c.asked;
        EXPECT_TRUE(smif.ReadROMVariable(c.name, data, length)) << c.name;
        EXPECT_EQ(length, c.delivered) << c.name << " " << c.asked;
    }
    std::int32_t length = 7;
    char data[256];
    EXPECT_FALSE(smif.ReadROMVariable("ABSENT", data, length));
    EXPECT_EQ(length, 7);
}

TEST(SystemManagementInterface, WritesFromTextNeedTheVariableAndStayWithinTheValue) {
    Machine machine("libqzasmintrfc64.so.3.0", SMIF_STANDIN3);
    StandIn standIn(SMIF_STANDIN3);
    standIn.set("V", "old");
    SystemManagementInterface smif;
    ASSERT_TRUE(smif.LoadSystemManagementInterface());
    struct Case { std::string text; std::int32_t length; std::string stored; std::int32_t written; };
    const Case cases[] = {
        {"0x41004243", 4, std::string("A\0BC", 4), 4},
        {"0xA", 1, "\x0A", 1},
        {"ABC", 3, "ABC", 3},
        {"ABC", 200, "ABC", 3},        // never past the value
        {"0x4142", 1, "A", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t length = c.length;
        EXPECT_TRUE(smif.WriteROMVariableText("V", c.text, length));
        EXPECT_EQ(standIn.get("V"), c.stored);
        EXPECT_EQ(length, c.written);
    }
    std::int32_t length = 3;
    EXPECT_FALSE(smif.WriteROMVariableText("NEW", "abc", length));
    EXPECT_EQ(standIn.get("NEW"), "<none>");

    std::string big(300, 'q');
    length = 300;
    EXPECT_TRUE(smif.WriteROMVariable("V", big.data(), length));
    EXPECT_EQ(length, 256);
    standIn.call<void (*)(int)>("standin_fail_code")(2);
    length = 1;
    EXPECT_FALSE(smif.WriteROMVariable("V", "x", length));
}

} // namespace
