#pragma once

#include "app/Views/Tour/TourStep.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QImage;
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
    // directory. `quit` ends the application once the walk is done, with status 0 when every
    // picture was written and 1 otherwise, each failure logged with its reason. Main thread.
    static void runIfRequested(std::function<void(int status)> quit);

    // "tour-03-tryIt.png".
    static QString fileName(TourStep step);
    // Makes the directory with its parents; why not, when it cannot be made.
    static std::optional<std::string> prepareDirectory(const QString& directory);
    // Writes the window's current picture as PNG; why not, when nothing was written.
    static std::optional<std::string> capture(QQuickWindow& window, const QString& path);
    // Writes a picture as PNG, replacing the file whole or leaving it as it was; why not, when
    // nothing was written. Safe off the main thread.
    static std::optional<std::string> writePicture(const QImage& image, const QString& path);
    // The first visible window titled as the tour, in the window list's order; null if none.
    static QQuickWindow* tourWindow();
};

} // namespace hovrin
