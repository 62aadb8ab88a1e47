#pragma once

#include "app/Controller/AppServices.h"

#include <QObject>
#include <functional>
#include <string_view>

namespace hovrin {

class AppController;

// The launch and quit steps of the application. The telemetry service and the two developer
// aids come with later work; until then each is a seam that does nothing when left empty.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    struct Seams {
        // Configures crash reporting.
        std::function<void()> startTelemetry;
        // Records a usage event; the telemetry service decides whether it is sent. Give it the
        // same sink as the controller's, so the launch event keeps its place before the
        // controller's own events.
        std::function<void(std::string_view event, const UsageProperties& properties)> recordUsage;
        // The tour-snapshot aid; does nothing unless its environment variable is set.
        std::function<void()> runSnapshotAid;
        // The probe-points aid; likewise.
        std::function<void()> runProbeAid;
    };

    // The quit step runs when the application's event loop is about to end, whatever ended it
    // (the menu's Quit, a termination signal). `controller` must outlive the delegate.
    AppDelegate(AppController& controller, Seams seams, QObject* parent = nullptr);

    // Once launching has finished, in this order: telemetry, the launch event, the controller's
    // start, the snapshot aid, the probe aid. Main thread.
    void applicationDidFinishLaunching();
    // Stops the controller: releases a held button, stops its services, unregisters the hot
    // keys. Main thread.
    void applicationWillTerminate();
    // Closing the last window leaves the application running in the tray.
    static constexpr bool applicationShouldTerminateAfterLastWindowClosed() { return false; }

private:
    AppController& m_controller;
    Seams m_seams;
};

} // namespace hovrin
