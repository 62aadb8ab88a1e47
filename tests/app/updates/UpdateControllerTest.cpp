/*
 * Drives an UpdateController with scripted releases, a fake installer and two clocks that the test
 * moves by hand. The fixture builds the controller on the shared fakes and starts it with
 * callbacks for reading settings, changing them and announcing an update. Loop time fires the
 * timers, while a separate wall clock decides whether a check is due, so a test often has to move
 * both. An answer is posted to the loop, so a check made directly shows its outcome only after the
 * loop has run.
 */
#include "app/Controller/UpdateController.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Platform/sim/MemoryPreferences.h"
#include "app/updates/ScriptedUpdates.h"

#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace hovrin {
namespace {

using test::release;
using test::ScriptedInstallation;
using test::ScriptedSource;
using Forward = test::ForwardingSource;
using ForwardInstall = test::ForwardingInstallation;

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

class UpdateControllerTest : public testing::Test {
protected:
    // Swaps the log sink for the whole process, which is why the destructor has to put the
    // previous one back for the tests that follow.
    UpdateControllerTest() { m_previousSink = Diagnostics::setSink(log); }
    ~UpdateControllerTest() override { Diagnostics::setSink(m_previousSink); }

    // A new controller on the same source, installer and store.
    void makeController() {
        UpdateController::Options options;
        // Reads the member at each call, so a test that changes wallNow moves the clock of a
        // controller that is already running.
        options.wallClock = [this] { return wallNow; };
        options.openURL = [this](const std::string& url) { opened.push_back(url); };
        options.releasesPage = "https://x.org/releases/latest";
        options.installTestRelease = installTestRelease;
        // The new controller is complete before the assignment destroys the previous one. Tests
        // that loop over cases rely on this for a fresh controller per case, while the fakes and
        // the preferences carry over.
        controller = std::make_unique<UpdateController>(
            loop, preferences, std::make_unique<Forward>(m_source),
            std::make_unique<ForwardInstall>(m_installer), options);
    }

    // Starts the controller with callbacks on `settings` and `canAnnounce`.
    void start() {
        makeController();
        // The order is fixed: read the settings, change them, announce. The last one returns
        // whether the announcement could be shown, so announceCalls counts attempts and announced
        // only the successful ones.
        controller->start({
            [this] { return settings; },
            [this](const std::function<void(AppSettings&)>& change) { change(settings); },
            [this] {
                ++announceCalls;
                if (canAnnounce) {
                    ++announced;
                }
                return canAnnounce;
            },
        });
    }

    ManualMainLoop loop;
    MemoryPreferences preferences;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    // Declared after the loop, because members are initialised in order and this one takes a
    // reference to it.
    std::shared_ptr<ScriptedSource> m_source = std::make_shared<ScriptedSource>(loop);
    std::shared_ptr<ScriptedInstallation> m_installer = std::make_shared<ScriptedInstallation>();
    ScriptedSource* source = m_source.get();
    ScriptedInstallation* installer = m_installer.get();
    // Declared after the loop, the preferences and both fakes, so it is destroyed before them.
    std::unique_ptr<UpdateController> controller;
    AppSettings settings;
    bool canAnnounce = true;
    bool installTestRelease = false;
    int announced = 0;
    int announceCalls = 0;
    std::vector<std::string> opened;
    // A fixed moment that doesn't depend on the real clock, so time differences come out the same
    // on each run.
    Clock::time_point wallNow = Clock::time_point{} + 1'800'000'000s;

private:
    std::shared_ptr<LogSink> m_previousSink;
};

TEST_F(UpdateControllerTest, WithoutAReleaseSourceNothingIsScheduledOrChecked) {
    source->enabled = false;
    start();
    // Three hours would cover both the first check after 20 seconds and the hourly ones.
    loop.advance(3 * 3600);
    // Even a manual check is turned down without a release source, and the status never leaves
    // idle.
    controller->check(true);
    loop.runPending();
    EXPECT_EQ(source->fetches, 0);
    EXPECT_EQ(controller->status().kind, UpdateCheckStatus::Kind::idle);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(UpdateControllerTest, FeedChecksFollowTheSwitchAndTheLastCheck) {
    struct Case {
        const char* name;
        bool checkForUpdates;
        std::optional<std::chrono::seconds> lastCheckAgo; // negative: in the future
        bool checks;
    };
    // The limit is 24 hours and includes the full day. A last check in the future counts as due,
    // so a clock that was set back can't hold checks up.
    const Case cases[] = {
        {"never checked", true, std::nullopt, true},
        {"checks switched off", false, std::nullopt, false},
        {"23 hours ago", true, 23h, false},
        {"24 hours ago", true, 24h, true},
        {"in the future", true, -1h, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.checkForUpdates = c.checkForUpdates;
        // The preferences survive from case to case, so the key is cleared first; a case without a
        // time then really has none stored.
        preferences.removeValue(UpdateController::lastCheckKey);
        if (c.lastCheckAgo) {
            // Stored as seconds since the epoch in a double. For 24 hours ago that is 1800000000 -
            // 86400 = 1799913600.
            const double at =
                std::chrono::duration<double>((wallNow - *c.lastCheckAgo).time_since_epoch())
                    .count();
            preferences.setValue(UpdateController::lastCheckKey, at);
        }
        source->fetches = 0;
        source->answers = {release("v1.4.0")};
        start();
        // Stops one second short of the first check, so the two steps together pin it to second
        // 20.
        loop.advance(19);
        EXPECT_EQ(source->fetches, 0) << "not before 20 seconds";
        loop.advance(1);
        EXPECT_EQ(source->fetches, c.checks ? 1 : 0);
    }
}

TEST_F(UpdateControllerTest, TestReleaseChecksAtTwentySecondsThenHourlyAsManual) {
    // Everything here speaks against an automatic check or its offer: checks are switched off, the
    // last one was just now, and the version is skipped. A test release overrides all three.
    source->testRelease = true;
    settings.checkForUpdates = false;
    settings.skippedUpdateVersion = "1.4.0";
    preferences.setValue(UpdateController::lastCheckKey,
                         std::chrono::duration<double>(wallNow.time_since_epoch()).count());
    source->answers = {release("v1.4.0")};
    start();
    loop.advance(20);
    EXPECT_EQ(source->fetches, 1);
    ASSERT_TRUE(controller->available());
    EXPECT_EQ(controller->availableVersion(), "1.4.0") << "a manual check offers a skipped one";
    EXPECT_EQ(announced, 1);
    // The wall clock has not moved, so this second check comes from the hourly timer alone and not
    // from the age of the last one.
    loop.advance(3600);
    EXPECT_EQ(source->fetches, 2);
    EXPECT_EQ(announced, 2) << "every manual check announces";
}

TEST_F(UpdateControllerTest, AnnouncesAVersionOncePendingUntilTheWindowOpens) {
    source->answers = {release("v1.4.0")};
    canAnnounce = false; // setup incomplete
    start();
    loop.advance(20);
    ASSERT_TRUE(controller->available());
    EXPECT_TRUE(controller->pendingAnnouncement());
    EXPECT_EQ(announceCalls, 1);
    // The version is stored as announced only after the callback returned true. Stored earlier,
    // the refused announcement would be lost.
    EXPECT_FALSE(preferences.value(UpdateController::announcedKey));
    // Trying again while the window still can't show it must keep the announcement pending.
    controller->announceIfPending();
    EXPECT_EQ(announced, 0);
    canAnnounce = true;
    controller->announceIfPending();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(preferences.string(UpdateController::announcedKey), "1.4.0");
    // Nothing is pending any more, so this call has no effect.
    controller->announceIfPending();
    EXPECT_EQ(announced, 1);

    // The next automatic check finds it again: offered, not announced.
    wallNow += 25h;
    loop.advance(3600);
    EXPECT_EQ(source->fetches, 2);
    EXPECT_FALSE(controller->pendingAnnouncement());
    EXPECT_EQ(announced, 1);
    // A manual check announces again.
    controller->check(true);
    loop.runPending();
    EXPECT_EQ(announced, 2);
}

TEST_F(UpdateControllerTest, SkipRemovesTheOfferUntilANewerVersion) {
    source->answers = {release("v1.4.0")};
    start();
    loop.advance(20);
    ASSERT_TRUE(controller->available());
    // The skipped version is written through the callback that changes the settings, so later
    // checks can compare against it.
    controller->skip();
    EXPECT_FALSE(controller->available());
    EXPECT_EQ(settings.skippedUpdateVersion, "1.4.0");
    EXPECT_FALSE(controller->pendingAnnouncement());

    controller->check(false);
    loop.runPending();
    EXPECT_FALSE(controller->available()) << "an automatic check honours the skip";
    // Newer than the skipped 1.4.0, so it is offered. The tag has only two numbers and the version
    // fills in the third as zero.
    source->answers = {release("v1.5")};
    controller->check(false);
    loop.runPending();
    ASSERT_TRUE(controller->available());
    EXPECT_EQ(controller->availableVersion(), "1.5.0");
}

TEST_F(UpdateControllerTest, OneCheckAtATimeAndFailuresKeepTheOffer) {
    source->answers = {release("v1.4.0")};
    start();
    controller->check(false);
    loop.runPending();
    ASSERT_TRUE(controller->available());
    // Kept for comparison after the failed check below.
    const auto stored = preferences.value(UpdateController::lastCheckKey);

    // Holds the answer back so that the first of the two checks stays open when the second one
    // comes. The count is then 2: one fetch from the earlier check and one from this pair.
    source->hold = true;
    controller->check(false);
    controller->check(false);
    EXPECT_EQ(source->fetches, 2) << "the second call while checking is ignored";
    EXPECT_EQ(controller->status().kind, UpdateCheckStatus::Kind::checking);
    // Moves the clock, so that a time written by the failed check would differ from the stored
    // one.
    wallNow += 1h;
    // A text as the result means failure, and the status passes it on unchanged.
    source->held(std::string("GitHub answered with status 500."));
    EXPECT_EQ(controller->status(),
              (UpdateCheckStatus{
                  UpdateCheckStatus::Kind::failed, {}, "GitHub answered with status 500."}));
    EXPECT_TRUE(controller->available()) << "a failed check keeps the offer";
    EXPECT_EQ(preferences.value(UpdateController::lastCheckKey), stored);
    EXPECT_TRUE(log->contains("Update check failed: GitHub answered with status 500."));
}

TEST_F(UpdateControllerTest, InstallPhasesAndRelaunch) {
    source->answers = {release("v1.4.0")};
    start();
    controller->check(false);
    loop.runPending();
    ASSERT_TRUE(controller->canInstallAutomatically());

    // The first text comes from the controller itself; the installer has reported no step yet.
    controller->install();
    EXPECT_EQ(controller->installPhase(),
              (InstallPhase{InstallPhase::Kind::working, "Downloading…"}));
    controller->install();
    EXPECT_EQ(installer->installs.size(), 1u) << "one installation at a time";
    installer->step("Verifying…");
    EXPECT_EQ(controller->installText(), "Verifying…");
    // The installer's result is either a text, which is the failure to show, or the path of the
    // new installation.
    installer->finish(std::string("The download’s signature doesn’t match. It wasn’t installed."));
    EXPECT_EQ(controller->installState(), "failed");
    EXPECT_EQ(controller->installText(),
              "The download’s signature doesn’t match. It wasn’t installed.");
    EXPECT_TRUE(log->contains("Update install failed: The download’s signature"));

    // A failed installation doesn't block another try, and the old error text is replaced straight
    // away.
    controller->install();
    EXPECT_EQ(controller->installPhase(),
              (InstallPhase{InstallPhase::Kind::working, "Downloading…"}));
    // Success leads directly to the relaunch, which gets this path and the version on offer. The
    // phase stays at working, since the program is about to be replaced.
    installer->finish(std::filesystem::path("/opt/Hovrin.app"));
    EXPECT_EQ(controller->installPhase(),
              (InstallPhase{InstallPhase::Kind::working, "Restarting…"}));
    EXPECT_EQ(installer->relaunches, std::vector<std::string>{"/opt/Hovrin.app 1.4.0"});
}

TEST_F(UpdateControllerTest, InstallsAFoundTestReleaseOnlyWhenAsked) {
    // The installer is shared by both passes, so its list is cleared in each one before the count
    // is checked.
    for (bool install : {false, true}) {
        SCOPED_TRACE(install);
        installTestRelease = install;
        source->testRelease = true;
        source->answers = {release("v1.4.0")};
        installer->installs.clear();
        start();
        // Covers the whole chain: the timer fires at second 20, the posted answer runs, and the
        // found release is installed if the option says so.
        loop.advance(20);
        EXPECT_EQ(installer->installs.size(), install ? 1u : 0u);
    }
}

TEST_F(UpdateControllerTest, WhatTheWindowOffers) {
    struct Case {
        const char* name;
        ReleaseInfo release;
        // What the installer answers is an input; the two fields after it are what the controller
        // should then report.
        bool replaceable;
        bool automatic;
        const char* download;
    };
    ReleaseInfo httpAssets = release("v1.4.0");
    // Changes the scheme of both assets and leaves their names alone, so the archive is still
    // found by name.
    for (auto& asset : httpAssets.assets) {
        asset.url = "http://x.org/" + asset.name;
    }
    // Installing without the user's help needs a signature asset and an installation that can
    // replace itself. The download link needs only an archive on https, and falls back to the
    // releases page from the options when there is none.
    const Case cases[] = {
        {"installable", release("v1.4.0"), true, true, "https://x.org/Hovrin-1.4.0.zip"},
        {"no signature asset",
         [] {
             auto r = release("v1.4.0");
             // Drops the signature, which the helper puts last, and keeps the archive.
             r.assets.pop_back();
             return r;
         }(),
         true, false, "https://x.org/Hovrin-1.4.0.zip"},
        {"cannot replace itself", release("v1.4.0"), false, false,
         "https://x.org/Hovrin-1.4.0.zip"},
        {"no assets",
         [] {
             auto r = release("v1.4.0");
             r.assets.clear();
             return r;
         }(),
         true, false, "https://x.org/releases/latest"},
        {"archive over http", httpAssets, true, true, "https://x.org/releases/latest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installer->replaceable = c.replaceable;
        source->answers = {c.release};
        start();
        controller->check(false);
        loop.runPending();
        ASSERT_TRUE(controller->hasUpdate());
        EXPECT_EQ(controller->canInstallAutomatically(), c.automatic);
        EXPECT_EQ(controller->downloadURL(), c.download);
        // The notes keep only the list items: the heading goes, and "One by @a in #1" is cut down
        // to "One".
        EXPECT_EQ(controller->releaseNotes(), (QStringList{"One", "Two"}));
        EXPECT_EQ(controller->currentVersion(), "1.3.0");
    }
}

TEST_F(UpdateControllerTest, ReleasePageOpensOnlyOverHttps) {
    // The scheme is compared without regard to case, so the second page has to open as well.
    for (const char* page : {"https://x.org/r", "HTTPS://x.org/r", "http://x.org/r",
                             "file:///etc/passwd", "javascript:alert(1)"}) {
        SCOPED_TRACE(page);
        opened.clear();
        auto r = release("v1.4.0");
        r.htmlURL = page;
        source->answers = {r};
        start();
        // The controller has been started but has not checked yet, so there is no page to open.
        controller->openReleaseNotes();
        EXPECT_TRUE(opened.empty()) << "nothing on offer yet";
        controller->check(false);
        loop.runPending();
        controller->openReleaseNotes();
        // Five characters tell the schemes apart: for http the fifth is the colon, so it can't
        // match.
        const bool https = std::string_view(page).substr(0, 5) == "https" ||
                           std::string_view(page).substr(0, 5) == "HTTPS";
        // The page is opened exactly as the release gave it, with an upper-case scheme left as it
        // is.
        EXPECT_EQ(opened, https ? std::vector<std::string>{page} : std::vector<std::string>{});
    }
}

} // namespace
} // namespace hovrin
