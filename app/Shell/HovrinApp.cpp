#include "app/Shell/HovrinApp.h"

#include "app/Controller/AppController.h"
#include "app/Platform/Diagnostics.h"
#include "app/Platform/SnapshotDirectory.h"
#include "app/Platform/SystemSound.h"
#include "app/Views/Form/ControlAccessible.h"
#include "app/Views/Menu/MenuModel.h"
#include "app/Views/Menu/MenuPanelPlacement.h"
#include "app/Views/Settings/PairingModel.h"
#include "app/Views/Settings/SettingsWindowModel.h"
#include "app/Views/Symbols/SymbolIcon.h"
#include "app/Views/Symbols/SymbolImageProvider.h"
#include "app/Views/Tour/TourModel.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <utility>

Q_IMPORT_QML_PLUGIN(Hovrin_ViewsPlugin)

namespace hovrin {

namespace {

// Where qt_add_qml_module puts the views module's files.
constexpr const char* viewsBase = "qrc:/qt/qml/Hovrin/Views/";
// A click on the tray icon takes the panel's focus (which hides it) just before the click
// itself arrives; a click this soon after that hiding meant "close", not "open again".
constexpr qint64 reopenGuardMs = 300;
// The desktop sound theme's name for a finished task.
constexpr std::string_view completionSoundId = "complete";

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const HovrinApp::WindowScene* sceneFor(const QString& id) {
    const auto& scenes = HovrinApp::windowScenes;
    const auto it = std::find_if(scenes.begin(), scenes.end(),
                                 [&id](const auto& scene) { return fromView(scene.id) == id; });
    return it == scenes.end() ? nullptr : &*it;
}

// The one style everywhere, whatever the desktop's theme, and the renderer. Qt 6.4 takes one
// renderer for the whole process, before the first window. The software scene graph suits the
// tray panel and the settings, and a GL driver (Mesa's llvmpipe where there is no GPU) would
// cost some 90 MB and a dozen render threads for them; but the tour's earbuds are 3D and need
// it. So GL only when the tour opens at launch (a first run, a missing permission, a snapshot
// run); a tour opened later in a software process shows flat earbuds. QT_QUICK_BACKEND still
// picks another renderer.
void chooseQuickDefaults(bool tourAtLaunch) {
    static const bool chosen = [tourAtLaunch] {
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
        if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) {
            QQuickWindow::setGraphicsApi(tourAtLaunch ? QSGRendererInterface::OpenGL
                                                      : QSGRendererInterface::Software);
        }
        return true;
    }();
    (void)chosen;
}

bool tourAtLaunch(const AppController& controller) {
    return controller.needsSetup() || snapshotDirectory().has_value();
}

QScreen* screenFor(const QRect& anchor) {
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

HovrinApp::HovrinApp(AppController& controller, AppDelegate::Seams seams, QObject* parent)
    : QObject(parent), m_controller(controller), m_delegate(controller, std::move(seams)) {
    QApplication::setQuitOnLastWindowClosed(
        AppDelegate::applicationShouldTerminateAfterLastWindowClosed());
    chooseQuickDefaults(tourAtLaunch(controller));
    ControlAccessible::install();
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_engine->addImageProvider(QString::fromLatin1(SymbolImageProvider::providerId),
                               new SymbolImageProvider);
    MenuModel::Actions actions;
    actions.openWindow = [this](const QString& id) { openWindow(id); };
    actions.quit = [] { quit(); };
    m_model = std::make_unique<MenuModel>(m_controller, std::move(actions));
    m_model->setUpdates(m_controller.updates().viewModel());
    m_pairingModel = std::make_unique<PairingModel>(m_controller.pairing());
    SettingsWindowModel::Actions windowActions;
    windowActions.openWindow = [this](const QString& id) { openWindow(id); };
    m_settingsModel = std::make_unique<SettingsWindowModel>(m_controller, *m_pairingModel,
                                                            std::move(windowActions));
    TourModel::Actions tourActions;
    tourActions.closeTour = [this] {
        if (QQuickWindow* tour = window(QStringLiteral("tour"))) {
            tour->close();
        }
    };
    tourActions.playCompletionSound = [this] {
        if (m_sound) {
            m_sound->play(completionSoundId);
        }
    };
    m_tour = std::make_unique<TourModel>(m_controller, *m_pairingModel, std::move(tourActions));
}

void HovrinApp::setSystemSound(std::unique_ptr<SystemSound> sound) {
    m_sound = std::move(sound);
}

HovrinApp::~HovrinApp() {
    // The controller outlives us and must not open windows through a dead opener.
    m_controller.setWindowOpener({});
    for (auto& [id, window] : m_windows) {
        window->disconnect(this);
        delete window;
    }
    m_windows.clear();
    if (m_panel) {
        m_panel->disconnect(this);
        delete m_panel;
        m_panel = nullptr;
    }
}

void HovrinApp::launch() {
    if (m_launched) {
        return;
    }
    m_launched = true;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        createMenuPanel(false);
        showTrayIcon();
    } else {
        // No StatusNotifier host and no XEmbed tray: without this window nothing would lead
        // back into the application.
        Diagnostics::log().notice("No system tray; showing the menu as a window");
        createMenuPanel(true);
        if (m_panel) {
            m_panel->show();
        }
    }
    // The tray item (or the window standing in for it) is shown: from now on the controller
    // can open windows.
    installWindowOpener();

    if (tourAtLaunch(m_controller)) {
        openWindow(QStringLiteral("tour"));
    }

    // Dropped unread if we are gone before the loop turns.
    QMetaObject::invokeMethod(&m_delegate, &AppDelegate::applicationDidFinishLaunching,
                              Qt::QueuedConnection);
}

bool HovrinApp::openWindow(const QString& id) {
    const WindowScene* scene = sceneFor(id);
    if (!scene) {
        Diagnostics::log().error("No window with id \"" + id.toStdString() + "\"");
        return false;
    }
    QQuickWindow* window = m_windows[id];
    const bool first = window == nullptr;
    if (first) {
        window = createWindow(fromView(scene->file), windowProperties(*scene));
        if (!window) {
            m_windows.erase(id);
            return false;
        }
        window->setObjectName(id);
        m_windows[id] = window;
        connect(window, &QWindow::visibleChanged, this, [this, id](bool visible) {
            if (id == QLatin1String("tour")) {
                visible ? m_tour->shown() : m_tour->hidden();
            }
            m_controller.windowVisibilityChanged();
            Q_EMIT windowVisibilityChanged(id, visible);
        });
        if (scene->centred) {
            const QRect area = window->screen()->availableGeometry();
            window->setPosition(area.center() - QPoint(window->width() / 2, window->height() / 2));
        }
    }
    window->show();
    window->raise();
    window->requestActivate();
    return true;
}

QVariantMap HovrinApp::windowProperties(const WindowScene& scene) const {
    QVariantMap properties{{"title", fromView(scene.title)},
                           {"menu", QVariant::fromValue(m_model.get())}};
    if (scene.id == "main") {
        properties.insert("settings", QVariant::fromValue(m_settingsModel.get()));
    }
    if (scene.id == "tour") {
        properties.insert("tour", QVariant::fromValue(m_tour.get()));
    }
    return properties;
}

QQuickWindow* HovrinApp::window(const QString& id) const {
    const auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second;
}

void HovrinApp::toggleMenuPanel(const QRect& anchor) {
    if (!m_panel) {
        return;
    }
    if (m_panel->isVisible()) {
        if (m_panelStandalone) {
            m_panel->raise();
            m_panel->requestActivate();
        } else {
            m_panel->hide();
        }
        return;
    }
    if (m_panelHidden.isValid() && m_panelHidden.elapsed() < reopenGuardMs) {
        return;
    }
    showMenuPanel(anchor);
}

void HovrinApp::quit() {
    QCoreApplication::quit();
}

QQuickWindow* HovrinApp::createWindow(const QString& file, const QVariantMap& properties) {
    QQmlComponent component(m_engine.get(), QUrl(QString::fromLatin1(viewsBase) + file));
    // Creating from a component that failed to load crashes Qt 6.4; it must be ready first.
    QObject* object =
        component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (!window) {
        delete object;
        Diagnostics::log().error("Cannot create " + file.toStdString() + ": " +
                                 component.errorString().toStdString());
        return nullptr;
    }
    // Ours to delete, before the engine goes.
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    // Without a receiver, a renderer that cannot start ends the process.
    connect(window, &QQuickWindow::sceneGraphError, this,
            [file](QQuickWindow::SceneGraphError, const QString& message) {
                Diagnostics::log().error("Cannot draw " + file.toStdString() + ": " +
                                         message.toStdString());
            });
    return window;
}

void HovrinApp::createMenuPanel(bool standalone) {
    m_panelStandalone = standalone;
    m_panel =
        createWindow(QStringLiteral("MenuPanel.qml"), {{"menu", QVariant::fromValue(m_model.get())},
                                                       {"standalone", standalone},
                                                       {"title", fromView(fallbackPanelTitle)}});
    if (!m_panel) {
        return;
    }
    m_panel->setObjectName(QStringLiteral("menuPanel"));
    connect(m_panel, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            m_panelHidden.start();
        }
    });
    if (!standalone) {
        // A row that appears while the panel is open (a warning, the last trigger) changes its
        // size; placed only when it opened, it would grow past the screen's edge or the anchor.
        const auto placeAgain = [this] {
            if (m_panel->isVisible()) {
                placeMenuPanel();
            }
        };
        connect(m_panel, &QWindow::widthChanged, this, placeAgain);
        connect(m_panel, &QWindow::heightChanged, this, placeAgain);
        connect(m_panel, &QWindow::activeChanged, this, [this] {
            if (!m_panel->isActive() && m_panel->isVisible()) {
                m_panel->hide();
            }
        });
    }
}

void HovrinApp::showTrayIcon() {
    m_tray = std::make_unique<QSystemTrayIcon>();
    m_tray->setToolTip(QStringLiteral("Hovrin"));
    updateTrayIcon();
    connect(&m_controller, &AppController::menuBarSymbolChanged, this, &HovrinApp::updateTrayIcon);
    connect(m_tray.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // There is no native menu: every kind of click opens the panel.
                if (reason != QSystemTrayIcon::Unknown) {
                    toggleMenuPanel(trayAnchor());
                }
            });
    m_tray->show();
}

void HovrinApp::updateTrayIcon() {
    if (!m_tray) {
        return;
    }
    QString symbol = m_controller.menuBarSymbol();
    if (symbol.isEmpty()) {
        symbol = fromView(fallbackMenuBarSymbol);
    }
    // Tray symbols are monochrome, in the colour of the desktop's text.
    const QColor tint = QGuiApplication::palette().color(QPalette::WindowText);
    m_tray->setIcon(symbolIcon(symbol, tint));
}

void HovrinApp::installWindowOpener() {
    QPointer<HovrinApp> self(this);
    m_controller.setWindowOpener([self](const std::string& id) {
        if (self) {
            self->openWindow(QString::fromStdString(id));
        }
    });
}

void HovrinApp::showMenuPanel(const QRect& anchor) {
    m_panelAnchor = anchor;
    placeMenuPanel();
    m_panel->show();
    m_panel->raise();
    m_panel->requestActivate();
}

void HovrinApp::placeMenuPanel() {
    const QRect area = screenFor(m_panelAnchor)->availableGeometry();
    const QPoint target = MenuPanelPlacement::topLeft(m_panelAnchor, m_panel->size(), area);
    if (m_panel->position() != target) {
        m_panel->setPosition(target);
    }
}

QRect HovrinApp::trayAnchor() const {
    // Some trays (StatusNotifier hosts) never say where the icon is.
    const QRect icon = m_tray ? m_tray->geometry() : QRect();
    if (icon.isValid() && !icon.isEmpty()) {
        return icon;
    }
    return {QCursor::pos(), QSize(1, 1)};
}

} // namespace hovrin
