#pragma once

#include "app/Platform/HeadphoneMotionManager.h"
#include "app/Platform/MainLoop.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace hovrin {

// Head motion from a UDP sender on this machine, in OpenTrack's "UDP over network" format:
// datagrams of six little-endian doubles x, y, z (cm), yaw, pitch, roll (degrees). Only
// 127.0.0.1 is listened on. The socket is read on the main thread, which uses the samples: just
// before each of the pointer's frames while they run, else as datagrams come, so a sample costs
// no wake-up of a thread of its own. Each read hands over at most the newest
// `maxPendingSamples` of what waited; older ones, and any the kernel dropped meanwhile, are
// skipped (counted). Headphones count as connected from the first good datagram after a silence
// until `silenceTimeout` passes without one.
class UdpMotionSource : public HeadphoneMotionManager {
public:
    static constexpr std::uint16_t defaultPort = 4242;
    static constexpr std::size_t datagramSize = 48;
    static constexpr double silenceTimeout = 3.0;

    // Port 0 takes any free port (see port()). A port that cannot be bound is logged here and
    // reported to the handler when updates start.
    UdpMotionSource(MainLoop& loop, std::uint16_t port);
    ~UdpMotionSource() override;

    UdpMotionSource(const UdpMotionSource&) = delete;
    UdpMotionSource& operator=(const UdpMotionSource&) = delete;

    bool isDeviceMotionActive() const override { return m_active; }
    bool isDeviceMotionAvailable() const override { return true; }
    // Linux has no permission for head motion.
    MotionAuthorizationStatus authorizationStatus() const override {
        return MotionAuthorizationStatus::authorized;
    }
    void startDeviceMotionUpdates(Handler handler) override;
    void stopDeviceMotionUpdates() override;
    void setDelegate(HeadphoneMotionManagerDelegate* delegate) override { m_delegate = delegate; }
    // With a latency the socket is left alone that long after each read that found datagrams,
    // so they gather there; every sample keeps the time its datagram arrived.
    void setUpdateLatency(double seconds) override;
    // Longer latencies are cut to this.
    static constexpr double maxLatency = 1.0;

    // The port listened on (the one chosen when 0 was asked for), or the one asked for when the
    // bind failed.
    std::uint16_t port() const { return m_port; }
    // Why the port could not be bound, if it could not.
    const std::optional<std::string>& listenError() const { return m_listenError; }
    // Datagrams thrown away for their size, a non-finite value or angles no head can take. The
    // log says when a run of them starts and when it ends, never once per datagram.
    std::uint64_t droppedDatagrams() const { return m_dropped; }
    // How many samples one read hands over: a tracker's quarter of a second at 1,000 Hz, and a
    // few milliseconds of work.
    static constexpr std::size_t maxPendingSamples = 256;
    // Good samples skipped because newer ones waited behind them, or dropped by the kernel
    // because the socket was full.
    std::uint64_t skippedSamples() const { return m_skipped; }

    // The attitude a well-formed datagram stands for, in our signs and radians; nullopt for one
    // that is malformed or whose angles no head can take. Pure, for tests.
    static std::optional<Attitude> decodeDatagram(const unsigned char* data, std::size_t size);

private:
    void listen(std::uint16_t port);
    // How many datagrams it read.
    int readWaiting();
    // False once the socket is drained.
    bool readOne();
    void countKernelDrops();
    void noteDatagram(double at);
    void keep(const DeviceMotion& motion);
    void deliverKept();
    void holdBack();
    void reportSkipping(std::uint64_t skipped);
    void noteBadDatagram(std::size_t size);
    void armDropCheck();
    void checkDrops();
    void armSilenceCheck();
    void checkSilence();

    MainLoop& m_loop;
    std::uint16_t m_port = 0;
    std::optional<std::string> m_listenError;
    int m_listenErrno = 0;
    int m_socket = -1;
    // The kernel stamps each datagram with its arrival, so held samples keep their own times.
    bool m_arrivalTimes = false;
    std::unique_ptr<InputWatch> m_watch;
    // Weak copies tell callbacks whether this source still exists.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);

    Handler m_handler;
    bool m_active = false;
    // Bumped by every start and stop, so a handler that stops or restarts the updates ends the
    // delivery of what was read before.
    std::uint64_t m_run = 0;

    // The newest samples of one read, oldest first, in a ring.
    std::array<DeviceMotion, maxPendingSamples> m_kept{};
    std::size_t m_keptStart = 0;
    std::size_t m_keptCount = 0;

    double m_latency = 0;
    // Counts holds, so a hold cut short by a lower latency does not end a later one.
    std::uint64_t m_hold = 0;
    bool m_holding = false;

    std::uint64_t m_dropped = 0;
    std::uint64_t m_skipped = 0;
    std::uint32_t m_kernelDrops = 0; // the socket's own running count, as last seen
    std::uint64_t m_skippedWhileBehind = 0;
    double m_lastSkipAt = 0;
    bool m_behind = false;
    // A run of bad datagrams, said when it starts and when a second has passed without one.
    bool m_dropping = false;
    std::uint64_t m_droppedInRun = 0;
    std::size_t m_firstBadSize = 0;
    double m_lastDropAt = 0;
    bool m_dropCheckArmed = false;

    HeadphoneMotionManagerDelegate* m_delegate = nullptr;
    bool m_connected = false;
    double m_lastDatagramAt = 0;
    bool m_silenceCheckArmed = false;
};

} // namespace hovrin
