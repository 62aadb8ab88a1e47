/*
 * Follows crash reports from a crashing process to the request that carries them at the next
 * start. A child process dies of SIGSEGV and leaves a report in a scratch cache, or a test plants
 * reports there itself; nextStart then runs the telemetry service over that folder, with the
 * transport pointed at a local capture server. Deleting and logging are done when nextStart
 * returns, whereas sending goes on afterwards and is awaited with runUntil. The tests check what
 * the event contains, the order and number of requests, which files stay, and that links and other
 * odd folder contents are not followed.
 */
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
#include <sys/stat.h>

namespace hovrin::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The key before the @ must come back as sentry_key in the auth header, and the final 4242 as the
// project in the path /api/4242/envelope/. The host is not contacted, since the transport is given
// a loopback port.
const std::string testDsn = "https://5eed0fkey@o7.ingest.sentry.io/4242";

// Lists every direct entry, unfinished .part files and folders included, in no particular order. A
// missing folder gives an empty list instead of an exception, so "empty" alone does not tell
// whether the folder still exists.
std::vector<fs::path> reportsIn(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        out.push_back(entry.path());
    return out;
}

// A well-formed report whose one frame tells it apart, last written `age` ago.
void plantReport(const fs::path& file, std::uint64_t frame, std::chrono::seconds age) {
    CrashReport report;
    report.signal = SIGSEGV;
    report.frames = {frame};
    std::ofstream(file, std::ios::binary) << report.text();
    // The age is set after the write, because writing would renew it. The stream above is a
    // temporary, closed at the end of its statement, so no late flush can undo this.
    fs::last_write_time(file, fs::file_time_type::clock::now() - age);
}

// The one frame of the report a request carries.
std::string frameOf(const CaptureServer::Request& request);

// Linux shows one directory per thread under /proc/self/task, so threads started inside libraries
// are counted as well.
std::size_t threadsOfThisProcess() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// The output of a program in the C locale; nullopt when it did not end with 0.
std::optional<std::string> run(const std::vector<std::string>& command) {
    // The C locale keeps the tools' wording fixed, since buildIdOf searches for the English "Build
    // ID:". Every line gets its newline back, so callers can cut at the first one. The ten seconds
    // apply to each line and again to the exit, not to the whole run.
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
    // The variables must be set before crashReportCacheDirectory is called, as it takes the folder
    // from them. The sink is swapped last, and the previous one is kept for TearDown.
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
        // The order is the child's argument order: DSN, port, then the optional library.
        std::vector<std::string> command{HOVRIN_CRASH_CHILD_PATH, testDsn,
                                         std::to_string(server.port())};
        if (!library.empty())
            command.push_back(library);
        auto child = ChildProcess::spawn(command, options, error);
        ASSERT_TRUE(child) << error;
        // The child prints this only after reporting has started and the library, if any, is
        // loaded. Reading it shows that the crash to come is the intended one and not an early
        // exit with 2, 3 or 4.
        EXPECT_EQ(child->readLine(std::chrono::seconds(20)), "started");
        // Death by a signal shows as 128 plus its number, here 128 + 11 = 139. The handler must
        // therefore let the signal take its default action after writing; a child that survived
        // the store would return 0.
        EXPECT_EQ(child->wait(std::chrono::seconds(20)), 128 + SIGSEGV);
        // Exactly one entry also means that no .part file is left beside the finished report.
        ASSERT_EQ(reportsIn(cache).size(), 1u);
    }

    // The next start, as the application's: the service with the stored crash opt-in.
    std::unique_ptr<TelemetryService> nextStart(bool crashReportsOn) {
        // Every call builds a new transport, reporter and service, so only the files in the cache
        // link one start to the next. The caller has to keep the returned service for as long as
        // the start should last. The fixture holds on to the reporter, so sending() can still be
        // asked after the service is gone.
        QtNetworkTransport::Options options;
        options.loopbackPort = server.port();
        options.oneConnection = true;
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

    // Members are destroyed in reverse order: the reporter goes before the server it talks to, and
    // the scratch folder goes last.
    ScratchDirectory scratch{"hovrin-crash"};
    CaptureServer server;
    fs::path cache;
    std::shared_ptr<NativeCrashReporter> reporter;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    std::shared_ptr<LogSink> previousSink;
};

// The event of one envelope body: header line, item header, payload.
json eventOf(const QByteArray& body) {
    // Splitting at newlines works only while the payload is JSON on a single line. A body that is
    // too short gives an empty value, on which json::parse throws, so the test still fails.
    const QList<QByteArray> lines = body.split('\n');
    EXPECT_GE(lines.size(), 3);
    EXPECT_EQ(json::parse(lines.value(1).toStdString()).value("type", ""), "event");
    return json::parse(lines.value(2).toStdString());
}

// Takes the first frame, which identifies a planted report because it has no other. The address
// comes back as hex text, for example "0x1000".
std::string frameOf(const CaptureServer::Request& request) {
    return eventOf(request.body)
        .at("exception")
        .at("values")
        .at(0)
        .at("stacktrace")
        .at("frames")
        .at(0)
        .at("instruction_addr");
}

std::optional<std::string> buildIdOf(const std::string& file) {
    // An empty result covers a missing tool, an unreadable file and a file without a build id
    // alike. The match points into the tool's output, so that string has to live until the id is
    // copied out.
    const auto notes = run({"readelf", "-n", file});
    std::smatch match;
    if (!notes || !std::regex_search(*notes, match, std::regex("Build ID: ([0-9a-f]+)")))
        return std::nullopt;
    return match[1];
}

// Where the dynamic loader finds `library`; empty when it cannot load it.
std::string libraryPath(const std::string& library) {
    // Loads the library in the test process to learn which file the loader picks. The name belongs
    // to the loader, so it is copied before dlclose.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    link_map* map = nullptr;
    std::string path;
    if (handle && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        path = map->l_name;
    if (handle)
        dlclose(handle);
    return path;
}

// The only test that goes all the way from a real signal to the decoded event. It checks the
// content twice: the frames must still lead to the right functions, and nothing that identifies
// the machine may be in the request.
TEST_F(CrashReporting, ARealCrashIsSentAtTheNextStartAsOneRedactedEvent) {
    if (!onPath("addr2line") || !onPath("readelf"))
        HOVRIN_SKIP_OUTSIDE_CI("binutils (addr2line, readelf) is not installed");
    // A library of the system that nothing here links, loaded as a plugin would be.
    const std::string plugin = "libcanberra.so.0";
    crashChild(plugin);
    const auto service = nextStart(true);
    ASSERT_TRUE(runUntil([&] { return !server.requests().empty() && reportsIn(cache).empty(); }))
        << "one request, and the report deleted once sent";
    // Another round of events lets a second request show up before the exact count is taken.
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
    // A message or mechanism could carry details of the process, so the event must leave both out;
    // registers is present but empty.
    EXPECT_FALSE(exception.contains("value"));
    EXPECT_FALSE(exception.contains("mechanism"));
    EXPECT_EQ(exception.at("stacktrace").at("registers"), json::object());

    // Symbolise the frames that fall in the child's image with its own debug info.
    const auto childId = buildIdOf(HOVRIN_CRASH_CHILD_PATH);
    ASSERT_TRUE(childId.has_value());
    std::optional<json> image;
    // Images are matched by build id, because their file names are replaced by one fixed word and
    // cannot tell them apart.
    for (const json& candidate : event.at("debug_meta").at("images")) {
        if (candidate.value("code_id", "") == *childId)
            image = candidate;
        EXPECT_EQ(candidate.at("code_file"), "system-library") << "no path leaves";
    }
    ASSERT_TRUE(image.has_value()) << "the child's image with its build id";
    // The child loads this library after reporting has started and then calls refreshImages;
    // without that step the image list would lack it.
    const auto pluginId = buildIdOf(libraryPath(plugin));
    ASSERT_TRUE(pluginId.has_value());
    EXPECT_TRUE(std::any_of(event.at("debug_meta").at("images").begin(),
                            event.at("debug_meta").at("images").end(),
                            [&](const json& i) { return i.value("code_id", "") == *pluginId; }))
        << "a library loaded after the start is among the images";
    EXPECT_EQ(image->at("debug_id"), debugIdFromBuildId(*childId));
    // The address is hex text, and stoull with base 16 accepts its 0x prefix; the size is a plain
    // JSON number.
    const std::uint64_t base = std::stoull(image->at("image_addr").get<std::string>(), nullptr, 16);
    const std::uint64_t size = image->at("image_size").get<std::uint64_t>();
    std::vector<std::string> functions;
    for (const json& frame : exception.at("stacktrace").at("frames")) {
        EXPECT_EQ(frame.size(), 1u) << "addresses only: " << frame.dump();
        const std::uint64_t address =
            std::stoull(frame.at("instruction_addr").get<std::string>(), nullptr, 16);
        // Keeps addresses from base up to, but not including, base + size. Frames in other
        // libraries are skipped, as the child's debug info cannot name them.
        if (address < base || address >= base + size)
            continue;
        // Subtracting the load address turns a runtime address into one relative to the image:
        // with a base of 0x7f0000400000, 0x7f0000401234 becomes 0x1234. With -f, addr2line prints
        // the function name on its first line, which is the part kept below.
        const auto symbol =
            run({"addr2line", "-f", "-e", HOVRIN_CRASH_CHILD_PATH, hexAddress(address - base)});
        ASSERT_TRUE(symbol.has_value());
        functions.push_back(symbol->substr(0, symbol->find('\n')));
    }
    ASSERT_FALSE(functions.empty());
    // Sentry lists frames from the outermost call to the innermost, so the crash site has to be
    // last. Finding main as well shows that the stack was walked beyond the crashing function.
    EXPECT_EQ(functions.back(), "hovrinTestCrashSite") << "the crashing frame comes last";
    EXPECT_NE(std::find(functions.begin(), functions.end(), "main"), functions.end());

    const std::string body = request.body.toStdString();
    // Searches the whole request body, so a path in a field not checked above is caught too.
    for (const std::string& secret :
         {scratch.path().string(), std::string(HOVRIN_CRASH_CHILD_PATH), std::string("/home/")})
        EXPECT_EQ(body.find(secret), std::string::npos) << secret;
}

TEST_F(CrashReporting, WithCrashReportsOffTheFolderGoesAndNothingIsSent) {
    crashChild();
    const auto service = nextStart(false);
    // Checked with no wait in between: the folder has to be gone by the time start returns.
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_FALSE(reporter->sending());
    // The condition never holds, so runUntil uses up its full time. That gives a request sent by
    // mistake the chance to arrive before the check for none.
    runUntil([] { return false; }, 300);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CrashReporting, AFloodOfPendingReportsGoesOneAtATimeAndOnlyTheNewestAreKept) {
    fs::create_directories(cache);
    // Report i is i + 1 minutes old and has the frame 0x1000 + i. The oldest is 300 minutes old,
    // far below the age limit, so the count alone decides: r0 to r19 stay and 300 - 20 = 280 go.
    const std::size_t flood = 300;
    for (std::size_t i = 0; i < flood; ++i) // the first is the newest
        plantReport(cache / ("r" + std::to_string(i) + ".crash"), 0x1000 + i,
                    std::chrono::minutes(i + 1));
    // Requests now stay unanswered until answerHeld, so any sending in parallel would show as more
    // than one request waiting.
    server.setHolding(true);
    // Counted before the start, so that the threads the transport creates fall into the
    // difference.
    const std::size_t threadsBefore = threadsOfThisProcess();
    const auto service = nextStart(true);
    ASSERT_EQ(log->lines().size(), 1u) << "one line for everything deleted";
    EXPECT_EQ(log->lines()[0], "Deleted 280 crash reports unsent (280 beyond the newest 20)");
    EXPECT_EQ(reportsIn(cache).size(), NativeCrashReporter::maxPendingReports);

    std::size_t peakThreads = threadsBefore;
    std::vector<std::string> frames;
    for (std::size_t answered = 0; answered < NativeCrashReporter::maxPendingReports; ++answered) {
        ASSERT_TRUE(runUntil([&] { return server.requests().size() > answered; }));
        // Expected to run out: it leaves time for a second request to appear while the first is
        // still unanswered.
        runUntil([&] { return server.requests().size() > answered + 1; }, 50);
        peakThreads = std::max(peakThreads, threadsOfThisProcess());
        if (server.requests().size() != answered + 1) {
            ADD_FAILURE() << server.requests().size() << " sent at once";
            // Stops at once, since the later frames and counts would no longer line up with the
            // answers.
            break;
        }
        frames.push_back(frameOf(server.requests().back()));
        EXPECT_EQ(server.answerHeld(), 1);
    }
    EXPECT_EQ(server.peakConnections(), 1);
    // The limit allows two threads more than before, far from one for each of the 20 reports.
    EXPECT_LE(peakThreads, threadsBefore + 2) << "one network thread for all the reports";
    // Waits for both conditions, as the last answer still has to be handled and its file deleted
    // after the loop ends.
    ASSERT_TRUE(runUntil([&] { return reportsIn(cache).empty() && !reporter->sending(); }));
    runUntil([] { return false; }, 200);
    EXPECT_EQ(server.requests().size(), NativeCrashReporter::maxPendingReports);
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], hexAddress(0x1000 + i)) << "newest first";
}

TEST_F(CrashReporting, ReportsTheServiceRefusesWaitForALaterStartOnlyUntilTheyAreTooOld) {
    fs::create_directories(cache);
    // One hour beyond the limit, so the time the test itself takes cannot change which side a
    // report falls on.
    const std::chrono::seconds tooOld = NativeCrashReporter::maxReportAge + std::chrono::hours(1);
    plantReport(cache / "newer.crash", 0xa1, std::chrono::hours(1));
    plantReport(cache / "older.crash", 0xa2, std::chrono::hours(2));
    plantReport(cache / "stale.crash", 0xa3, tooOld);
    // Reports still being written: one a handler left an hour ago, one of a process crashing now.
    std::ofstream(cache / "e-stale.crash.part") << "hovrin-crash 1";
    // The age tells the two unfinished files apart: an hour-old one was abandoned and is deleted,
    // a new one may belong to a process that is still writing and must stay.
    fs::last_write_time(cache / "e-stale.crash.part",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    std::ofstream(cache / "f-fresh.crash.part") << "hovrin-crash 1";

    // Both a server failure (503) and rate limiting (429) must leave the reports in place. The
    // second round finds the same two files, which shows that the first kept them.
    for (const int status : {503, 429}) {
        SCOPED_TRACE(status);
        server.setStatus(status);
        const std::size_t before = server.requests().size();
        log->clear();
        {
            const auto service = nextStart(true);
            ASSERT_TRUE(runUntil([&] { return server.requests().size() == before + 1; }));
            runUntil([] { return false; }, 200);
            EXPECT_FALSE(reporter->sending());
        }
        // older.crash was still waiting, so a count of one shows that the reporter did not go on
        // to the next report after the refusal.
        EXPECT_EQ(server.requests().size(), before + 1) << "a refusal ends this start's sending";
        // 0xa1 is the newer report; it is tried first in both rounds, since a refusal does not
        // move it back in the order.
        EXPECT_EQ(frameOf(server.requests().back()), "0xa1");
        EXPECT_EQ(log->count("2 stay for a later start"), 1u);
        EXPECT_TRUE(fs::exists(cache / "newer.crash") && fs::exists(cache / "older.crash"));
        EXPECT_FALSE(fs::exists(cache / "stale.crash"));
    }
    EXPECT_FALSE(fs::exists(cache / "e-stale.crash.part"));
    EXPECT_TRUE(fs::exists(cache / "f-fresh.crash.part"));

    // A month of refusals later they are given up.
    for (const char* name : {"newer.crash", "older.crash"})
        fs::last_write_time(cache / name, fs::file_time_type::clock::now() - tooOld);
    log->clear();
    const std::size_t before = server.requests().size();
    const auto service = nextStart(true);
    // Both files are beyond the limit now and are deleted during the start, before any sending;
    // the server gets no further request.
    EXPECT_EQ(log->lines(),
              std::vector<std::string>{"Deleted 2 crash reports unsent (2 older than 30 days)"});
    runUntil([] { return false; }, 200);
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_EQ(reportsIn(cache), std::vector<fs::path>{cache / "f-fresh.crash.part"});

    // This removes the whole folder, including the fresh .part file that the start had spared.
    service->setCrashesEnabled(false);
    EXPECT_FALSE(fs::exists(cache)) << "turning crash reports off discards them at once";
}

TEST_F(CrashReporting, HostileFolderContentsAreNeverFollowedNorReadAndAreHandledOnce) {
    // Outside the crash folder: a report that must never be read (it would be sent if it
    // were), in a folder whose mode must not change.
    const fs::path outside = scratch.path() / "outside";
    fs::create_directories(outside);
    // Mode 0755. Tightening the crash folder's mode through a link would change it, which
    // outsideIntact would notice.
    fs::permissions(outside, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    plantReport(outside / "secret.crash", 0x5ec, std::chrono::seconds(0));
    const auto outsideIntact = [&] {
        EXPECT_TRUE(fs::exists(outside / "secret.crash"));
        EXPECT_EQ(fs::status(outside).permissions() & fs::perms::all,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec);
    };

    struct Case {
        const char* name;
        // Plants the hostile state; the folder exists unless the case puts something else there.
        std::function<void(const fs::path& folder)> plant;
        // The one line of the first start; the second start says nothing unless given.
        std::string line;
        // Stays empty where the first start has already removed the cause. For a link or file in
        // the folder's place the line comes again, because that start leaves it alone.
        std::string lineAgain;
    };
    // The first five cases put something inside a real folder and must not stop the good report
    // from being sent. The pipe is there because opening one for reading with no writer would
    // block the start. The last two replace the folder itself, and with it the good report, so
    // reporting has to stay off.
    const Case cases[] = {
        {"a link to a report elsewhere",
         [&](const fs::path& folder) {
             fs::create_symlink(outside / "secret.crash", folder / "shadow.crash");
         },
         "Deleted 1 crash report unsent (1 damaged)",
         {}},
        {"a link to a folder, named like a report",
         [&](const fs::path& folder) { fs::create_symlink(outside, folder / "linked.crash"); },
         "Deleted 1 crash report unsent (1 damaged)",
         {}},
        {"a folder named like a report",
         [](const fs::path& folder) {
             // The folder is not empty, so deleting it takes a recursive removal; the well-formed
             // report inside must not be found and sent.
             fs::create_directories(folder / "dir.crash" / "inner");
             plantReport(folder / "dir.crash" / "inner" / "x.crash", 0xd1, {});
         },
         "Deleted 1 crash report unsent (1 damaged)",
         {}},
        {"a pipe named like a report",
         [](const fs::path& folder) { ASSERT_EQ(::mkfifo((folder / "p.crash").c_str(), 0600), 0); },
         "Deleted 1 crash report unsent (1 damaged)",
         {}},
        {"junk",
         [](const fs::path& folder) {
             for (int i = 0; i < 500; ++i) {
                 const fs::path file = folder / ("junk" + std::to_string(i) + ".crash");
                 std::ofstream(file, std::ios::binary) << std::string(64, static_cast<char>(i));
                 // Two hours old against one hour for the good report, so the good one is among
                 // the newest 20 and 19 places are left for junk. Those 19 are read and found
                 // damaged; the other 500 - 19 = 481 are dropped by count.
                 fs::last_write_time(file,
                                     fs::file_time_type::clock::now() - std::chrono::hours(2));
             }
         },
         "Deleted 500 crash reports unsent (19 damaged, 481 beyond the newest 20)",
         {}},
        {"the folder is a link",
         [&](const fs::path& folder) {
             fs::remove_all(folder);
             fs::create_symlink(outside, folder);
         },
         "Crash reports are off: the folder is a symbolic link (" + cache.string() + ")",
         "Crash reports are off: the folder is a symbolic link (" + cache.string() + ")"},
        {"a file in the folder's place",
         [&](const fs::path& folder) {
             fs::remove_all(folder);
             std::ofstream(folder) << "x";
         },
         "Crash reports are off: it is not a folder (" + cache.string() + ")",
         "Crash reports are off: it is not a folder (" + cache.string() + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all deletes a link itself and not its target, so the folder outside survives the
        // change from the link case to the next one.
        fs::remove_all(cache);
        fs::create_directories(cache);
        // A good report, the newest, is sent whenever the folder is ours.
        plantReport(cache / "good.crash", 0x600d, std::chrono::hours(1));
        c.plant(cache);
        // symlink_status does not follow links, so a link to a folder counts as not ours, where a
        // plain is_directory would accept it.
        const bool ours = fs::is_directory(fs::symlink_status(cache));
        const std::size_t before = server.requests().size();
        // Two starts over the same folder, with nothing planted in between, show whether the first
        // one dealt with the contents for good.
        for (const std::string& line : {c.line, c.lineAgain}) {
            log->clear();
            {
                const auto service = nextStart(true);
                EXPECT_EQ(service->crashReporterStarted(), ours);
                EXPECT_EQ(log->lines(), line.empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{line});
                ASSERT_TRUE(runUntil([&] { return !reporter->sending(); }));
                runUntil([] { return false; }, 50);
            }
            outsideIntact();
        }
        // The count covers both starts: the good report goes out once and is not sent again, and
        // with a link or file in the folder's place nothing goes out.
        ASSERT_EQ(server.requests().size(), before + (ours ? 1 : 0));
        if (ours) {
            EXPECT_EQ(frameOf(server.requests().back()), "0x600d") << "only the good one left";
            EXPECT_TRUE(reportsIn(cache).empty()) << "everything else is gone";
        }
        // Crash reports off deletes the folder, but never what a link in its place leads to.
        nextStart(false);
        outsideIntact();
        // Looks at the entry itself and not at its target. A real folder is deleted, while a
        // foreign link or file is still in place.
        EXPECT_EQ(fs::exists(fs::symlink_status(cache)), !ours);
    }
}

TEST_F(CrashReporting, TurningThemOffAbortsAReportOnItsWay) {
    fs::create_directories(cache);
    CrashReport report;
    report.signal = SIGILL;
    report.frames = {0x1000};
    std::ofstream(cache / "pending.crash") << report.text();
    // With the answer held back, the request is certain to be under way when reporting is switched
    // off below.
    server.setHolding(true);
    const auto service = nextStart(true);
    ASSERT_TRUE(runUntil([&] { return server.requests().size() == 1; }));
    service->setCrashesEnabled(false);
    // The server's own count is used because the client could drop its request from its books
    // while the connection stayed open.
    EXPECT_TRUE(runUntil([&] { return server.abandoned() == 1; })) << "the request ended for real";
    EXPECT_FALSE(reporter->sending());
    EXPECT_FALSE(fs::exists(cache));
}

} // namespace
} // namespace hovrin::test
