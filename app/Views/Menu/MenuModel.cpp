/*
 * Adapts the controller for the menu panel. Reads of settings and mode go straight to the
 * controller, and writes go back through it, so its signals, passed on here, tell the panel about
 * a change. The headphone row is the exception: it is cached, rebuilt when one of its three inputs
 * changes, and announced if the result differs.
 */
#include "app/Views/Menu/MenuModel.h"

#include "app/Controller/AppController.h"
#include "app/Services/HotKey.h"
#include "core/NumberFormat.h"

#include <algorithm>
#include <utility>

namespace hovrin {

MenuModel::MenuModel(AppController& controller, Actions actions, QObject* parent)
    : QObject(parent), m_controller(controller), m_actions(std::move(actions)) {
    connect(&m_controller, &AppController::settingsChanged, this, &MenuModel::settingsChanged);
    connect(&m_controller, &AppController::modeChanged, this, &MenuModel::modeChanged);
    connect(&m_controller, &AppController::motionStreamingChanged, this,
            &MenuModel::updateDeviceRow);
    connect(&m_controller, &AppController::pairedHeadphonesChanged, this,
            &MenuModel::updateDeviceRow);
    connect(&m_controller, &AppController::busyDeviceIDChanged, this, &MenuModel::updateDeviceRow);
    // Assigned directly, without a signal, so the row is valid before the panel first reads it.
    m_deviceRow = DeviceRow::choose(m_controller.pairedHeadphones(), m_controller.busyDeviceID(),
                                    m_controller.motionStreaming());
}

QObject* MenuModel::controller() const {
    return &m_controller;
}

void MenuModel::setUpdates(QObject* updates) {
    if (updates == m_updates) {
        return;
    }
    m_updates = updates;
    Q_EMIT updatesChanged();
}

double MenuModel::sensitivity() const {
    return m_controller.settings().pointer.sensitivity;
}

void MenuModel::setSensitivity(double sensitivity) {
    // setSettings takes a whole document, so the edit starts from a copy of the current one to
    // keep the other fields. A sensitivity of 9 is stored as 4.0, one of 0 as 0.2.
    AppSettings settings = m_controller.settings();
    settings.pointer.sensitivity = std::clamp(sensitivity, minimumSpeed, maximumSpeed);
    m_controller.setSettings(settings);
}

bool MenuModel::hoverClick() const {
    return m_controller.settings().dwell.enabled;
}

void MenuModel::setHoverClick(bool enabled) {
    AppSettings settings = m_controller.settings();
    settings.dwell.enabled = enabled;
    m_controller.setSettings(settings);
}

QString MenuModel::mode() const {
    // The size is passed along because a string_view need not end in a null character.
    const std::string_view raw = TrackingModes::rawValue(m_controller.mode());
    return QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
}

void MenuModel::setMode(const QString& mode) {
    // A string that names no mode leaves the current one unchanged.
    if (const auto parsed = TrackingModes::fromRawValue(mode.toStdString())) {
        m_controller.setMode(*parsed);
    }
}

QString MenuModel::trackingHotKey() const {
    return QString::fromStdString(HotKey::all().front().display);
}

QString MenuModel::deviceKind() const {
    switch (m_deviceRow.kind) {
    case DeviceRow::Kind::connected:
        return QStringLiteral("connected");
    case DeviceRow::Kind::paired:
        return QStringLiteral("paired");
    case DeviceRow::Kind::none:
        break;
    }
    return QStringLiteral("none");
}

QString MenuModel::speedText(double sensitivity) {
    return QString::fromStdString(NumberFormat::fixed(sensitivity, 1) + "×");
}

void MenuModel::refreshDevices() {
    m_controller.refreshDevices(false);
    // The controller announces a changed list itself; this covers one that has no signal yet.
    updateDeviceRow();
}

void MenuModel::activateDeviceButton() {
    switch (m_deviceRow.kind) {
    case DeviceRow::Kind::paired: {
        if (!m_deviceRow.buttonEnabled) {
            return;
        }
        // The row keeps just the id, so the device is looked up again in the current list; if it
        // has gone, the click does nothing.
        for (const HeadphoneDevice& device : m_controller.pairedHeadphones()) {
            if (device.id == m_deviceRow.deviceId) {
                m_controller.connect(device);
                return;
            }
        }
        return;
    }
    case DeviceRow::Kind::none:
        openWindow(QStringLiteral("main"));
        return;
    case DeviceRow::Kind::connected:
        return;
    }
}

void MenuModel::openWindow(const QString& windowId) {
    // An action left unset makes the call do nothing; calling an empty std::function would throw.
    if (m_actions.openWindow) {
        m_actions.openWindow(windowId);
    }
}

void MenuModel::quit() {
    if (m_actions.quit) {
        m_actions.quit();
    }
}

void MenuModel::updateDeviceRow() {
    DeviceRow row = DeviceRow::choose(m_controller.pairedHeadphones(), m_controller.busyDeviceID(),
                                      m_controller.motionStreaming());
    // Different inputs can give the same row, for example when motion starts while no device is
    // connected, and then the panel's bindings are not re-evaluated.
    if (row == m_deviceRow) {
        return;
    }
    m_deviceRow = std::move(row);
    Q_EMIT deviceRowChanged();
}

} // namespace hovrin
