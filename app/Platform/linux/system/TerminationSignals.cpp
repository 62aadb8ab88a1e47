#include "app/Platform/linux/system/TerminationSignals.h"

#include "app/Platform/Diagnostics.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace hovrin {

namespace {

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int number) {
    // write() is async-signal-safe; nothing else here may be. Signal numbers fit in a byte.
    const auto byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// A handler rather than SIG_IGN: an ignored SIGPIPE would be inherited by every program the
// application starts, while a handler is reset to the default by exec.
void onBrokenPipe(int) {}

// The signals whose default action ends the process without a core dump. The ones that dump
// core (SIGQUIT, SIGSEGV, SIGABRT, ...) stand for a crash, not a request to quit.
std::vector<int> terminatingSignals() {
    std::vector<int> numbers = {SIGHUP,  SIGUSR1, SIGUSR2, SIGALRM,  SIGVTALRM,
                                SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
        numbers.push_back(number);
    }
    return numbers;
}

bool atDefault(int number) {
    struct sigaction current = {};
    return ::sigaction(number, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == SIG_DFL;
}

void install(int number, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}

std::string signalName(int number) {
    if (number >= SIGRTMIN && number <= SIGRTMAX) {
        return "SIGRTMIN+" + std::to_string(number - SIGRTMIN);
    }
    const char* abbreviation = ::sigabbrev_np(number);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(number);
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
        unsigned char numbers[16];
        const auto count = ::read(signalPipe[0], numbers, sizeof numbers);
        if (count > 0) {
            Diagnostics::log().notice("Quitting on " + signalName(numbers[0]));
        }
        app.quit();
    });
    install(SIGINT, onTerminationSignal);
    install(SIGTERM, onTerminationSignal);
    for (const int number : terminatingSignals()) {
        if (atDefault(number)) {
            install(number, onTerminationSignal);
        }
    }
    if (atDefault(SIGPIPE)) {
        install(SIGPIPE, onBrokenPipe);
    }
}

} // namespace hovrin
