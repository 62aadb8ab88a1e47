#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace hovrin::bench {

// A head tracker on this machine: datagrams of six little-endian doubles (x, y, z in cm, yaw,
// pitch, roll in degrees; yaw grows to the right, pitch upwards) to 127.0.0.1.
class UdpHeadSender {
public:
    explicit UdpHeadSender(std::uint16_t port);
    ~UdpHeadSender();

    UdpHeadSender(const UdpHeadSender&) = delete;
    UdpHeadSender& operator=(const UdpHeadSender&) = delete;

    bool ok() const { return m_socket >= 0; }
    bool send(double yaw, double pitch, double roll = 0) const;

    // A port on 127.0.0.1 that was free a moment ago; 0 when none could be had.
    static std::uint16_t freePort();

private:
    int m_socket = -1;
    std::uint16_t m_port;
};

// Sends `pose(t)` (degrees, t in seconds since the start) at `rate` Hz from a thread of its own
// until destroyed.
class HeadStream {
public:
    struct Pose {
        double yaw = 0;
        double pitch = 0;
    };
    HeadStream(std::uint16_t port, double rate, std::function<Pose(double)> pose);
    ~HeadStream();

    HeadStream(const HeadStream&) = delete;
    HeadStream& operator=(const HeadStream&) = delete;

private:
    UdpHeadSender m_sender;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace hovrin::bench
