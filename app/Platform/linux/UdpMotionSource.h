#pragma once

#include "app/Platform/HeadphoneMotionManager.h"
#include "app/Platform/MainLoop.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace hovrin {

// Head motion from a UDP sender on this machine, in OpenTrack's "UDP over network" format:
// datagrams of six little-endian doubles x, y, z (cm), yaw, pitch, roll (degrees). Only
// 127.0.0.1 is listened on. A reader thread takes the datagrams; samples reach the handler
// through the main loop, stamped with its clock; when the main thread falls behind, only the
// newest `maxPendingSamples` wait for it and older ones are skipped (counted). Headphones count as
// connected from the first good datagram after a silence until `silenceTimeout` passes without one.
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

    bool isDeviceMotionActive() const override;
    bool isDeviceMotionAvailable() const override { return true; }
    // Linux has no permission for head motion.
    MotionAuthorizationStatus authorizationStatus() const override {
        return MotionAuthorizationStatus::authorized;
    }
    void startDeviceMotionUpdates(Handler handler) override;
    void stopDeviceMotionUpdates() override;
    void setDelegate(HeadphoneMotionManagerDelegate* delegate) override;
    // With a latency the reader lets datagrams gather in the socket that long after each batch
    // it hands over; every sample keeps the time its datagram arrived.
    void setUpdateLatency(double seconds) override;
    // Longer latencies are cut to this.
    static constexpr double maxLatency = 1.0;

    // The port listened on (the one chosen when 0 was asked for), or the one asked for when the
    // bind failed.
    std::uint16_t port() const { return m_port; }
    // Why the port could not be bound, if it could not.
    const std::optional<std::string>& listenError() const { return m_listenError; }
    // Datagrams thrown away for their size, a non-finite value or angles no head can take, for
    // the diagnostics. Any thread.
    std::uint64_t droppedDatagrams() const;
    // How many samples may wait for the main thread: a tracker's quarter of a second at
    // 1,000 Hz, and a few milliseconds of work.
    static constexpr std::size_t maxPendingSamples = 256;
    // Good samples skipped because newer ones came before the main thread took them. Any
    // thread.
    std::uint64_t skippedSamples() const;

    // The attitude a well-formed datagram stands for, in our signs and radians; nullopt for one
    // that is malformed or whose angles no head can take. Pure, for tests.
    static std::optional<Attitude> decodeDatagram(const unsigned char* data, std::size_t size);

private:
    struct Shared;

    static void readLoop(std::shared_ptr<Shared> shared, int socketFd, int wakeFd);
    static void receive(Shared& shared, const std::shared_ptr<Shared>& owner, int socketFd);
    // Both false when the source is stopping.
    static bool takeNudges(Shared& shared, int wakeFd);
    static bool holdBack(Shared& shared, int wakeFd);
    static void queueSample(const std::shared_ptr<Shared>& shared, std::uint64_t generation,
                            const DeviceMotion& motion);
    static void deliverPending(Shared& shared);
    static void reportSkipping(Shared& shared, std::uint64_t skipped);
    static void armSilenceCheck(const std::shared_ptr<Shared>& shared);
    static void checkSilence(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared;
    std::uint16_t m_port = 0;
    std::optional<std::string> m_listenError;
    int m_listenErrno = 0;
    int m_socket = -1;
    std::array<int, 2> m_wakePipe{-1, -1};
    std::thread m_reader;
};

} // namespace hovrin
