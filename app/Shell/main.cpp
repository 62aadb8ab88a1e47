#include "app/Controller/AppController.h"
#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/base/InstanceLock.h"
#include "app/Platform/linux/base/QtMainLoop.h"
#include "app/Platform/linux/sound/CanberraSystemSound.h"
#include "app/Platform/linux/system/TerminationSignals.h"
#include "app/Shell/AppDelegate.h"
#include "app/Shell/AppServicesLinux.h"
#include "app/Shell/DebugProbe.h"
#include "app/Shell/DebugSnapshot.h"
#include "app/Shell/HovrinApp.h"
#include "app/Shell/TelemetryLinux.h"

#include <QApplication>
#include <memory>
#include <string>

namespace {

// The overlays and the menu are X11 windows; without any display Qt would abort, so the
// process runs windowless instead and logs why the pointer cannot move.
void choosePlatform() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
}

// Qt's GLib event dispatcher runs the default GLib context on the main thread, and libatspi
// (the clickable-element probe, on a thread of its own) attaches its D-Bus connections to that
// context whatever it is told: the main thread would dispatch them while the probe uses them.
// Qt's own dispatcher leaves the context to the probe.
void chooseEventDispatcher() {
    qputenv("QT_NO_GLIB", "1");
}

} // namespace

int main(int argc, char** argv) {
    using namespace hovrin;
    // Before anything else is touched: a second instance must leave the port, the grabs, the
    // media-player name, the tray and the preferences to the first. Held until main returns,
    // before the exit ends the relaunch helper's wait after an update.
    const InstanceLock instance = InstanceLock::acquire(InstanceLock::defaultPath());
    if (instance.outcome() == InstanceLock::Outcome::heldElsewhere) {
        const auto holder = instance.holder();
        Diagnostics::log().notice(
            "Hovrin is already running" +
            (holder ? " (process " + std::to_string(*holder) + ")" : std::string()) +
            "; this start ends without changing anything");
        return 0;
    }
    if (instance.outcome() == InstanceLock::Outcome::unavailable) {
        Diagnostics::log().error("Cannot make sure that Hovrin runs only once (" +
                                 instance.problem() + "); starting anyway");
    }
    choosePlatform();
    chooseEventDispatcher();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("hovrin");
    quitOnTerminationSignals(app);

    QtMainLoop loop;
    AppController controller(loop, makeLinuxServices(loop));
    // Ends the telemetry service after the windows that bind to it, before the controller.
    struct TelemetryEnd {
        ~TelemetryEnd() { TelemetryService::resetShared(); }
    } telemetryEnd;
    TelemetryService::setSharedFactory([&controller] {
        return makeLinuxTelemetry(controller.sharedPreferences(), controller.sharedBundle());
    });
    // Usage events reach the service as they happen; it drops those that come while one is
    // on its way.
    controller.usageEvents().setSender([](const UsageEvent& event) {
        TelemetryService::shared().captureNamed(event.name, event.properties);
    });
    // The delegate starts the controller once launching has finished and shuts it down when
    // the event loop is about to end, whatever ended it (Quit, SIGINT, SIGTERM), so a held
    // button is released while the X connection is still open.
    AppDelegate::Seams seams;
    seams.startTelemetry = [] { TelemetryService::shared().start(); };
    // The launch event takes the controller's way, like the controller's own events.
    seams.recordUsage = [&controller](std::string_view event, const UsageProperties& props) {
        controller.usageEvents().record(event, props);
    };
    seams.runSnapshotAid = [] {
        DebugSnapshot::runIfRequested([](int status) { QCoreApplication::exit(status); });
    };
    seams.runProbeAid = [&controller] { DebugProbe::runIfRequested(controller); };
    HovrinApp hovrin(controller, std::move(seams));
    hovrin.setSystemSound(std::make_unique<CanberraSystemSound>());
    hovrin.launch();

    const int status = app.exec();
    controller.usageEvents().setSender({});
    Diagnostics::log().notice("Hovrin stopped");
    return status;
}
