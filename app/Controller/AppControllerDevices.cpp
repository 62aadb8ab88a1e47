// The paired headphones, connecting and disconnecting them, the sound route, the status line
// and menu-bar symbol, launch at login, and the diagnostics.

#include "app/Controller/AppController.h"
#include "app/Controller/HowTo.h"
#include "app/Platform/Diagnostics.h"

#include <QVariantMap>
#include <utility>

namespace hovrin {

namespace {

// The length is passed explicitly because a string_view need not end in a null byte; decoding as
// UTF-8 keeps the typographic quotes and arrows in the texts below intact.
QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The first match in list order wins when several are connected, and null means none is. The
// pointer goes into the vector's own storage, so it must not be kept across a refresh that
// replaces the list.
const HeadphoneDevice* firstConnected(const std::vector<HeadphoneDevice>& devices) {
    for (const HeadphoneDevice& device : devices) {
        if (device.isConnected) {
            return &device;
        }
    }
    return nullptr;
}

} // namespace

// Both the caller and the port must allow a prompt. When the list may not be read, the method
// returns early and the previous list stays in place instead of being emptied.
void AppController::refreshDevices(bool allowPrompt) {
    allowPrompt = allowPrompt && m_ports.bluetoothPromptsAllowed;
    // Without leave to prompt, only a granted permission lets the list be read: reading it
    // may make the system ask.
    if (!allowPrompt && m_bluetooth.authorization() != BluetoothAuthorization::allowedAlways) {
        return;
    }
    std::vector<HeadphoneDevice> list = m_bluetooth.pairedHeadphones();
    // A refresh that finds an equal list stops here, so it writes no log line and emits no signal.
    if (list == m_pairedHeadphones) {
        return;
    }
    m_pairedHeadphones = std::move(list);
    // Builds one log line for the whole list: A connected and B not gives "A=connected, B=not
    // connected", and an empty list gives "none".
    std::string line;
    for (const HeadphoneDevice& device : m_pairedHeadphones) {
        if (!line.empty()) {
            line += ", ";
        }
        line += device.name + "=" + (device.isConnected ? "connected" : "not connected");
    }
    Diagnostics::log().notice("Headphones: " + (line.empty() ? std::string("none") : line));
    Q_EMIT pairedHeadphonesChanged();
}

void AppController::setBusyDeviceID(std::optional<std::string> id) {
    if (id != m_busyDeviceID) {
        m_busyDeviceID = std::move(id);
        Q_EMIT busyDeviceIDChanged();
    }
}

// The mark is set before the request goes out, so a completion that comes at once clears it rather
// than being overwritten by it. The completion captures its own copy of the device, as the list
// may have been replaced by the time the name is needed.
void AppController::connect(const HeadphoneDevice& device) {
    setBusyDeviceID(device.id);
    m_bluetooth.connect(
        device.id, weakly([this, device](bool succeeded) { connectFinished(device, succeeded); }));
}

void AppController::connectFinished(const HeadphoneDevice& device, bool succeeded) {
    // Whichever of two overlapping requests finishes first clears the mark.
    setBusyDeviceID(std::nullopt);
    // Refreshed before the motion start below, and without leave to prompt, since a finished
    // request is no moment for a permission dialog.
    refreshDevices(false);
    if (succeeded) {
        toast("Connected to " + device.name, device.symbol());
        if (m_trackingEnabled || m_motionRequested) {
            startMotion();
        }
        return;
    }
    setLastError(
        qText("Couldn't connect to " + device.name + ". Take them out of the case and try again."));
}

void AppController::disconnect(const HeadphoneDevice& device) {
    setBusyDeviceID(device.id);
    // A failed disconnection is not reported; the refreshed list shows the state.
    m_bluetooth.disconnect(device.id, weakly([this](bool) {
                               setBusyDeviceID(std::nullopt);
                               refreshDevices(false);
                           }));
}

// A linear search that returns null for an unknown id. The result points into m_pairedHeadphones
// and dangles once refreshDevices() replaces that vector.
const HeadphoneDevice* AppController::pairedDevice(const QString& id) const {
    const std::string wanted = id.toStdString();
    for (const HeadphoneDevice& device : m_pairedHeadphones) {
        if (device.id == wanted) {
            return &device;
        }
    }
    return nullptr;
}

void AppController::connect(const QString& deviceId) {
    if (const HeadphoneDevice* device = pairedDevice(deviceId)) {
        // Passes a temporary copy, which lives until the call ends. A reference into the list
        // could dangle if the busy signal or an early completion led to a refresh.
        connect(HeadphoneDevice(*device));
    }
}

void AppController::disconnect(const QString& deviceId) {
    if (const HeadphoneDevice* device = pairedDevice(deviceId)) {
        disconnect(HeadphoneDevice(*device));
    }
}

// True means the headphones are the default output on return, whether they already were or have
// just been switched to. False covers the setting being off, no output found and a failed switch;
// force skips only the setting.
bool AppController::routeAudioToHeadphonesIfNeeded(bool force) {
    if (!force && !m_settings.routeAudioToHeadphones) {
        return false;
    }
    // With A not connected and B connected, B is preferred; with neither connected, A as the first
    // in the list; with an empty list the router is asked without a name.
    std::optional<std::string> preferred;
    if (const HeadphoneDevice* connected = firstConnected(m_pairedHeadphones)) {
        preferred = connected->name;
    } else if (!m_pairedHeadphones.empty()) {
        preferred = m_pairedHeadphones.front().name;
    }
    const auto out = m_router.headphoneOutput(preferred);
    if (!out) {
        Diagnostics::log().notice("No AirPods audio output found to route to");
        return false;
    }
    const auto current = m_router.defaultOutput();
    // Already the default: no toast, and m_motionStartedAt stays as it was, so repeated calls do
    // not keep putting off the watchdog.
    if (current && current->id == out->id) {
        return true;
    }
    const bool ok = m_router.setDefaultOutput(*out);
    Diagnostics::log().notice("Route sound output to " + out->name + ": " + (ok ? "ok" : "failed"));
    if (ok) {
        toast("Sound output → " + out->name, "airpodspro");
        // The watchdog counts its delay from the switch: the stream needs the new route.
        m_motionStartedAt = m_loop.now();
    }
    publishDiagnostics();
    return ok;
}

void AppController::openSoundSettings() {
    if (m_ports.systemSettings) {
        m_ports.systemSettings->open(SettingsPane::sound);
    }
}

void AppController::openBluetoothSettings() {
    if (m_ports.systemSettings) {
        BluetoothService::openSystemBluetoothSettings(*m_ports.systemSettings);
    }
}

void AppController::openPrivacySettings() {
    if (m_ports.systemSettings) {
        m_ports.systemSettings->open(SettingsPane::privacy);
    }
}

// The qualified name is needed: inside the class, plain howTo would find this member and hide the
// free function.
std::optional<std::string> AppController::howTo(PointerAction action) const {
    return hovrin::howTo(m_settings, action);
}

void AppController::publishDiagnostics() {
    const HeadphoneDevice* connectedDevice = firstConnected(m_pairedHeadphones);
    const std::optional<std::string> connected =
        connectedDevice ? std::optional<std::string>(connectedDevice->name) : std::nullopt;
    const auto output = m_router.headphoneOutput(connected);

    // True only while headphones are connected, offer no sound output and send no motion samples.
    // Arriving samples alone are enough to clear it.
    const bool handoff = connectedDevice && !output && !m_motionStreaming;
    if (handoff != m_needsAudioHandoff) {
        // Stored before the routing below, because a switch attempt there calls
        // publishDiagnostics() again; the nested call then finds the flag up to date and does not
        // route a second time.
        m_needsAudioHandoff = handoff;
        Q_EMIT needsAudioHandoffChanged();
        if (handoff) {
            Diagnostics::log().notice("Headphones connected but not available as an audio output");
        } else if (output && m_trackingEnabled) {
            // Runs only on the change from true to false, and only if an output has appeared; the
            // flag also clears when the headphones disconnect or samples start.
            routeAudioToHeadphonesIfNeeded(false);
        }
    }

    DiagnosticsSnapshot next;
    next.accessibility = m_accessibilityTrusted;
    next.motionAuthorization =
        std::string(HeadphoneMotionService::authorizationText(m_motionAuthorization));
    next.motionAvailable = m_motion.manager().isDeviceMotionAvailable();
    next.motionActive = m_motion.manager().isDeviceMotionActive();
    next.samplesReceived = m_sampleCount;
    // Zero means no sample yet, and the age is then left unset. Both times come from m_loop: a
    // last sample at 100.0 and now 102.5 give 2.5 seconds.
    if (m_lastSampleHostTime > 0) {
        next.secondsSinceLastSample = m_loop.now() - m_lastSampleHostTime;
    }
    next.audioKeepAlive = m_keepAlive.isRunning();
    next.stemControls = m_stem.isActive();
    next.trackingEnabled = m_trackingEnabled;
    next.connectedHeadphones = connected;
    // Read after any routing above, so the snapshot names the new output.
    if (const auto sound = m_router.defaultOutput()) {
        next.soundOutput = DiagnosticsSnapshot::SoundOutput{sound->name, sound->isBluetooth};
    }
    // Says that a headphone output exists, not that it is the default; soundOutput holds the
    // default.
    next.headphonesAsAudio = output.has_value();
    next.motionLinkReported = m_motionLinkReported;
    next.motionRestarts = m_motionRestartCount;
    next.system = m_systemSummary;
    next.lastMotionError = m_lastMotionError;
    // An unchanged report causes no view update.
    if (next.text() != m_diagnostics.text()) {
        // A difference that text() does not show is dropped, and the older snapshot stays for
        // diagnosticsRows() as well.
        m_diagnostics = std::move(next);
        Q_EMIT diagnosticsChanged();
    }
}

void AppController::publishDerived() {
    const char* symbol = !m_trackingEnabled               ? "cursorarrow"
                         : !m_motionStreaming             ? "airpodspro"
                         : m_mode == TrackingMode::scroll ? "arrow.up.and.down.circle"
                                                          : "cursorarrow.motionlines";
    // The first true condition wins, so the order is the priority. The handoff flag requires that
    // no samples stream, so it must be tested before the waiting text, which would otherwise hide
    // it.
    const char* status = !m_accessibilityTrusted ? "Needs Accessibility permission"
                         : m_motionAuthorization == MotionAuthorizationStatus::denied
                             ? "Motion access denied"
                         : !m_trackingEnabled  ? "Paused"
                         : m_needsAudioHandoff ? "Choose AirPods as this computer’s sound output"
                         : !m_motionStreaming  ? "Waiting for AirPods…"
                         : m_isDragging        ? "Dragging"
                         : m_mode == TrackingMode::pointer ? "Tracking your head"
                                                           : "Scrolling";
    const QString newSymbol = QString::fromUtf8(symbol);
    if (newSymbol != m_menuBarSymbol) {
        m_menuBarSymbol = newSymbol;
        Q_EMIT menuBarSymbolChanged();
    }
    const QString newStatus = QString::fromUtf8(status);
    if (newStatus != m_statusText) {
        m_statusText = newStatus;
        Q_EMIT statusTextChanged();
    }
    const bool setup = needsSetup();
    if (setup != m_needsSetup) {
        m_needsSetup = setup;
        Q_EMIT needsSetupChanged();
    }
}

void AppController::setLaunchAtLogin(bool on) {
    const std::optional<std::string> error =
        on ? m_ports.loginItem->registerItem() : m_ports.loginItem->unregisterItem();
    // No error means success, and the empty string then clears a message left by an earlier
    // attempt.
    setLastError(error ? qText("Launch at login: " + *error) : QString());
    // The switch always shows the real state.
    const bool enabled = m_ports.loginItem->status() == LoginItemStatus::enabled;
    if (enabled != m_launchAtLogin) {
        m_launchAtLogin = enabled;
    }
    // Also unchanged: a switch flipped in the view must snap back.
    Q_EMIT launchAtLoginChanged();
}

void AppController::copyDiagnostics() {
    // Calling an empty std::function throws, hence the test. The text is the last published
    // snapshot; nothing is measured anew here.
    if (m_ports.copyText) {
        m_ports.copyText(m_diagnostics.text());
    }
}

QVariantList AppController::pairedHeadphoneList() const {
    QVariantList list;
    for (const HeadphoneDevice& device : m_pairedHeadphones) {
        // Readers find the values by these key strings, so a renamed key breaks them without a
        // compile error.
        list.push_back(QVariantMap{{"id", qText(device.id)},
                                   {"name", qText(device.name)},
                                   {"connected", device.isConnected},
                                   {"paired", device.isPaired},
                                   {"symbol", qText(device.symbol())}});
    }
    return list;
}

QString AppController::busyDeviceIDText() const {
    return m_busyDeviceID ? qText(*m_busyDeviceID) : QString();
}

QVariantList AppController::diagnosticsRows() const {
    QVariantList rows;
    for (const DiagnosticsSnapshot::Row& row : m_diagnostics.rows()) {
        rows.push_back(
            QVariantMap{{"label", qText(row.label)}, {"value", qText(row.value)}, {"ok", row.ok}});
    }
    return rows;
}

QString AppController::diagnosticsText() const {
    return qText(m_diagnostics.text());
}

} // namespace hovrin
