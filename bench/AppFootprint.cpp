// The running application's footprint, under a private Xvfb and session bus with a fresh
// configuration directory (an onboarded user): the time from launch to the menu panel on
// screen (the fallback window, as Xvfb has no tray), the CPU time used while tracking the demo
// trace, the CPU time used while tracking a UDP head tracker's 50 Hz datagrams (looking around,
// then still), the resident memory after a minute, and the CPU time used with tracking off, once
// with the motion stream still running (a shake can resume tracking; the head only looks around)
// and once with no head tracker.
//
// CPU time is the sum over the process's threads of /proc/PID/task/*/schedstat, so threads
// that end inside a window are missed; that leaves the estimate low by their share only.

#include "AppUnderTest.h"
#include "UdpHeadSender.h"
#include "support/XTestKeys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#ifndef HOVRIN_DEMO_TRACE
#error "HOVRIN_DEMO_TRACE must name the demo trace"
#endif

namespace {

using namespace std::chrono_literals;
using hovrin::bench::AppUnderTest;
using hovrin::bench::Clock;
using hovrin::bench::cpuPercent;
using hovrin::bench::report;
using hovrin::bench::residentKilobytes;
using hovrin::bench::seconds;
namespace fs = std::filesystem;
using hovrin::bench::HeadStream;
using hovrin::bench::UdpHeadSender;

// How long each phase lasts; --quick shortens them all for a smoke run.
struct Phases {
    std::chrono::milliseconds settle = 3s;
    std::chrono::milliseconds window = 20s;
    std::chrono::milliseconds memoryAt = 60s;
};

// The demo trace repeated back to back with rising timestamps, so it outlasts every phase.
bool writeLongTrace(const fs::path& to, double minimumSeconds) {
    std::ifstream in(HOVRIN_DEMO_TRACE);
    std::string header;
    if (!std::getline(in, header)) {
        return false;
    }
    struct Row {
        double t;
        std::string rest;
    };
    std::vector<Row> rows;
    for (std::string line; std::getline(in, line);) {
        const auto comma = line.find(',');
        if (comma == std::string::npos) {
            continue;
        }
        rows.push_back({std::stod(line.substr(0, comma)), line.substr(comma)});
    }
    if (rows.size() < 2) {
        return false;
    }
    const double lap = rows.back().t - rows.front().t + (rows[1].t - rows[0].t);
    std::ofstream out(to);
    out << header << '\n';
    out.precision(12);
    for (int n = 0; n * lap < minimumSeconds; ++n) {
        for (const Row& row : rows) {
            out << row.t + n * lap << row.rest << '\n';
        }
    }
    return bool(out);
}

// Slow looking around at 25 Hz, too slow for any head gesture, for `length` seconds.
bool writeCalmTrace(const fs::path& to, double length) {
    constexpr double pi = 3.14159265358979323846;
    constexpr double degree = pi / 180;
    std::ofstream out(to);
    out << "timestamp,yaw,pitch,roll\n";
    out.precision(9);
    for (int i = 0; i <= int(length * 25); ++i) {
        const double t = i / 25.0;
        out << 100 + t << ',' << 10 * degree * std::sin(0.2 * 2 * pi * t) << ','
            << 4 * degree * std::sin(0.13 * 2 * pi * t) << ",0\n";
    }
    return bool(out);
}

// Measures an idle window, or says why not (0 when measured).
int idle(const AppUnderTest& run, const char* name, const Phases& phases) {
    if (!run.waitForTracking(false)) {
        std::cerr << "footprint: Control+Alt+T did not turn tracking off\n";
        report(name, std::nullopt, "");
        return 1;
    }
    std::this_thread::sleep_for(phases.settle);
    report(name, cpuPercent(run.app()->pid(), phases.window), "% of a core");
    return 0;
}

// A head tracker sending 50 Hz datagrams, as OpenTrack does: first the head looks around
// slowly, then it rests (a still head's datagrams still change by the sensor's noise).
int trackUdpHead(const hovrin::test::XvfbServer& server, const hovrin::test::PrivateSessionBus& bus,
                 const Phases& phases) {
    constexpr double pi = 3.14159265358979323846;
    const std::uint16_t port = UdpHeadSender::freePort();
    AppUnderTest run(server, bus, "udp:" + std::to_string(port));
    if (port == 0 || !run.app() || !run.waitForTracking(true)) {
        std::cerr << "footprint: tracking a UDP head did not start " << run.error() << '\n';
        return 1;
    }
    const pid_t pid = run.app()->pid();
    {
        HeadStream moving(port, 50, [](double t) {
            return HeadStream::Pose{10 * std::sin(0.2 * 2 * pi * t),
                                    4 * std::sin(0.13 * 2 * pi * t)};
        });
        std::this_thread::sleep_for(phases.settle);
        report("CPU tracking 50 Hz UDP, head moving", cpuPercent(pid, phases.window),
               "% of a core");
    }
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 0.02);
    HeadStream still(port, 50, [&](double) {
        return HeadStream::Pose{10 + noise(random), noise(random)};
    });
    std::this_thread::sleep_for(phases.settle);
    report("CPU tracking 50 Hz UDP, head still", cpuPercent(pid, phases.window), "% of a core");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Phases phases;
    bool udpOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            phases = {500ms, 2s, 6s};
        } else if (std::strcmp(argv[i], "--udp") == 0) {
            udpOnly = true;
        } else {
            std::cerr << "usage: " << argv[0] << " [--quick] [--udp]\n";
            return 2;
        }
    }

    std::string error;
    const auto server = hovrin::test::XvfbServer::start(error);
    if (!server) {
        std::cerr << "footprint: " << error << '\n';
        return 1;
    }
    const auto bus = hovrin::test::PrivateSessionBus::start(error);
    if (!bus) {
        std::cerr << "footprint: " << error << '\n';
        return 1;
    }
    if (udpOnly) {
        return trackUdpHead(*server, *bus, phases);
    }
    Display* display = XOpenDisplay(server->displayName().c_str());
    if (!display) {
        std::cerr << "footprint: cannot open " << server->displayName() << '\n';
        return 1;
    }
    hovrin::test::ScratchDirectory scratch("hovrin-footprint-trace");
    const fs::path trace = scratch.path() / "trace.csv";
    if (!writeLongTrace(trace, seconds(phases.memoryAt + phases.settle))) {
        std::cerr << "footprint: cannot read " << HOVRIN_DEMO_TRACE << '\n';
        return 1;
    }
    const fs::path calm = scratch.path() / "calm.csv";
    if (!writeCalmTrace(calm, seconds(phases.window + 4 * phases.settle))) {
        std::cerr << "footprint: cannot write " << calm << '\n';
        return 1;
    }

    int status = 0;
    {
        AppUnderTest run(*server, *bus, "replay:" + trace.string());
        if (!run.app()) {
            std::cerr << "footprint: " << run.error() << '\n';
            return 1;
        }
        const pid_t pid = run.app()->pid();
        std::optional<double> launch;
        for (int i = 0; i < 2000 && !launch; ++i) {
            if (hovrin::bench::findViewableWindow(display, DefaultRootWindow(display), "Hovrin")) {
                launch = seconds(Clock::now() - run.launched());
            } else {
                std::this_thread::sleep_for(5ms);
            }
        }
        report("launch to menu panel", launch, "s");
        status |= launch ? 0 : 1;

        std::this_thread::sleep_for(phases.settle);
        report("CPU while tracking", cpuPercent(pid, phases.window), "% of a core");
        std::this_thread::sleep_until(run.launched() + phases.memoryAt);
        const auto rss = residentKilobytes(pid);
        report("resident memory after tracking", rss ? std::optional(*rss / 1024.0) : std::nullopt,
               "MB");
    }
    status |= trackUdpHead(*server, *bus, phases);
    // The demo trace has a shake, which would turn tracking back on; this one has no gesture.
    for (const std::string& source : {"replay:" + calm.string(), std::string("none")}) {
        AppUnderTest run(*server, *bus, source);
        if (!run.app()) {
            std::cerr << "footprint: " << run.error() << '\n';
            return 1;
        }
        if (!run.waitForTracking(true)) {
            std::cerr << "footprint: tracking did not start by itself\n";
            return 1;
        }
        std::this_thread::sleep_for(phases.settle);
        hovrin::test::pressControlAltKey(display, XK_t);
        status |= idle(
            run, source == "none" ? "CPU idle, no head tracker" : "CPU idle, motion stream running",
            phases);
    }
    XCloseDisplay(display);
    return status;
}
