#pragma once

#include "ControllerRig.h"
#include "app/Controller/ApplicationWindows.h"
#include "app/Controller/UpdateControl.h"
#include "app/Platform/sim/MemoryPreferences.h"
#include "app/Platform/sim/RecordingNowPlayingInfoCenter.h"
#include "app/Platform/sim/RecordingSystemSettings.h"
#include "app/Platform/sim/ScriptedLoginItem.h"
#include "app/Platform/sim/ScriptedSystemInfo.h"
#include "app/Platform/sim/SimulatedAudioEngine.h"
#include "app/Platform/sim/SimulatedAudioHardware.h"
#include "app/Platform/sim/SimulatedBluetoothDevices.h"
#include "app/Platform/sim/SimulatedBluetoothPairingStack.h"
#include "app/Platform/sim/SimulatedRemoteCommandCenter.h"
#include "app/Platform/sim/SimulatedSleepNotifier.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {

class LifecycleTestAccess {
public:
    static void collectNod(AppController& controller, double depth) {
        controller.m_nodCalibration->push_back(depth);
    }
    static double detectorNodAmplitude(const AppController& controller) {
        return controller.m_gestures.settings.nodAmplitude;
    }
};

namespace test {

// Our windows as the test shows them; raises and activations are kept.
class ScriptedWindows : public ApplicationWindows {
public:
    std::vector<OwnWindow> windows() const override { return shown; }
    void raise(std::string_view title) override { raised.emplace_back(title); }
    void activate() override { ++activations; }

    std::vector<OwnWindow> shown;
    std::vector<std::string> raised;
    int activations = 0;
};

class RecordingUpdates : public UpdateControl {
public:
    void start(Callbacks given) override {
        callbacks = std::move(given);
        ++starts;
    }
    void announceIfPending() override { announceTimes.push_back(loop->now()); }

    const MainLoop* loop = nullptr;
    Callbacks callbacks;
    int starts = 0;
    std::vector<double> announceTimes;
};

struct LifecycleOptions {
    bool trusted = true;
    MotionAuthorizationStatus motion = MotionAuthorizationStatus::authorized;
    bool onboarded = true;
    // Replaces the stored settings value when set (a JSON value, usually a text).
    std::optional<nlohmann::json> storedSettings = std::nullopt;
    // Further preferences stored before the start, by key.
    nlohmann::json morePreferences = nlohmann::json::object();
    std::optional<int> tourStep = std::nullopt;
    std::optional<std::string> justUpdatedTo = std::nullopt;
    // The application's information keys; the build's own when unset.
    std::shared_ptr<const ApplicationBundle> bundle = nullptr;
    bool start = true;
};

// The controller on every simulated backend, with a preferences store the test reads, the
// windows it shows, and a clock it moves by hand.
class LifecycleRig {
public:
    explicit LifecycleRig(LifecycleOptions options = {});
    ~LifecycleRig();

    AppController& controller() { return *m_controller; }
    AppController* operator->() { return m_controller.get(); }

    // Runs `n` housekeeping seconds, with whatever else falls due.
    void seconds(double n);
    // A silent stream (motion active, no sample) runs the watchdog; the times of its restarts
    // come from the log.
    std::vector<std::string> logLines(std::string_view containing) const;
    bool logged(std::string_view containing) const { return !logLines(containing).empty(); }
    std::size_t logIndex(std::string_view containing, std::size_t from = 0) const;

    static BluetoothDeviceRecord headphones(std::string address, std::string name, bool connected);

    FrameStepLoop loop;
    DesktopInput* input = nullptr;
    SimulatedHeadphoneMotionManager* motion = nullptr;
    SimulatedHotKeyEventManager* hotKeys = nullptr;
    SimulatedAccessibilityTrust* trust = nullptr;
    RecordingOverlays* overlays = nullptr;
    MemoryPreferences* preferences = nullptr;
    ScriptedLoginItem* loginItem = nullptr;
    SimulatedSleepNotifier* sleep = nullptr;
    RecordingSystemSettings* systemSettings = nullptr;
    SimulatedBluetoothDevices* bluetooth = nullptr;
    SimulatedBluetoothPairingStack* pairingStack = nullptr;
    SimulatedAudioEngine* audioEngine = nullptr;
    SimulatedAudioHardware* audio = nullptr;
    std::shared_ptr<SimulatedRemoteCommandCenter> remote =
        std::make_shared<SimulatedRemoteCommandCenter>();
    ScriptedWindows* windows = nullptr;
    RecordingUpdates* updates = nullptr;
    std::vector<std::string> opened;
    std::vector<std::string> copied;
    std::vector<UsageRecord> usage;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();

private:
    std::shared_ptr<LogSink> m_previousSink;
    std::unique_ptr<AppController> m_controller;
};

} // namespace test
} // namespace hovrin
