#pragma once

#include "app/Controller/ApplicationWindows.h"
#include "app/Controller/ClickProbe.h"
#include "app/Controller/Overlays.h"
#include "app/Controller/UpdateControl.h"
#include "app/Controller/UsageEvents.h"
#include "app/Platform/AccessibilityTrust.h"
#include "app/Platform/ApplicationBundle.h"
#include "app/Platform/AudioEngine.h"
#include "app/Platform/AudioHardware.h"
#include "app/Platform/BluetoothDevices.h"
#include "app/Platform/BluetoothPairingStack.h"
#include "app/Platform/Displays.h"
#include "app/Platform/HeadphoneMotionManager.h"
#include "app/Platform/HotKeyEventManager.h"
#include "app/Platform/InputEvents.h"
#include "app/Platform/LoginItem.h"
#include "app/Platform/NowPlayingInfoCenter.h"
#include "app/Platform/PreferencesStore.h"
#include "app/Platform/RemoteCommandCenter.h"
#include "app/Platform/SleepNotifier.h"
#include "app/Platform/SystemInfo.h"
#include "app/Platform/SystemSettings.h"
#include "core/AppSettings.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hovrin {

// Everything the controller talks to, handed over whole: the controller owns it for its life and
// builds its services on it. The application fills it with the platform's backends
// (makeLinuxServices), the tests with simulated ones.
struct AppServices {
    // What the ports below are built on (a bus client, a sound-server connection), released
    // only after every port.
    std::vector<std::shared_ptr<void>> backing;

    std::unique_ptr<InputEvents> input;
    std::unique_ptr<Displays> displays;
    std::unique_ptr<HeadphoneMotionManager> motion;
    std::unique_ptr<HotKeyEventManager> hotKeys;
    std::unique_ptr<AccessibilityTrust> accessibility;
    std::unique_ptr<ClickProbe> probe;
    std::unique_ptr<Overlays> overlays;

    // These may be left empty: each then gets a stand-in that keeps to itself (an in-memory
    // store, no paired devices, no sound outputs, nothing to open), so a desktop that lacks one
    // still runs.
    // Shared with the telemetry service: one store, so neither rewrites the file over the other.
    std::shared_ptr<PreferencesStore> preferences;
    std::unique_ptr<SystemInfo> systemInfo;
    // The running application's information keys; none, and no folder, when left empty (the
    // shell hands over the real one).
    std::shared_ptr<const ApplicationBundle> bundle;
    std::unique_ptr<LoginItem> loginItem;
    std::unique_ptr<SleepNotifier> sleep;
    std::unique_ptr<SystemSettings> systemSettings;
    std::unique_ptr<BluetoothDevices> bluetooth;
    std::unique_ptr<BluetoothPairingStack> pairingStack;
    std::unique_ptr<AudioEngine> audioEngine;
    std::unique_ptr<AudioHardware> audioHardware;
    // One media player usually serves both.
    std::shared_ptr<RemoteCommandCenter> remoteCommands;
    std::shared_ptr<NowPlayingInfoCenter> nowPlaying;
    std::unique_ptr<ApplicationWindows> windows;
    // The self-updater; the base does nothing.
    std::unique_ptr<UpdateControl> updates;
    // Puts text on the clipboard (the copyable diagnostics).
    std::function<void(const std::string& text)> copyText;
    // What this desktop session keeps from working, shown once as a toast when tracking first
    // starts; empty when nothing is missing.
    std::string sessionLimits;

    // The date stamped on each TriggerEvent.
    std::function<std::chrono::system_clock::time_point()> wallClock = [] {
        return std::chrono::system_clock::now();
    };
    // Usage analytics: takes each event as it happens. Empty records nothing; the telemetry
    // client, made after the controller, installs its sender on usageEvents() instead.
    std::function<void(std::string_view event, const UsageProperties& properties)> recordUsage;

    // The settings document when the store holds none (or holds one that cannot be read); the
    // defaults unless a caller sets it. Without `preferences`, the in-memory store starts with
    // `tourStep`.
    AppSettings settings;
    int tourStep = 0;
    // False during a tour-snapshot run: the device refresh then never lets the system ask for
    // Bluetooth access, whatever its caller allows.
    bool bluetoothPromptsAllowed = true;
};

} // namespace hovrin
