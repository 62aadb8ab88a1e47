/*
 * Builds an AppController on simulated backends and keeps raw pointers into them, so a test can
 * script what the system reports and read back what the controller did. The order matters: the log
 * sink goes in first, then the ports and the stored preferences, then the controller, which
 * already reads its settings while it is constructed, and last the optional start. After that a
 * test moves time by hand with seconds() and searches the captured log with logLines() and
 * logIndex(). The destructor takes the controller down before it gives the previous log sink back.
 */
#include "LifecycleRig.h"

#include "app/Platform/Diagnostics.h"

#include <utility>

namespace hovrin::test {

LifecycleRig::LifecycleRig(LifecycleOptions options) {
    // Installed before the controller exists, so that lines logged during its construction are
    // captured too. The sink is global to the process, which is why the old one is kept for the
    // destructor.
    m_previousSink = Diagnostics::setSink(log);

    AppServices services;
    auto inputPort = std::make_unique<DesktopInput>(loop);
    inputPort->setPointerLocation(Vec2{700, 400});
    // The same pattern repeats below: the raw pointer is taken while the unique_ptr still owns the
    // port, because the later move into the services leaves the local pointer null.
    input = inputPort.get();
    auto displayPort = std::make_unique<ScriptedDisplays>(loop);
    displayPort->setDisplays({Rect{0, 0, 1440, 900}});
    auto motionPort = std::make_unique<SimulatedHeadphoneMotionManager>(loop);
    motionPort->setAuthorizationStatus(options.motion);
    motion = motionPort.get();
    auto hotKeyPort = std::make_unique<SimulatedHotKeyEventManager>(loop);
    hotKeys = hotKeyPort.get();
    auto trustPort = std::make_unique<SimulatedAccessibilityTrust>(options.trusted);
    trust = trustPort.get();
    auto overlayPort = std::make_unique<RecordingOverlays>();
    overlays = overlayPort.get();

    AppSettings settings;
    settings.hasCompletedOnboarding = options.onboarded;
    auto store = std::make_unique<MemoryPreferences>();
    // A given storedSettings replaces the whole document, so options.onboarded then has no effect
    // and the flag must be part of the given value.
    store->setValue(AppController::settingsKey,
                    options.storedSettings.value_or(nlohmann::json(settings.encode())));
    // Written after the settings document, so an entry under the same key would replace it.
    for (const auto& [key, value] : options.morePreferences.items()) {
        store->setValue(key, value);
    }
    if (options.tourStep) {
        store->setValue(AppController::tourStepKey, *options.tourStep);
    }
    if (options.justUpdatedTo) {
        store->setValue(AppController::justUpdatedToKey, *options.justUpdatedTo);
    }
    preferences = store.get();
    auto login = std::make_unique<ScriptedLoginItem>();
    loginItem = login.get();
    auto sleepPort = std::make_unique<SimulatedSleepNotifier>(loop);
    sleep = sleepPort.get();
    auto settingsPort = std::make_unique<RecordingSystemSettings>();
    systemSettings = settingsPort.get();
    auto bluetoothPort = std::make_unique<SimulatedBluetoothDevices>();
    bluetooth = bluetoothPort.get();
    auto engine = std::make_unique<SimulatedAudioEngine>(loop);
    audioEngine = engine.get();
    auto hardware = std::make_unique<SimulatedAudioHardware>();
    hardware->setOutputs({{"speakers", "Built-in Speakers", false}});
    hardware->setDefaultOutput("speakers");
    audio = hardware.get();
    auto windowPort = std::make_unique<ScriptedWindows>();
    windows = windowPort.get();
    auto updatePort = std::make_unique<RecordingUpdates>();
    // RecordingUpdates reads the time through this pointer when it is asked to announce, so it
    // must be set before the controller gets the port.
    updatePort->loop = &loop;
    updates = updatePort.get();

    services.input = std::move(inputPort);
    services.displays = std::move(displayPort);
    services.motion = std::move(motionPort);
    services.hotKeys = std::move(hotKeyPort);
    services.accessibility = std::move(trustPort);
    services.probe = std::make_unique<ScriptedProbe>();
    services.overlays = std::move(overlayPort);
    services.preferences = std::move(store);
    services.systemInfo = std::make_unique<ScriptedSystemInfo>();
    services.bundle = options.bundle;
    services.loginItem = std::move(login);
    services.sleep = std::move(sleepPort);
    services.systemSettings = std::move(settingsPort);
    services.bluetooth = std::move(bluetoothPort);
    auto stackPort = std::make_unique<SimulatedBluetoothPairingStack>();
    pairingStack = stackPort.get();
    services.pairingStack = std::move(stackPort);
    services.audioEngine = std::move(engine);
    services.audioHardware = std::move(hardware);
    // Shared, not moved: the rig keeps its own reference and can count the targets even after a
    // shutdown.
    services.remoteCommands = remote;
    services.nowPlaying = std::make_shared<RecordingNowPlayingInfoCenter>();
    services.windows = std::move(windowPort);
    services.updates = std::move(updatePort);
    // The callbacks capture this. The rig can be neither copied nor moved, because of its
    // unique_ptr member and its declared destructor, so the pointer holds for the rig's life.
    services.copyText = [this](const std::string& text) { copied.push_back(text); };
    services.recordUsage = [this](std::string_view event, const UsageProperties& properties) {
        usage.push_back({std::string(event), properties});
    };
    m_controller = std::make_unique<AppController>(loop, std::move(services));
    m_controller->setWindowOpener([this](const std::string& id) { opened.push_back(id); });
    // With start off, a test can still change the backends, such as the visible windows, before it
    // calls start() itself.
    if (options.start) {
        m_controller->start();
        loop.runPending();
    }
}

LifecycleRig::~LifecycleRig() {
    // Reset by hand so that whatever the controller logs on its way down still reaches this rig's
    // log. Left to the member destructors, it would go after the sink had been switched back.
    m_controller.reset();
    Diagnostics::setSink(m_previousSink);
}

void LifecycleRig::seconds(double n) {
    // Advancing fires the timers that fall due; runPending() then handles work they left queued,
    // so a test sees a settled state.
    loop.advance(n);
    loop.runPending();
}

std::vector<std::string> LifecycleRig::logLines(std::string_view containing) const {
    std::vector<std::string> found;
    for (const std::string& line : log->lines()) {
        if (line.find(containing) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

std::size_t LifecycleRig::logIndex(std::string_view containing, std::size_t from) const {
    const auto lines = log->lines();
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].find(containing) != std::string::npos) {
            return i;
        }
    }
    // The line count stands for "not found". It is larger than every real index, so a missing line
    // never compares as earlier than one that was found.
    return lines.size();
}

BluetoothDeviceRecord LifecycleRig::headphones(std::string address, std::string name,
                                               bool connected) {
    BluetoothDeviceRecord record;
    record.address = std::move(address);
    record.name = std::move(name);
    record.isPaired = true;
    record.isConnected = connected;
    // Audio/video, wearable headset.
    record.classOfDevice = 0x240404;
    return record;
}

} // namespace hovrin::test
