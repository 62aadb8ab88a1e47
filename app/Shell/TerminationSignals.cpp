#include "app/Shell/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace hovrin {

namespace {

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    // write() is async-signal-safe; nothing else here may be.
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

void quitOnTerminationSignals(QCoreApplication& app) {
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC) != 0) {
        return;
    }
    // A burst of signals must never block the handler on a full pipe.
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char bytes[16];
        [[maybe_unused]] const auto drained = ::read(signalPipe[0], bytes, sizeof bytes);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace hovrin
