// How long a head turn takes to reach the X server: the real `hovrin` under a private Xvfb,
// fed 50 Hz UDP datagrams on 127.0.0.1 as a head tracker sends them, while another client
// watches the pointer (XInput2 raw motion, each confirmed with XQueryPointer).
//
// From rest: the head has been still for a second, then one datagram starts a turn; the time
// from sending it to the first pointer position that differs. While moving: during a turn to
// the side, one datagram starts the head moving up or down as well; the time from sending it
// to the first change of the pointer's height. Each turn starts at a random moment, so every
// phase of the application's frame clock is met.

#include "AppUnderTest.h"
#include "UdpHeadSender.h"
#include "support/XTestKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using hovrin::bench::AppUnderTest;
using hovrin::bench::UdpHeadSender;

constexpr auto samplePeriod = 20ms; // 50 Hz
constexpr double turnRate = 30;     // degrees per second, to the side
constexpr double liftRate = 20;     // up or down
constexpr auto settleBeforeTurn = 1s;
constexpr auto turnLength = 250ms;
constexpr auto liftLength = 150ms;
constexpr auto noMotionLimit = 300ms;

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(Point, Point) = default;
};

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Another X client that wakes on every pointer motion the server makes.
class PointerWatch {
public:
    explicit PointerWatch(Display* display) : m_display(display) {
        int event = 0, error = 0;
        int major = 2, minor = 2;
        if (!XQueryExtension(display, "XInputExtension", &m_opcode, &event, &error) ||
            XIQueryVersion(display, &major, &minor) != Success) {
            return;
        }
        unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(mask, XI_RawMotion);
        XIEventMask events{XIAllMasterDevices, sizeof mask, mask};
        XISelectEvents(display, DefaultRootWindow(display), &events, 1);
        XSync(display, False);
        m_ok = true;
    }
    bool ok() const { return m_ok; }

    Point pointer() const {
        const auto [x, y] = hovrin::test::pointerPosition(m_display);
        return {x, y};
    }

    // Sleeps until `until` or the next motion; true when the server reported motion.
    bool waitForMotion(Clock::time_point until) {
        bool moved = drain();
        if (moved) {
            return true;
        }
        const auto left = until - Clock::now();
        if (left <= 0s) {
            return false;
        }
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        const int timeout = int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        if (::poll(&fd, 1, timeout) > 0) {
            moved = drain();
        }
        return moved;
    }

private:
    bool drain() {
        bool moved = false;
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.xcookie.type == GenericEvent && event.xcookie.extension == m_opcode &&
                event.xcookie.evtype == XI_RawMotion) {
                moved = true;
            }
        }
        return moved;
    }

    Display* m_display;
    int m_opcode = 0;
    bool m_ok = false;
};

// The head: a pose that changes at the rates set, sent every 20 ms.
class Head {
public:
    Head(UdpHeadSender& sender, PointerWatch& watch) : m_sender(sender), m_watch(watch) {}

    // Sets the rates (degrees per second) from the next datagram on, and sends it when it is
    // due, as a tracker's regular stream would; returns when it was sent.
    Clock::time_point turn(double yawRate, double pitchRate) {
        run(m_next);
        m_yawRate = yawRate;
        m_pitchRate = pitchRate;
        return sendNow();
    }

    // Keeps sending until `until`; `seen` is told of every pointer position after a motion,
    // with the time it was seen, and may end the wait early by returning true.
    void run(Clock::time_point until,
             const std::function<bool(Point, Clock::time_point)>& seen = {}) {
        while (Clock::now() < until) {
            if (Clock::now() >= m_next) {
                sendNow();
            }
            if (m_watch.waitForMotion(std::min(m_next, until))) {
                const auto at = Clock::now();
                const Point p = m_watch.pointer();
                m_lastMotion = at;
                if (seen && seen(p, at)) {
                    return;
                }
            }
        }
    }

    // Keeps sending until the pointer has not moved for `quiet`.
    void settle(Clock::duration quiet) {
        while (Clock::now() - m_lastMotion < quiet) {
            run(m_lastMotion + quiet);
        }
    }

    // Moves the next datagram's time by `delay`.
    void delay(Clock::duration delay) { m_next += delay; }

private:
    Clock::time_point sendNow() {
        const auto now = Clock::now();
        if (m_lastSend) {
            const double dt = std::chrono::duration<double>(now - *m_lastSend).count();
            m_yaw += m_yawRate * dt;
            m_pitch += m_pitchRate * dt;
        }
        m_lastSend = now;
        m_sender.send(m_yaw, m_pitch);
        m_next = now + samplePeriod;
        return now;
    }

    UdpHeadSender& m_sender;
    PointerWatch& m_watch;
    double m_yaw = 0, m_pitch = 0;
    double m_yawRate = 0, m_pitchRate = 0;
    std::optional<Clock::time_point> m_lastSend;
    Clock::time_point m_next = Clock::now();
    Clock::time_point m_lastMotion = Clock::now();
};

// The time from `sent` to the first pointer position `moved` accepts, within noMotionLimit.
std::optional<double> latency(Head& head, Clock::time_point sent,
                              const std::function<bool(Point)>& moved) {
    std::optional<double> result;
    head.run(sent + noMotionLimit, [&](Point p, Clock::time_point at) {
        if (moved(p)) {
            result = milliseconds(at - sent);
        }
        return result.has_value();
    });
    return result;
}

struct Figures {
    std::vector<double> values;
    int missed = 0;

    void add(std::optional<double> value) {
        if (value) {
            values.push_back(*value);
        } else {
            ++missed;
        }
    }
    double quantile(double q) const {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const auto index = static_cast<std::size_t>(q * double(sorted.size() - 1) + 0.5);
        return sorted[std::min(index, sorted.size() - 1)];
    }
    void print(const char* name) const {
        if (values.empty()) {
            std::printf("%-28s no motion seen (%d tries)\n", name, missed);
            return;
        }
        std::printf("%-28s median %6.2f ms   90th %6.2f ms   min %6.2f ms   max %6.2f ms   (%zu "
                    "turns, %d without motion)\n",
                    name, quantile(0.5), quantile(0.9), quantile(0), quantile(1), values.size(),
                    missed);
    }
};

} // namespace

int main(int argc, char** argv) {
    int turns = 20;
    if (argc > 1 && std::strcmp(argv[1], "--quick") == 0) {
        turns = 3;
    } else if (argc > 2 && std::strcmp(argv[1], "--turns") == 0) {
        turns = std::max(1, std::atoi(argv[2]));
    }

    std::string error;
    const auto server = hovrin::test::XvfbServer::start(error);
    const auto bus = server ? hovrin::test::PrivateSessionBus::start(error) : nullptr;
    if (!server || !bus) {
        std::cerr << "latency: " << error << '\n';
        return 1;
    }
    Display* display = XOpenDisplay(server->displayName().c_str());
    if (!display) {
        std::cerr << "latency: cannot open " << server->displayName() << '\n';
        return 1;
    }
    PointerWatch watch(display);
    if (!watch.ok()) {
        std::cerr << "latency: the server has no XInput 2.2\n";
        return 1;
    }
    XTestFakeMotionEvent(display, -1, 800, 450, CurrentTime);
    XSync(display, False);

    const std::uint16_t port = UdpHeadSender::freePort();
    UdpHeadSender sender(port);
    AppUnderTest app(*server, *bus, "udp:" + std::to_string(port));
    if (port == 0 || !sender.ok() || !app.app()) {
        std::cerr << "latency: cannot start: " << app.error() << '\n';
        return 1;
    }
    if (!app.waitForTracking(true)) {
        std::cerr << "latency: tracking did not start by itself; see " << app.logPath() << '\n';
        return 1;
    }

    Head head(sender, watch);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> phase(0, 19'999); // microseconds
    Figures fromRest, whileMoving;
    for (int i = 0; i < turns; ++i) {
        const double side = i % 2 == 0 ? 1 : -1;
        head.turn(0, 0);
        head.run(Clock::now() + settleBeforeTurn);
        head.settle(500ms);
        head.delay(std::chrono::microseconds(phase(random)));

        const Point rest = watch.pointer();
        const auto turnSent = head.turn(side * turnRate, 0);
        fromRest.add(latency(head, turnSent, [&](Point p) { return p != rest; }));
        head.run(turnSent + turnLength);

        const int height = watch.pointer().y;
        const auto liftSent = head.turn(side * turnRate, side * liftRate);
        whileMoving.add(latency(head, liftSent, [&](Point p) { return p.y != height; }));
        head.run(liftSent + liftLength);
    }
    head.turn(0, 0);
    XCloseDisplay(display);

    std::printf("datagram to first pointer motion, 50 Hz samples, %d turns\n", turns);
    fromRest.print("from rest");
    whileMoving.print("while moving");
    return fromRest.values.empty() || whileMoving.values.empty() ? 1 : 0;
}
