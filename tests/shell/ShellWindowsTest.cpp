// The application shell on a private Xvfb (no window manager, no tray): the windows by id, the
// launch and quit steps, the tray item and its fallback.
#include "ShellFixture.h"
#include "app/Platform/linux/system/TerminationSignals.h"
#include "app/Views/Menu/MenuPanelPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

// Xlib comes last: its macros (None, Bool, Status) break Qt's and gtest's declarations.
#include "support/X11Windows.h"

#include <X11/Xlib.h>

namespace hovrin::test {
namespace {

// The test's own connection to the server, for what another client sees.
class XConnection {
public:
    XConnection()
        : m_display(ShellSession::instance().server
                        ? XOpenDisplay(ShellSession::instance().server->displayName().c_str())
                        : nullptr) {}
    ~XConnection() {
        if (m_display) {
            XCloseDisplay(m_display);
        }
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* display() const { return m_display; }

    std::string windowName(WId window) const {
        return netWmName(m_display, static_cast<Window>(window));
    }

    // The root's children from bottom to top.
    std::vector<Window> stacking() const {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> order;
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children,
                       &count)) {
            order.assign(children, children + count);
            XFree(children);
        }
        return order;
    }

    // Whether `upper` is stacked above `lower`.
    bool above(WId upper, WId lower) const {
        const std::vector<Window> order = stacking();
        const auto u = std::find(order.begin(), order.end(), static_cast<Window>(upper));
        const auto l = std::find(order.begin(), order.end(), static_cast<Window>(lower));
        return u != order.end() && l != order.end() && u > l;
    }

private:
    Display* m_display;
};

} // namespace
} // namespace hovrin::test

QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}
QT_END_NAMESPACE

namespace hovrin::test {
namespace {

int topLevelsTitled(const QString& title) {
    const auto windows = QGuiApplication::topLevelWindows();
    return static_cast<int>(std::count_if(windows.begin(), windows.end(),
                                          [&](QWindow* w) { return w->title() == title; }));
}

QString title(const HovrinApp::WindowScene& scene) {
    return QString::fromUtf8(scene.title.data(), static_cast<qsizetype>(scene.title.size()));
}

QString id(const HovrinApp::WindowScene& scene) {
    return QString::fromUtf8(scene.id.data(), static_cast<qsizetype>(scene.id.size()));
}

TEST(WindowScenes, HaveTheIdsAndTitlesTheRestOfTheSystemLooksFor) {
    const std::vector<std::pair<std::string, std::string>> expected{
        {"main", "Tavilo · Hovrin"},
        {"tour", "Tavilo · Welcome to Hovrin"},
        {"update", "Hovrin Update"},
    };
    ASSERT_EQ(HovrinApp::windowScenes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(HovrinApp::windowScenes[i].id, expected[i].first);
        EXPECT_EQ(HovrinApp::windowScenes[i].title, expected[i].second);
    }
}

TEST_F(ShellTest, EachWindowOpensByIdUnderItsTitle) {
    launch();
    XConnection x;
    ASSERT_TRUE(x.display());
    for (const auto& scene : HovrinApp::windowScenes) {
        SCOPED_TRACE(scene.id.data());
        ASSERT_TRUE(app->openWindow(id(scene)));
        QQuickWindow* window = app->window(id(scene));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }));
        EXPECT_EQ(window->title(), title(scene));
        XSync(x.display(), False);
        EXPECT_EQ(x.windowName(window->winId()), std::string(scene.title));
        // Each shows its own content.
        if (scene.id == "main") {
            EXPECT_NE(findItem(window, "mainWindowContent"), nullptr);
        } else if (scene.id == "tour") {
            // Its pages and the way through them.
            EXPECT_TRUE(waitUntil([&] { return findItem(window, "primaryButton") != nullptr; }));
        } else {
            // With no update controller, the up-to-date layout.
            QQuickItem* heading = findItem(window, "title");
            ASSERT_NE(heading, nullptr);
            EXPECT_EQ(heading->property("text").toString(), "Hovrin is up to date");
        }
    }
    EXPECT_FALSE(app->openWindow("settings"));
    EXPECT_EQ(app->window("settings"), nullptr);
}

TEST_F(ShellTest, SettingsWindowOpensAtItsDefaultSizeAndKeepsItsMinimum) {
    launch();
    ASSERT_TRUE(app->openWindow("main"));
    QQuickWindow* main = app->window("main");
    ASSERT_TRUE(waitUntil([&] { return main->isExposed(); }));
    EXPECT_EQ(main->size(), QSize(860, 620));
    EXPECT_EQ(main->minimumSize(), QSize(760, 540));
    EXPECT_FALSE(main->flags() & Qt::FramelessWindowHint);
}

TEST_F(ShellTest, TourAndUpdateWindowsOpenCentredAndTheTourHasNoTitleBar) {
    launch();
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    for (const char* windowId : {"tour", "update"}) {
        SCOPED_TRACE(windowId);
        ASSERT_TRUE(app->openWindow(windowId));
        QQuickWindow* window = app->window(windowId);
        ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }));
        const QPoint middle = window->geometry().center();
        EXPECT_LE(std::abs(middle.x() - centre.x()), 1);
        EXPECT_LE(std::abs(middle.y() - centre.y()), 1);
    }
    EXPECT_TRUE(app->window("tour")->flags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(app->window("update")->flags() & Qt::FramelessWindowHint);
}

TEST_F(ShellTest, OpeningAWindowAgainRaisesAndActivatesTheOneThereIs) {
    launch();
    XConnection x;
    ASSERT_TRUE(app->openWindow("main"));
    QQuickWindow* main = app->window("main");
    ASSERT_TRUE(waitUntil([&] { return main->isExposed(); }));
    ASSERT_TRUE(app->openWindow("tour"));
    QQuickWindow* tour = app->window("tour");
    ASSERT_TRUE(waitUntil([&] { return tour->isExposed() && tour->isActive(); }));
    XSync(x.display(), False);
    ASSERT_TRUE(x.above(tour->winId(), main->winId()));

    ASSERT_TRUE(app->openWindow("main"));
    EXPECT_EQ(app->window("main"), main);
    EXPECT_EQ(topLevelsTitled("Tavilo · Hovrin"), 1);
    EXPECT_TRUE(waitUntil([&] { return main->isActive(); }));
    XSync(x.display(), False);
    EXPECT_TRUE(x.above(main->winId(), tour->winId()));

    // A closed window comes back as the same window.
    main->close();
    ASSERT_TRUE(waitUntil([&] { return !main->isVisible(); }));
    ASSERT_TRUE(app->openWindow("main"));
    EXPECT_EQ(app->window("main"), main);
    EXPECT_TRUE(waitUntil([&] { return main->isExposed(); }));
    EXPECT_EQ(topLevelsTitled("Tavilo · Hovrin"), 1);
}

TEST_F(ShellTest, WindowsReportWhenTheyOpenAndClose) {
    launch();
    QSignalSpy spy(app.get(), &HovrinApp::windowVisibilityChanged);
    ASSERT_TRUE(app->openWindow("update"));
    ASSERT_TRUE(waitUntil([&] { return spy.count() >= 1; }));
    EXPECT_EQ(spy.at(0).at(0).toString(), "update");
    EXPECT_TRUE(spy.at(0).at(1).toBool());
    app->window("update")->close();
    ASSERT_TRUE(waitUntil([&] { return spy.count() >= 2; }));
    EXPECT_EQ(spy.at(1).at(0).toString(), "update");
    EXPECT_FALSE(spy.at(1).at(1).toBool());
}

TEST_F(ShellTest, NoWindowOpensAtLaunchOnceSetupIsComplete) {
    launch();
    // The controller has started (its hot keys are there), and its clock is taken past the
    // moment an unfinished setup would bring the tour up.
    ASSERT_TRUE(waitUntil([&] { return rig->hotKeys->active().size() == 4; }));
    rig->loop.advance(AppController::tourDelay + 0.2);
    rig->loop.runPending();
    spin(100);
    for (const auto& scene : HovrinApp::windowScenes) {
        EXPECT_EQ(app->window(id(scene)), nullptr) << scene.id;
    }
}

TEST_F(ShellTest, TourOpensAtLaunchWhenSnapshotsAreAsked) {
    const QByteArray dir = ShellSession::instance().home->path().toLocal8Bit();
    setenv("HOVRIN_SNAPSHOT_DIR", dir.constData(), 1);
    launch();
    unsetenv("HOVRIN_SNAPSHOT_DIR");
    QQuickWindow* tour = app->window("tour");
    ASSERT_NE(tour, nullptr);
    EXPECT_TRUE(waitUntil([&] { return tour->isExposed(); }));
    EXPECT_EQ(app->window("main"), nullptr);
}

TEST_F(ShellTest, LaunchStepsRunInOrderOnceTheLoopTurns) {
    std::vector<std::string> steps;
    AppDelegate::Seams seams;
    seams.startTelemetry = [&] { steps.push_back("telemetry"); };
    seams.recordUsage = [&](std::string_view event, const UsageProperties& properties) {
        std::string step = "usage " + std::string(event);
        for (const auto& [key, value] : properties) {
            step += " " + key + "=" + value;
        }
        steps.push_back(step);
    };
    // The controller has started by the time the aids run: its hot keys are registered.
    seams.runSnapshotAid = [&] {
        steps.push_back("snapshot, hot keys " + std::to_string(rig->hotKeys->active().size()));
    };
    seams.runProbeAid = [&] { steps.push_back("probe"); };

    RigOptions options;
    options.start = false;
    rig = std::make_unique<ControllerRig>(options);
    app = std::make_unique<HovrinApp>(rig->controller(), std::move(seams));
    app->launch();
    EXPECT_TRUE(steps.empty()) << "the steps wait for the event loop";
    EXPECT_TRUE(rig->hotKeys->active().empty());

    ASSERT_TRUE(waitUntil([&] { return steps.size() >= 4; }));
    spin(50);
    const std::vector<std::string> expected{"telemetry", "usage app_launched source=launch",
                                            "snapshot, hot keys 4", "probe"};
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(rig->controller().trackingEnabled()) << "start() turns tracking on when trusted";
}

TEST_F(ShellTest, ClosingEveryWindowLeavesTheApplicationRunning) {
    launch();
    ASSERT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    bool runningAfterwards = false;
    const int result = runEventLoop([&] {
        // With the fallback panel out of the way the three windows are all there is.
        panel()->hide();
        for (const auto& scene : HovrinApp::windowScenes) {
            app->openWindow(id(scene));
        }
        spin(200);
        for (const auto& scene : HovrinApp::windowScenes) {
            app->window(id(scene))->close();
        }
        spin(300);
        const auto windows = QGuiApplication::topLevelWindows();
        const bool anyVisible =
            std::any_of(windows.begin(), windows.end(), [](QWindow* w) { return w->isVisible(); });
        // Still in the loop, nothing shown, and the quit step has not run.
        runningAfterwards = !anyVisible && rig->hotKeys->active().size() == 4;
        QCoreApplication::exit(7);
    });
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(runningAfterwards);
}

TEST_F(ShellTest, QuitInTheMenuEndsTheLoopAndShutsTheControllerDown) {
    launch();
    ASSERT_EQ(rig->hotKeys->active().size(), 4u);
    const int result = runEventLoop([&] {
        ASSERT_TRUE(waitUntil([&] { return panel()->isExposed(); }));
        QQuickItem* quit = findItem(panel(), "quitButton");
        ASSERT_NE(quit, nullptr);
        EXPECT_EQ(quit->property("text").toString(), "Quit");
        click(panel(), quit);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(rig->hotKeys->active().empty()) << "shutdown() unregisters the hot keys";
}

TEST_F(ShellTest, TerminationSignalEndsTheLoopAndShutsTheControllerDown) {
    launch();
    quitOnTerminationSignals(*QCoreApplication::instance());
    ASSERT_EQ(rig->hotKeys->active().size(), 4u);
    const int result = runEventLoop([] { std::raise(SIGTERM); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(rig->hotKeys->active().empty());
}

TEST_F(ShellTest, EveryQuittingSignalEndsTheLoopNormallyAndABrokenPipeDoesNot) {
    struct Case {
        int number;
        const char* line; // empty: the loop goes on
    };
    const Case cases[] = {
        {SIGHUP, "Quitting on SIGHUP"},           {SIGUSR1, "Quitting on SIGUSR1"},
        {SIGUSR2, "Quitting on SIGUSR2"},         {SIGALRM, "Quitting on SIGALRM"},
        {SIGRTMIN + 3, "Quitting on SIGRTMIN+3"}, {SIGPIPE, ""},
    };
    // As they are for a program started from a desktop, whatever ran this test (nohup ignores
    // SIGHUP, for one).
    for (const Case& c : cases) {
        std::signal(c.number, SIG_DFL);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        ShellTest::TearDown();
        launch();
        quitOnTerminationSignals(*QCoreApplication::instance());
        ASSERT_EQ(rig->hotKeys->active().size(), 4u);
        const int result = runEventLoop([&c] { std::raise(c.number); }, 1000);
        if (*c.line == '\0') {
            // Only the watchdog ends the loop.
            EXPECT_EQ(result, -1) << "the signal ended the loop";
            EXPECT_FALSE(rig->log->contains("Quitting on"));
            continue;
        }
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(rig->hotKeys->active().empty()) << "the controller was not shut down";
        EXPECT_TRUE(rig->log->contains(c.line));
    }
}

TEST_F(ShellTest, WithoutATrayTheMenuOpensAsAnOrdinaryWindowAtLaunch) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "Xvfb has no tray";
    launch();
    EXPECT_FALSE(app->hasTrayIcon());
    QQuickWindow* window = panel();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }));
    EXPECT_EQ(window->title(), "Hovrin");
    EXPECT_FALSE(window->flags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->flags() & Qt::WindowType_Mask, Qt::Window) << "not a tool or popup";
    EXPECT_EQ(window->width(), 310);
    // It is the only way back into the application: closing only sets it aside.
    window->close();
    spin(100);
    EXPECT_TRUE(window->isVisible());
    // Losing the focus does not hide it either.
    ASSERT_TRUE(app->openWindow("update"));
    ASSERT_TRUE(waitUntil([&] { return app->window("update")->isActive(); }));
    EXPECT_TRUE(window->isVisible());
}

// An XEmbed tray as a panel would offer it: the test's own window owns the tray selection.
class TrayShellTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        Display* d = m_x.display();
        ASSERT_TRUE(d);
        m_owner = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        const Atom selection = XInternAtom(d, "_NET_SYSTEM_TRAY_S0", False);
        XSetSelectionOwner(d, selection, m_owner, CurrentTime);
        XSync(d, False);
        ASSERT_EQ(XGetSelectionOwner(d, selection), m_owner);
    }

    void TearDown() override {
        ShellTest::TearDown();
        if (m_owner) {
            XDestroyWindow(m_x.display(), m_owner);
            XSync(m_x.display(), False);
        }
    }

    XConnection m_x;
    Window m_owner = 0;
};

TEST_F(TrayShellTest, ClickingTheTrayIconOpensThePanelNextToTheIcon) {
    ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
    launch();
    ASSERT_TRUE(app->hasTrayIcon());
    EXPECT_TRUE(app->trayIcon()->isVisible());
    EXPECT_FALSE(app->trayIcon()->icon().isNull());
    QQuickWindow* window = panel();
    ASSERT_NE(window, nullptr);
    spin(100);
    EXPECT_FALSE(window->isVisible()) << "the panel waits for a click";

    Q_EMIT app->trayIcon()->activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(waitUntil([&] { return window->isExposed() && window->isActive(); }));
    EXPECT_TRUE(window->flags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->width(), 310);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The tray has not docked the icon, so it sits where it was made, at the top left.
    const QRect icon = app->trayIcon()->geometry();
    ASSERT_TRUE(icon.isValid());
    EXPECT_EQ(window->position(), MenuPanelPlacement::topLeft(icon, window->size(), screen));
    EXPECT_GT(window->position().y(), icon.bottom());

    // Another window taking the focus closes the panel.
    ASSERT_TRUE(app->openWindow("update"));
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));

    // A click that lands just as the focus left only closes it; a later one opens it again.
    Q_EMIT app->trayIcon()->activated(QSystemTrayIcon::Trigger);
    spin(50);
    EXPECT_FALSE(window->isVisible());
    spin(400);
    Q_EMIT app->trayIcon()->activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
    // And a click while it shows closes it.
    Q_EMIT app->trayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
}

TEST_F(TrayShellTest, PanelOpensNextToThePointerWhenTheIconsPlaceIsUnknown) {
    launch();
    ASSERT_TRUE(app->hasTrayIcon());
    QQuickWindow* window = panel();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Near the top right corner: below the pointer, pushed left to stay on the screen.
    app->toggleMenuPanel(QRect(1500, 20, 1, 1));
    ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }));
    EXPECT_EQ(window->position(),
              QPoint(screen.right() + 1 - 310, 20 + 1 + MenuPanelPlacement::gap));
    app->toggleMenuPanel(QRect(1500, 20, 1, 1));
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    spin(400);
    // Low on the screen: above the pointer.
    app->toggleMenuPanel(QRect(200, 800, 1, 1));
    ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }));
    EXPECT_EQ(window->position(), QPoint(200, 800 - MenuPanelPlacement::gap - window->height()));
}

TEST_F(TrayShellTest, PanelIsPlacedAgainWhenRowsAppearWhileItIsOpen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Hanging below an anchor at the top it grows downwards in place; standing above one at
    // the bottom it must move up as it grows, or it runs past the screen's edge.
    const QRect anchors[] = {QRect(200, 20, 1, 1), QRect(200, screen.bottom() - 1, 1, 1)};
    for (const QRect& anchor : anchors) {
        SCOPED_TRACE("anchor at y " + std::to_string(anchor.y()));
        // A fresh application each time, under the same tray.
        ShellTest::TearDown();
        ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
        launch();
        ASSERT_TRUE(app->hasTrayIcon());
        QQuickWindow* window = panel();
        app->toggleMenuPanel(anchor);
        ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }));
        const int openedHeight = window->height();

        // The last trigger's row, then the accessibility warning, while the panel is open.
        rig->controller().handleTrigger(Trigger::nod, std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return window->height() > openedHeight; }));
        const int withLastRow = window->height();
        AppControllerTestAccess::loseTrustUnnoticed(rig->controller());
        ASSERT_TRUE(waitUntil([&] { return window->height() > withLastRow; }));
        spin(100);

        EXPECT_EQ(window->position(), MenuPanelPlacement::topLeft(anchor, window->size(), screen));
        const QRect frame(window->position(), window->size());
        EXPECT_TRUE(screen.contains(frame)) << "the panel grew past the work area";
        EXPECT_FALSE(frame.intersects(anchor)) << "the panel grew over its anchor";
    }
}

} // namespace
} // namespace hovrin::test
