#include "app/Services/UpdateInstaller.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/base/BoundedFile.h"
#include "app/Platform/linux/bundle/InfoJsonBundle.h"
#include "app/Services/ArchiveExtraction.h"
#include "app/Services/BundleSignature.h"
#include "app/Services/HttpsFetch.h"
#include "app/Services/UpdateChecker.h"
#include "core/UpdateSignature.h"
#include "core/detail/UrlParts.h"

#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace hovrin {

namespace fs = std::filesystem;

namespace {

std::string errorText(int error) {
    return std::system_category().message(error);
}

// A name that stays directly inside the work folder.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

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

// The whole file, read once after its size was checked; nullopt with `error` set otherwise.
std::optional<std::vector<std::byte>> readArchive(const fs::path& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = errorText(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > UpdateSignature::maxArchiveBytes) {
        ::close(fd);
        error = std::string(UpdateInstaller::Messages::tooLarge);
        return std::nullopt;
    }
    std::vector<std::byte> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            error = got < 0 ? errorText(errno) : "the download changed while it was read";
            ::close(fd);
            return std::nullopt;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return bytes;
}

} // namespace

// One installation's state, shared by the steps on the main thread and the worker.
struct UpdateInstaller::Run {
    explicit Run(AvailableUpdate offered) : update(std::move(offered)) {}

    AvailableUpdate update;
    ReleaseAsset archive;
    ReleaseAsset signature;
    fs::path location;
    fs::path work;
    std::function<void(const std::string&)> progress;
    std::function<void(Result)> done;
};

UpdateInstaller::UpdateInstaller(MainLoop& loop, PreferencesStore& preferences, Options options)
    : m_loop(loop), m_preferences(preferences), m_options(std::move(options)),
      m_context(std::make_unique<QObject>()), m_self(std::make_shared<UpdateInstaller*>(this)) {}

UpdateInstaller::~UpdateInstaller() = default;

bool UpdateInstaller::canReplaceSelf() const {
    if (!m_options.location) {
        return false;
    }
    const fs::path& location = *m_options.location;
    std::error_code error;
    return fs::is_directory(fs::symlink_status(location, error)) &&
           ::access(location.c_str(), W_OK) == 0 &&
           ::access(location.parent_path().c_str(), W_OK) == 0;
}

bool UpdateInstaller::isAdHocSigned() const {
    std::call_once(m_adHocOnce, [this] {
        m_adHoc = !m_options.location || BundleSignature::isAdHocSigned(*m_options.location);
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
                 done = std::move(done)](Result result) {
        const auto current = weakRun.lock();
        loop.post(
            [self, work = current ? current->work : fs::path(), done, result = std::move(result)] {
                if (!work.empty()) {
                    std::error_code ignored;
                    fs::remove_all(work, ignored);
                }
                if (self.lock()) {
                    done(result);
                }
            });
    };
    const auto fail = [&](std::string_view message) { run->done(std::string(message)); };

    const auto archive = update.release.archive();
    const auto signature = update.release.archiveSignature();
    if (!archive || !signature || !canReplaceSelf()) {
        return fail(Messages::notInstallable);
    }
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
    std::string pattern = (run->location.parent_path() / ".hovrin-update-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        return fail(errorText(errno));
    }
    run->work = pattern;
    run->progress("Downloading…");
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
    if (source.isLocalFile() && m_options.testRelease) {
        std::error_code error;
        fs::copy_file(source.toLocalFile().toStdString(), destination, error);
        if (error) {
            return run->done(error.message());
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
    const std::string identifier = m_options.identifier;
    const std::string publicKey = m_options.publicKey;
    QThreadPool::globalInstance()->start([run, identifier, publicKey] {
        const auto fail = [&](std::string_view message) { run->done(std::string(message)); };
        std::string error;
        const auto bytes = readArchive(run->work / run->archive.name, error);
        if (!bytes) {
            return fail(error);
        }
        auto signatureFile = BoundedFile::read(run->work / run->signature.name, maxSignatureBytes);
        if (!signatureFile.ok() || signatureFile.truncated || !isUtf8(signatureFile.text)) {
            signatureFile.text.clear();
        }
        if (!UpdateSignature::isValid(signatureFile.text, *bytes, publicKey)) {
            return fail(Messages::badSignature);
        }
        const fs::path unpacked = run->work / "unpacked";
        if (::mkdir(unpacked.c_str(), 0700) != 0) {
            return fail(errorText(errno));
        }
        // The bytes just verified are the bytes unpacked: nothing reads the file again.
        if (const std::string why = ArchiveExtraction::unpack(*bytes, unpacked); !why.empty()) {
            Diagnostics::log().error("Update archive refused: " + why);
            return fail(Messages::unzipFailed);
        }
        const fs::path app = unpacked / applicationName;
        std::error_code code;
        if (!fs::is_directory(fs::symlink_status(app, code))) {
            return fail(Messages::appMissing);
        }
        const auto bundle = InfoJsonBundle::open(app);
        if (!bundle || bundle->string(ApplicationBundle::identifierKey) != identifier) {
            return fail(Messages::wrongApp);
        }
        const auto version = bundle->string(ApplicationBundle::shortVersionKey);
        const auto parsed = version ? AppVersion::parse(*version) : std::nullopt;
        if (!parsed || *parsed != run->update.version) {
            return fail(Messages::wrongVersion);
        }
        if (BundleSignature::validate(app, publicKey) != BundleSignature::Check::valid) {
            return fail(Messages::invalidCodeSignature);
        }
        run->progress("Installing…");
        // One step: the new folder takes the installed one's place and the old one lands in
        // the work folder, which goes away with the run. A failure leaves both as they were.
        if (::renameat2(AT_FDCWD, app.c_str(), AT_FDCWD, run->location.c_str(), RENAME_EXCHANGE) !=
            0) {
            return fail(std::string(Messages::cannotReplace) + errorText(errno));
        }
        run->done(run->location);
    });
}

void UpdateInstaller::relaunch(const fs::path& location, const std::string& version) {
    m_preferences.setValue(justUpdatedToKey, version);
    const auto failed = [&](int error) {
        Diagnostics::log().error("Relaunch helper failed: " + errorText(error));
        m_preferences.removeValue(justUpdatedToKey);
    };
    // The helper reads the end of this pipe; only this process holds the writing end (it is
    // close-on-exec), so the helper sees end-of-file exactly when this process is gone.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return failed(errno);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: the helper and the new application outlive this one's terminal and
    // process group.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const std::string script(relaunchScript);
    const std::string pid = std::to_string(::getpid());
    const std::string folder = location.string();
    std::vector<char*> argv{const_cast<char*>("/bin/sh"),
                            const_cast<char*>("-c"),
                            const_cast<char*>(script.c_str()),
                            const_cast<char*>("sh"),
                            const_cast<char*>(pid.c_str()),
                            const_cast<char*>(folder.c_str()),
                            nullptr};
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, "/bin/sh", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[0]);
    if (spawned != 0) {
        ::close(fds[1]);
        return failed(spawned);
    }
    // fds[1] stays open until the process ends; the helper is never waited for.
    if (m_options.quit) {
        m_options.quit();
    }
}

} // namespace hovrin
