#include "app/Platform/linux/MotionSourceFactory.h"
#include "app/Platform/linux/QtMainLoop.h"
#include "app/Platform/linux/X11Backends.h"
#include "app/Services/Diagnostics.h"
#include "app/Services/EventSynthesizer.h"
#include "app/Services/HeadphoneMotionService.h"
#include "app/Services/ScreenGeometry.h"
#include "core/AngleMath.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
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

std::string describe(const hovrin::MotionSample& s) {
    using hovrin::AngleMath::degrees;
    char text[160];
    std::snprintf(text, sizeof text, "Head pose at %.2f s: yaw %.1f°, pitch %.1f°, roll %.1f°",
                  s.timestamp, degrees(s.yaw), degrees(s.pitch), degrees(s.roll));
    return text;
}

} // namespace

int main(int argc, char** argv) {
    using namespace hovrin;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("hovrin");
    quitOnTerminationSignals(app);

    QtMainLoop loop;
    const Logger& log = Diagnostics::log();
    log.notice("Hovrin starting");

    X11Backends x11 = X11Backends::open(loop);
    std::unique_ptr<EventSynthesizer> synth;
    std::unique_ptr<ScreenGeometry> screens;
    if (x11) {
        synth = std::make_unique<EventSynthesizer>(*x11.input);
        screens = std::make_unique<ScreenGeometry>(*x11.displays);
        x11.displays->setChangeHandler([&screens] { screens->refresh(); });
    } else {
        log.error("No pointer control: " + x11.error);
    }

    HeadphoneMotionService motion(loop, makeMotionSourceFromEnvironment(loop));
    std::optional<MotionSample> latest;
    std::uint64_t count = 0;
    motion.onSample = [&](const MotionSample& s) {
        latest = s;
        ++count;
    };
    motion.onConnectionChange = [&](bool connected) {
        log.notice(connected ? "Head tracker connected" : "Head tracker disconnected");
    };
    motion.start();

    // A readout once a second is enough to see that samples arrive without flooding the log.
    const auto readout = loop.every(1.0, [&] {
        if (latest)
            log.info(describe(*latest) + " (" + std::to_string(count) + " samples)");
        latest.reset();
    });

    const int status = app.exec();
    motion.stop();
    log.notice("Hovrin stopped");
    return status;
}
