#pragma once

#include "app/Views/Menu/DeviceRow.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace hovrin {

class AppController;

// What the menu panel reads from the controller beyond its plain properties: fields of the
// settings document, the mode, the headphone row, and the ways out of the menu (windows, quit).
// The panel binds to the controller itself for everything QML can read directly. Main thread.
class MenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the one menu model.")
    Q_PROPERTY(QObject* controller READ controller CONSTANT FINAL)
    Q_PROPERTY(QObject* updates READ updates NOTIFY updatesChanged FINAL)
    Q_PROPERTY(
        double sensitivity READ sensitivity WRITE setSensitivity NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString speedText READ speedText NOTIFY settingsChanged FINAL)
    Q_PROPERTY(double minimumSensitivity READ minimumSensitivity CONSTANT FINAL)
    Q_PROPERTY(double maximumSensitivity READ maximumSensitivity CONSTANT FINAL)
    Q_PROPERTY(bool hoverClick READ hoverClick WRITE setHoverClick NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged FINAL)
    Q_PROPERTY(QString trackingHotKey READ trackingHotKey CONSTANT FINAL)
    Q_PROPERTY(QString deviceKind READ deviceKind NOTIFY deviceRowChanged FINAL)
    Q_PROPERTY(QString deviceTitle READ deviceTitle NOTIFY deviceRowChanged FINAL)
    Q_PROPERTY(QString deviceSymbol READ deviceSymbol NOTIFY deviceRowChanged FINAL)
    Q_PROPERTY(QString deviceDetail READ deviceDetail NOTIFY deviceRowChanged FINAL)
    Q_PROPERTY(QString deviceButtonTitle READ deviceButtonTitle NOTIFY deviceRowChanged FINAL)
    Q_PROPERTY(bool deviceButtonEnabled READ deviceButtonEnabled NOTIFY deviceRowChanged FINAL)

public:
    static constexpr double minimumSpeed = 0.2;
    static constexpr double maximumSpeed = 4.0;

    struct Actions {
        // Opens (or raises) a window by id and activates the application.
        std::function<void(const QString& windowId)> openWindow;
        // Asks the application to terminate.
        std::function<void()> quit;
    };

    MenuModel(AppController& controller, Actions actions, QObject* parent = nullptr);

    QObject* controller() const;
    // The update controller; null until there is one.
    QObject* updates() const { return m_updates; }
    void setUpdates(QObject* updates);

    double sensitivity() const;
    // Clamped to the slider's range; saved and applied by the controller.
    void setSensitivity(double sensitivity);
    QString speedText() const { return speedText(sensitivity()); }
    static double minimumSensitivity() { return minimumSpeed; }
    static double maximumSensitivity() { return maximumSpeed; }
    bool hoverClick() const;
    void setHoverClick(bool enabled);
    // "pointer" or "scroll".
    QString mode() const;
    void setMode(const QString& mode);
    QString trackingHotKey() const;

    const DeviceRow& deviceRow() const { return m_deviceRow; }
    // "connected", "paired" or "none".
    QString deviceKind() const;
    QString deviceTitle() const { return QString::fromStdString(m_deviceRow.title); }
    QString deviceSymbol() const { return QString::fromStdString(m_deviceRow.symbol); }
    QString deviceDetail() const { return QString::fromStdString(m_deviceRow.detail); }
    QString deviceButtonTitle() const { return QString::fromStdString(m_deviceRow.buttonTitle); }
    bool deviceButtonEnabled() const { return m_deviceRow.buttonEnabled; }

    // The sensitivity as the menu shows it: one decimal and a multiplication sign ("1.0×").
    static QString speedText(double sensitivity);

    // Each time the menu is shown: re-reads the paired devices, never prompting for Bluetooth.
    Q_INVOKABLE void refreshDevices();
    // The device row's button: connects the row's device, or opens the settings to pair one.
    Q_INVOKABLE void activateDeviceButton();
    Q_INVOKABLE void openWindow(const QString& windowId);
    Q_INVOKABLE void quit();

Q_SIGNALS:
    void updatesChanged();
    void settingsChanged();
    void modeChanged();
    void deviceRowChanged();

private:
    void updateDeviceRow();

    AppController& m_controller;
    Actions m_actions;
    QPointer<QObject> m_updates;
    DeviceRow m_deviceRow;
};

} // namespace hovrin
