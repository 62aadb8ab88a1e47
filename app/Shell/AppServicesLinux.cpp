#include "app/Shell/AppServicesLinux.h"

#include "app/Overlay/CursorOverlayController.h"
#include "app/Overlay/HUDController.h"
#include "app/Platform/Diagnostics.h"
#include "app/Platform/MainLoop.h"
#include "app/Platform/SnapshotDirectory.h"
#include "app/Platform/linux/audio/PulseAudioEngine.h"
#include "app/Platform/linux/audio/PulseAudioHardware.h"
#include "app/Platform/linux/audio/PulseConnection.h"
#include "app/Platform/linux/base/DesktopSystemSettings.h"
#include "app/Platform/linux/base/JsonFilePreferences.h"
#include "app/Platform/linux/bluetooth/BluezClient.h"
#include "app/Platform/linux/bluetooth/BluezDevices.h"
#include "app/Platform/linux/bluetooth/BluezPairingStack.h"
#include "app/Platform/linux/bundle/InfoJsonBundle.h"
#include "app/Platform/linux/hotkeys/X11HotKeyEventManager.h"
#include "app/Platform/linux/motion/MotionSourceFactory.h"
#include "app/Platform/linux/probe/AtspiAccessibility.h"
#include "app/Platform/linux/probe/X11OwnWindows.h"
#include "app/Platform/linux/probe/XFixesCursor.h"
#include "app/Platform/linux/stem/MprisPlayer.h"
#include "app/Platform/linux/system/LinuxSystemInfo.h"
#include "app/Platform/linux/system/LogindSleepNotifier.h"
#include "app/Platform/linux/system/XdgAutostartLoginItem.h"
#include "app/Platform/linux/x11/X11Backends.h"
#include "app/Services/ClickableProbe.h"
#include "app/Shell/ClipboardText.h"
#include "app/Shell/DesktopSession.h"
#include "app/Shell/UpdatesLinux.h"

#include <QGuiApplication>
#include <QString>
#include <QWindow>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace hovrin {

namespace {

// The X server is the only gate there is: a process that reaches XTEST may post input.
class XTestTrust : public AccessibilityTrust {
public:
    explicit XTestTrust(bool reachable) : m_reachable(reachable) {}
    bool isProcessTrusted() override { return m_reachable; }
    void promptForTrust() override {
        // There is no permission to ask for; only a display with XTEST would do.
        Diagnostics::log().notice(
            "Pointer control needs an X display with the XTEST extension (check DISPLAY)");
    }

private:
    bool m_reachable;
};

// Stand-ins for a desktop that could not be opened: nothing is posted, nothing is known.
class NoInputEvents : public InputEvents {
public:
    void postMouse(const MouseEvent&) override {}
    void postPixelScroll(std::int32_t, std::int32_t) override {}
    void postKey(std::uint16_t, std::uint64_t, bool) override {}
    std::optional<Vec2> pointerLocation() const override { return std::nullopt; }
    double secondsSinceLastKeyPress() const override {
        return std::numeric_limits<double>::infinity();
    }
};

class NoDisplays : public Displays {
public:
    std::optional<std::vector<Rect>> activeDisplayBounds() override { return std::nullopt; }
    // A common screen size, so that geometry still has something to stand on.
    Rect mainDisplayBounds() override { return {0, 0, 1920, 1080}; }
    std::optional<Rect> primaryScreenFrame() override { return std::nullopt; }
    void setChangeHandler(std::function<void()>) override {}
};

class NoHotKeys : public HotKeyEventManager {
public:
    void setPressHandler(PressHandler) override {}
    HotKeyRegistration registerHotKey(std::uint32_t, std::uint32_t, HotKeyIdentity) override {
        return {unavailable, 0};
    }
    HotKeyStatus unregisterHotKey(HotKeyRef) override { return unavailable; }

private:
    static constexpr HotKeyStatus unavailable = -1;
};

// Smart dwell's question, answered by ClickableProbe on its own ports.
class LinuxClickProbe : public ClickProbe {
public:
    LinuxClickProbe(MainLoop& loop, std::unique_ptr<OwnWindows> windows,
                    std::unique_ptr<SystemCursor> cursor)
        : m_windows(std::move(windows)), m_cursor(std::move(cursor)),
          m_probe(loop, *m_windows, *m_cursor, m_accessibility) {}

    void check(Vec2 point, std::function<void(bool)> completion) override {
        m_probe.check(point, std::move(completion));
    }
    std::string describe(Vec2 point) override { return m_probe.describe(point); }

private:
    std::unique_ptr<OwnWindows> m_windows;
    std::unique_ptr<SystemCursor> m_cursor;
    AtspiAccessibility m_accessibility;
    // Last: it stops its queue before the ports it uses go.
    ClickableProbe m_probe;
};

// Without a display nothing can be asked; nothing counts as clickable.
class NoClickProbe : public ClickProbe {
public:
    explicit NoClickProbe(MainLoop& loop) : m_loop(loop) {}
    void check(Vec2, std::function<void(bool)> completion) override {
        m_loop.post([alive = std::weak_ptr<int>(m_alive), completion = std::move(completion)] {
            if (alive.lock()) {
                completion(false);
            }
        });
    }

private:
    MainLoop& m_loop;
    // An answer still on the loop when the probe goes is dropped.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

class QtOverlays : public Overlays {
public:
    explicit QtOverlays(MainLoop& loop) : m_hud(loop), m_cursor(loop) {}

    void showToast(std::string_view text, std::string_view symbol, Vec2 near) override {
        m_hud.show(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                   QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())), near);
    }
    void updateRing(std::optional<double> progress, Vec2 at) override {
        m_cursor.update(progress, at);
    }
    void hideRing() override { m_cursor.hideRing(); }
    void pulse(Vec2 at) override { m_cursor.pulse(at); }

private:
    HUDController m_hud;
    CursorOverlayController m_cursor;
};

// Our windows are Qt's top-level windows; the window manager decides what "to the front" means.
class QtApplicationWindows : public ApplicationWindows {
public:
    std::vector<OwnWindow> windows() const override {
        std::vector<OwnWindow> list;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            list.push_back({window->title().toStdString(), window->isVisible()});
        }
        return list;
    }
    void raise(std::string_view title) override {
        const QString wanted =
            QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->title() == wanted) {
                window->raise();
                window->requestActivate();
                return;
            }
        }
    }
    void activate() override {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() && !window->title().isEmpty() &&
                window->type() != Qt::ToolTip && window->type() != Qt::Popup) {
                window->raise();
                window->requestActivate();
            }
        }
    }
};

// The sound server, the session's media-player bus and BlueZ may each be missing; each part
// then stays with the controller's idle stand-in.
void addDeviceServices(MainLoop& loop, AppServices& services) {
    const Logger& log = Diagnostics::log();

    std::string error;
    if (auto player = MprisPlayer::onSessionBus(error)) {
        services.remoteCommands = player;
        services.nowPlaying = player;
    } else {
        log.error("No stem controls: no session bus (" + error + ")");
    }

    // Connects in the background and retries while no sound server answers; until then the
    // keep-alive reports it cannot start and no outputs are listed.
    auto pulse =
        std::make_shared<PulseConnection>(PulseConnection::Options{"Hovrin", {}, 1.0, 30.0});
    services.audioEngine = std::make_unique<PulseAudioEngine>(loop, pulse, "Hovrin keep-alive");
    services.audioHardware = std::make_unique<PulseAudioHardware>(pulse);
    services.backing.push_back(pulse);

    if (auto bluez = BluezClient::onSystemBus(error)) {
        services.bluetooth = std::make_unique<BluezDevices>(*bluez);
        services.pairingStack = std::make_unique<BluezPairingStack>(*bluez);
        services.backing.push_back(bluez);
    } else {
        log.error("No Bluetooth devices: no system bus (" + error + ")");
    }
    // Without a system bus or logind it logs once and sends no notices.
    services.sleep = std::make_unique<LogindSleepNotifier>(loop);
}

std::unique_ptr<ClickProbe> makeProbe(MainLoop& loop) {
    std::string error;
    auto windows = X11OwnWindows::open({}, error);
    auto cursor = windows ? XFixesCursor::open({}, error) : nullptr;
    if (!windows || !cursor) {
        Diagnostics::log().error("Smart dwell cannot look under the pointer: " + error);
        return std::make_unique<NoClickProbe>(loop);
    }
    return std::make_unique<LinuxClickProbe>(loop, std::move(windows), std::move(cursor));
}

// The backends that post input and know the displays, by session. X11 is the only one so far,
// and a Wayland session gets it through Xwayland; a Wayland backend of its own would be opened
// here for DesktopSession::wayland.
X11Backends openPointerBackends(MainLoop& loop, DesktopSession /*session*/) {
    return X11Backends::open(loop);
}

} // namespace

AppServices makeLinuxServices(MainLoop& loop) {
    AppServices services;
    const Logger& log = Diagnostics::log();

    const DesktopSession session = desktopSessionFromEnvironment();
    X11Backends x11 = openPointerBackends(loop, session);
    const bool reachable = static_cast<bool>(x11);
    if (reachable) {
        services.input = std::move(x11.input);
        services.displays = std::move(x11.displays);
        if (session == DesktopSession::wayland) {
            log.error(waylandSessionLogLine);
            services.sessionLimits = std::string(waylandSessionToast);
        }
    } else {
        log.error("No pointer control: " + x11.error);
        services.input = std::make_unique<NoInputEvents>();
        services.displays = std::make_unique<NoDisplays>();
    }
    services.accessibility = std::make_unique<XTestTrust>(reachable);
    services.motion = makeMotionSourceFromEnvironment(loop);

    std::string error;
    if (auto hotKeys = X11HotKeyEventManager::open(loop, error)) {
        services.hotKeys = std::move(hotKeys);
    } else {
        log.error("No global hot keys: " + error);
        services.hotKeys = std::make_unique<NoHotKeys>();
    }

    services.probe = makeProbe(loop);
    services.bluetoothPromptsAllowed = !snapshotDirectory().has_value();
    services.overlays = std::make_unique<QtOverlays>(loop);

    services.preferences = std::make_unique<JsonFilePreferences>();
    services.systemInfo = std::make_unique<LinuxSystemInfo>();
    services.bundle = InfoJsonBundle::running();
    services.updates = makeUpdateController(loop, *services.preferences, services.bundle);
    if (auto loginItem = XdgAutostartLoginItem::forThisProcess()) {
        services.loginItem = std::move(loginItem);
    }
    services.systemSettings = std::make_unique<DesktopSystemSettings>();
    addDeviceServices(loop, services);
    services.windows = std::make_unique<QtApplicationWindows>();
    services.copyText = copyTextToClipboard;
    return services;
}

} // namespace hovrin
