// The guided tour's cost in the running application, under a private Xvfb and session bus
// with Mesa's software renderer: a first run (the tour opens at launch, so the process draws
// with OpenGL) is measured with the earbuds animating, then after the tour is closed with
// Escape; an onboarded run (no tour, the software scene graph) gives the baseline.
//
// Frame times come from Qt's own render-loop timing log (one line per frame rendered: the
// whole frame, and its swap part, in whole milliseconds). CPU is the sum over the
// process's threads of /proc/PID/task/*/schedstat.

#include "AppUnderTest.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace hovrin::bench;
using hovrin::test::findViewableWindow;
namespace fs = std::filesystem;
using hovrin::test::ChildProcess;

constexpr const char* tourTitle = "Tavilo · Welcome to Hovrin";

struct Phases {
    std::chrono::milliseconds settle = 5s;
    std::chrono::milliseconds window = 10s;
};

struct FrameTimes {
    int frames = 0;
    double meanTotal = 0;
    double meanSwap = 0;
    int maxTotal = 0;
};

// Qt's line: "syncAndRender: frame rendered in 12ms, sync=0, render=9, swap=3".
std::optional<int> field(const std::string& line, const char* key) {
    const auto at = line.find(key);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return std::atoi(line.c_str() + at + std::strlen(key));
}

// The application with Qt's per-frame timing in its log.
class Run {
public:
    Run(const hovrin::test::XvfbServer& server, const hovrin::test::PrivateSessionBus& bus,
        bool onboarded)
        : m_app(server, bus, "none",
                {onboarded, {{"QT_LOGGING_RULES", "qt.scenegraph.time.renderloop.debug=true"}}}) {}

    ChildProcess* app() const { return m_app.app(); }
    const std::string& error() const { return m_app.error(); }
    Clock::time_point launched() const { return m_app.launched(); }

    // How far the log has got; frames() counts from such a mark.
    std::size_t mark() const {
        std::error_code ec;
        const auto size = fs::file_size(m_app.logPath(), ec);
        return ec ? 0 : static_cast<std::size_t>(size);
    }
    // The whole time of every frame in the log so far, by window.
    std::map<std::string, std::vector<int>> framesByWindow() const {
        std::ifstream in(m_app.logPath());
        std::map<std::string, std::vector<int>> frames;
        for (std::string line; std::getline(in, line);) {
            const auto at = line.find("[window ");
            const auto whole = field(line, " in ");
            if (at == std::string::npos || line.find("frame rendered in") == std::string::npos ||
                !whole) {
                continue;
            }
            frames[line.substr(at, line.find(']', at) - at)].push_back(*whole);
        }
        return frames;
    }
    FrameTimes frames(std::size_t from) const {
        std::ifstream in(m_app.logPath());
        in.seekg(static_cast<std::streamoff>(from));
        FrameTimes times;
        long long total = 0;
        long long swap = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.find("frame rendered in") == std::string::npos) {
                continue;
            }
            const auto whole = field(line, " in ");
            const auto part = field(line, "swap=");
            if (!whole || !part) {
                continue;
            }
            ++times.frames;
            total += *whole;
            swap += *part;
            times.maxTotal = std::max(times.maxTotal, *whole);
        }
        if (times.frames > 0) {
            times.meanTotal = double(total) / times.frames;
            times.meanSwap = double(swap) / times.frames;
        }
        return times;
    }

private:
    AppUnderTest m_app;
};

Window waitForWindow(Display* display, const char* title, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (const auto w = findViewableWindow(display, DefaultRootWindow(display), title)) {
            return *w;
        }
        std::this_thread::sleep_for(20ms);
    }
    return 0;
}

// The tour's first frames: an empty one before the renderer is known, then the first with the
// 3D stage, which builds its shaders, meshes and lighting. The tour is the window that keeps
// rendering; the menu panel draws only on a change. Polled from launch: when that window had
// drawn its stage, what the longest of its first frames took, and the CPU spent by then.
void measureFirstFrame(const Run& run, std::chrono::milliseconds limit) {
    constexpr std::size_t early = 5;
    constexpr std::size_t steady = 20;
    const auto deadline = Clock::now() + limit;
    std::map<std::string, Clock::time_point> stageDrawn;
    std::map<std::string, long long> cpuAtStage;
    std::optional<std::string> tour;
    while (!tour && Clock::now() < deadline) {
        for (const auto& [window, frames] : run.framesByWindow()) {
            if (frames.size() >= early && !stageDrawn.count(window)) {
                stageDrawn[window] = Clock::now();
                cpuAtStage[window] = cpuNanoseconds(run.app()->pid()).value_or(0);
            }
            if (frames.size() >= steady) {
                tour = window;
            }
        }
        std::this_thread::sleep_for(10ms);
    }
    std::printf("-- first run, the tour's first frames\n");
    std::optional<double> longest;
    if (tour) {
        const auto frames = run.framesByWindow()[*tour];
        longest = *std::max_element(frames.begin(), frames.begin() + early);
    }
    report("launch to the stage drawn",
           tour ? std::optional(seconds(stageDrawn[*tour] - run.launched()) * 1000) : std::nullopt,
           "ms");
    report("longest of the first frames", longest, "ms");
    report("CPU by then, all threads",
           tour ? std::optional(double(cpuAtStage[*tour]) / 1e6) : std::nullopt, "ms");
}

void memory(const char* name, pid_t pid) {
    const auto rss = residentKilobytes(pid);
    report(name, rss ? std::optional(*rss / 1024.0) : std::nullopt, "MB");
}

// Measures CPU and frames over one window.
void measure(const Run& run, const char* what, const Phases& phases) {
    const std::size_t from = run.mark();
    const pid_t pid = run.app()->pid();
    const auto cpu = cpuPercent(pid, phases.window);
    const FrameTimes times = run.frames(from);
    const double seconds = std::chrono::duration<double>(phases.window).count();
    std::printf("-- %s\n", what);
    report("CPU", cpu, "% of a core");
    report("frames rendered per second", times.frames / seconds, "/s");
    // All threads' CPU over the frames drawn: unlike the frame times, other load on the
    // machine hardly moves it.
    report("CPU per frame, all threads",
           cpu && times.frames ? std::optional(*cpu * 10 * seconds / times.frames) : std::nullopt,
           "ms");
    report("frame time, mean", times.frames ? std::optional(times.meanTotal) : std::nullopt, "ms");
    // llvmpipe draws the frame when it is swapped.
    report("  of which swap, mean", times.frames ? std::optional(times.meanSwap) : std::nullopt,
           "ms");
    report("frame time, longest",
           times.frames ? std::optional(double(times.maxTotal)) : std::nullopt, "ms");
    const auto threads = threadCount(pid);
    report("threads", threads ? std::optional(double(*threads)) : std::nullopt, "");
    memory("resident memory", pid);
}

} // namespace

int main(int argc, char** argv) {
    Phases phases;
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    if (quick) {
        phases = {3s, 2s};
    }
    std::string error;
    const auto server = hovrin::test::XvfbServer::start(error);
    const auto bus = server ? hovrin::test::PrivateSessionBus::start(error) : nullptr;
    Display* display = server ? XOpenDisplay(server->displayName().c_str()) : nullptr;
    if (!display) {
        std::cerr << "tour footprint: " << (error.empty() ? "no display" : error) << '\n';
        return 1;
    }

    int status = 0;
    {
        Run run(*server, *bus, false);
        if (!run.app()) {
            std::cerr << "tour footprint: " << run.error() << '\n';
            return 1;
        }
        const Window tour = waitForWindow(display, tourTitle, 30s);
        if (!tour) {
            std::cerr << "tour footprint: the tour did not open\n";
            return 1;
        }
        measureFirstFrame(run, 60s);
        std::this_thread::sleep_for(phases.settle);
        measure(run, "first run, tour open, earbuds animating (OpenGL, llvmpipe)", phases);
        const FrameTimes open = run.frames(0);
        status |= open.frames > 0 ? 0 : 1;

        XSetInputFocus(display, tour, RevertToPointerRoot, CurrentTime);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Escape), True, CurrentTime);
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Escape), False, CurrentTime);
        XSync(display, False);
        const auto deadline = Clock::now() + 5s;
        while (findViewableWindow(display, DefaultRootWindow(display), tourTitle) &&
               Clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        if (findViewableWindow(display, DefaultRootWindow(display), tourTitle)) {
            std::cerr << "tour footprint: Escape did not close the tour\n";
            status = 1;
        }
        std::this_thread::sleep_for(phases.settle / 2);
        const std::size_t closedAt = run.mark();
        measure(run, "same process, tour closed", phases);
        // A closed tour must not keep rendering.
        status |= run.frames(closedAt).frames == 0 ? 0 : 1;
    }
    {
        Run run(*server, *bus, true);
        if (!run.app() || !waitForWindow(display, "Hovrin", 30s)) {
            std::cerr << "tour footprint: the onboarded run did not show its menu\n";
            return 1;
        }
        std::this_thread::sleep_for(phases.settle);
        measure(run, "onboarded run, no tour (software scene graph)", phases);
    }
    XCloseDisplay(display);
    return status;
}
