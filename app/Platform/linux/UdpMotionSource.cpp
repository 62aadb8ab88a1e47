#include "app/Platform/linux/UdpMotionSource.h"

#include "app/Platform/Diagnostics.h"
#include "core/HeadMotionLimits.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <numbers>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace hovrin {

namespace {

// Bounds the reader's sleep even if the wake-up pipe were lost, and the work done per wake-up so
// a flood cannot keep it from seeing a shutdown.
constexpr int pollTimeoutMs = 1000;
constexpr int datagramsPerWake = 256;
// Due times are sums of doubles; a check that fires a hair early must not wait another round.
constexpr double silenceSlack = 1e-6;
// A flood usually leaves the main thread keeping up now and then; it counts as over, for the
// log, once nothing was skipped for this long.
constexpr double caughtUpAfter = 1.0;
// While the pointer moves, a sample acts on its next frame and no sooner, so it may wait up to
// a frame for the frame's own wake-up instead of waking the main thread for itself; with the
// frames asleep it is delivered at once.
constexpr double deliveryWait = 0.010;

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

struct UdpMotionSource::Shared {
    explicit Shared(MainLoop& mainLoop) : loop(mainLoop) {}

    MainLoop& loop;
    std::atomic<bool> stopping{false};
    std::atomic<std::uint64_t> dropped{0};
    std::atomic<std::uint64_t> skipped{0};

    // Samples waiting for the main thread, oldest first, in a ring; one delivery at a time is
    // posted for all of them.
    struct Pending {
        std::uint64_t generation;
        DeviceMotion motion;
    };
    std::mutex pendingMutex;
    std::array<Pending, maxPendingSamples> pending{};
    std::size_t pendingStart = 0;
    std::size_t pendingCount = 0;
    bool deliveryPosted = false;
    std::uint64_t skippedSinceDelivery = 0;
    // Main thread only: the batch being delivered, and the stretch of skipping being reported.
    std::vector<Pending> batch;
    std::uint64_t skippedWhileBehind = 0;
    double lastSkipAt = 0;
    bool behind = false;
    // Seconds the reader lets datagrams gather in the socket after handing some over; only
    // with the kernel's arrival times, which keep the held samples apart.
    std::atomic<double> latency{0};
    bool arrivalTimes = false; // set before the reader starts

    // Written on the main thread; the reader only reads them to skip posting in vain.
    std::atomic<bool> alive{true};
    std::atomic<bool> active{false};
    // Bumped by every start and stop, so samples posted for an earlier run are not delivered.
    std::atomic<std::uint64_t> generation{0};
    Handler handler; // main thread only

    // The connection state and the delegate change together, under one lock, so connect and
    // disconnect notices strictly alternate whichever thread sends them.
    std::mutex connectionMutex;
    HeadphoneMotionManagerDelegate* delegate = nullptr;
    bool connected = false;
    double lastDatagramAt = 0;
    bool silenceCheckArmed = false;
};

UdpMotionSource::UdpMotionSource(MainLoop& loop, std::uint16_t port)
    : m_shared(std::make_shared<Shared>(loop)), m_port(port) {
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
    // The kernel's arrival time of each datagram, so samples that wait in the socket keep
    // their own times.
    const int on = 1;
    m_shared->arrivalTimes =
        ::setsockopt(m_socket, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) == 0;
    if (!m_shared->arrivalTimes) {
        Diagnostics::log().info("No arrival times on the UDP socket (" + errnoText(errno) +
                                "); samples are stamped when read and never held back");
    }
    socklen_t length = sizeof address;
    if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        m_port = ntohs(address.sin_port);
    }
    if (::pipe2(m_wakePipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        fail("pipe");
        return;
    }
    m_reader = std::thread(readLoop, m_shared, m_socket, m_wakePipe[0]);
}

UdpMotionSource::~UdpMotionSource() {
    m_shared->alive = false;
    m_shared->stopping = true;
    if (m_reader.joinable()) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakePipe[1], &wake, 1);
        m_reader.join();
    }
    for (int fd : {m_socket, m_wakePipe[0], m_wakePipe[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    m_shared->handler = nullptr;
}

bool UdpMotionSource::isDeviceMotionActive() const {
    return m_shared->active;
}

std::uint64_t UdpMotionSource::droppedDatagrams() const {
    return m_shared->dropped.load();
}

std::uint64_t UdpMotionSource::skippedSamples() const {
    return m_shared->skipped.load();
}

void UdpMotionSource::setDelegate(HeadphoneMotionManagerDelegate* delegate) {
    std::lock_guard lock(m_shared->connectionMutex);
    m_shared->delegate = delegate;
}

void UdpMotionSource::startDeviceMotionUpdates(Handler handler) {
    m_shared->handler = std::move(handler);
    if (!m_shared->active) {
        ++m_shared->generation;
        m_shared->active = true;
    }
    if (m_listenError) {
        m_shared->loop.post([weak = std::weak_ptr<Shared>(m_shared),
                             generation = m_shared->generation.load(),
                             error = MotionError{*m_listenError, "errno", m_listenErrno}] {
            const auto shared = weak.lock();
            if (shared && shared->alive && shared->active && shared->generation == generation &&
                shared->handler) {
                Handler copy = shared->handler;
                copy(std::nullopt, error);
            }
        });
    }
}

void UdpMotionSource::stopDeviceMotionUpdates() {
    m_shared->active = false;
    ++m_shared->generation;
    m_shared->handler = nullptr;
}

void UdpMotionSource::setUpdateLatency(double seconds) {
    if (!m_shared->arrivalTimes) {
        return; // held samples would all get the time of their reading
    }
    const double latency = std::isfinite(seconds) ? std::clamp(seconds, 0.0, maxLatency) : 0.0;
    const double previous = m_shared->latency.exchange(latency);
    // A reader holding back datagrams under a longer latency is told to look again now.
    if (latency < previous && m_reader.joinable()) {
        const char nudge = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_wakePipe[1], &nudge, 1);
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

void UdpMotionSource::readLoop(std::shared_ptr<Shared> shared, int socketFd, int wakeFd) {
    pollfd fds[2] = {{socketFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    while (!shared->stopping) {
        const int ready = ::poll(fds, 2, pollTimeoutMs);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            Diagnostics::log().error("UDP motion source stopped reading: " + errnoText(errno));
            return;
        }
        if (fds[1].revents != 0 && !takeNudges(*shared, wakeFd)) {
            return;
        }
        if ((fds[0].revents & POLLNVAL) != 0) {
            return;
        }
        if (fds[0].revents != 0) {
            receive(*shared, shared, socketFd);
            if (!holdBack(*shared, wakeFd)) {
                return;
            }
        }
    }
}

bool UdpMotionSource::takeNudges(Shared& shared, int wakeFd) {
    char bytes[16];
    while (::read(wakeFd, bytes, sizeof bytes) > 0) {
    }
    return !shared.stopping;
}

bool UdpMotionSource::holdBack(Shared& shared, int wakeFd) {
    const double latency = shared.latency.load();
    if (latency <= 0) {
        return true;
    }
    pollfd wake{wakeFd, POLLIN, 0};
    const int ready = ::poll(&wake, 1, static_cast<int>(std::ceil(latency * 1000)));
    return ready <= 0 || takeNudges(shared, wakeFd);
}

void UdpMotionSource::receive(Shared& shared, const std::shared_ptr<Shared>& owner, int socketFd) {
    // One byte more than a datagram is enough: MSG_TRUNC reports the real size of a longer one.
    unsigned char buffer[datagramSize + 1];
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(timespec))];
    for (int i = 0; i < datagramsPerWake && !shared.stopping; ++i) {
        iovec part{buffer, sizeof buffer};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t size = ::recvmsg(socketFd, &message, MSG_TRUNC | MSG_DONTWAIT);
        if (size < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // EAGAIN: drained. Anything else clears with the next datagram.
        }
        const auto attitude = decodeDatagram(buffer, static_cast<std::size_t>(size));
        if (!attitude) {
            ++shared.dropped;
            continue;
        }

        // Decided before the connection notice, so whoever sees the notice knows this datagram
        // has already been taken or left according to the state of the updates at that time.
        const bool deliver = shared.active;
        const std::uint64_t generation = shared.generation.load();
        const double now = shared.loop.now() - waitedInSocket(message);
        bool justConnected = false;
        {
            std::lock_guard lock(shared.connectionMutex);
            shared.lastDatagramAt = now;
            if (!shared.connected) {
                shared.connected = true;
                justConnected = true;
                if (shared.delegate) {
                    shared.delegate->headphoneMotionManagerDidConnect();
                }
            }
        }
        const std::weak_ptr<Shared> weak = owner;
        if (justConnected) {
            shared.loop.post([weak] {
                if (const auto locked = weak.lock()) {
                    armSilenceCheck(locked);
                }
            });
        }
        if (deliver) {
            queueSample(owner, generation, DeviceMotion{now, *attitude});
        }
    }
}

void UdpMotionSource::queueSample(const std::shared_ptr<Shared>& shared, std::uint64_t generation,
                                  const DeviceMotion& motion) {
    bool post = false;
    {
        std::lock_guard lock(shared->pendingMutex);
        if (shared->pendingCount == maxPendingSamples) {
            shared->pendingStart = (shared->pendingStart + 1) % maxPendingSamples;
            --shared->pendingCount;
            ++shared->skipped;
            ++shared->skippedSinceDelivery;
        }
        shared->pending[(shared->pendingStart + shared->pendingCount) % maxPendingSamples] = {
            generation, motion};
        ++shared->pendingCount;
        post = !shared->deliveryPosted;
        shared->deliveryPosted = true;
    }
    if (post) {
        shared->loop.postWithin(deliveryWait, [weak = std::weak_ptr<Shared>(shared)] {
            if (const auto locked = weak.lock()) {
                deliverPending(*locked);
            }
        });
    }
}

void UdpMotionSource::deliverPending(Shared& shared) {
    std::vector<Shared::Pending> batch = std::move(shared.batch);
    batch.clear();
    std::uint64_t skipped = 0;
    {
        std::lock_guard lock(shared.pendingMutex);
        for (std::size_t i = 0; i < shared.pendingCount; ++i) {
            batch.push_back(shared.pending[(shared.pendingStart + i) % maxPendingSamples]);
        }
        shared.pendingStart = 0;
        shared.pendingCount = 0;
        shared.deliveryPosted = false;
        skipped = std::exchange(shared.skippedSinceDelivery, 0);
    }
    reportSkipping(shared, skipped);

    for (const Shared::Pending& p : batch) {
        // A stop or a new start from inside the handler ends the batch's delivery.
        if (shared.alive && shared.active && shared.generation == p.generation && shared.handler) {
            Handler copy = shared.handler;
            copy(p.motion, std::nullopt);
        }
    }
    shared.batch = std::move(batch);
}

void UdpMotionSource::reportSkipping(Shared& shared, std::uint64_t skipped) {
    const double now = shared.loop.now();
    if (skipped > 0) {
        if (!shared.behind) {
            Diagnostics::log().notice("UDP motion: samples come faster than they are handled; "
                                      "only the newest are kept");
        }
        shared.behind = true;
        shared.lastSkipAt = now;
        shared.skippedWhileBehind += skipped;
    } else if (shared.behind && now - shared.lastSkipAt >= caughtUpAfter) {
        Diagnostics::log().notice("UDP motion: caught up after skipping " +
                                  std::to_string(shared.skippedWhileBehind) + " samples");
        shared.behind = false;
        shared.skippedWhileBehind = 0;
    }
}

void UdpMotionSource::armSilenceCheck(const std::shared_ptr<Shared>& shared) {
    double delay = 0;
    {
        std::lock_guard lock(shared->connectionMutex);
        if (!shared->alive || shared->silenceCheckArmed || !shared->connected) {
            return;
        }
        shared->silenceCheckArmed = true;
        delay = shared->lastDatagramAt + silenceTimeout - shared->loop.now();
    }
    shared->loop.after(delay > 0 ? delay : 0, [weak = std::weak_ptr<Shared>(shared)] {
        if (const auto locked = weak.lock()) {
            checkSilence(locked);
        }
    });
}

void UdpMotionSource::checkSilence(const std::shared_ptr<Shared>& shared) {
    {
        std::lock_guard lock(shared->connectionMutex);
        shared->silenceCheckArmed = false;
        if (!shared->alive || !shared->connected) {
            return;
        }
        const double silentFor = shared->loop.now() - shared->lastDatagramAt;
        if (silentFor + silenceSlack >= silenceTimeout) {
            shared->connected = false;
            if (shared->delegate) {
                shared->delegate->headphoneMotionManagerDidDisconnect();
            }
            return;
        }
    }
    // A datagram came in since the check was set: look again when that one goes stale.
    armSilenceCheck(shared);
}

} // namespace hovrin
