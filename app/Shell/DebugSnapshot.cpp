#include "app/Shell/DebugSnapshot.h"

#include "app/Controller/AppController.h"
#include "app/Platform/Diagnostics.h"
#include "app/Platform/SnapshotDirectory.h"
#include "app/Views/Tour/NotificationCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QSaveFile>
#include <QTimer>
#include <memory>
#include <utility>

namespace hovrin {

namespace {

struct Walk {
    QString directory;
    std::function<void()> quit;
};

void walkFrom(std::shared_ptr<Walk> walk, int step);

void captureStep(const std::shared_ptr<Walk>& walk, TourStep step) {
    if (QQuickWindow* window = DebugSnapshot::tourWindow()) {
        DebugSnapshot::capture(*window,
                               QDir(walk->directory).filePath(DebugSnapshot::fileName(step)));
    }
}

void finish(const std::shared_ptr<Walk>& walk) {
    // Plain text, never a format: the path is the user's.
    Diagnostics::systemLog().notice("Hovrin: snapshots written to " +
                                    walk->directory.toStdString());
    if (walk->quit) {
        walk->quit();
    }
}

void walkFrom(std::shared_ptr<Walk> walk, int step) {
    const auto tourStep = TourSteps::fromNumber(step);
    if (!tourStep) {
        finish(walk);
        return;
    }
    NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationCenter::tourShowStep),
                                             step);
    QTimer::singleShot(DebugSnapshot::stepDelayMs, QCoreApplication::instance(),
                       [walk, step, page = *tourStep] {
                           captureStep(walk, page);
                           walkFrom(walk, step + 1);
                       });
}

} // namespace

std::optional<std::string> DebugSnapshot::directory() {
    return snapshotDirectory();
}

void DebugSnapshot::runIfRequested(std::function<void()> quit) {
    const auto dir = directory();
    if (!dir) {
        return;
    }
    const QString path = QString::fromStdString(*dir);
    // A directory that cannot be made only means no pictures; the walk still ends the run.
    QDir().mkpath(path);
    auto walk = std::make_shared<Walk>(Walk{path, std::move(quit)});
    QTimer::singleShot(startDelayMs, QCoreApplication::instance(), [walk] { walkFrom(walk, 0); });
}

QString DebugSnapshot::fileName(TourStep step) {
    const int number = TourSteps::number(step);
    const std::string_view name = TourSteps::name(step);
    return QStringLiteral("tour-") + QString::number(number).rightJustified(2, u'0') +
           QStringLiteral("-") +
           QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) +
           QStringLiteral(".png");
}

bool DebugSnapshot::capture(QQuickWindow& window, const QString& path) {
    // The scene graph's own picture of its last frame: the 3D view is part of it.
    const QImage image = window.grabWindow();
    if (image.isNull()) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG")) {
        return false;
    }
    return file.commit();
}

QQuickWindow* DebugSnapshot::tourWindow() {
    const QString title = QString::fromUtf8(AppController::tourWindowTitle);
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick && window->isVisible() && window->title() == title) {
            return quick;
        }
    }
    return nullptr;
}

} // namespace hovrin
