// The real binary under a private Xvfb: a drag picked up with Control+Alt+D is dropped when the
// process is told to end by a signal (SIGTERM, SIGINT, SIGHUP, SIGUSR1), so the X server is never
// left with the button down; SIGPIPE ends nothing.

#include "XvfbServer.h"
#include "support/PollUntil.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Xlib comes last: its macros (None, Bool, Status) break gtest's declarations.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Uses Xlib, so it comes after it.
#include "../../support/XTestKeys.h"

#ifndef HOVRIN_APP_PATH
#error "HOVRIN_APP_PATH must name the hovrin binary"
#endif

extern char** environ;

namespace hovrin::test {
namespace {

using namespace std::chrono_literals;

class RunningApp {
public:
    RunningApp(const std::string& display, const std::string& logPath) {
        // The test decides these; everything else (PATH, HOME, ...) passes through.
        const auto decided = [](const std::string& entry) {
            for (const char* name : {"DISPLAY=", "HOVRIN_MOTION_SOURCE=", "QT_QPA_PLATFORM=",
                                     "DBUS_SESSION_BUS_ADDRESS="}) {
                if (entry.rfind(name, 0) == 0) {
                    return true;
                }
            }
            return false;
        };
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (!decided(*e)) {
                env.emplace_back(*e);
            }
        }
        env.push_back("DISPLAY=" + display);
        env.push_back("HOVRIN_MOTION_SOURCE=none");
        env.push_back("QT_QPA_PLATFORM=xcb");
        // No session bus at all, so nothing is started on the user's.
        env.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
        std::vector<char*> envp;
        for (std::string& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);

        std::string program = HOVRIN_APP_PATH;
        std::vector<char*> argv{program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // Every signal at its default, as for a program started from a desktop, whatever ran
        // the test (nohup ignores SIGHUP, a script's background job SIGINT).
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        m_spawnError =
            posix_spawn(&m_pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }

    ~RunningApp() {
        if (running()) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool started() const { return m_spawnError == 0; }
    bool running() const { return started() && !m_status; }

    // The exit status once it has ended within `limit`, else nothing.
    std::optional<int> waitForExit(std::chrono::milliseconds limit) {
        pollUntil(
            [this] {
                int status = 0;
                if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_status = status;
                }
                return m_status.has_value();
            },
            limit);
        return m_status;
    }

    void signal(int number) { kill(m_pid, number); }

private:
    pid_t m_pid = 0;
    int m_spawnError = -1;
    std::optional<int> m_status;
};

class TerminationRelease : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!XvfbServer::onPath("Xvfb")) {
            if (std::getenv("CI")) {
                FAIL() << "Xvfb is missing (install xvfb)";
            }
            GTEST_SKIP() << "Xvfb is not installed; skipping the end-to-end drag release";
        }
        std::string error;
        m_server = XvfbServer::start(error);
        ASSERT_TRUE(m_server) << error;
        m_display = XOpenDisplay(m_server->displayName().c_str());
        ASSERT_NE(m_display, nullptr);
        char dir[] = "/tmp/hovrin-termination-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_directory = dir;
    }

    void TearDown() override {
        if (m_display) {
            XCloseDisplay(m_display);
        }
        if (!m_directory.empty()) {
            std::remove((m_directory + "/hovrin.log").c_str());
            rmdir(m_directory.c_str());
        }
    }

    unsigned buttons() {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &x,
                      &y, &mask);
        return mask;
    }
    std::pair<int, int> pointer() { return test::pointerPosition(m_display); }
    void pressHotKey(KeySym key) { test::pressControlAltKey(m_display, key); }
    std::string log() const {
        std::ifstream in(m_directory + "/hovrin.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Starts the application and picks up a drag with Control+Alt+D.
    void startDragging(RunningApp& app) {
        XTestFakeMotionEvent(m_display, -1, 10, 10, CurrentTime);
        XSync(m_display, False);
        ASSERT_TRUE(app.started());
        // Ready once the recentring hot key answers: it is harmless to press again and again.
        const bool ready = pollUntil(
            [&] {
                pressHotKey(XK_c);
                std::this_thread::sleep_for(100ms);
                return pointer() == std::pair{800, 450};
            },
            15s);
        ASSERT_TRUE(ready) << "the recentring hot key never moved the pointer\n" << log();

        pressHotKey(XK_d);
        ASSERT_TRUE(pollUntil([&] { return (buttons() & Button1Mask) != 0; }, 5s))
            << "the drag hot key did not press the button\n"
            << log();
    }

    std::unique_ptr<XvfbServer> m_server;
    Display* m_display = nullptr;
    std::string m_directory;
};

TEST_P(TerminationRelease, DropsAHeldDrag) {
    RunningApp app(m_server->displayName(), m_directory + "/hovrin.log");
    ASSERT_NO_FATAL_FAILURE(startDragging(app));

    app.signal(GetParam());
    const auto status = app.waitForExit(10s);
    ASSERT_TRUE(status) << "did not end within 10 s\n" << log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << log();
    EXPECT_EQ(buttons() & Button1Mask, 0u) << "the left button was left down\n" << log();
}

// SIGHUP comes when the terminal that started the application closes; SIGUSR1 and the others
// end a program that does not handle them, so they quit like SIGTERM.
INSTANTIATE_TEST_SUITE_P(Signals, TerminationRelease,
                         testing::Values(SIGTERM, SIGINT, SIGHUP, SIGUSR1),
                         [](const testing::TestParamInfo<int>& signal) {
                             std::string name = "sig" + std::string(sigabbrev_np(signal.param));
                             for (char& c : name) {
                                 c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                             }
                             return name;
                         });

// A write to a closed pipe must not end the application, nor drop the drag.
TEST_F(TerminationRelease, ABrokenPipeSignalIsIgnored) {
    RunningApp app(m_server->displayName(), m_directory + "/hovrin.log");
    ASSERT_NO_FATAL_FAILURE(startDragging(app));

    app.signal(SIGPIPE);
    EXPECT_FALSE(app.waitForExit(1s)) << "SIGPIPE ended the application\n" << log();
    EXPECT_NE(buttons() & Button1Mask, 0u) << "the drag was dropped\n" << log();

    app.signal(SIGTERM);
    const auto status = app.waitForExit(10s);
    ASSERT_TRUE(status) << "did not end within 10 s\n" << log();
    EXPECT_EQ(buttons() & Button1Mask, 0u) << log();
}

} // namespace
} // namespace hovrin::test
