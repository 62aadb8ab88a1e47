// The real application, installed as a folder, updates itself: from a test release, and from
// the release feed over HTTPS on 127.0.0.1, where the user presses "Install & Relaunch" in the
// window the new version opened. It verifies and swaps in the new folder, quits, and the
// relaunch helper starts the new version once the old process is gone; that start reads the
// version the old one left behind.

#include "AccessibleDesktop.h"
#include "ScreenReader.h"
#include "TestHttpsServer.h"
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

AccessibleDesktop* const desktop = AccessibleDesktop::install("hovrin-feed-update-runtime");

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

// Version 1, the build installed under `prefix` with `keys` added to its Info.json, and
// version 99.1 of the same program, packaged and signed by the release tool into `out`.
struct Releases {
    fs::path app;
    fs::path zip;
    json info;
};

std::optional<Releases> makeReleases(const fs::path& scratch, const json& keys,
                                     std::string& failure) {
    Releases made;
    const fs::path prefix = scratch / "opt";
    made.app = prefix / "Hovrin.app";
    const fs::path key = scratch / "release.key";
    std::string publicKey;
    if (!run({HOVRIN_RELEASE_TOOL, "keygen", key.string()}, &publicKey) ||
        !run({HOVRIN_CMAKE_COMMAND, "--install", HOVRIN_BUILD_DIR, "--prefix", prefix.string()})) {
        failure = "the key or the installation could not be made";
        return std::nullopt;
    }
    made.info = readJson(made.app / "Info.json");
    made.info["HovrinUpdatePublicKey"] = publicKey;
    made.info.update(keys);
    writeJson(made.app / "Info.json", made.info);
    const fs::path stage = scratch / "stage" / "Hovrin.app";
    fs::create_directories(stage.parent_path());
    fs::copy(made.app, stage, fs::copy_options::recursive);
    json staged = made.info;
    staged["CFBundleShortVersionString"] = "99.1";
    writeJson(stage / "Info.json", staged);
    const fs::path out = scratch / "release";
    if (!run({HOVRIN_RELEASE_TOOL, "manifest", made.app.string()}) ||
        !run({HOVRIN_RELEASE_TOOL, "package", stage.string(), key.string(), out.string()})) {
        failure = "the release tool failed";
        return std::nullopt;
    }
    made.zip = out / "Hovrin-99.1.zip";
    return made;
}

// The release record of 99.1 whose assets lie under `base` ("file://..." or "https://...").
json releaseRecord(const std::string& base, const fs::path& zip) {
    return {{"tag_name", "v99.1"},
            {"html_url", "https://127.0.0.1/releases/v99.1"},
            {"body", "* Self-update test"},
            {"assets",
             {{{"name", "Hovrin-99.1.zip"},
               {"browser_download_url", base + "/Hovrin-99.1.zip"},
               {"size", fs::file_size(zip)}},
              {{"name", "Hovrin-99.1.zip.sig"},
               {"browser_download_url", base + "/Hovrin-99.1.zip.sig"},
               {"size", fs::file_size(zip.string() + ".sig")}}}}};
}

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// After the old process quit: the new version is in place with nothing beside it, the helper
// has started it from the same place in a session of its own, and its start took the version
// the old one recorded (and removed it, so the next start announces nothing).
void expectRelaunchedAsTheNewVersion(const Releases& made, const fs::path& preferences) {
    EXPECT_EQ(readJson(made.app / "Info.json")["CFBundleShortVersionString"], "99.1");
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(made.app.parent_path())) {
        beside.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(beside, std::vector<std::string>{"Hovrin.app"}) << "no work folder left";

    const fs::path program = made.app / "bin" / "hovrin";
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

TEST(SelfUpdate, InstallsTheTestReleaseAndRelaunchesTheNewVersion) {
    if (!onPath("Xvfb")) {
        HOVRIN_SKIP_OUTSIDE_CI("Xvfb is not installed");
    }
    std::string error;
    const auto server = XvfbServer::start(error);
    ASSERT_TRUE(server) << error;
    ScratchDirectory scratch("hovrin-self-update");
    const auto made = makeReleases(scratch.path(), json::object(), error);
    ASSERT_TRUE(made) << error;
    const fs::path releaseFile = scratch.path() / "release.json";
    writeJson(releaseFile, releaseRecord("file://" + made->zip.parent_path().string(), made->zip));

    const fs::path config = scratch.path() / "config";
    fs::create_directories(config / "hovrin");
    const fs::path log = scratch.path() / "hovrin.log";
    ChildProcess::Options options;
    options.environment = {
        {"DISPLAY", server->displayName()},  {"XDG_CONFIG_HOME", config.string()},
        {"HOME", scratch.path().string()},   {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"},
        {"HOVRIN_MOTION_SOURCE", "none"},    {"HOVRIN_UPDATE_TEST_RELEASE", releaseFile.string()},
        {"HOVRIN_UPDATE_TEST_INSTALL", "1"}, {"QT_QPA_PLATFORM", "xcb"}};
    options.output = ChildProcess::Stream::file(log.string());
    options.error = ChildProcess::Stream::output();
    auto old = ChildProcess::spawn({(made->app / "bin" / "hovrin").string()}, options, error);
    ASSERT_TRUE(old) << error;
    const auto logText = [&] { return "--- log ---\n" + readText(log); };

    // The first check comes 20 seconds after start; the install follows it at once.
    const auto status = old->wait(60s);
    ASSERT_EQ(status, 0) << logText();
    EXPECT_NE(logText().find("Update 99.1.0 installed; relaunching"), std::string::npos)
        << logText();
    expectRelaunchedAsTheNewVersion(*made, config / "hovrin" / "preferences.json");
}

// A build with the feed switched on, pointed at a local HTTPS server that serves the release
// record, the archive and its signature. Only the application's process trusts the server's
// certificate: it runs in a mount namespace of its own whose system certificate folder holds
// that certificate alone.
TEST(SelfUpdate, UpdatesFromTheFeedOverHttpsWhenTheUserInstalls) {
    if (const auto missing = AccessibleDesktop::unavailable()) {
        HOVRIN_SKIP_OUTSIDE_CI(*missing);
    }
    if (const auto missing = firstMissing({"unshare", "mount"})) {
        HOVRIN_SKIP_OUTSIDE_CI(*missing + " is not installed");
    }
    ScratchDirectory scratch("hovrin-feed-update");
    const fs::path served = scratch.path() / "served";
    const fs::path feedFolder = served / "repos" / "o" / "Skelvin" / "releases";
    fs::create_directories(feedFolder);
    TestHttpsServer https(served);
    if (!https.failure().empty()) {
        if (inCi()) {
            FAIL() << https.failure();
        }
        GTEST_SKIP() << https.failure();
    }
    const std::string host = https.url("").substr(std::string("https://").size());

    std::string error;
    const json feed = {
        {"HovrinUpdateFeed", "true"}, {"HovrinUpdateRestHost", host}, {"HovrinUpdateOwner", "o"}};
    const auto made = makeReleases(scratch.path(), feed, error);
    ASSERT_TRUE(made) << error;
    for (const char* name : {"Hovrin-99.1.zip", "Hovrin-99.1.zip.sig"}) {
        fs::copy_file(made->zip.parent_path() / name, served / name);
    }
    writeJson(feedFolder / "latest", releaseRecord(https.url(""), made->zip));

    // OpenSSL finds a trusted certificate in a folder by its subject hash.
    std::string hash;
    ASSERT_TRUE(
        run({"openssl", "x509", "-hash", "-noout", "-in", https.certificate().string()}, &hash));
    const fs::path trusted = scratch.path() / "trusted";
    fs::create_directories(trusted);
    fs::copy_file(https.certificate(), trusted / (hash + ".0"));

    ASSERT_TRUE(desktop->start()) << desktop->error;

    const fs::path config = scratch.path() / "config";
    fs::create_directories(config / "hovrin");
    const fs::path preferences = config / "hovrin" / "preferences.json";
    // Set up already, so the found version opens its window at once.
    writeJson(preferences,
              {{"Hovrin.settings.v1", R"({"version": 3, "hasCompletedOnboarding": true})"}});
    const fs::path log = scratch.path() / "hovrin.log";
    ChildProcess::Options options;
    options.environment = {{"DISPLAY", desktop->server->displayName()},
                           {"XDG_CONFIG_HOME", config.string()},
                           {"HOME", scratch.path().string()},
                           {"DBUS_SESSION_BUS_ADDRESS", desktop->bus->address()},
                           {"HOVRIN_MOTION_SOURCE", "none"},
                           {"QT_QPA_PLATFORM", "xcb"},
                           {"QT_ACCESSIBILITY", "1"},
                           {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}};
    options.output = ChildProcess::Stream::file(log.string());
    options.error = ChildProcess::Stream::output();
    // The namespace's root binds the folder over the system's, then a user namespace inside
    // it gives the application back the test's own user and group, which the session bus
    // checks. The process id stays the same through every exec.
    const std::string script = R"(mount --bind "$1" /etc/ssl/certs && )"
                               R"(exec unshare --user --map-user="$2" --map-group="$3" "$4")";
    auto old =
        ChildProcess::spawn({"unshare", "--user", "--map-root-user", "--mount", "/bin/sh", "-c",
                             script, "sh", trusted.string(), std::to_string(::getuid()),
                             std::to_string(::getgid()), (made->app / "bin" / "hovrin").string()},
                            options, error);
    ASSERT_TRUE(old) << error;
    const auto logText = [&] { return "--- log ---\n" + readText(log); };

    const auto application = ScreenReader::application(old->pid(), 20s);
    ASSERT_TRUE(application) << "hovrin never appeared on the accessibility bus\n" << logText();
    // The first check comes 20 seconds after start and opens the window of what it found.
    std::optional<ScreenReader::Element> install;
    ScreenReader::waitFor(
        [&] {
            install = ScreenReader::find(*application, "Install & Relaunch", "push button");
            return install.has_value() && install->showing();
        },
        45s);
    ASSERT_TRUE(install) << logText();
    const auto window = ScreenReader::find(*application, "Hovrin Update", "frame");
    ASSERT_TRUE(window) << logText();
    EXPECT_TRUE(ScreenReader::find(*window, "Hovrin 99.1.0 is available", "label"));
    ASSERT_TRUE(install->act("Press"));

    const auto status = old->wait(60s);
    ASSERT_EQ(status, 0) << logText();
    EXPECT_NE(logText().find("Update available: 99.1.0"), std::string::npos) << logText();
    EXPECT_NE(logText().find("Update 99.1.0 installed; relaunching"), std::string::npos)
        << logText();
    expectRelaunchedAsTheNewVersion(*made, preferences);
}

} // namespace
} // namespace hovrin::test
