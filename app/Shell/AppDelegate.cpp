/*
 * Runs the application's launch and quit steps around the controller, which it only references.
 * The caller triggers the launch step, while the quit step is tied to Qt's aboutToQuit signal at
 * construction.
 */
#include "app/Shell/AppDelegate.h"

#include "app/Controller/AppController.h"
#include "core/AnalyticsVocabulary.h"

#include <QCoreApplication>
#include <QThread>
#include <cassert>
#include <utility>

namespace hovrin {

namespace {

// False also when no application object exists. In builds with NDEBUG the asserts vanish and leave
// this unused, hence the attribute.
[[maybe_unused]] bool onMainThread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

AppDelegate::AppDelegate(AppController& controller, Seams seams, QObject* parent)
    : QObject(parent), m_controller(controller), m_seams(std::move(seams)) {
    // Without an application object at this point nothing is connected, and the quit step runs
    // only if called directly.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    }
}

void AppDelegate::applicationDidFinishLaunching() {
    assert(onMainThread());
    if (m_seams.startTelemetry) {
        m_seams.startTelemetry();
    }
    if (m_seams.recordUsage) {
        m_seams.recordUsage(AnalyticsEvents::rawValue(HovrinAnalyticsEvent::appLaunched),
                            {{"source", "launch"}});
    }
    m_controller.start();
    if (m_seams.runSnapshotAid) {
        m_seams.runSnapshotAid();
    }
    if (m_seams.runProbeAid) {
        m_seams.runProbeAid();
    }
}

void AppDelegate::applicationWillTerminate() {
    assert(onMainThread());
    m_controller.shutdown();
}

} // namespace hovrin
