#include "app/Platform/linux/motion/UdpMotionSource.h"

#include "app/Platform/Diagnostics.h"
#include "core/HeadMotionLimits.h"

#include <algorithm>
#include <arpa/inet.h>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <numbers>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <utility>

namespace hovrin {

namespace {

// Bounds the work of one read, so a flood leaves the main thread time for everything else.
constexpr int datagramsPerRead = 4 * static_cast<int>(UdpMotionSource::maxPendingSamples);
// Due times are sums of doubles; a check that fires a hair early must not wait another round.
constexpr double silenceSlack = 1e-6;
// A flood usually leaves the main thread keeping up now and then; it counts as over, for the
// log, once nothing was skipped for this long. So does a run of bad datagrams.
constexpr double caughtUpAfter = 1.0;
// While the pointer moves, a sample acts on its next frame and no sooner, so it may wait up to
// a frame for the frame's own wake-up.
constexpr double readWithin = 0.010;

double readLittleEndianDouble(const unsigned char* bytes) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) {
        bits = (bits << 8) | bytes[i];
    }
    return std::bit_cast<double>(bits);
}

constexpr double radians(double degrees) {
    return degrees * (std::numbers::pi / 180.0);
}

std::string errnoText(int error) {
    return std::strerror(error);
}

// How long a datagram sat in the socket, from the arrival time the kernel attached to it. 0
// without one, or when the wait is longer than any hold (the wall clock was set, or the
// machine slept, in between): then the time it is read is the better guess.
double waitedInSocket(msghdr& message) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) {
            continue;
        }
        timespec arrived{};
        std::memcpy(&arrived, CMSG_DATA(c), sizeof arrived);
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const double waited =
            double(now.tv_sec - arrived.tv_sec) + double(now.tv_nsec - arrived.tv_nsec) * 1e-9;
        return waited >= 0 && waited <= UdpMotionSource::maxLatency + 0.5 ? waited : 0.0;
    }
    return 0;
}

} // namespace

UdpMotionSource::UdpMotionSource(MainLoop& loop, std::uint16_t port) : m_loop(loop), m_port(port) {
    listen(port);
    if (m_socket < 0) {
        return;
    }
    m_watch = m_loop.watchInput(m_socket, readWithin, [this] {
        if (readWaiting() > 0) {
            holdBack();
        }
    });
    if (!m_watch) {
        m_listenError = "Cannot read 127.0.0.1:" + std::to_string(m_port) +
                        ": the main loop cannot watch the socket";
        Diagnostics::log().error(*m_listenError);
    }
}

void UdpMotionSource::listen(std::uint16_t port) {
    const auto fail = [&](const char* step) {
        const int error = errno;
        m_listenErrno = error;
        m_listenError =
            "Cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + errnoText(error);
        Diagnostics::log().error(*m_listenError + " (" + step + ")");
        if (m_socket >= 0) {
            ::close(m_socket);
            m_socket = -1;
        }
    };

    m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_socket < 0) {
        fail("socket");
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // Loopback only: head motion is nobody else's business, and nothing outside this machine
    // should be able to move the pointer.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        fail("bind");
        return;
    }
    const int on = 1;
    m_arrivalTimes = ::setsockopt(m_socket, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) == 0;
    if (!m_arrivalTimes) {
        Diagnostics::log().info("No arrival times on the UDP socket (" + errnoText(errno) +
                                "); samples are stamped when read and never held back");
    }
    socklen_t length = sizeof address;
    if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        m_port = ntohs(address.sin_port);
    }
}

UdpMotionSource::~UdpMotionSource() {
    m_watch.reset();
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

void UdpMotionSource::startDeviceMotionUpdates(Handler handler) {
    if (!m_active && m_socket >= 0) {
        // What arrived before the start belongs to no run: it only keeps the connection.
        readWaiting();
    }
    m_handler = std::move(handler);
    if (!m_active) {
        ++m_run;
        m_active = true;
    }
    if (m_listenError) {
        m_loop.post([this, alive = std::weak_ptr<int>(m_lifetime), run = m_run,
                     error = MotionError{*m_listenError, "errno", m_listenErrno}] {
            if (!alive.expired() && m_active && m_run == run && m_handler) {
                Handler copy = m_handler;
                copy(std::nullopt, error);
            }
        });
    }
}

void UdpMotionSource::stopDeviceMotionUpdates() {
    m_active = false;
    ++m_run;
    m_handler = nullptr;
}

void UdpMotionSource::setUpdateLatency(double seconds) {
    if (!m_arrivalTimes) {
        return; // held samples would all get the time of their reading
    }
    const double latency = std::isfinite(seconds) ? std::clamp(seconds, 0.0, maxLatency) : 0.0;
    const double previous = std::exchange(m_latency, latency);
    // A hold under a longer latency ends now; the next read holds for the new one.
    if (latency < previous && m_holding) {
        ++m_hold;
        m_holding = false;
        m_watch->resume();
    }
}

std::optional<Attitude> UdpMotionSource::decodeDatagram(const unsigned char* data,
                                                        std::size_t size) {
    if (size != datagramSize) {
        return std::nullopt;
    }
    double values[6];
    for (std::size_t i = 0; i < 6; ++i) {
        values[i] = readLittleEndianDouble(data + 8 * i);
        if (!std::isfinite(values[i])) {
            return std::nullopt;
        }
    }
    if (!HeadMotionLimits::isPossibleAttitudeDegrees(values[3], values[4], values[5])) {
        return std::nullopt;
    }
    // values[0..2] are the head's position, which a head pointer has no use for.
    //
    // OpenTrack's angles: yaw grows as the head turns right, pitch as it looks up, roll as it
    // tilts left (right ear up). That is how its outputs treat them: its X-Plane and SimConnect
    // outputs hand yaw straight to the simulators' view heading, which grows to the right; X-Plane
    // takes pitch unchanged as up, SimConnect (down is positive there) takes it negated; and its
    // VR-headset trackers pass the headset's right-handed roll about the backward axis through
    // unchanged. Ours are the headphones': yaw grows to the left, pitch up, roll to the right.
    // So yaw and roll change sign, pitch keeps it.
    return Attitude{-radians(values[3]), radians(values[4]), -radians(values[5])};
}

int UdpMotionSource::readWaiting() {
    m_keptStart = 0;
    m_keptCount = 0;
    const std::uint64_t skippedBefore = m_skipped;
    int read = 0;
    while (read < datagramsPerRead && readOne()) {
        ++read;
    }
    countKernelDrops();
    reportSkipping(m_skipped - skippedBefore);
    deliverKept();
    return read;
}

bool UdpMotionSource::readOne() {
    // One byte more than a datagram is enough: MSG_TRUNC reports the real size of a longer one.
    unsigned char buffer[datagramSize + 1];
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(timespec))];
    iovec part{buffer, sizeof buffer};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t size = -1;
    do {
        size = ::recvmsg(m_socket, &message, MSG_TRUNC | MSG_DONTWAIT);
    } while (size < 0 && errno == EINTR);
    if (size < 0) {
        return false; // EAGAIN: drained. Anything else clears with the next datagram.
    }
    const double waited = waitedInSocket(message);
    const auto attitude = decodeDatagram(buffer, static_cast<std::size_t>(size));
    if (!attitude) {
        noteBadDatagram(static_cast<std::size_t>(size));
        return true;
    }
    const double at = m_loop.now() - waited;
    noteDatagram(at);
    if (m_active) {
        keep(DeviceMotion{at, *attitude});
    }
    return true;
}

void UdpMotionSource::countKernelDrops() {
    std::uint32_t memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof memory;
    if (::getsockopt(m_socket, SOL_SOCKET, SO_MEMINFO, memory, &length) != 0 ||
        length <= SK_MEMINFO_DROPS * sizeof(std::uint32_t)) {
        return;
    }
    // A running count that wraps; the difference is right across the wrap.
    const std::uint32_t lost = memory[SK_MEMINFO_DROPS] - m_kernelDrops;
    m_kernelDrops = memory[SK_MEMINFO_DROPS];
    m_skipped += lost;
}

void UdpMotionSource::noteDatagram(double at) {
    m_lastDatagramAt = at;
    if (m_connected) {
        return;
    }
    m_connected = true;
    if (m_delegate) {
        m_delegate->headphoneMotionManagerDidConnect();
    }
    armSilenceCheck();
}

void UdpMotionSource::keep(const DeviceMotion& motion) {
    if (m_keptCount == maxPendingSamples) {
        m_keptStart = (m_keptStart + 1) % maxPendingSamples;
        --m_keptCount;
        ++m_skipped;
    }
    m_kept[(m_keptStart + m_keptCount) % maxPendingSamples] = motion;
    ++m_keptCount;
}

void UdpMotionSource::deliverKept() {
    const std::weak_ptr<int> alive = m_lifetime;
    const std::uint64_t run = m_run;
    for (std::size_t i = 0; i < m_keptCount; ++i) {
        // A stop or a new start from inside the handler ends the delivery.
        if (!m_active || m_run != run || !m_handler) {
            break;
        }
        const DeviceMotion motion = m_kept[(m_keptStart + i) % maxPendingSamples];
        Handler copy = m_handler;
        copy(motion, std::nullopt);
        if (alive.expired()) {
            return;
        }
    }
    m_keptCount = 0;
}

void UdpMotionSource::holdBack() {
    if (m_latency <= 0 || !m_watch) {
        return;
    }
    m_holding = true;
    m_watch->pause();
    m_loop.after(m_latency, [this, alive = std::weak_ptr<int>(m_lifetime), hold = ++m_hold] {
        if (!alive.expired() && m_holding && m_hold == hold) {
            m_holding = false;
            m_watch->resume();
        }
    });
}

void UdpMotionSource::reportSkipping(std::uint64_t skipped) {
    const double now = m_loop.now();
    if (skipped > 0) {
        if (!m_behind) {
            Diagnostics::log().notice("UDP motion: samples come faster than they are handled; "
                                      "only the newest are kept");
        }
        m_behind = true;
        m_lastSkipAt = now;
        m_skippedWhileBehind += skipped;
    } else if (m_behind && now - m_lastSkipAt >= caughtUpAfter) {
        Diagnostics::log().notice("UDP motion: caught up after skipping " +
                                  std::to_string(m_skippedWhileBehind) + " samples");
        m_behind = false;
        m_skippedWhileBehind = 0;
    }
}

void UdpMotionSource::noteBadDatagram(std::size_t size) {
    ++m_dropped;
    ++m_droppedInRun;
    m_lastDropAt = m_loop.now();
    if (m_dropping) {
        return;
    }
    m_dropping = true;
    m_firstBadSize = size;
    Diagnostics::log().notice(
        "UDP motion: dropping datagrams that are not a head pose (the first has " +
        std::to_string(size) + " bytes; a pose is " + std::to_string(datagramSize) +
        " bytes of six finite numbers)");
    armDropCheck();
}

void UdpMotionSource::armDropCheck() {
    if (m_dropCheckArmed) {
        return;
    }
    m_dropCheckArmed = true;
    const double delay = m_lastDropAt + caughtUpAfter - m_loop.now();
    m_loop.after(delay > 0 ? delay : 0, [this, alive = std::weak_ptr<int>(m_lifetime)] {
        if (!alive.expired()) {
            checkDrops();
        }
    });
}

void UdpMotionSource::checkDrops() {
    m_dropCheckArmed = false;
    if (m_loop.now() - m_lastDropAt + silenceSlack < caughtUpAfter) {
        armDropCheck(); // another came meanwhile: look again a second after it
        return;
    }
    Diagnostics::log().notice("UDP motion: stopped dropping after " +
                              std::to_string(m_droppedInRun) +
                              (m_droppedInRun == 1 ? " bad datagram" : " bad datagrams") +
                              " (the first had " + std::to_string(m_firstBadSize) + " bytes)");
    m_dropping = false;
    m_droppedInRun = 0;
}

void UdpMotionSource::armSilenceCheck() {
    if (m_silenceCheckArmed || !m_connected) {
        return;
    }
    m_silenceCheckArmed = true;
    const double delay = m_lastDatagramAt + silenceTimeout - m_loop.now();
    m_loop.after(delay > 0 ? delay : 0, [this, alive = std::weak_ptr<int>(m_lifetime)] {
        if (!alive.expired()) {
            checkSilence();
        }
    });
}

void UdpMotionSource::checkSilence() {
    m_silenceCheckArmed = false;
    if (!m_connected) {
        return;
    }
    const double silentFor = m_loop.now() - m_lastDatagramAt;
    if (silentFor + silenceSlack >= silenceTimeout) {
        m_connected = false;
        if (m_delegate) {
            m_delegate->headphoneMotionManagerDidDisconnect();
        }
        return;
    }
    // A datagram came in since the check was set: look again when that one goes stale.
    armSilenceCheck();
}

} // namespace hovrin
