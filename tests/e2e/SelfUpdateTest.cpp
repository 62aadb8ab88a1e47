// The real application, installed as a folder, updates itself from a test release: it finds the
// release, verifies and swaps in the new folder, quits, and the relaunch helper starts the new
// version once the old process is gone; that start reads the version the old one left behind.

#include "XvfbServer.h"
#include "support/ChildProcess.h"
#include "support/PollUntil.h"
#include "support/ScratchDirectory.h"
#include "support/ToolCheck.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace hovrin::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using nlohmann::json;

// Runs a program to its end (at most a minute); whether it succeeded.
bool run(const std::vector<std::string>& command, std::string* firstLine = nullptr) {
    ChildProcess::Options options;
    if (!firstLine) {
        options.output = ChildProcess::Stream::discarded();
    }
    std::string error;
    auto child = ChildProcess::spawn(command, options, error);
    if (!child) {
        return false;
    }
    if (firstLine) {
        *firstLine = child->readLine(60s).value_or("");
    }
    return child->wait(60s) == 0;
}

json readJson(const fs::path& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
}

void writeJson(const fs::path& path, const json& value) {
    std::ofstream(path) << value.dump(2);
}

// Every process whose executable is `program`, by process id.
std::vector<pid_t> processesRunning(const fs::path& program) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::error_code ignored;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", ignored);
        if (!ignored && exe == program) {
            found.push_back(static_cast<pid_t>(std::stoi(name)));
        }
    }
    return found;
}

TEST(SelfUpdate, InstallsTheTestReleaseAndRelaunchesTheNewVersion) {
    if (!onPath("Xvfb")) {
        HOVRIN_SKIP_OUTSIDE_CI("Xvfb is not installed");
    }
    std::string error;
    const auto server = XvfbServer::start(error);
    ASSERT_TRUE(server) << error;
    ScratchDirectory scratch("hovrin-self-update");
    const fs::path prefix = scratch.path() / "opt";
    const fs::path app = prefix / "Hovrin.app";
    const fs::path key = scratch.path() / "release.key";

    // Version 1: the build, installed, carrying the test's update key.
    std::string publicKey;
    ASSERT_TRUE(run({HOVRIN_RELEASE_TOOL, "keygen", key.string()}, &publicKey));
    ASSERT_TRUE(
        run({HOVRIN_CMAKE_COMMAND, "--install", HOVRIN_BUILD_DIR, "--prefix", prefix.string()}));
    json info = readJson(app / "Info.json");
    info["HovrinUpdatePublicKey"] = publicKey;
    writeJson(app / "Info.json", info);
    ASSERT_TRUE(run({HOVRIN_RELEASE_TOOL, "manifest", app.string()}));

    // Version 99.1: the same program under a new version, packaged and signed.
    const fs::path stage = scratch.path() / "stage" / "Hovrin.app";
    fs::create_directories(stage.parent_path());
    fs::copy(app, stage, fs::copy_options::recursive);
    info["CFBundleShortVersionString"] = "99.1";
    writeJson(stage / "Info.json", info);
    const fs::path out = scratch.path() / "release";
    ASSERT_TRUE(run({HOVRIN_RELEASE_TOOL, "package", stage.string(), key.string(), out.string()}));
    const fs::path zip = out / "Hovrin-99.1.zip";
    const json release = {{"tag_name", "v99.1"},
                          {"html_url", "https://127.0.0.1/releases/v99.1"},
                          {"body", "* Self-update test"},
                          {"assets",
                           {{{"name", "Hovrin-99.1.zip"},
                             {"browser_download_url", "file://" + zip.string()},
                             {"size", fs::file_size(zip)}},
                            {{"name", "Hovrin-99.1.zip.sig"},
                             {"browser_download_url", "file://" + zip.string() + ".sig"},
                             {"size", fs::file_size(zip.string() + ".sig")}}}}};
    const fs::path releaseFile = scratch.path() / "release.json";
    writeJson(releaseFile, release);

    const fs::path config = scratch.path() / "config";
    fs::create_directories(config / "hovrin");
    const fs::path preferences = config / "hovrin" / "preferences.json";
    const fs::path log = scratch.path() / "hovrin.log";
    ChildProcess::Options options;
    options.environment = {
        {"DISPLAY", server->displayName()},  {"XDG_CONFIG_HOME", config.string()},
        {"HOME", scratch.path().string()},   {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"},
        {"HOVRIN_MOTION_SOURCE", "none"},    {"HOVRIN_UPDATE_TEST_RELEASE", releaseFile.string()},
        {"HOVRIN_UPDATE_TEST_INSTALL", "1"}, {"QT_QPA_PLATFORM", "xcb"}};
    options.output = ChildProcess::Stream::file(log.string());
    options.error = ChildProcess::Stream::output();
    const fs::path program = app / "bin" / "hovrin";
    auto old = ChildProcess::spawn({program.string()}, options, error);
    ASSERT_TRUE(old) << error;
    const auto logText = [&] {
        std::ifstream in(log);
        return "--- log ---\n" + std::string(std::istreambuf_iterator<char>(in), {});
    };

    // The first check comes 20 seconds after start; the install follows it at once.
    const auto status = old->wait(60s);
    ASSERT_EQ(status, 0) << logText();
    EXPECT_NE(logText().find("Update 99.1.0 installed; relaunching"), std::string::npos)
        << logText();
    EXPECT_EQ(readJson(app / "Info.json")["CFBundleShortVersionString"], "99.1");
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(prefix)) {
        beside.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(beside, std::vector<std::string>{"Hovrin.app"}) << "no work folder left";

    // The helper starts the new version from the same place; its start takes the version the
    // old one recorded (and removes it, so the next start announces nothing).
    std::vector<pid_t> relaunched;
    ASSERT_TRUE(pollUntil(
        [&] {
            relaunched = processesRunning(program);
            return !relaunched.empty();
        },
        15s));
    EXPECT_TRUE(pollUntil(
        [&] {
            const json stored = readJson(preferences);
            return stored.is_object() && !stored.contains("Hovrin.justUpdatedTo");
        },
        15s))
        << readJson(preferences).dump();
    for (pid_t pid : relaunched) {
        EXPECT_NE(::getsid(pid), ::getsid(0)) << "the new process runs in a session of its own";
    }
    for (pid_t pid : relaunched) {
        ::kill(pid, SIGTERM);
    }
    EXPECT_TRUE(pollUntil([&] { return processesRunning(program).empty(); }, 10s));
}

} // namespace
} // namespace hovrin::test
