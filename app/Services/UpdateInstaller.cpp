/*
 * Carries one update from download to swapped folder, then restarts into it. install prepares a
 * shared Run and a work folder, fetch brings in the archive and then its signature, and
 * verifyAndSwap does the slow checks and the exchange on a pool thread. The Run is kept alive by
 * whichever step is pending, and a step that fails ends the chain through run->done, which also
 * clears the work folder. Callbacks are posted to the main loop and skipped once the installer is
 * gone. relaunch is a separate call, for after a successful install.
 */
#include "app/Services/UpdateInstaller.h"

#include "app/Platform/Diagnostics.h"
#include "app/Services/ArchiveExtraction.h"
#include "app/Services/HttpsFetch.h"
#include "app/Services/UpdateChecker.h"
#include "core/UpdateSignature.h"
#include "core/detail/UrlParts.h"

#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <stdexcept>
#include <utility>
#include <vector>

namespace hovrin {

namespace fs = std::filesystem;

namespace {

// A name that stays directly inside the work folder.
bool isPlainFileName(const std::string& name) {
    // The name is joined to the work folder's path. An absolute name would replace that folder in
    // the join and "../x" would climb out of it; both contain a slash.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Checks lead and continuation bytes. For C3 A9, C3 >> 5 is 6, so the length is 2, and A9 & C0 is
// 80, so the pair passes. A lone A9 matches no lead pattern, gets length 0 and fails, as does a
// sequence cut off by the end.
bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace

// One installation's state, shared by the steps on the main thread and the worker.
struct UpdateInstaller::Run {
    explicit Run(AvailableUpdate offered) : update(std::move(offered)) {}

    AvailableUpdate update;
    ReleaseAsset archive;
    ReleaseAsset signature;
    fs::path location;
    // Empty until the folder has been made; run->done removes a folder only when this is set.
    fs::path work;
    std::function<void(const std::string&)> progress;
    std::function<void(Result)> done;
};

UpdateInstaller::UpdateInstaller(MainLoop& loop, PreferencesStore& preferences, Ports ports,
                                 Options options)
    : m_loop(loop), m_preferences(preferences), m_ports(std::move(ports)),
      m_options(std::move(options)), m_context(std::make_unique<QObject>()),
      m_self(std::make_shared<UpdateInstaller*>(this)) {
    // The methods use the ports without a null check, partly on a worker thread, so a gap is
    // refused here.
    if (!m_ports.files || !m_ports.fileManager || !m_ports.folders || !m_ports.launcher) {
        throw std::invalid_argument("UpdateInstaller needs every port");
    }
}

UpdateInstaller::~UpdateInstaller() = default;

bool UpdateInstaller::canReplaceSelf() const {
    if (!m_options.location) {
        return false;
    }
    return m_ports.fileManager->canReplace(*m_options.location);
}

bool UpdateInstaller::isAdHocSigned() const {
    // The first call asks the folder and keeps the answer; overlapping callers wait for it.
    // Without an installed folder the answer is true.
    std::call_once(m_adHocOnce, [this] {
        m_adHoc = !m_options.location || m_ports.folders->isAdHocSigned(*m_options.location);
    });
    return m_adHoc;
}

void UpdateInstaller::install(const AvailableUpdate& update,
                              std::function<void(const std::string&)> progress,
                              std::function<void(Result)> done) {
    auto run = std::make_shared<Run>(update);
    auto self = std::weak_ptr<UpdateInstaller*>(m_self);
    // Steps reach the controller from the loop too, whichever thread reports them.
    run->progress = [&loop = m_loop, self,
                     progress = std::move(progress)](const std::string& step) {
        loop.post([self, progress, step] {
            if (self.lock()) {
                progress(step);
            }
        });
    };
    // Every outcome reaches the controller from the loop, never from inside this call, and
    // the work folder goes with it.
    run->done = [&loop = m_loop, self, weakRun = std::weak_ptr<Run>(run),
                 fileManager = m_ports.fileManager, done = std::move(done)](Result result) {
        // The Run owns this callback, so a strong pointer back would keep it alive forever. The
        // lock succeeds because the step that reports still holds the Run. The path is copied now,
        // as the Run may be gone when the loop gets to the task.
        const auto current = weakRun.lock();
        loop.post([self, work = current ? current->work : fs::path(), fileManager, done,
                   result = std::move(result)] {
            // Clean-up does not depend on the installer still being there; only the callback does.
            if (!work.empty()) {
                fileManager->removeAll(work);
            }
            if (self.lock()) {
                done(result);
            }
        });
    };
    // The conversion to std::string matters: a bare string_view converts implicitly to a path but
    // not to a string, so the Result would hold a path and read as success.
    const auto fail = [&](std::string_view message) { run->done(std::string(message)); };

    const auto archive = update.release.archive();
    const auto signature = update.release.archiveSignature();
    // canReplaceSelf is false without a location, which is what allows m_options.location to be
    // dereferenced further down.
    if (!archive || !signature || !canReplaceSelf()) {
        return fail(Messages::notInstallable);
    }
    // An early test of the stated size; verifyAndSwap applies the limit to the real file.
    if (archive->size > UpdateSignature::maxArchiveBytes) {
        return fail(Messages::tooLarge);
    }
    if (!isPlainFileName(archive->name) || !isPlainFileName(signature->name)) {
        return fail(Messages::notInstallable);
    }
    run->archive = *archive;
    run->signature = *signature;
    run->location = *m_options.location;
    // Beside the installed folder, so on the same file system for the swap; private to the user.
    std::string error;
    const auto work = m_ports.fileManager->makeItemReplacementFolder(run->location, error);
    if (!work) {
        return fail(error);
    }
    run->work = *work;
    run->progress("Downloading…");
    // One after the other: the signature is fetched only once the archive has arrived, and
    // verification starts only when both files are in place.
    fetch(run, run->archive.url, run->work / run->archive.name, UpdateSignature::maxArchiveBytes,
          [this, run] {
              fetch(run, run->signature.url, run->work / run->signature.name, maxSignatureBytes,
                    [this, run] {
                        run->progress("Verifying…");
                        verifyAndSwap(run);
                    });
          });
}

void UpdateInstaller::fetch(const std::shared_ptr<Run>& run, const std::string& url,
                            const fs::path& destination, std::int64_t maxBytes,
                            std::function<void()> next) {
    const QUrl source(QString::fromStdString(url));
    // Outside a test release a file URL falls through to the HTTPS test and is refused there. A
    // local copy calls next before fetch returns, while a download calls it later.
    if (source.isLocalFile() && m_options.testRelease) {
        if (std::string error =
                m_ports.fileManager->copyFile(source.toLocalFile().toStdString(), destination);
            !error.empty()) {
            return run->done(std::move(error));
        }
        return next();
    }
    if (!detail::isHttpsURL(url)) {
        return run->done(std::string(Messages::notInstallable));
    }
    HttpsFetch::Request request;
    request.url = source;
    request.timeout = m_options.timeout;
    request.userAgent = QString::fromStdString(m_options.userAgent);
    request.maxBytes = maxBytes;
    request.file = destination;
    HttpsFetch::start(std::move(request), m_context.get(),
                      [run, next = std::move(next)](HttpsFetch::Result reply) {
                          if (reply.error) {
                              run->done(*reply.error);
                          } else if (reply.tooLarge) {
                              run->done(std::string(Messages::tooLarge));
                          } else if (reply.status != 200) {
                              run->done(badResponseMessage(reply.status));
                          } else {
                              next();
                          }
                      });
}

void UpdateInstaller::verifyAndSwap(const std::shared_ptr<Run>& run) {
    // The task copies the ports, identifier and key and never touches the installer, which may be
    // destroyed while the worker is running.
    QThreadPool::globalInstance()->start([run, ports = m_ports, identifier = m_options.identifier,
                                          publicKey = m_options.publicKey] {
        const auto fail = [&](std::string_view message) { run->done(std::string(message)); };
        // Mapped, not copied: the archive costs no memory of this process's own, however large.
        // It lies in the work folder, which only this user enters, so nobody changes it under
        // the mapping.
        const auto archive =
            ports.files->map(run->work / run->archive.name, UpdateSignature::maxArchiveBytes);
        if (archive.tooLarge) {
            return fail(Messages::tooLarge);
        }
        if (!archive.file) {
            return fail(archive.error);
        }
        auto signatureFile = ports.files->read(run->work / run->signature.name,
                                               static_cast<std::size_t>(maxSignatureBytes));
        // An unreadable, overlong or non-UTF-8 signature file is passed on as empty text, leaving
        // the verdict to the one check below.
        if (!signatureFile.ok() || signatureFile.truncated || !isUtf8(signatureFile.text)) {
            signatureFile.text.clear();
        }
        // These bytes belong to the mapping, so archive must stay in scope until unpacking is
        // done.
        const auto bytes = archive.file->bytes();
        if (!UpdateSignature::isValid(signatureFile.text, bytes, publicKey)) {
            return fail(Messages::badSignature);
        }
        const fs::path unpacked = run->work / "unpacked";
        if (const std::string why = ports.fileManager->makeFolder(unpacked); !why.empty()) {
            return fail(why);
        }
        // The bytes just verified are the bytes unpacked: the same mapping, the file never read
        // again.
        if (const std::string why = ArchiveExtraction::unpack(bytes, unpacked); !why.empty()) {
            Diagnostics::log().error("Update archive refused: " + why);
            return fail(Messages::unzipFailed);
        }
        const fs::path app = unpacked / applicationName;
        if (!ports.fileManager->isFolder(app)) {
            return fail(Messages::appMissing);
        }
        const auto bundle = ports.folders->open(app);
        if (!bundle || bundle->string(ApplicationBundle::identifierKey) != identifier) {
            return fail(Messages::wrongApp);
        }
        const auto version = bundle->string(ApplicationBundle::shortVersionKey);
        const auto parsed = version ? AppVersion::parse(*version) : std::nullopt;
        // A matching signature does not say which release was signed. If 2.1.0 is offered and the
        // archive holds 2.0.0, it stops here, before the installed folder is touched. A missing or
        // unparsable version stops here too.
        if (!parsed || *parsed != run->update.version) {
            return fail(Messages::wrongVersion);
        }
        if (!ports.folders->hasValidSignature(app, publicKey)) {
            return fail(Messages::invalidCodeSignature);
        }
        run->progress("Installing…");
        // One step: the new folder takes the installed one's place and the old one lands in
        // the work folder, which goes away with the run. A failure leaves both as they were.
        if (const std::string why = ports.fileManager->exchange(run->location, app); !why.empty()) {
            return fail(std::string(Messages::cannotReplace) + why);
        }
        // A path in the Result means success. By now the unpacked path holds the old application,
        // which run->done removes with the work folder.
        run->done(run->location);
    });
}

void UpdateInstaller::relaunch(const fs::path& location, const std::string& version) {
    // Written before the helper starts, so it is in place before the application is asked to quit;
    // taken back below if the helper cannot start.
    m_preferences.setValue(justUpdatedToKey, version);
    // After -c and the script, the shell takes "sh" as $0, the process id as $1 and the folder as
    // $2. Passing the folder as an argument, not as script text, keeps a path such as "/opt/My
    // Apps/Hovrin.app" in one piece.
    const std::string error = m_ports.launcher->startOutliving(
        "/bin/sh", {"-c", std::string(relaunchScript), "sh", m_ports.launcher->processIdentifier(),
                    location.string()});
    if (!error.empty()) {
        Diagnostics::log().error("Relaunch helper failed: " + error);
        m_preferences.removeValue(justUpdatedToKey);
        return;
    }
    if (m_options.quit) {
        m_options.quit();
    }
}

} // namespace hovrin
