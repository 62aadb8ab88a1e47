#pragma once

#include "app/Platform/ApplicationBundle.h"
#include "app/Platform/FileReader.h"
#include "app/Services/ReleaseSource.h"

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hovrin {

// Reads the newest release from the release feed over HTTPS, or from a local test release, and
// knows the running version.
class UpdateChecker : public ReleaseSource {
public:
    // The feed's settings: the build's, installed with the other bundle keys.
    struct Feed {
        static constexpr std::string_view enabledKey = "HovrinUpdateFeed";
        static constexpr std::string_view restHostKey = "HovrinUpdateRestHost";
        static constexpr std::string_view webHostKey = "HovrinUpdateWebHost";
        static constexpr std::string_view ownerKey = "HovrinUpdateOwner";

        bool enabled = false;
        std::string restHost;
        std::string webHost;
        std::string owner;
        // Seconds the feed request may go without a byte arriving.
        double timeout = 15;

        // "https://<rest host>/repos/<owner>/Skelvin/releases/latest".
        std::string latestReleaseAPI() const;
        // "https://<web host>/<owner>/Skelvin/releases/latest": the page of the latest release;
        // empty without a web host.
        std::string releasesPage() const;
        // On when the bundle says "true" and its hosts and owner are well formed (a host may name
        // a port); a malformed one turns the feed off and leaves no address to open.
        static Feed fromBundle(const ApplicationBundle& bundle);
    };

    // A release record is a few kilobytes; GitHub caps notes at 125000 characters.
    static constexpr std::int64_t maxFeedBytes = 2 * 1024 * 1024;

    // `files` reads the test release.
    UpdateChecker(Feed feed, std::optional<std::filesystem::path> testRelease,
                  std::shared_ptr<const ApplicationBundle> bundle,
                  std::shared_ptr<const FileReader> files);
    ~UpdateChecker() override;

    // The path in HOVRIN_UPDATE_TEST_RELEASE, when set.
    static std::optional<std::filesystem::path> testReleaseFromEnvironment();
    // "Hovrin/" and the running version.
    static std::string userAgent(const ApplicationBundle& bundle);
    static std::string currentVersion(const ApplicationBundle& bundle);

    bool hasReleaseSource() const override { return m_testRelease || m_feed.enabled; }
    bool readsFeed() const override { return m_feed.enabled; }
    bool isTestRelease() const override { return m_testRelease.has_value(); }
    std::string currentVersion() const override { return currentVersion(*m_bundle); }
    void fetchLatestRelease(std::function<void(Result)> done) override;

    const Feed& feed() const { return m_feed; }
    const std::optional<std::filesystem::path>& testRelease() const { return m_testRelease; }

private:
    Feed m_feed;
    std::optional<std::filesystem::path> m_testRelease;
    std::shared_ptr<const ApplicationBundle> m_bundle;
    std::shared_ptr<const FileReader> m_files;
    // The context of the requests in flight: they report nothing once it is gone.
    std::unique_ptr<QObject> m_context;
};

// "GitHub answered with status 404." for a reply other than 200 (0 when it was no HTTP reply).
std::string badResponseMessage(int status);

} // namespace hovrin
