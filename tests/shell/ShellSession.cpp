#include "ShellSession.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

namespace hovrin::test {

namespace {

// Made on first use, so a process that runs no window test never starts a server.
std::unique_ptr<ShellSession> session;

class SessionEnvironment : public testing::Environment {
public:
    void TearDown() override {
        if (session) {
            // The application goes before its display.
            session->app.reset();
            session->server.reset();
            session->home.reset();
        }
    }
};

const auto* environment = testing::AddGlobalTestEnvironment(new SessionEnvironment);

int argc = 1;
char name[] = "hovrin_shell_test";
char* argv[] = {name, nullptr};

void setUp(ShellSession& s) {
    if (!XvfbServer::onPath("Xvfb")) {
        s.error = "Xvfb is not installed";
        return;
    }
    s.server = XvfbServer::start(s.error);
    if (!s.server) {
        return;
    }
    s.home = std::make_unique<QTemporaryDir>();
    const QByteArray home = s.home->path().toLocal8Bit();
    setenv("DISPLAY", s.server->displayName().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The desktop this runs on must not lend its theme, its settings or its tray.
    unsetenv("QT_QPA_PLATFORMTHEME");
    unsetenv("QT_STYLE_OVERRIDE");
    unsetenv("QT_QUICK_CONTROLS_STYLE");
    unsetenv("XDG_CURRENT_DESKTOP");
    setenv("XDG_CONFIG_HOME", home.constData(), 1);
    setenv("XDG_RUNTIME_DIR", home.constData(), 1);
    // A bus that is not there: no StatusNotifier host can answer.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home + "/no-bus").constData(), 1);
    s.app = std::make_unique<QApplication>(argc, argv);
}

} // namespace

ShellSession& ShellSession::instance() {
    if (!session) {
        session = std::make_unique<ShellSession>();
        setUp(*session);
    }
    return *session;
}

bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void spin(int ms) {
    waitUntil([] { return false; }, ms);
}

QQuickItem* findItem(QQuickWindow* window, const QString& objectName) {
    if (!window) {
        return nullptr;
    }
    // Items declared in QML hang off the window or off its content item, depending on how
    // they were added.
    if (auto* item = window->findChild<QQuickItem*>(objectName)) {
        return item;
    }
    return window->contentItem()->findChild<QQuickItem*>(objectName);
}

void clickAt(QQuickWindow* window, QQuickItem* item, QPointF point) {
    const QPoint at = item->mapToScene(point).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

void click(QQuickWindow* window, QQuickItem* item) {
    clickAt(window, item, QPointF(item->width() / 2, item->height() / 2));
}

int runEventLoop(const std::function<void()>& during, int ms) {
    bool timedOut = false;
    QTimer::singleShot(0, qApp, during);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(-1);
    });
    watchdog.start(ms);
    const int result = QCoreApplication::exec();
    return timedOut ? -1 : result;
}

} // namespace hovrin::test
