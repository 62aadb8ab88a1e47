#include "app/Shell/DebugProbe.h"

#include "app/Controller/AppController.h"
#include "app/Platform/Diagnostics.h"
#include "app/Shell/ProbePoints.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <utility>

namespace hovrin {

void DebugProbe::runIfRequested(AppController& controller) {
    const char* value = std::getenv("HOVRIN_PROBE_POINTS");
    if (!value) {
        return;
    }
    ProbePointList list = parseProbePoints(value);
    // A typo says so, or it could not be told from a point the probe has no answer for.
    for (const std::string& entry : list.skipped) {
        Diagnostics::log().notice(skippedProbePointLine(entry));
    }
    std::vector<Vec2> points = std::move(list.points);
    QPointer<AppController> guard(&controller);
    QTimer::singleShot(delayMs, &controller, [guard, points = std::move(points)] {
        for (const Vec2 point : points) {
            ClickProbe& probe = guard->clickProbe();
            probe.check(point, [guard, point](bool clickable) {
                if (guard) {
                    Diagnostics::log().notice(
                        line(point, clickable, guard->clickProbe().describe(point)));
                }
            });
        }
    });
}

std::string DebugProbe::line(Vec2 point, bool clickable, const std::string& description) {
    // The parser keeps only coordinates that fit: the conversions cannot overflow.
    const auto x = static_cast<long long>(point.x);
    const auto y = static_cast<long long>(point.y);
    return "Probe (" + std::to_string(x) + "," + std::to_string(y) +
           "): " + (clickable ? "clickable" : "not clickable") + " — " + description;
}

} // namespace hovrin
