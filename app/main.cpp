#include "app/AppController.h"
#include "app/AppServicesLinux.h"
#include "app/Platform/linux/QtMainLoop.h"
#include "app/Services/Diagnostics.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop normally, so everything shuts down in order.
void quitOnTerminationSignals(QCoreApplication& app) {
    if (::pipe(signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The overlays are X11 windows; without any display Qt would abort, so the process runs
// windowless instead and logs why the pointer cannot move.
void choosePlatform() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
}

} // namespace

int main(int argc, char** argv) {
    using namespace hovrin;
    choosePlatform();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("hovrin");
    // The toast and the ring come and go; none of them ends the application.
    QApplication::setQuitOnLastWindowClosed(false);
    quitOnTerminationSignals(app);

    QtMainLoop loop;
    AppController controller(loop, makeLinuxServices(loop));
    // Every way out of the event loop (quit, SIGINT, SIGTERM) comes through here, so a held
    // button is released while the X connection is still open.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &controller,
                     [&controller] { controller.shutdown(); });
    controller.start();

    const int status = app.exec();
    controller.shutdown();
    Diagnostics::log().notice("Hovrin stopped");
    return status;
}
