// The event-sound backend against a PulseAudio of the test's own: the theme's "complete" sound
// plays as one stream on the server, tagged with its event id; a name the theme lacks plays
// nothing.
#include "app/Platform/linux/sound/CanberraSystemSound.h"

#include "audio/PulseServer.h"
#include "support/ToolCheck.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace hovrin::test {
namespace {

using namespace std::chrono_literals;

class CanberraSound : public testing::Test {
protected:
    void SetUp() override {
        if (!onPath("pulseaudio") || !onPath("pactl")) {
            HOVRIN_SKIP_OUTSIDE_CI("pulseaudio is not installed");
        }
        std::string error;
        m_server = PulseServer::start(error);
        ASSERT_TRUE(m_server) << error;
        setenv("PULSE_SERVER", m_server->address().c_str(), 1);
        // The sound server, not ALSA directly, as on a desktop.
        setenv("CANBERRA_DRIVER", "pulse", 1);
    }

    // The server's playing streams, as pactl describes them, once one shows within `limit`.
    std::optional<std::string> playingStream(std::chrono::milliseconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto streams = m_server->pactl({"list", "sink-inputs"});
            if (streams && streams->find("Sink Input #") != std::string::npos) {
                return streams;
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

    std::unique_ptr<PulseServer> m_server;
};

TEST_F(CanberraSound, TheCompleteSoundPlaysFromTheFreedesktopTheme) {
    CanberraSystemSound sound;
    sound.play("complete");
    const auto stream = playingStream(3s);
    ASSERT_TRUE(stream) << "no stream reached the server";
    EXPECT_NE(stream->find("event.id = \"complete\""), std::string::npos) << *stream;
    EXPECT_NE(stream->find("application.name = \"Hovrin\""), std::string::npos) << *stream;
}

TEST_F(CanberraSound, ASoundTheThemeLacksPlaysNothing) {
    CanberraSystemSound sound;
    sound.play("hovrin-no-such-sound");
    EXPECT_FALSE(playingStream(1500ms));
    // The context still works for a sound that exists.
    sound.play("complete");
    EXPECT_TRUE(playingStream(3s));
}

} // namespace
} // namespace hovrin::test
