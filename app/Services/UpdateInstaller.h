#pragma once

#include "app/Platform/ApplicationFolders.h"
#include "app/Platform/FileManager.h"
#include "app/Platform/FileReader.h"
#include "app/Platform/MainLoop.h"
#include "app/Platform/PreferencesStore.h"
#include "app/Platform/ProcessLauncher.h"
#include "app/Services/UpdateInstallation.h"

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace hovrin {

// Replaces the running application folder with the offered release: downloads the archive and
// its signature into a private work folder beside the installed one, verifies the signature
// over the archive mapped from there and unpacks from the same mapping (in this process, with
// libarchive), checks that the unpacked folder is this application in the offered version with
// a valid manifest, swaps the two folders in one step and relaunches through a helper that
// waits for this process to end.
class UpdateInstaller : public UpdateInstallation {
public:
    // The installer's own failures, as the user reads them.
    struct Messages {
        static constexpr std::string_view cannotReplace = "Hovrin couldn’t replace itself: ";
        static constexpr std::string_view notInstallable =
            "This release can’t be installed automatically.";
        static constexpr std::string_view tooLarge = "The download is unexpectedly large.";
        static constexpr std::string_view badSignature =
            "The download’s signature doesn’t match. It wasn’t installed.";
        static constexpr std::string_view unzipFailed = "The download couldn’t be unpacked.";
        static constexpr std::string_view appMissing = "The download doesn’t contain Hovrin.";
        static constexpr std::string_view wrongApp = "The download isn’t Hovrin.";
        static constexpr std::string_view wrongVersion =
            "The download’s version doesn’t match the release.";
        static constexpr std::string_view invalidCodeSignature =
            "The downloaded app’s code signature is invalid.";
    };

    static constexpr const char* justUpdatedToKey = "Hovrin.justUpdatedTo";
    static constexpr std::string_view applicationName = "Hovrin.app";
    // The signature file is 88 base64 characters; a little white space is all else it may hold.
    static constexpr std::int64_t maxSignatureBytes = 4096;
    static constexpr double downloadTimeout = 60;
    // Waits for the end of the process that holds the other end of its standard input (this
    // one), so a process id used again cannot fool it, then starts the new application. "$1"
    // names the old process for whoever reads the process list; "$2" is the installed folder.
    static constexpr std::string_view relaunchScript = R"(read -r _; exec "$2/bin/hovrin")";

    // What the installer works through. The first three are used from a worker thread too.
    struct Ports {
        std::shared_ptr<const FileReader> files;
        std::shared_ptr<FileManager> fileManager;
        std::shared_ptr<const ApplicationFolders> folders;
        std::shared_ptr<ProcessLauncher> launcher;
    };

    struct Options {
        // The installed application folder; nullopt in a build tree, which cannot update.
        std::optional<std::filesystem::path> location;
        // The running application's identifier, which the download must carry.
        std::string identifier;
        // The update public key (base64); empty verifies nothing.
        std::string publicKey;
        // File URLs are accepted only for a test release.
        bool testRelease = false;
        std::string userAgent;
        // Seconds a download may go without a byte arriving.
        double timeout = downloadTimeout;
        // Asks the application to terminate.
        std::function<void()> quit;
    };

    // `loop` and `preferences` must outlive the installer; every port must be set.
    UpdateInstaller(MainLoop& loop, PreferencesStore& preferences, Ports ports, Options options);
    ~UpdateInstaller() override;

    bool canReplaceSelf() const override;
    bool isAdHocSigned() const override;
    void install(const AvailableUpdate& update,
                 std::function<void(const std::string& step)> progress,
                 std::function<void(Result)> done) override;
    void relaunch(const std::filesystem::path& location, const std::string& version) override;

private:
    struct Run;
    void fetch(const std::shared_ptr<Run>& run, const std::string& url,
               const std::filesystem::path& destination, std::int64_t maxBytes,
               std::function<void()> next);
    void verifyAndSwap(const std::shared_ptr<Run>& run);

    MainLoop& m_loop;
    PreferencesStore& m_preferences;
    Ports m_ports;
    Options m_options;
    std::unique_ptr<QObject> m_context;
    mutable std::once_flag m_adHocOnce;
    mutable bool m_adHoc = true;
    // Tasks hold this weakly: a result that arrives after the installer is gone is dropped.
    std::shared_ptr<UpdateInstaller*> m_self;
};

} // namespace hovrin
