// A flood of head-motion datagrams against the running application, under a private Xvfb and
// session bus: 100,000 valid datagrams a second for 10 s on the UDP source, a head looking
// around. Prints the longest the main thread took to answer an X ping before, during and after
// the flood, how much resident memory grew, how long the pointer took to follow a turn sent
// right after the flood, and the gestures the application saw in it.
//
// The main thread's responsiveness is measured with _NET_WM_PING: Qt answers it on the main
// thread, so a ping's round trip bounds every stall of that thread from above while it runs.

#include "AppUnderTest.h"
#include "UdpHeadSender.h"
#include "support/XTestKeys.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <netinet/in.h>
#include <numbers>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using hovrin::bench::AppUnderTest;
using hovrin::bench::Clock;
using hovrin::bench::seconds;

struct Options {
    double floodRate = 100000; // datagrams a second
    std::chrono::milliseconds flood = 10s;
    std::chrono::milliseconds settle = 2s;
    // A ping not answered by then ends the run: the application is frozen.
    std::chrono::milliseconds pingGiveUp = 30s;
};

// Sends OpenTrack datagrams (x, y, z, yaw, pitch, roll as little-endian doubles) to the port.
class Sender {
public:
    explicit Sender(std::uint16_t port) : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        m_to.sin_family = AF_INET;
        m_to.sin_port = htons(port);
        m_to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~Sender() { ::close(m_fd); }

    void send(double yaw, double pitch, double roll) {
        const auto bytes = encode({0, 0, 0, yaw, pitch, roll});
        ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&m_to),
                 sizeof m_to);
    }

    // Sends `count` poses at once with sendmmsg; pose(i) gives yaw, pitch, roll.
    template <typename Pose> void sendBatch(int count, Pose pose) {
        std::vector<std::array<unsigned char, 48>> bytes(count);
        std::vector<iovec> parts(count);
        std::vector<mmsghdr> messages(count);
        for (int i = 0; i < count; ++i) {
            const auto [yaw, pitch, roll] = pose(i);
            bytes[i] = encode({0, 0, 0, yaw, pitch, roll});
            parts[i] = {bytes[i].data(), bytes[i].size()};
            messages[i] = {};
            messages[i].msg_hdr.msg_name = &m_to;
            messages[i].msg_hdr.msg_namelen = sizeof m_to;
            messages[i].msg_hdr.msg_iov = &parts[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        for (int sent = 0; sent < count;) {
            const int n = ::sendmmsg(m_fd, messages.data() + sent, count - sent, 0);
            if (n <= 0) {
                break;
            }
            sent += n;
        }
    }

private:
    static std::array<unsigned char, 48> encode(const std::array<double, 6>& values) {
        std::array<unsigned char, 48> out{};
        for (std::size_t v = 0; v < 6; ++v) {
            auto bits = std::bit_cast<std::uint64_t>(values[v]);
            for (std::size_t i = 0; i < 8; ++i) {
                out[8 * v + i] = static_cast<unsigned char>(bits & 0xff);
                bits >>= 8;
            }
        }
        return out;
    }

    int m_fd;
    sockaddr_in m_to{};
};

// Pings a window of the application over its own X connection, one ping at a time, and keeps
// the longest round trip of the current phase.
class Pinger {
public:
    Pinger(const std::string& displayName, Window target, std::chrono::milliseconds giveUp)
        : m_display(XOpenDisplay(displayName.c_str())), m_target(target), m_giveUp(giveUp) {
        if (!m_display) {
            return;
        }
        m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
        m_ping = XInternAtom(m_display, "_NET_WM_PING", False);
        // The answer goes to the root window with StructureNotify among its masks.
        XSelectInput(m_display, DefaultRootWindow(m_display), StructureNotifyMask);
        XSync(m_display, False);
        m_thread = std::thread([this] { run(); });
    }
    ~Pinger() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_display) {
            XCloseDisplay(m_display);
        }
    }

    bool ok() const { return m_display != nullptr; }
    // The longest round trip since the last call, and whether a ping went unanswered.
    double takeLongest() {
        std::lock_guard lock(m_mutex);
        const double longest =
            std::max(m_longest, m_waitingSince ? seconds(Clock::now() - *m_waitingSince) : 0.0);
        m_longest = 0;
        return longest;
    }
    bool gaveUp() const { return m_gaveUp; }

private:
    void run() {
        std::uint32_t serial = 0;
        while (!m_stop && !m_gaveUp) {
            XEvent ping{};
            ping.xclient.type = ClientMessage;
            ping.xclient.window = m_target;
            ping.xclient.message_type = m_protocols;
            ping.xclient.format = 32;
            ping.xclient.data.l[0] = static_cast<long>(m_ping);
            ping.xclient.data.l[1] = ++serial;
            ping.xclient.data.l[2] = static_cast<long>(m_target);
            const auto sent = Clock::now();
            {
                std::lock_guard lock(m_mutex);
                m_waitingSince = sent;
            }
            XSendEvent(m_display, m_target, False, NoEventMask, &ping);
            XFlush(m_display);
            if (!awaitAnswer(serial, sent)) {
                m_gaveUp = true;
                return;
            }
            {
                std::lock_guard lock(m_mutex);
                m_longest = std::max(m_longest, seconds(Clock::now() - sent));
                m_waitingSince.reset();
            }
            std::this_thread::sleep_for(5ms);
        }
    }

    bool awaitAnswer(std::uint32_t serial, Clock::time_point sent) {
        while (!m_stop) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == ClientMessage &&
                    static_cast<Atom>(event.xclient.data.l[0]) == m_ping &&
                    static_cast<std::uint32_t>(event.xclient.data.l[1]) == serial) {
                    return true;
                }
            }
            if (Clock::now() - sent > m_giveUp) {
                return false;
            }
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&fd, 1, 50);
        }
        return true;
    }

    Display* m_display;
    Window m_target;
    std::chrono::milliseconds m_giveUp;
    Atom m_protocols = 0, m_ping = 0;
    std::mutex m_mutex;
    double m_longest = 0;
    std::optional<Clock::time_point> m_waitingSince;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_gaveUp{false};
    std::thread m_thread;
};

constexpr double pi = std::numbers::pi;

// The head looking around: degrees at time t.
std::array<double, 3> lookingAround(double t) {
    return {20 * std::sin(2 * pi * 0.5 * t), 8 * std::sin(2 * pi * 0.3 * t), 0};
}

// 50 Hz of a still head for `length`, turned by `yaw` degrees.
void holdStill(Sender& sender, std::chrono::milliseconds length, double yaw = 0) {
    const auto end = Clock::now() + length;
    for (auto next = Clock::now(); next < end; next += 20ms) {
        sender.send(yaw, 0, 0);
        std::this_thread::sleep_until(next + 20ms);
    }
}

// Seconds the main thread (the task with the process's own id) has run.
double mainThreadSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                     "/schedstat");
    long long running = 0;
    in >> running;
    return double(running) / 1e9;
}

void report(const char* name, double value, const char* unit) {
    std::printf("%-44s %10.1f %s\n", name, value, unit);
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (argc > 1 && std::strcmp(argv[1], "--quick") == 0) {
        options.flood = 2s;
        options.settle = 1s;
    }

    std::string error;
    const auto server = hovrin::test::XvfbServer::start(error);
    const auto bus = server ? hovrin::test::PrivateSessionBus::start(error) : nullptr;
    Display* display = bus ? XOpenDisplay(server->displayName().c_str()) : nullptr;
    const std::uint16_t port = hovrin::bench::UdpHeadSender::freePort();
    if (!display || port == 0) {
        std::cerr << "flood: " << (error.empty() ? "no display or UDP port" : error) << '\n';
        return 1;
    }

    AppUnderTest run(*server, *bus, "udp:" + std::to_string(port));
    if (!run.app()) {
        std::cerr << "flood: " << run.error() << '\n';
        return 1;
    }
    const pid_t pid = run.app()->pid();
    std::optional<Window> panel;
    for (int i = 0; i < 1000 && !panel; ++i) {
        panel = hovrin::bench::findViewableWindow(display, DefaultRootWindow(display), "Hovrin");
        if (!panel) {
            std::this_thread::sleep_for(5ms);
        }
    }
    Sender sender(port);
    holdStill(sender, 500ms);
    if (!panel || !run.waitForTracking(true)) {
        std::cerr << "flood: the application did not open its panel and start tracking\n";
        return 1;
    }
    holdStill(sender, options.settle);
    Pinger pinger(server->displayName(), *panel, options.pingGiveUp);
    if (!pinger.ok()) {
        std::cerr << "flood: cannot open a second X connection\n";
        return 1;
    }
    holdStill(sender, options.settle);
    const long rssBefore = hovrin::bench::residentKilobytes(pid).value_or(0);
    report("longest ping before the flood", 1000 * pinger.takeLongest(), "ms");

    // The flood, paced in 1 ms batches; memory sampled meanwhile.
    long rssPeak = rssBefore;
    std::atomic<bool> flooding{true};
    std::thread memory([&] {
        while (flooding) {
            rssPeak = std::max(rssPeak, hovrin::bench::residentKilobytes(pid).value_or(0));
            std::this_thread::sleep_for(50ms);
        }
    });
    const double mainBefore = mainThreadSeconds(pid);
    const auto floodStart = Clock::now();
    const int perBatch = static_cast<int>(options.floodRate / 1000);
    long sent = 0;
    for (auto next = floodStart; next - floodStart < options.flood; next += 1ms) {
        const double t0 = seconds(next - floodStart);
        sender.sendBatch(perBatch,
                         [&](int i) { return lookingAround(t0 + i / options.floodRate); });
        sent += perBatch;
        std::this_thread::sleep_until(next + 1ms);
    }
    const double floodSeconds = seconds(Clock::now() - floodStart);
    report("datagrams sent a second", double(sent) / floodSeconds, "");
    report("main thread busy during the flood",
           100 * (mainThreadSeconds(pid) - mainBefore) / floodSeconds, "% of a core");
    report("longest ping during the flood", 1000 * pinger.takeLongest(), "ms");

    // A turn right after: yaw 30° over 0.5 s at 50 Hz, then held. The pointer must have moved
    // 10 px within a few frames of the turn's second sample, 20 ms after its first.
    // The flood's looking around may have left the pointer at an edge: bring it to the middle
    // as a user would, so the turn has room.
    const Screen* screen = DefaultScreenOfDisplay(display);
    XTestFakeMotionEvent(display, -1, WidthOfScreen(screen) / 2, HeightOfScreen(screen) / 2,
                         CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(50ms);
    const auto before = hovrin::test::pointerPosition(display);
    const auto turnStart = Clock::now();
    std::optional<double> followed;
    for (int i = 0; i <= 25; ++i) {
        const auto due = turnStart + i * 20ms;
        sender.send(-60.0 * i * 0.02, 0, 0);
        while (Clock::now() < due + 20ms) {
            if (!followed &&
                std::abs(hovrin::test::pointerPosition(display).first - before.first) >= 10) {
                followed = seconds(Clock::now() - turnStart);
            }
            std::this_thread::sleep_for(1ms);
        }
    }
    const auto after = hovrin::test::pointerPosition(display);
    holdStill(sender, options.settle, -30);
    flooding = false;
    memory.join();
    const long rssAfter = hovrin::bench::residentKilobytes(pid).value_or(0);
    report("longest ping after the flood", 1000 * pinger.takeLongest(), "ms");
    report("resident memory before the flood", rssBefore / 1024.0, "MB");
    report("resident memory growth, peak", (rssPeak - rssBefore) / 1024.0, "MB");
    report("resident memory growth, after", (rssAfter - rssBefore) / 1024.0, "MB");
    if (followed) {
        report("pointer follows the turn after", 1000 * *followed, "ms");
    } else {
        std::printf("%-44s %10s\n", "pointer follows the turn after", "never");
    }
    report("pointer travel in the turn", std::abs(after.first - before.first), "px");

    std::ifstream logFile(run.logPath());
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    report("gestures seen", count(log, "Gesture "), "");
    for (const char* line : {"Gesture ", "UDP motion:"}) {
        for (std::size_t at = log.find(line); at != std::string::npos;
             at = log.find(line, at + 1)) {
            std::printf("  %s\n", log.substr(at, log.find('\n', at) - at).c_str());
        }
    }
    XCloseDisplay(display);
    const bool frozen = pinger.gaveUp();
    if (frozen) {
        std::cerr << "flood: the application answered no ping for " << seconds(options.pingGiveUp)
                  << " s\n";
    }
    return frozen || !followed ? 1 : 0;
}
