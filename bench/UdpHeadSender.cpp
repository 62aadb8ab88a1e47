/*
 * Sends head poses to a loopback port as fixed 48-byte UDP datagrams, one per call or on a steady
 * schedule. HeadStream runs a thread that works out a pose for each tick and passes it to its
 * UdpHeadSender, which packs the numbers and hands them to the socket. The atomic stop flag ends
 * that thread, and the destructor joins it before the members go, so the socket outlives the last
 * send.
 */
#include "UdpHeadSender.h"

#include <arpa/inet.h>
#include <bit>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hovrin::bench {

namespace {

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void putLittleEndian(unsigned char* to, double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        // Taking the low byte first gives the same layout on any host: 1.0 becomes six zero bytes,
        // then f0 3f.
        to[i] = static_cast<unsigned char>(bits & 0xff);
        bits >>= 8;
    }
}

} // namespace

UdpHeadSender::UdpHeadSender(std::uint16_t port)
    : m_socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)), m_port(port) {}

UdpHeadSender::~UdpHeadSender() {
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

bool UdpHeadSender::send(double yaw, double pitch, double roll) const {
    unsigned char datagram[48];
    // Position stays zero, so yaw starts at byte 24, pitch at 32 and roll at 40.
    const double values[6] = {0, 0, 0, yaw, pitch, roll};
    for (int i = 0; i < 6; ++i) {
        putLittleEndian(datagram + 8 * i, values[i]);
    }
    const sockaddr_in to = loopback(m_port);
    return ::sendto(m_socket, datagram, sizeof datagram, 0, reinterpret_cast<const sockaddr*>(&to),
                    sizeof to) == static_cast<ssize_t>(sizeof datagram);
}

std::uint16_t UdpHeadSender::freePort() {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        return 0;
    }
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    // Binding to port 0 lets the kernel choose, and getsockname then reads the choice back into
    // the address.
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(s);
    return port;
}

HeadStream::HeadStream(std::uint16_t port, double rate, std::function<Pose(double)> pose)
    : m_sender(port) {
    m_thread = std::thread([this, rate, pose = std::move(pose)] {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        auto next = start;
        while (!m_stop) {
            // Time comes from the schedule, not the clock, so at 100 Hz the poses are for 0, 0.01,
            // 0.02 s even when a wake-up is late. Overdue ticks are sent without sleeping until
            // the schedule is caught up.
            const double t = std::chrono::duration<double>(next - start).count();
            const Pose p = pose(t);
            m_sender.send(p.yaw, p.pitch);
            next += period;
            std::this_thread::sleep_until(next);
        }
    });
}

HeadStream::~HeadStream() {
    // The sleep is not interrupted, so the join can last about a period.
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

} // namespace hovrin::bench
