#pragma once

#include "XvfbServer.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

class QQuickItem;
class QQuickWindow;
class QWindow;

namespace hovrin::test {

// One private Xvfb (no window manager, no tray) and one QApplication for the whole test
// process; Qt allows a single application object.
class ShellSession {
public:
    static ShellSession& instance();

    std::string error;
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<QApplication> app;
    // XDG_CONFIG_HOME, XDG_RUNTIME_DIR and the dead session-bus address live here.
    std::unique_ptr<QTemporaryDir> home;
};

// Skips (or, with CI set, fails) the calling test when there is no session.
#define HOVRIN_REQUIRE_SHELL_SESSION()                                                             \
    do {                                                                                           \
        if (!::hovrin::test::ShellSession::instance().app) {                                       \
            if (std::getenv("CI")) {                                                               \
                FAIL() << ::hovrin::test::ShellSession::instance().error << " (install xvfb)";     \
            }                                                                                      \
            GTEST_SKIP() << ::hovrin::test::ShellSession::instance().error                         \
                         << "; skipping the shell tests";                                          \
        }                                                                                          \
    } while (false)

// Runs Qt's events until `done` holds, for at most `ms` milliseconds.
bool waitUntil(const std::function<bool()>& done, int ms = 3000);
void spin(int ms);

// The item of that object name anywhere in the window; null when there is none.
QQuickItem* findItem(QQuickWindow* window, const QString& objectName);
// A left click at the item's centre, as the user would make it.
void click(QQuickWindow* window, QQuickItem* item);
// A left click at a point of the item (its own coordinates).
void clickAt(QQuickWindow* window, QQuickItem* item, QPointF point);

// Runs the application's event loop, calling `during` once it runs; returns exec()'s result,
// or -1 when the loop was still running after `ms` milliseconds and had to be stopped.
int runEventLoop(const std::function<void()>& during, int ms = 5000);

} // namespace hovrin::test
