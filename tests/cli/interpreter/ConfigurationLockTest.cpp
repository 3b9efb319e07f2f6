// Configuration commands and the per-controller locks, with a second real
// process holding a controller's lock. Reading resolutions neither probe nor
// lock; a controller reached without admission ("first", "index=") is still
// locked before a configuration command may touch it.

#include "InterpreterRig.h"

#include "core/ControllerLock.h"
#include "schema/Controllers.h"

#include <new>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using interp::labels;

// A second process that holds one controller's lock until it is destroyed.
// The child starts with an empty lock table, as a new program would, and
// waits on a pipe: when the parent closes it (or dies) the child lets go.
class OtherInstance {
public:
    explicit OtherInstance(const Core::DevicePtr& controller) {
        int ready[2], release[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(release), 0);
        m_child = fork();
        if (m_child == 0) {
            close(ready[0]);
            close(release[1]);
            using Table = decltype(DRXCOMMON::gControllerLockInstances);
            new (&DRXCOMMON::gControllerLockInstances) Table();
            const char taken = DRXCOMMON::AcquireControllerLock(controller) ? 'y' : 'n';
            (void)!write(ready[1], &taken, 1);
            char ignored;
            (void)!read(release[0], &ignored, 1);
            DRXCOMMON::ReleaseControllerLock(controller);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        m_release = release[1];
        char taken = 'n';
        EXPECT_EQ(read(ready[0], &taken, 1), 1);
        EXPECT_EQ(taken, 'y');
        close(ready[0]);
    }
    ~OtherInstance() {
        close(m_release);
        int status = 0;
        waitpid(m_child, &status, 0);
    }

private:
    pid_t m_child = -1;
    int m_release = -1;
};

class ConfigurationLock : public ::testing::Test {
protected:
    ConfigurationLock() : rig(interp::threeControllers()), controllers(rig.controllers()) {}

    bool heldHere(const Core::DevicePtr& c) { return DRXCOMMON::HoldsControllerLock(c); }
    bool noneHeldHere() {
        for (const auto& c : controllers)
            if (heldHere(c)) return false;
        return true;
    }

    interp::Rig rig;
    std::vector<Core::DevicePtr> controllers;   // slot 3, slot 2, slot 1
};

TEST_F(ConfigurationLock, AConfigurationCommandRefusesAControllerAnotherInstanceHolds) {
    // A failed controller is appended after the working ones without any check.
    Core::DevicePtr failed(new Schema::FailedArrayController("IAFAILED5"));
    interp::setText(failed, "ATTR_NAME_SLOT", "5");
    rig.root->AddChild(failed);
    OtherInstance other(controllers[1]);
    // The message runs past 79 columns: the word that crosses the edge opens
    // a second line, indented under the text after "Error: ".
    const std::string refused =
        "\nError: \"Velar Array C310 in Slot 2\" is locked by another instance of a\n"
        "       configuration utility.\n\n";
    struct Case {
        const char* target;
        const char* devices;
    };
    for (const Case& c : {Case{"controller slot=2", ""}, Case{"controller all", "f5"}}) {
        SCOPED_TRACE(c.target);
        const auto run = rig.run(std::string(c.target) + " target");
        EXPECT_EQ(run.output, refused);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(labels(run.targets), c.devices);
        EXPECT_TRUE(noneHeldHere());
    }
}

TEST_F(ConfigurationLock, AReadingResolutionNeitherProbesNorLocks) {
    OtherInstance other(controllers[1]);
    Common::OutputStreamToBuffer out;
    CError::m_nErrorCode = 0;
    CTargetResolver resolver{CLIPrinter(&out)};
    const ResolvedList none;
    resolver.Resolve("controller slot=2 show", none.begin(), none.end(), false, false, "show");
    resolver.CheckConfigurationLock();
    EXPECT_EQ(out.getString(), "");
    EXPECT_EQ(CError::m_nErrorCode, 0);
    EXPECT_EQ(labels({resolver.GetResolved().begin()->first}), "s2");
    EXPECT_TRUE(resolver.GetLockedControllers().empty());
}

TEST_F(ConfigurationLock, EveryAdmittedControllerIsLockedForTheCommandAndReleasedAfterIt) {
    Common::OutputStreamToBuffer out;
    CError::m_nErrorCode = 0;
    CTargetResolver resolver{CLIPrinter(&out)};
    const ResolvedList none;
    resolver.Resolve("controller all target", none.begin(), none.end(), false, true, "target");
    resolver.CheckConfigurationLock();
    EXPECT_EQ(resolver.GetLockedControllers().size(), 3u);
    for (const auto& c : controllers) EXPECT_TRUE(heldHere(c));
    resolver.ReleaseConfigurationLocks();
    EXPECT_TRUE(noneHeldHere());
    EXPECT_EQ(out.getString(), "");

    const auto run = rig.run("controller all target");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(labels(run.targets), "s3 s2 s1");
    EXPECT_TRUE(noneHeldHere());
}

// "first", "index=" and the padded serial number skip the admission and its
// probe; the lock step must still take the controller's lock, and refuse the
// command when another instance holds it.
TEST_F(ConfigurationLock, ControllersTakenWithoutAdmissionAreLockedAllTheSame) {
    // A controller taken this way is read again, which brings back its own
    // serial number; the padded one is set before every line.
    const auto padSerial = [this] {
        interp::setText(controllers[0], "ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "PADDED03  ");
    };
    for (const char* target : {"controller first", "controller index=1", "controller serialnumber=padded03"}) {
        SCOPED_TRACE(target);
        padSerial();
        Common::OutputStreamToBuffer out;
        CError::m_nErrorCode = 0;
        CTargetResolver resolver{CLIPrinter(&out)};
        const ResolvedList none;
        resolver.Resolve(std::string(target) + " target", none.begin(), none.end(), false, true, "target");
        resolver.CheckConfigurationLock();
        EXPECT_TRUE(heldHere(controllers[0]));
        resolver.ReleaseConfigurationLocks();
        EXPECT_FALSE(heldHere(controllers[0]));
    }

    OtherInstance other(controllers[0]);
    const std::string refused =
        "\nError: Velar Array C310 in Slot 3 is locked by another instance of QZDRX or\n"
        "       QZDRXCLI.\n\n";
    for (const char* target : {"controller first", "controller index=1", "controller serialnumber=padded03"}) {
        SCOPED_TRACE(target);
        padSerial();
        const auto run = rig.run(std::string(target) + " target");
        EXPECT_EQ(run.output, refused);
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(noneHeldHere());
    }
}

} // namespace
