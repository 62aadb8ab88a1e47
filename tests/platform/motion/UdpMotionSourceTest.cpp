#include "app/Platform/linux/motion/UdpMotionSource.h"

#include "MotionTestSupport.h"
#include "app/Platform/Diagnostics.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "app/Services/HeadphoneMotionService.h"
#include "support/ToolCheck.h"

#include <arpa/inet.h>
#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <netinet/in.h>
#include <numbers>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace hovrin {
namespace {

using motiontest::RecordingDelegate;
using motiontest::runUntil;

constexpr double degree = std::numbers::pi / 180.0;

std::vector<unsigned char> encodePose(const std::array<double, 6>& values) {
    std::vector<unsigned char> bytes;
    for (double value : values) {
        auto bits = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) {
            bytes.push_back(static_cast<unsigned char>(bits & 0xff));
            bits >>= 8;
        }
    }
    return bytes;
}

// A socket bound to 127.0.0.1 on a free port, for sending to the source or for keeping a port
// taken.
class LoopbackSocket {
public:
    LoopbackSocket() {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~LoopbackSocket() { ::close(m_fd); }

    std::uint16_t port() const { return m_port; }

    void sendTo(std::uint16_t port, const std::vector<unsigned char>& bytes) const {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const ssize_t sent = ::sendto(m_fd, bytes.data(), bytes.size(), 0,
                                      reinterpret_cast<sockaddr*>(&address), sizeof address);
        EXPECT_EQ(sent, static_cast<ssize_t>(bytes.size()));
    }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

// This process's descriptor of the UDP socket bound to that loopback port; -1 when none is.
int udpSocketOn(std::uint16_t port) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in address{};
        socklen_t length = sizeof address;
        int type = 0;
        socklen_t typeLength = sizeof type;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == port &&
            ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 && type == SOCK_DGRAM) {
            return fd;
        }
    }
    return -1;
}

class UdpMotionSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousSink = Diagnostics::setSink(m_log);
        m_source = std::make_unique<UdpMotionSource>(m_loop, 0);
        ASSERT_FALSE(m_source->listenError()) << *m_source->listenError();
        m_source->setDelegate(&m_delegate);
    }
    void TearDown() override {
        m_source.reset();
        Diagnostics::setSink(m_previousSink);
    }

    void startCollecting() {
        m_source->startDeviceMotionUpdates([this](const std::optional<DeviceMotion>& motion,
                                                  const std::optional<MotionError>& error) {
            if (motion) {
                m_motions.push_back(*motion);
            }
            if (error) {
                m_errors.push_back(error->description);
            }
        });
    }

    void send(const std::array<double, 6>& pose) {
        m_sender.sendTo(m_source->port(), encodePose(pose));
    }
    // Sends a good datagram and waits until it has come through as a sample.
    void sendAndWait(const std::array<double, 6>& pose) {
        const std::size_t before = m_motions.size();
        send(pose);
        ASSERT_TRUE(runUntil(m_loop, [&] { return m_motions.size() > before; }))
            << "no sample within the wait";
    }

    // Whether datagrams now carry the time they arrived. The kernel starts stamping arrivals
    // only some moments after a socket asks (in the background, and again whenever the last
    // socket that asked has closed); until then a datagram is stamped when it is read, which
    // reads as no wait at all. Leaves the samples it sent out of m_motions.
    bool arrivalsStamped() {
        bool stamped = false;
        for (int attempt = 0; attempt < 100 && !stamped; ++attempt) {
            const std::size_t before = m_motions.size();
            send({0, 0, 0, 0, 0, 0});
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!runUntil(m_loop, [&] { return m_motions.size() > before; })) {
                break;
            }
            stamped = m_loop.now() - m_motions.back().timestamp > 0.01;
            m_motions.resize(before);
        }
        return stamped;
    }

    std::shared_ptr<CapturingLogSink> m_log = std::make_shared<CapturingLogSink>();
    std::shared_ptr<LogSink> m_previousSink;
    ManualMainLoop m_loop;
    RecordingDelegate m_delegate;
    LoopbackSocket m_sender;
    std::unique_ptr<UdpMotionSource> m_source;
    std::vector<DeviceMotion> m_motions;
    std::vector<std::string> m_errors;
};

TEST_F(UdpMotionSourceTest, ReportsAsAlwaysAvailableAndAllowed) {
    EXPECT_TRUE(m_source->isDeviceMotionAvailable());
    EXPECT_EQ(m_source->authorizationStatus(), MotionAuthorizationStatus::authorized);
    EXPECT_FALSE(m_source->isDeviceMotionActive());
    startCollecting();
    EXPECT_TRUE(m_source->isDeviceMotionActive());
    m_source->stopDeviceMotionUpdates();
    EXPECT_FALSE(m_source->isDeviceMotionActive());
}

TEST_F(UdpMotionSourceTest, GoodDatagramsBecomeSamplesInRadiansWithOurSigns) {
    startCollecting();
    m_loop.advance(2.5); // the stamp must be the loop's clock, not zero or the sender's

    // Head turned 90° right, looking 30° up, tilted 45° right, in OpenTrack's signs.
    sendAndWait({1.0, 2.0, 3.0, 90.0, 30.0, -45.0});
    ASSERT_EQ(m_motions.size(), 1u);
    // Less the moment the datagram waited in the socket.
    EXPECT_NEAR(m_motions[0].timestamp, m_loop.now(), 0.1);
    EXPECT_LE(m_motions[0].timestamp, m_loop.now());
    EXPECT_DOUBLE_EQ(m_motions[0].attitude.yaw, -90.0 * degree); // right is negative for us
    EXPECT_DOUBLE_EQ(m_motions[0].attitude.pitch, 30.0 * degree);
    EXPECT_DOUBLE_EQ(m_motions[0].attitude.roll, 45.0 * degree);

    m_loop.advance(0.25);
    // Turned 10° left, looking 20° down, tilted 5° left.
    sendAndWait({0.0, 0.0, 0.0, -10.0, -20.0, 5.0});
    ASSERT_EQ(m_motions.size(), 2u);
    EXPECT_NEAR(m_motions[1].timestamp, m_loop.now(), 0.1);
    EXPECT_DOUBLE_EQ(m_motions[1].attitude.yaw, 10.0 * degree);
    EXPECT_DOUBLE_EQ(m_motions[1].attitude.pitch, -20.0 * degree);
    EXPECT_DOUBLE_EQ(m_motions[1].attitude.roll, -5.0 * degree);
    EXPECT_EQ(m_source->droppedDatagrams(), 0u);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(UdpMotionSourceTest, HeldBackDatagramsKeepTheTimesTheyArrived) {
    startCollecting();
    ASSERT_TRUE(arrivalsStamped()) << "the kernel never stamped a datagram's arrival";
    m_source->setUpdateLatency(0.3);
    // The first is handed over at once; the next ones then gather in the socket until the
    // loop's clock has moved past the hold. That clock stands still meanwhile, so only their
    // arrival times can set them apart.
    sendAndWait({0, 0, 0, 0, 0, 0});
    for (int i = 1; i <= 3; ++i) {
        send({0, 0, 0, double(i), 0, 0});
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    m_loop.runPending();
    EXPECT_EQ(m_motions.size(), 1u) << "handed over during the hold";
    m_loop.advance(0.3);
    ASSERT_TRUE(runUntil(m_loop, [&] { return m_motions.size() == 4; }))
        << m_motions.size() << " of 4 samples";
    for (std::size_t i = 1; i < m_motions.size(); ++i) {
        EXPECT_EQ(m_motions[i].attitude.yaw, -double(i) * degree) << "in the order sent";
    }
    for (std::size_t i = 2; i < m_motions.size(); ++i) {
        EXPECT_GT(m_motions[i].timestamp - m_motions[i - 1].timestamp, 0.01) << i;
    }
}

TEST_F(UdpMotionSourceTest, ALowerLatencyEndsAHoldAtOnce) {
    startCollecting();
    m_source->setUpdateLatency(1.0);
    sendAndWait({0, 0, 0, 0, 0, 0});
    send({0, 0, 0, 1, 0, 0});
    m_loop.advance(0.5);
    EXPECT_EQ(m_motions.size(), 1u) << "handed over during the hold";
    m_source->setUpdateLatency(0.0);
    ASSERT_TRUE(runUntil(m_loop, [&] { return m_motions.size() == 2; }));
}

TEST_F(UdpMotionSourceTest, MalformedDatagramsAreDroppedAndCounted) {
    startCollecting();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto good = encodePose({0, 0, 0, 1, 2, 3});
    const std::vector<unsigned char> shortByOne(good.begin(), good.end() - 1);
    auto longByOne = good;
    longByOne.push_back(0);
    const std::vector<std::vector<unsigned char>> bad = {
        shortByOne,
        longByOne,
        {},
        std::vector<unsigned char>(1000, 0), // longer than the reader's buffer
        encodePose({0, 0, 0, nan, 0, 0}),
        encodePose({0, 0, 0, 0, inf, 0}),
        encodePose({0, 0, 0, 0, 0, -inf}),
        encodePose({nan, 0, 0, 0, 0, 0}),  // a bad position is as suspect as a bad angle
        encodePose({0, 0, 0, 0, 1e30, 0}), // angles no head can take
        encodePose({0, 0, 0, 1e15, 0, 0}),
    };
    for (const auto& datagram : bad) {
        m_sender.sendTo(m_source->port(), datagram);
    }
    // Loopback keeps the order, so once the good one is through the bad ones have been seen.
    sendAndWait({0, 0, 0, 1, 2, 3});
    EXPECT_EQ(m_motions.size(), 1u);
    EXPECT_EQ(m_source->droppedDatagrams(), bad.size());
    EXPECT_EQ(m_delegate.notices(), std::vector<std::string>{"connected"})
        << "malformed datagrams must not count as headphones";
}

// A run of bad datagrams is said once as it starts, with the first one's size, and once when a
// second has passed without one, with how many there were; never a line per datagram.
TEST_F(UdpMotionSourceTest, ARunOfBadDatagramsIsLoggedWhenItStartsAndWhenItStops) {
    startCollecting();
    const auto good = encodePose({0, 0, 0, 1, 2, 3});
    const std::vector<unsigned char> shortByOne(good.begin(), good.end() - 1);
    const std::string starts = "UDP motion: dropping datagrams that are not a head pose";
    const std::string stops = "UDP motion: stopped dropping after ";

    m_sender.sendTo(m_source->port(), shortByOne);
    for (int i = 0; i < 8; ++i) {
        m_sender.sendTo(m_source->port(), std::vector<unsigned char>(1000, 0));
    }
    sendAndWait({0, 0, 0, 1, 2, 3});
    EXPECT_EQ(m_log->lines(), std::vector<std::string>{
                                  starts + " (the first has 47 bytes; a pose is 48 bytes of six "
                                           "finite numbers)"});

    // More within the second keep the run going, good ones among them or not.
    m_loop.advance(0.6);
    m_sender.sendTo(m_source->port(), encodePose({0, 0, 0, 0, 1e30, 0}));
    sendAndWait({0, 0, 0, 1, 2, 3});
    m_loop.advance(0.6);
    EXPECT_EQ(m_log->count(stops), 0u);
    m_loop.advance(0.5);
    EXPECT_EQ(m_log->count(starts), 1u);
    EXPECT_TRUE(m_log->contains(stops + "10 bad datagrams (the first had 47 bytes)"))
        << testing::PrintToString(m_log->lines());

    // A later run is a new one, said afresh; nothing more comes while none arrives.
    m_loop.advance(5);
    EXPECT_EQ(m_log->count(stops), 1u);
    m_sender.sendTo(m_source->port(), {});
    sendAndWait({0, 0, 0, 1, 2, 3});
    m_loop.advance(1.1);
    EXPECT_EQ(m_log->count(starts + " (the first has 0 bytes"), 1u);
    EXPECT_TRUE(m_log->contains(stops + "1 bad datagram (the first had 0 bytes)"));
    EXPECT_EQ(m_log->lines().size(), 4u) << testing::PrintToString(m_log->lines());
    EXPECT_EQ(m_source->droppedDatagrams(), 11u);
}

TEST(UdpMotionSourceDecode, AcceptsExactlyFortyEightFiniteBytes) {
    const auto good = encodePose({1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(UdpMotionSource::decodeDatagram(good.data(), good.size()));
    EXPECT_FALSE(UdpMotionSource::decodeDatagram(good.data(), 47));
    EXPECT_FALSE(UdpMotionSource::decodeDatagram(good.data(), 0));
    for (std::size_t slot = 0; slot < 6; ++slot) {
        for (double bad :
             {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
              -std::numeric_limits<double>::infinity()}) {
            std::array<double, 6> values{1, 2, 3, 4, 5, 6};
            values[slot] = bad;
            const auto bytes = encodePose(values);
            EXPECT_FALSE(UdpMotionSource::decodeDatagram(bytes.data(), bytes.size()))
                << "slot " << slot << " value " << bad;
        }
    }
}

// Yaw and roll within a turn either way (signed or as a heading), pitch within half a turn.
TEST(UdpMotionSourceDecode, AnglesNoHeadCanTakeAreMalformed) {
    struct Case {
        double yaw, pitch, roll;
        bool accepted;
    };
    const Case cases[] = {
        {180, 90, -180, true},   {359, 0, 0, true},       {-360, 180, 360, true},
        {0, -180, -360, true},   {0, 1e30, 0, false},     {1e15, 0, 0, false},
        {0, 0, -1e15, false},    {360.001, 0, 0, false},  {0, 180.001, 0, false},
        {0, -180.001, 0, false}, {0, 0, -360.001, false},
    };
    for (const Case& c : cases) {
        const auto bytes = encodePose({0, 0, 0, c.yaw, c.pitch, c.roll});
        EXPECT_EQ(bool(UdpMotionSource::decodeDatagram(bytes.data(), bytes.size())), c.accepted)
            << c.yaw << ", " << c.pitch << ", " << c.roll;
    }
}

// While the main loop does not run, datagrams wait in the socket; one read hands over at most
// the newest of them, in order, and every other one is counted as skipped, whether the read
// passed over it or the kernel dropped it for a full socket. The log says so once, and once more
// when the stream has been handled in time for a second.
TEST_F(UdpMotionSourceTest, AMainLoopThatFallsBehindGetsOnlyTheNewestSamples) {
    startCollecting();
    constexpr std::size_t sent = 600;
    for (std::size_t i = 0; i < sent; ++i) {
        send({0, 0, 0, double(i) / 10, 0, 0});
    }
    m_loop.runPending();
    ASSERT_GE(m_motions.size(), 1u);
    ASSERT_LE(m_motions.size(), UdpMotionSource::maxPendingSamples);
    EXPECT_EQ(m_motions.size() + m_source->skippedSamples(), sent) << "lost uncounted";
    const double first = -m_motions[0].attitude.yaw / degree * 10;
    for (std::size_t i = 0; i < m_motions.size(); ++i) {
        ASSERT_NEAR(-m_motions[i].attitude.yaw / degree * 10, first + double(i), 1e-6)
            << "a contiguous run, in order, at " << i;
    }
    EXPECT_TRUE(m_log->contains(
        "UDP motion: samples come faster than they are handled; only the newest are kept"));

    const std::uint64_t skipped = m_source->skippedSamples();
    m_loop.advance(1.0);
    sendAndWait({0, 0, 0, 1, 1, 1});
    EXPECT_TRUE(m_log->contains("UDP motion: caught up after skipping " + std::to_string(skipped) +
                                " samples"));
    EXPECT_EQ(m_source->skippedSamples(), skipped);
}

// With room in the socket for every datagram, the kernel drops none and the reader's own ring
// does the bounding: of 600 waiting, the newest 256 are handed over and the other 344 skipped.
TEST_F(UdpMotionSourceTest, OneReadHandsOverAtMostTheNewestRingfulOfALargerSocket) {
    const int fd = udpSocketOn(m_source->port());
    ASSERT_GE(fd, 0) << "the source's socket";
    // The default buffer holds about as many of these as the ring; the forced size passes
    // the system's cap, which needs CAP_NET_ADMIN.
    const int bytes = 4 << 20;
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0) {
        const std::string why = std::string("cannot enlarge the receive buffer: ") +
                                std::strerror(errno) + " (run as root)";
        if (test::inCi()) {
            FAIL() << why;
        }
        GTEST_SKIP() << why;
    }
    startCollecting();
    constexpr std::size_t sent = 600;
    for (std::size_t i = 0; i < sent; ++i) {
        send({0, 0, 0, double(i) / 10, 0, 0});
    }
    m_loop.runPending();
    constexpr std::size_t ring = UdpMotionSource::maxPendingSamples;
    ASSERT_EQ(ring, 256u);
    ASSERT_EQ(m_motions.size(), ring);
    EXPECT_EQ(m_source->skippedSamples(), sent - ring);
    for (std::size_t i = 0; i < ring; ++i) {
        ASSERT_NEAR(-m_motions[i].attitude.yaw / degree * 10, double(sent - ring + i), 1e-6)
            << "the newest, in order, at " << i;
    }
}

TEST_F(UdpMotionSourceTest, NoSamplesReachTheHandlerUnlessUpdatesRun) {
    // Connection notices come whether or not updates run, and a datagram has been dealt with by
    // the time its notice is out: that makes the notice a safe marker here.
    send({0, 0, 0, 1, 1, 1});
    ASSERT_TRUE(runUntil(m_loop, [&] { return m_delegate.notices().size() == 1; }));

    startCollecting();
    sendAndWait({0, 0, 0, 2, 2, 2});
    m_source->stopDeviceMotionUpdates();
    m_loop.advance(UdpMotionSource::silenceTimeout);
    ASSERT_EQ(m_delegate.notices().size(), 2u);

    send({0, 0, 0, 3, 3, 3});
    ASSERT_TRUE(runUntil(m_loop, [&] { return m_delegate.notices().size() == 3; }));
    startCollecting();
    sendAndWait({0, 0, 0, 4, 4, 4});
    ASSERT_EQ(m_motions.size(), 2u);
    EXPECT_DOUBLE_EQ(m_motions[0].attitude.pitch, 2 * degree);
    EXPECT_DOUBLE_EQ(m_motions[1].attitude.pitch, 4 * degree);
}

TEST_F(UdpMotionSourceTest, DatagramsThatArrivedBeforeAStartAreNotDelivered) {
    startCollecting();
    send({0, 0, 0, 1, 1, 1}); // waits in the socket, unread, across a stop and a new start
    m_source->stopDeviceMotionUpdates();
    startCollecting();
    m_loop.runPending();
    EXPECT_TRUE(m_motions.empty());
    EXPECT_EQ(m_delegate.notices(), std::vector<std::string>{"connected"})
        << "it still counts as the headphones talking";
    sendAndWait({0, 0, 0, 2, 2, 2});
    ASSERT_EQ(m_motions.size(), 1u);
    EXPECT_DOUBLE_EQ(m_motions[0].attitude.pitch, 2 * degree);
}

TEST_F(UdpMotionSourceTest, ConnectsOnTheFirstDatagramAndDisconnectsAfterThreeSilentSeconds) {
    startCollecting();
    sendAndWait({0, 0, 0, 1, 1, 1});
    EXPECT_EQ(m_delegate.notices(), std::vector<std::string>{"connected"});

    m_loop.advance(2.0);
    sendAndWait({0, 0, 0, 1, 1, 1}); // keeps the connection alive
    m_loop.advance(2.9);
    EXPECT_EQ(m_delegate.notices(), std::vector<std::string>{"connected"})
        << "disconnected although the last datagram is only 2.9 s old";

    m_loop.advance(0.1);
    EXPECT_EQ(m_delegate.notices(), (std::vector<std::string>{"connected", "disconnected"}));
    m_loop.advance(10.0);
    EXPECT_EQ(m_delegate.notices().size(), 2u) << "disconnect reported more than once";

    sendAndWait({0, 0, 0, 1, 1, 1});
    EXPECT_EQ(m_delegate.notices(),
              (std::vector<std::string>{"connected", "disconnected", "connected"}));
    m_loop.advance(3.0);
    EXPECT_EQ(m_delegate.notices().back(), "disconnected");
}

TEST_F(UdpMotionSourceTest, ListensOnLoopbackOnly) {
    // /proc/net/udp lists each socket's local address as hex, in network byte order read as a
    // little-endian number: 127.0.0.1 is 0100007F.
    std::ifstream table("/proc/net/udp");
    if (!table) {
        GTEST_SKIP() << "/proc/net/udp is not readable here";
    }
    char portHex[8];
    std::snprintf(portHex, sizeof portHex, "%04X", m_source->port());
    std::string line;
    std::vector<std::string> addresses;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local;
        fields >> slot >> local;
        if (local.size() > 5 && local.substr(local.size() - 4) == portHex) {
            addresses.push_back(local.substr(0, local.size() - 5));
        }
    }
    EXPECT_EQ(addresses, std::vector<std::string>{"0100007F"});
}

TEST(UdpMotionSourceBind, APortInUseIsLoggedAndReportedWhenUpdatesStart) {
    auto log = std::make_shared<CapturingLogSink>();
    auto previous = Diagnostics::setSink(log);
    ManualMainLoop loop;
    LoopbackSocket taken;
    const std::string expected =
        "Cannot listen on 127.0.0.1:" + std::to_string(taken.port()) + ": Address already in use";

    UdpMotionSource source(loop, taken.port());
    ASSERT_TRUE(source.listenError());
    EXPECT_EQ(*source.listenError(), expected);
    EXPECT_TRUE(log->contains(expected));

    std::vector<MotionError> errors;
    source.startDeviceMotionUpdates(
        [&](const std::optional<DeviceMotion>&, const std::optional<MotionError>& error) {
            if (error) {
                errors.push_back(*error);
            }
        });
    EXPECT_TRUE(errors.empty()) << "reported before the main loop ran";
    loop.runPending();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].description, expected);
    // The errno of the failed bind, so the diagnostics tell it from other listen failures.
    EXPECT_EQ(errors[0].domain, "errno");
    EXPECT_EQ(errors[0].code, EADDRINUSE);
    Diagnostics::setSink(previous);
}

TEST(UdpMotionSourceService, DatagramsReachTheControllerThroughTheService) {
    auto log = std::make_shared<CapturingLogSink>();
    auto previous = Diagnostics::setSink(log);
    ManualMainLoop loop;
    auto source = std::make_unique<UdpMotionSource>(loop, 0);
    const std::uint16_t port = source->port();
    HeadphoneMotionService service(loop, std::move(source));
    std::vector<MotionSample> samples;
    std::vector<bool> connections;
    service.onSample = [&](const MotionSample& sample) { samples.push_back(sample); };
    service.onConnectionChange = [&](bool connected) { connections.push_back(connected); };
    service.start();
    EXPECT_TRUE(log->contains("Starting headphone motion (available: true, auth: allowed)"));

    LoopbackSocket sender;
    sender.sendTo(port, encodePose({0, 0, 0, -30, 0, 0}));
    ASSERT_TRUE(runUntil(loop, [&] { return !samples.empty(); }));
    EXPECT_DOUBLE_EQ(samples[0].yaw, 30 * degree);
    EXPECT_EQ(connections, std::vector<bool>{true});
    EXPECT_TRUE(log->contains("Headphone motion: headphones connected"));

    loop.advance(UdpMotionSource::silenceTimeout);
    EXPECT_EQ(connections, (std::vector<bool>{true, false}));
    Diagnostics::setSink(previous);
}

} // namespace
} // namespace hovrin
