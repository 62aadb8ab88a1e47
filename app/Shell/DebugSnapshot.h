#pragma once

#include "app/Views/Tour/TourStep.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QQuickWindow;

namespace hovrin {

// The tour-snapshot aid: with HOVRIN_SNAPSHOT_DIR set, walks the tour through its five pages,
// writes a picture of the tour window (its 3D view included) for each, logs where and quits.
class DebugSnapshot {
public:
    static constexpr int startDelayMs = 2000;
    static constexpr int stepDelayMs = 1600;

    // The directory, or none when the variable is unset.
    static std::optional<std::string> directory();
    // Creates the directory and starts the walk; returns at once. Does nothing without a
    // directory. `quit` ends the application once the walk is done. Main thread.
    static void runIfRequested(std::function<void()> quit);

    // "tour-03-tryIt.png".
    static QString fileName(TourStep step);
    // Writes the window's current picture as PNG; false when nothing was written.
    static bool capture(QQuickWindow& window, const QString& path);
    // The first visible window titled as the tour, in the window list's order; null if none.
    static QQuickWindow* tourWindow();
};

} // namespace hovrin
