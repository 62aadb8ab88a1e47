#pragma once

#include "app/Controller/UpdateControl.h"
#include "app/Platform/MainLoop.h"
#include "app/Platform/PreferencesStore.h"
#include "app/Services/ReleaseSource.h"
#include "app/Services/UpdateInstallation.h"
#include "core/AvailableUpdate.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace hovrin {

// The state of the last or running check.
struct UpdateCheckStatus {
    enum class Kind { idle, checking, upToDate, failed };
    Kind kind = Kind::idle;
    // upToDate: when the check succeeded.
    std::chrono::system_clock::time_point date{};
    // failed: why.
    std::string message;

    friend bool operator==(const UpdateCheckStatus&, const UpdateCheckStatus&) = default;
};

// The state of an installation.
struct InstallPhase {
    enum class Kind { idle, working, failed };
    Kind kind = Kind::idle;
    // working: the current step; failed: the message.
    std::string text;

    friend bool operator==(const InstallPhase&, const InstallPhase&) = default;
};

// The one update controller: schedules checks, applies the update policy, offers the update it
// found and announces it once per version through the update window, skips a version, opens
// the release page and drives an installation. Main thread. The views bind to its properties.
class UpdateController : public QObject, public UpdateControl {
    Q_OBJECT
    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY availableChanged FINAL)
    // The offered version's description; empty while there is none.
    Q_PROPERTY(QString availableVersion READ availableVersion NOTIFY availableChanged FINAL)
    Q_PROPERTY(QStringList releaseNotes READ releaseNotes NOTIFY availableChanged FINAL)
    Q_PROPERTY(QString currentVersion READ currentVersion NOTIFY availableChanged FINAL)
    Q_PROPERTY(
        bool canInstallAutomatically READ canInstallAutomatically NOTIFY availableChanged FINAL)
    Q_PROPERTY(bool adHocSigned READ adHocSigned CONSTANT FINAL)
    Q_PROPERTY(QString downloadURL READ downloadURL NOTIFY availableChanged FINAL)
    // "idle", "working" or "failed".
    Q_PROPERTY(QString installState READ installState NOTIFY installPhaseChanged FINAL)
    // The working step's text or the failure's message.
    Q_PROPERTY(QString installText READ installText NOTIFY installPhaseChanged FINAL)

public:
    static constexpr const char* lastCheckKey = "Hovrin.lastUpdateCheck";
    static constexpr const char* announcedKey = "Hovrin.announcedUpdate";
    static constexpr double firstCheckDelay = 20;
    static constexpr double checkTimerInterval = 3600;
    static constexpr std::size_t releaseNotesLines = 8;

    struct Options {
        // Install a found test release at once (HOVRIN_UPDATE_TEST_INSTALL is "1").
        bool installTestRelease = false;
        std::function<std::chrono::system_clock::time_point()> wallClock = [] {
            return std::chrono::system_clock::now();
        };
        // Opens an https address in the default browser.
        std::function<void(const std::string& url)> openURL;
        // What the manual download opens when the offered archive has no https address.
        std::string releasesPage;
    };

    // `loop` and `preferences` must outlive the controller.
    UpdateController(MainLoop& loop, PreferencesStore& preferences,
                     std::unique_ptr<ReleaseSource> source,
                     std::unique_ptr<UpdateInstallation> installer, Options options,
                     QObject* parent = nullptr);
    ~UpdateController() override;

    // UpdateControl
    void start(Callbacks callbacks) override;
    void announceIfPending() override;
    QObject* viewModel() override { return this; }
    bool readsFeed() const override;

    void checkIfDue();
    void check(bool manual);
    Q_INVOKABLE void install();
    Q_INVOKABLE void skip();
    Q_INVOKABLE void openReleaseNotes();
    // The manual download: the offered archive, else the releases page.
    Q_INVOKABLE void openDownload();

    const std::optional<AvailableUpdate>& available() const { return m_available; }
    const UpdateCheckStatus& status() const { return m_status; }
    const InstallPhase& installPhase() const { return m_installPhase; }
    bool pendingAnnouncement() const { return m_pendingAnnouncement; }
    std::optional<std::chrono::system_clock::time_point> lastCheck() const;

    bool hasUpdate() const { return m_available.has_value(); }
    QString availableVersion() const;
    QStringList releaseNotes() const;
    QString currentVersion() const;
    bool canInstallAutomatically() const;
    bool adHocSigned() const;
    QString downloadURL() const;
    QString installState() const;
    QString installText() const { return QString::fromStdString(m_installPhase.text); }

Q_SIGNALS:
    void availableChanged();
    void installPhaseChanged();

private:
    void finish(const ReleaseInfo& release, bool manual);
    void fail(const std::string& message);
    void setLastCheck(std::chrono::system_clock::time_point date);
    void setAvailable(std::optional<AvailableUpdate> update);
    void setInstallPhase(InstallPhase phase);
    std::function<void()> weakly(std::function<void()> task);

    MainLoop& m_loop;
    PreferencesStore& m_preferences;
    std::unique_ptr<ReleaseSource> m_source;
    std::unique_ptr<UpdateInstallation> m_installer;
    Options m_options;
    Callbacks m_callbacks;
    std::optional<AvailableUpdate> m_available;
    UpdateCheckStatus m_status;
    InstallPhase m_installPhase;
    std::unique_ptr<RepeatingTimer> m_timer;
    bool m_pendingAnnouncement = false;
    bool m_started = false;
    // Callbacks hold this weakly: they do nothing once the controller is gone.
    std::shared_ptr<UpdateController*> m_self;
};

} // namespace hovrin
