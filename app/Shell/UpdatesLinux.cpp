/*
 * Builds the update controller from the bottom up: first the checker, then the installer, then the
 * controller that takes ownership of both. Checker and installer share one file reader, and what
 * identifies this build is read from the bundle. The two callbacks set here, for quitting and for
 * opening a page, tie the parts to Qt.
 */
#include "app/Shell/UpdatesLinux.h"

#include "app/Platform/linux/bundle/InstalledFolders.h"
#include "app/Platform/linux/updates/PosixFileManager.h"
#include "app/Platform/linux/updates/PosixFileReader.h"
#include "app/Platform/linux/updates/SpawnProcessLauncher.h"
#include "app/Services/UpdateChecker.h"
#include "app/Services/UpdateInstaller.h"
#include "core/detail/UrlParts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMetaObject>
#include <QUrl>
#include <cstdlib>
#include <string_view>

namespace hovrin {

std::unique_ptr<UpdateController>
makeUpdateController(MainLoop& loop, PreferencesStore& preferences,
                     const std::shared_ptr<const ApplicationBundle>& bundle) {
    // The bundle is dereferenced from here on, so it must not be null.
    const auto feed = UpdateChecker::Feed::fromBundle(*bundle);
    auto files = std::make_shared<PosixFileReader>();
    auto checker = std::make_unique<UpdateChecker>(
        feed, UpdateChecker::testReleaseFromEnvironment(), bundle, files);

    UpdateInstaller::Ports ports;
    ports.files = files;
    ports.fileManager = std::make_shared<PosixFileManager>();
    ports.folders = std::make_shared<InstalledFolders>();
    ports.launcher = std::make_shared<SpawnProcessLauncher>();

    UpdateInstaller::Options install;
    install.location = bundle->location();
    // A key missing from the bundle becomes an empty string here, as does the public key below,
    // and building goes on.
    install.identifier = bundle->string(ApplicationBundle::identifierKey).value_or("");
    install.publicKey = bundle->string(ApplicationBundle::updatePublicKeyKey).value_or("");
    // Asked while this function still owns the checker; it is moved into the controller at the
    // end.
    install.testRelease = checker->isTestRelease();
    install.userAgent = UpdateChecker::userAgent(*bundle);
    // Through the loop, so the controller finishes its step before the application quits.
    install.quit = [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    };
    auto installer =
        std::make_unique<UpdateInstaller>(loop, preferences, std::move(ports), std::move(install));

    UpdateController::Options options;
    const char* testInstall = std::getenv("HOVRIN_UPDATE_TEST_INSTALL");
    // Only the exact text "1" turns this on: unset, empty, "true" or "01" all leave it false.
    options.installTestRelease = testInstall && std::string_view(testInstall) == "1";
    options.releasesPage = feed.releasesPage();
    // A URL that is not HTTPS is dropped silently, so no other scheme is handed to the desktop
    // from here.
    options.openURL = [](const std::string& url) {
        if (detail::isHttpsURL(url)) {
            QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
        }
    };
    return std::make_unique<UpdateController>(loop, preferences, std::move(checker),
                                              std::move(installer), std::move(options));
}

} // namespace hovrin
