#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/telemetry/NativeCrashReporter.h"
#include "app/Platform/linux/telemetry/QtNetworkTransport.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "app/Platform/sim/MemoryPreferences.h"
#include "app/Platform/sim/ScriptedBundle.h"
#include "app/Services/TelemetryService.h"
#include "core/CrashReport.h"
#include "support/CaptureServer.h"
#include "support/ChildProcess.h"
#include "support/RunUntil.h"
#include "support/ScratchDirectory.h"
#include "support/ToolCheck.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <link.h>
#include <nlohmann/json.hpp>
#include <regex>

namespace hovrin::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string testDsn = "https://5eed0fkey@o7.ingest.sentry.io/4242";

std::vector<fs::path> reportsIn(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        out.push_back(entry.path());
    return out;
}

// The output of a program in the C locale; nullopt when it did not end with 0.
std::optional<std::string> run(const std::vector<std::string>& command) {
    std::string error;
    ChildProcess::Options options;
    options.environment = {{"LC_ALL", "C"}};
    options.error = ChildProcess::Stream::discarded();
    auto child = ChildProcess::spawn(command, options, error);
    if (!child)
        return std::nullopt;
    std::string out;
    while (auto line = child->readLine(std::chrono::seconds(10)))
        out += *line + "\n";
    if (child->wait(std::chrono::seconds(10)) != 0)
        return std::nullopt;
    return out;
}

// A fresh cache and home for every test, and a capture server; the process's own variables are
// pointed there so the code under test finds the same folder as the child.
class CrashReporting : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listen());
        setenv("XDG_CACHE_HOME", (scratch.path() / "cache").c_str(), 1);
        setenv("HOME", scratch.path().c_str(), 1);
        cache = crashReportCacheDirectory();
        previousSink = Diagnostics::setSink(log);
    }
    void TearDown() override { Diagnostics::setSink(previousSink); }

    // The child crashes with crash reports on; its report is left in the cache. `library`, when
    // given, is loaded after crash reporting started.
    void crashChild(const std::string& library = {}) {
        std::string error;
        ChildProcess::Options options;
        options.environment = {{"XDG_CACHE_HOME", (scratch.path() / "cache").string()},
                               {"HOME", scratch.path().string()},
                               {"QT_QPA_PLATFORM", "offscreen"},
                               // Under the sanitizers the signal must reach our handler and
                               // then its default action, as without them.
                               {"ASAN_OPTIONS", "handle_segv=0:detect_leaks=0"}};
        std::vector<std::string> command{HOVRIN_CRASH_CHILD_PATH, testDsn,
                                         std::to_string(server.port())};
        if (!library.empty())
            command.push_back(library);
        auto child = ChildProcess::spawn(command, options, error);
        ASSERT_TRUE(child) << error;
        EXPECT_EQ(child->readLine(std::chrono::seconds(20)), "started");
        EXPECT_EQ(child->wait(std::chrono::seconds(20)), 128 + SIGSEGV);
        ASSERT_EQ(reportsIn(cache).size(), 1u);
    }

    // The next start, as the application's: the service with the stored crash opt-in.
    std::unique_ptr<TelemetryService> nextStart(bool crashReportsOn) {
        QtNetworkTransport::Options options;
        options.loopbackPort = server.port();
        reporter =
            std::make_shared<NativeCrashReporter>(std::make_shared<QtNetworkTransport>(options));
        TelemetryService::Ports ports;
        ports.preferences = std::make_shared<MemoryPreferences>(
            json{{std::string(TelemetryService::crashOptInKey), crashReportsOn}});
        ports.bundle = std::make_shared<ScriptedBundle>(
            ScriptedBundle::Keys{{std::string(TelemetryService::crashDsnKey), testDsn}});
        ports.crashReporter = reporter;
        ports.crashCacheDirectory = cache.string();
        ports.release = "hovrin@0.1.0";
        auto service = std::make_unique<TelemetryService>(std::move(ports));
        service->start();
        return service;
    }

    ScratchDirectory scratch{"hovrin-crash"};
    CaptureServer server;
    fs::path cache;
    std::shared_ptr<NativeCrashReporter> reporter;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    std::shared_ptr<LogSink> previousSink;
};

// The event of one envelope body: header line, item header, payload.
json eventOf(const QByteArray& body) {
    const QList<QByteArray> lines = body.split('\n');
    EXPECT_GE(lines.size(), 3);
    EXPECT_EQ(json::parse(lines.value(1).toStdString()).value("type", ""), "event");
    return json::parse(lines.value(2).toStdString());
}

std::optional<std::string> buildIdOf(const std::string& file) {
    const auto notes = run({"readelf", "-n", file});
    std::smatch match;
    if (!notes || !std::regex_search(*notes, match, std::regex("Build ID: ([0-9a-f]+)")))
        return std::nullopt;
    return match[1];
}

// Where the dynamic loader finds `library`; empty when it cannot load it.
std::string libraryPath(const std::string& library) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    link_map* map = nullptr;
    std::string path;
    if (handle && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        path = map->l_name;
    if (handle)
        dlclose(handle);
    return path;
}

TEST_F(CrashReporting, ARealCrashIsSentAtTheNextStartAsOneRedactedEvent) {
    if (!onPath("addr2line") || !onPath("readelf"))
        HOVRIN_SKIP_OUTSIDE_CI("binutils (addr2line, readelf) is not installed");
    // A library of the system that nothing here links, loaded as a plugin would be.
    const std::string plugin = "libcanberra.so.0";
    crashChild(plugin);
    const auto service = nextStart(true);
    ASSERT_TRUE(runUntil([&] { return !server.requests().empty() && reportsIn(cache).empty(); }))
        << "one request, and the report deleted once sent";
    QCoreApplication::processEvents();
    ASSERT_EQ(server.requests().size(), 1u);
    const CaptureServer::Request& request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/4242/envelope/");
    EXPECT_EQ(request.headers.value("content-type"), "application/x-sentry-envelope");
    EXPECT_TRUE(request.headers.value("x-sentry-auth").contains("sentry_key=5eed0fkey"));

    const json event = eventOf(request.body);
    const json& exception = event.at("exception").at("values").at(0);
    EXPECT_EQ(exception.at("type"), "NativeCrash");
    EXPECT_FALSE(exception.contains("value"));
    EXPECT_FALSE(exception.contains("mechanism"));
    EXPECT_EQ(exception.at("stacktrace").at("registers"), json::object());

    // Symbolise the frames that fall in the child's image with its own debug info.
    const auto childId = buildIdOf(HOVRIN_CRASH_CHILD_PATH);
    ASSERT_TRUE(childId.has_value());
    std::optional<json> image;
    for (const json& candidate : event.at("debug_meta").at("images")) {
        if (candidate.value("code_id", "") == *childId)
            image = candidate;
        EXPECT_EQ(candidate.at("code_file"), "system-library") << "no path leaves";
    }
    ASSERT_TRUE(image.has_value()) << "the child's image with its build id";
    const auto pluginId = buildIdOf(libraryPath(plugin));
    ASSERT_TRUE(pluginId.has_value());
    EXPECT_TRUE(std::any_of(event.at("debug_meta").at("images").begin(),
                            event.at("debug_meta").at("images").end(),
                            [&](const json& i) { return i.value("code_id", "") == *pluginId; }))
        << "a library loaded after the start is among the images";
    EXPECT_EQ(image->at("debug_id"), debugIdFromBuildId(*childId));
    const std::uint64_t base = std::stoull(image->at("image_addr").get<std::string>(), nullptr, 16);
    const std::uint64_t size = image->at("image_size").get<std::uint64_t>();
    std::vector<std::string> functions;
    for (const json& frame : exception.at("stacktrace").at("frames")) {
        EXPECT_EQ(frame.size(), 1u) << "addresses only: " << frame.dump();
        const std::uint64_t address =
            std::stoull(frame.at("instruction_addr").get<std::string>(), nullptr, 16);
        if (address < base || address >= base + size)
            continue;
        const auto symbol =
            run({"addr2line", "-f", "-e", HOVRIN_CRASH_CHILD_PATH, hexAddress(address - base)});
        ASSERT_TRUE(symbol.has_value());
        functions.push_back(symbol->substr(0, symbol->find('\n')));
    }
    ASSERT_FALSE(functions.empty());
    EXPECT_EQ(functions.back(), "hovrinTestCrashSite") << "the crashing frame comes last";
    EXPECT_NE(std::find(functions.begin(), functions.end(), "main"), functions.end());

    const std::string body = request.body.toStdString();
    for (const std::string& secret :
         {scratch.path().string(), std::string(HOVRIN_CRASH_CHILD_PATH), std::string("/home/")})
        EXPECT_EQ(body.find(secret), std::string::npos) << secret;
}

TEST_F(CrashReporting, WithCrashReportsOffTheFolderGoesAndNothingIsSent) {
    crashChild();
    const auto service = nextStart(false);
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_FALSE(reporter->sending());
    runUntil([] { return false; }, 300);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CrashReporting, ADamagedReportIsDeletedWithOneLineAndTheOthersStillGo) {
    fs::create_directories(cache);
    CrashReport report;
    report.signal = SIGBUS;
    report.frames = {0x1000, 0x2000};
    const std::string good = report.text();
    const std::pair<const char*, std::string> files[] = {
        {"a-truncated.crash", good.substr(0, good.size() / 2)},
        {"b-good.crash", good},
        {"c-junk.crash", std::string(4096, '\xff')},
        {"d-also-good.crash", good},
    };
    for (const auto& [name, text] : files)
        std::ofstream(cache / name, std::ios::binary) << text;
    // Reports still being written: one a handler left an hour ago, one of a process crashing now.
    std::ofstream(cache / "e-stale.crash.part") << good.substr(0, 10);
    fs::last_write_time(cache / "e-stale.crash.part",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    std::ofstream(cache / "f-fresh.crash.part") << good.substr(0, 10);
    server.setStatus(503);
    const auto service = nextStart(true);
    EXPECT_EQ(log->count("damaged crash report"), 2u);
    ASSERT_TRUE(runUntil([&] { return server.requests().size() == 2 && !reporter->sending(); }));
    EXPECT_TRUE(fs::exists(cache / "b-good.crash") && fs::exists(cache / "d-also-good.crash"))
        << "a service that cannot take them now keeps them";
    EXPECT_FALSE(fs::exists(cache / "e-stale.crash.part"));
    EXPECT_TRUE(fs::exists(cache / "f-fresh.crash.part"));
    EXPECT_EQ(reportsIn(cache).size(), 3u);

    service->setCrashesEnabled(false);
    EXPECT_FALSE(fs::exists(cache)) << "turning crash reports off discards them at once";
}

TEST_F(CrashReporting, TurningThemOffAbortsAReportOnItsWay) {
    fs::create_directories(cache);
    CrashReport report;
    report.signal = SIGILL;
    report.frames = {0x1000};
    std::ofstream(cache / "pending.crash") << report.text();
    server.setHolding(true);
    const auto service = nextStart(true);
    ASSERT_TRUE(runUntil([&] { return server.requests().size() == 1; }));
    service->setCrashesEnabled(false);
    EXPECT_TRUE(runUntil([&] { return server.abandoned() == 1; })) << "the request ended for real";
    EXPECT_FALSE(reporter->sending());
    EXPECT_FALSE(fs::exists(cache));
}

} // namespace
} // namespace hovrin::test
