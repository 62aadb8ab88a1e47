#pragma once

#include "app/Shell/AppDelegate.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QString>
#include <QVariantMap>
#include <array>
#include <map>
#include <memory>
#include <string_view>

class QQmlEngine;
class QQuickWindow;
class QSystemTrayIcon;

namespace hovrin {

class AppController;
class MenuModel;
class PairingModel;
class SettingsWindowModel;
class SystemSound;
class TourModel;

// The application object: the tray item with its menu panel and the three windows, each opened
// by id, and the delegate that runs the launch and quit steps. Needs the QApplication to exist
// (the overlays are widgets) and lives on its thread.
//
//     QApplication app(argc, argv);
//     quitOnTerminationSignals(app);
//     ... the loop and the controller ...
//     HovrinApp hovrin(controller, seams);
//     hovrin.launch();
//     return app.exec();
//
// The application quits only through the menu's Quit or a termination signal, never because
// its last window closed.
class HovrinApp : public QObject {
    Q_OBJECT

public:
    struct WindowScene {
        std::string_view id;
        // As the window system reports it; the controller recognises its windows by these.
        std::string_view title;
        // The QML file, in the views module.
        std::string_view file;
        // First placed at the centre of the screen (otherwise where the window manager likes).
        bool centred = false;
    };
    static constexpr std::array<WindowScene, 3> windowScenes{{
        {"main", "Tavilo · Hovrin", "MainWindow.qml", false},
        {"tour", "Tavilo · Welcome to Hovrin", "TourWindow.qml", true},
        {"update", "Hovrin Update", "UpdateWindow.qml", true},
    }};
    // Shown in the tray until the controller publishes its own.
    static constexpr std::string_view fallbackMenuBarSymbol = "cursorarrow.motionlines";
    // The fallback panel's window title (it is none of the windows above).
    static constexpr std::string_view fallbackPanelTitle = "Hovrin";

    // `controller` must outlive the application object.
    explicit HovrinApp(AppController& controller, AppDelegate::Seams seams = {},
                       QObject* parent = nullptr);
    ~HovrinApp() override;

    // Builds the scenes: the tray item (or, with no tray on this desktop, the menu panel as a
    // small ordinary window), which hands the controller its window opener, and the tour
    // window when the launch rule asks for it. The delegate's launch steps follow on the event
    // loop's first turn. Call once.
    void launch();

    // Opens the window with this id, or brings the open one forward, and activates it. False
    // for an id that names no window.
    bool openWindow(const QString& id);
    // The window with this id once it was first opened; null before.
    QQuickWindow* window(const QString& id) const;

    // The menu panel: frameless next to `anchor` (global coordinates), hidden again when it
    // loses the focus. Opening it while it shows, or just after it closed because the click
    // took its focus, closes it instead.
    void toggleMenuPanel(const QRect& anchor);
    // Null before launch().
    QQuickWindow* menuPanel() const { return m_panel; }
    bool hasTrayIcon() const { return m_tray != nullptr; }
    QSystemTrayIcon* trayIcon() const { return m_tray.get(); }
    MenuModel& menuModel() { return *m_model; }
    SettingsWindowModel& settingsModel() { return *m_settingsModel; }
    TourModel& tourModel() { return *m_tour; }
    // The desktop's event sounds (the tour's completion sound); none plays without one.
    void setSystemSound(std::unique_ptr<SystemSound> sound);

    AppDelegate& delegate() { return m_delegate; }

    // Asks the application to terminate; the delegate's quit step runs as the loop ends.
    static void quit();

Q_SIGNALS:
    // A window of the table above was shown or hidden (closing hides it).
    void windowVisibilityChanged(const QString& id, bool visible);

private:
    QQuickWindow* createWindow(const QString& file, const QVariantMap& properties);
    // What the window of this scene is given on creation.
    QVariantMap windowProperties(const WindowScene& scene) const;
    void createMenuPanel(bool standalone);
    void showTrayIcon();
    void updateTrayIcon();
    void installWindowOpener();
    void showMenuPanel(const QRect& anchor);
    void placeMenuPanel();
    QRect trayAnchor() const;

    AppController& m_controller;
    AppDelegate m_delegate;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<MenuModel> m_model;
    std::unique_ptr<PairingModel> m_pairingModel;
    std::unique_ptr<SettingsWindowModel> m_settingsModel;
    std::unique_ptr<SystemSound> m_sound;
    std::unique_ptr<TourModel> m_tour;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    // Made by the engine and deleted before it.
    QQuickWindow* m_panel = nullptr;
    bool m_panelStandalone = false;
    // Where the panel was last opened, to place it again when its content grows or shrinks.
    QRect m_panelAnchor;
    QElapsedTimer m_panelHidden;
    std::map<QString, QQuickWindow*> m_windows;
    bool m_launched = false;
};

} // namespace hovrin
