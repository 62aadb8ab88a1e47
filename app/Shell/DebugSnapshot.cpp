/*
 * Walks the tour page by page and saves a picture of each, driven by single-shot timers on the
 * event loop, so nothing blocks between pages. A step posts the page to show, waits, captures the
 * window and then starts the next step; a number with no page ends the walk and reports the
 * result. The functions returning an optional string use it for the reason of a failure, so an
 * empty optional means success.
 */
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
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

namespace hovrin {

namespace {

// Each pending timer's lambda holds a shared pointer to this state, which keeps it alive after the
// function that started the walk has returned.
struct Walk {
    QString directory;
    std::function<void(int)> quit;
    // Counts pages without a picture. A directory that could not be made is not counted itself;
    // the writes that then fail are.
    int failures = 0;
};

void walkFrom(std::shared_ptr<Walk> walk, int step);

// Plain text, never a format: the path is the user's.
void say(const std::string& line) {
    Diagnostics::systemLog().notice("Hovrin: " + line);
}

// Looks the window up afresh for each page, so a tour closed midway counts as a failure instead of
// leaving a stale pointer.
void captureStep(const std::shared_ptr<Walk>& walk, TourStep step) {
    const QString name = DebugSnapshot::fileName(step);
    QQuickWindow* window = DebugSnapshot::tourWindow();
    const std::optional<std::string> failure =
        window ? DebugSnapshot::capture(*window, QDir(walk->directory).filePath(name))
               : std::optional<std::string>("the tour window is not shown");
    if (failure) {
        ++walk->failures;
        say("snapshot " + name.toStdString() + " not written: " + *failure);
    }
}

void finish(const std::shared_ptr<Walk>& walk) {
    const std::string directory = walk->directory.toStdString();
    if (walk->failures == 0) {
        say("snapshots written to " + directory);
    } else {
        // With two failures among five pages this reads "2 of 5 snapshots not written to", and the
        // status below is 1.
        say(std::to_string(walk->failures) + " of " + std::to_string(TourSteps::allCases.size()) +
            " snapshots not written to " + directory);
    }
    if (walk->quit) {
        walk->quit(walk->failures == 0 ? 0 : 1);
    }
}

void walkFrom(std::shared_ptr<Walk> walk, int step) {
    const auto tourStep = TourSteps::fromNumber(step);
    if (!tourStep) {
        finish(walk);
        return;
    }
    // Posted before the timer starts: the delay gives the window time to show and draw this page,
    // or the picture could still hold the previous one.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationCenter::tourShowStep),
                                             step);
    QTimer::singleShot(DebugSnapshot::stepDelayMs, QCoreApplication::instance(),
                       [walk, step, page = *tourStep] {
                           captureStep(walk, page);
                           // Called from the timer's callback, this only schedules the next page
                           // and returns, so the stack does not grow with the steps.
                           walkFrom(walk, step + 1);
                       });
}

} // namespace

std::optional<std::string> DebugSnapshot::directory() {
    return snapshotDirectory();
}

void DebugSnapshot::runIfRequested(std::function<void(int)> quit) {
    const auto dir = directory();
    if (!dir) {
        return;
    }
    const QString path = QString::fromStdString(*dir);
    // Without the directory no picture can be written; the walk still runs, so that each
    // step's failure is told and the run ends as it always does.
    if (const auto failure = prepareDirectory(path)) {
        say("cannot create the snapshot directory " + *dir + ": " + *failure);
    }
    auto walk = std::make_shared<Walk>(Walk{path, std::move(quit), 0});
    // With the application object as context, the callback is dropped if that object is destroyed
    // first.
    QTimer::singleShot(startDelayMs, QCoreApplication::instance(), [walk] { walkFrom(walk, 0); });
}

QString DebugSnapshot::fileName(TourStep step) {
    const int number = TourSteps::number(step);
    const std::string_view name = TourSteps::name(step);
    // Padding to two digits turns 3 into "03", which keeps the files in tour order when sorted by
    // name.
    return QStringLiteral("tour-") + QString::number(number).rightJustified(2, u'0') +
           QStringLiteral("-") +
           QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) +
           QStringLiteral(".png");
}

std::optional<std::string> DebugSnapshot::prepareDirectory(const QString& directory) {
    const std::filesystem::path path = directory.toStdString();
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // The error code decides, not the return value, which is also false when the directory already
    // exists.
    if (error) {
        return error.message();
    }
    if (!std::filesystem::is_directory(path, error)) {
        return std::make_error_code(std::errc::not_a_directory).message();
    }
    return std::nullopt;
}

std::optional<std::string> DebugSnapshot::capture(QQuickWindow& window, const QString& path) {
    // The scene graph's own picture of its last frame: the 3D view is part of it.
    const QImage image = window.grabWindow();
    if (image.isNull()) {
        return "the window gave no picture";
    }
    return writePicture(image, path);
}

std::optional<std::string> DebugSnapshot::writePicture(const QImage& image, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString().toStdString();
    }
    if (!image.save(&file, "PNG")) {
        // A write that failed (a full disk) leaves its reason on the file; an encoder that gave
        // up leaves none.
        const bool writeFailed = file.error() != QFileDevice::NoError;
        // Read before cancelling, which can set an error of its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        return writeFailed && !reason.isEmpty()
                   ? reason.toStdString()
                   : std::string("the picture could not be encoded as PNG");
    }
    // The data goes to a temporary file until this call renames it over the target; buffered
    // writes can still fail here.
    if (!file.commit()) {
        return file.errorString().toStdString();
    }
    return std::nullopt;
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
