/*
 * Runs the real application against a scripted release source and installer and checks what the
 * update window shows, enables and opens. launchWithUpdates() comes first in a test, because it
 * fills `updates` and `visibility`, which found() and timesShown() dereference. Two event loops
 * are in play: the controller works on updateLoop, which moves only when a test steps it, and the
 * QML side needs Qt's loop, turned by spin() or waitUntil(). The source, the installer and the
 * list of opened addresses belong to the fixture, so a test can script them before a step and read
 * them after it.
 */
#include "ShellFixture.h"
#include "app/Controller/UpdateController.h"
#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Platform/sim/MemoryPreferences.h"
#include "app/Views/Menu/MenuModel.h"
#include "app/updates/ScriptedUpdates.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QColor>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace hovrin::test {
namespace {

using namespace std::chrono_literals;

// The application with a real update controller on a scripted source and installer.
class UpdateWindowTest : public ShellTest {
protected:
    void launchWithUpdates(bool onboarded = true) {
        // As when a screen reader runs: the controls build their accessible parts.
        QAccessible::setActive(true);
        RigOptions options;
        options.settings.hasCompletedOnboarding = onboarded;
        // The controller gets forwarding wrappers around the fixture's shared source and
        // installer, so a change made by a test after the launch still reaches it.
        options.makeUpdates = [this] {
            UpdateController::Options o;
            // Read anew on each call, so adding to wallNow moves the controller's idea of the time
            // while it runs.
            o.wallClock = [this] { return wallNow; };
            o.openURL = [this](const std::string& url) { opened.push_back(url); };
            o.releasesPage = "https://x.org/releases/latest";
            auto made = std::make_unique<UpdateController>(
                updateLoop, preferences, std::make_unique<ForwardingSource>(source),
                std::make_unique<ForwardingInstallation>(installer), o);
            // A plain pointer to an object the caller of this function owns from here on; it must
            // not be used once the application has let the controller go.
            updates = made.get();
            return made;
        };
        launch(options);
        // Attached after launch(), so a window shown during the launch itself is not counted by
        // timesShown().
        visibility = std::make_unique<QSignalSpy>(app.get(), &HovrinApp::windowVisibilityChanged);
    }

    // Runs a check that finds `info` and lets the window follow.
    void found(const ReleaseInfo& info, bool manual = false) {
        // Replaces whatever answers were left, so the next check sees this release and no earlier
        // one.
        source->answers = {info};
        updates->check(manual);
        // The order matters: the controller's pending work runs here first, and only then has Qt's
        // loop a new state to bring into the window.
        updateLoop.runPending();
        spin(50);
    }

    // Asks for the window as a user would and waits until it is on screen. On a timeout the
    // application's log lines are added as non-fatal failures, so all of them are reported before
    // the caller's ASSERT_TRUE ends the test.
    bool openUpdateWindow() {
        app->openWindow("update");
        const bool exposed = waitUntil([&] { return window() && window()->isExposed(); });
        if (!exposed) {
            for (const auto& line : rig->log->lines()) {
                ADD_FAILURE() << line;
            }
        }
        return exposed;
    }
    QQuickWindow* window() const { return app->window("update"); }
    // Every item of that name, Repeater delegates included (they hang off their visual parent
    // only).
    static void collect(QQuickItem* under, const QString& name, std::vector<QQuickItem*>& out) {
        // Depth first, with a match added before its own descendants, so the results follow the
        // order of the visual tree; noteLines() relies on that for the order of its texts.
        for (QQuickItem* child : under->childItems()) {
            if (child->objectName() == name) {
                out.push_back(child);
            }
            collect(child, name, out);
        }
    }
    std::vector<QQuickItem*> itemsNamed(const QString& name) {
        std::vector<QQuickItem*> found;
        if (window()) {
            collect(window()->contentItem(), name, found);
        }
        return found;
    }
    // Tries the fixture's lookup first and then the visual tree, where the first match wins. A
    // name found in neither way records a failure and gives null, so callers still have to check
    // the pointer.
    QQuickItem* item(const char* name) {
        QQuickItem* found = findItem(window(), name);
        if (!found) {
            const auto all = itemsNamed(name);
            found = all.empty() ? nullptr : all.front();
        }
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // isVisible() takes the ancestors into account, so an item in a hidden row counts as hidden. A
    // missing item also gives false, but EXPECT_FALSE(shown(...)) cannot pass by a misspelt name,
    // since item() has already recorded a failure.
    bool shown(const char* name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    bool enabled(const char* name) {
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }
    QString text(const char* name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    // Presses a control through its accessibility interface, as a screen reader would.
    void press(const char* name) {
        // A failed ASSERT here leaves only press(), not the test that called it. A missing item
        // gives a null interface and stops at the first of the two.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item(name));
        ASSERT_NE(accessible, nullptr) << name;
        ASSERT_NE(accessible->actionInterface(), nullptr) << name;
        EXPECT_EQ(accessible->text(QAccessible::Name), text(name));
        EXPECT_EQ(accessible->role(), QAccessible::Button) << name;
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        spin(30);
    }
    // Counts the signals that name the update window and report it visible, each comparison adding
    // 0 or 1. Showing it, hiding it and opening the settings gives 1.
    int timesShown() const {
        int n = 0;
        for (const auto& call : *visibility) {
            n += call.at(0).toString() == "update" && call.at(1).toBool();
        }
        return n;
    }
    std::vector<QString> noteLines() {
        std::vector<QString> lines;
        for (QQuickItem* i : itemsNamed("noteLine")) {
            if (i->isVisible()) {
                lines.push_back(i->property("text").toString());
            }
        }
        return lines;
    }

    // Has to stay above `source`, whose initialiser takes it: members are built in the order of
    // their declaration.
    ManualMainLoop updateLoop;
    MemoryPreferences preferences;
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>(updateLoop);
    std::shared_ptr<ScriptedInstallation> installer = std::make_shared<ScriptedInstallation>();
    UpdateController* updates = nullptr;
    std::vector<std::string> opened;
    std::unique_ptr<QSignalSpy> visibility;
    // A fixed starting time, so that no result depends on the day the tests run.
    std::chrono::system_clock::time_point wallNow{1'800'000'000s};
};

TEST_F(UpdateWindowTest, AnnouncesAVersionOnceThroughTheWindow) {
    launchWithUpdates();
    source->answers = {release("v1.4.0")};
    // No check() is called here: the check has to come from the controller's own schedule once its
    // loop moves on.
    updateLoop.advance(20);
    ASSERT_TRUE(waitUntil([&] { return window() && window()->isExposed(); }));
    EXPECT_EQ(window()->title(), "Hovrin Update");
    EXPECT_EQ(text("title"), "Hovrin 1.4.0 is available");
    EXPECT_EQ(timesShown(), 1);
    press("laterButton");
    ASSERT_TRUE(waitUntil([&] { return !window()->isVisible(); }));
    EXPECT_TRUE(updates->hasUpdate()) << "Later keeps the offer";

    // The next day's check finds the same version: no new announcement.
    wallNow += 25h;
    // Both clocks have to move: wallNow says that more than a day has gone by, and the loop gives
    // the controller the occasion to look at it.
    updateLoop.advance(3600);
    spin(100);
    // Shows that a second check really took place; without it the next two expectations would also
    // hold if nothing had run.
    EXPECT_EQ(source->fetches, 2);
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(timesShown(), 1);
}

TEST_F(UpdateWindowTest, WaitsForSetupBeforeAnnouncing) {
    launchWithUpdates(false);
    // The release is found although setup is unfinished; the announcement is kept pending instead
    // of being shown.
    found(release("v1.4.0"));
    EXPECT_TRUE(updates->pendingAnnouncement());
    EXPECT_EQ(timesShown(), 0);
}

TEST_F(UpdateWindowTest, UpToDateShowsOnlyOk) {
    launchWithUpdates();
    ASSERT_TRUE(openUpdateWindow());
    EXPECT_EQ(text("title"), "Hovrin is up to date");
    EXPECT_EQ(text("subtitle"), "You have the latest version, 1.3.0.");
    EXPECT_TRUE(shown("okButton"));
    // These items must exist in the window and be hidden, as item() fails for a name it cannot
    // find.
    for (const char* hidden : {"skipButton", "laterButton", "installButton", "downloadButton",
                               "whatsNew", "installNote", "manualSteps", "progressRow"}) {
        EXPECT_FALSE(shown(hidden)) << hidden;
    }
    press("okButton");
    EXPECT_TRUE(waitUntil([&] { return !window()->isVisible(); }));
}

TEST_F(UpdateWindowTest, InstallPhasesFailureAndRetry) {
    launchWithUpdates();
    found(release("v1.4.0"));
    ASSERT_TRUE(waitUntil([&] { return window() && window()->isExposed(); }));
    EXPECT_EQ(text("subtitle"), "You have 1.3.0.");
    // release() was given no notes here, so these two lines come from its default ones.
    EXPECT_EQ(noteLines(), (std::vector<QString>{"One", "Two"}));
    EXPECT_EQ(text("installNote"),
              "Hovrin installs the update and restarts. Your permissions carry over.");
    EXPECT_FALSE(shown("manualSteps"));
    EXPECT_FALSE(shown("progressRow"));

    // A real mouse click, where most other steps go through press(), so the pointer's path to the
    // button is covered too.
    click(window(), item("installButton"));
    spin(30);
    ASSERT_TRUE(shown("progressRow"));
    EXPECT_EQ(text("progressText"), "Downloading…");
    for (const char* disabled : {"skipButton", "laterButton", "installButton"}) {
        EXPECT_FALSE(enabled(disabled)) << disabled;
    }
    // Return is the install button's key, but not while it is disabled.
    QTest::keyClick(window(), Qt::Key_Return);
    spin(30);
    // The one install is from the click above; a second entry would mean that Return got through.
    EXPECT_EQ(installer->installs.size(), 1u);
    // Nor does a screen reader's Press on a disabled button.
    press("skipButton");
    EXPECT_TRUE(updates->hasUpdate());
    EXPECT_TRUE(window()->isVisible());
    installer->step("Verifying…");
    spin(30);
    EXPECT_EQ(text("progressText"), "Verifying…");
    // Finishing with a text is a failure, and the window shows that text unchanged.
    installer->finish(std::string("The download’s signature doesn’t match. It wasn’t installed."));
    spin(30);
    EXPECT_FALSE(shown("progressRow"));
    ASSERT_TRUE(shown("failureRow"));
    EXPECT_EQ(text("failureText"), "The download’s signature doesn’t match. It wasn’t installed.");
    EXPECT_TRUE(shown("downloadInsteadButton"));
    for (const char* name : {"skipButton", "laterButton", "installButton"}) {
        EXPECT_TRUE(enabled(name)) << name;
    }
    press("downloadInsteadButton");
    EXPECT_EQ(opened, std::vector<std::string>{"https://x.org/Hovrin-1.4.0.zip"});

    press("installButton");
    EXPECT_TRUE(shown("progressRow"));
    EXPECT_FALSE(shown("failureRow"));
    // The retry starts again at the first phase; "Verifying…" from the failed attempt must not
    // linger.
    EXPECT_EQ(text("progressText"), "Downloading…");
    EXPECT_EQ(installer->installs.size(), 2u);
}

// What a mnemonic label shows of its text: "&&" is an ampersand, any other "&" marks the next
// character (underlined) and is not drawn.
QString withoutMnemonics(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A marker is skipped and the character after it taken as it is: "A && B" gives "A & B",
        // while "A & B" loses its ampersand and keeps both spaces. An ampersand at the very end
        // has nothing to mark and stays.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

// The characters a button draws: its visible text items, in order.
QString drawnText(QQuickItem* under) {
    QString drawn;
    for (QQuickItem* child : under->childItems()) {
        // Skips the whole subtree, since nothing below a hidden item is drawn.
        if (!child->isVisible()) {
            continue;
        }
        // The types are matched by class name through the meta-object. A mnemonic label is itself
        // a QQuickText, so it passes this test and is told apart inside.
        if (child->inherits("QQuickText")) {
            const QString text = child->property("text").toString();
            drawn += child->inherits("QQuickMnemonicLabel") ? withoutMnemonics(text) : text;
        }
        drawn += drawnText(child);
    }
    return drawn;
}

// An ampersand in a button's title is a character, not a mnemonic marker that the toolkit
// would hide and underline the next character for.
TEST_F(UpdateWindowTest, ButtonsDrawTheirTextsAsWritten) {
    launchWithUpdates();
    found(release("v1.4.0"));
    ASSERT_TRUE(waitUntil([&] { return window() && window()->isExposed(); }));
    for (const char* name : {"installButton", "laterButton", "skipButton"}) {
        QQuickItem* button = item(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(drawnText(button).toStdString(),
                  button->property("text").toString().toStdString())
            << name;
    }
    // Makes sure that one of the compared titles does contain an ampersand; without one the loop
    // above would prove little.
    EXPECT_EQ(text("installButton"), "Install & Relaunch");
}

TEST_F(UpdateWindowTest, ManualStepsWhenItCannotInstallItself) {
    launchWithUpdates();
    // Set before found(), so it already holds when the window chooses between installing and the
    // manual steps.
    installer->replaceable = false;
    found(release("v1.4.0"));
    ASSERT_TRUE(openUpdateWindow());
    EXPECT_TRUE(shown("manualSteps"));
    EXPECT_FALSE(shown("installNote"));
    EXPECT_FALSE(shown("installButton"));
    EXPECT_EQ(text("step1"), "Click Download. Hovrin-1.4.0.zip goes to your Downloads folder.");
    EXPECT_EQ(text("step2"), "Open the zip, then quit Hovrin from its tray icon.");
    press("downloadButton");
    EXPECT_EQ(opened, std::vector<std::string>{"https://x.org/Hovrin-1.4.0.zip"});
    EXPECT_TRUE(window()->isVisible()) << "Download leaves the window open";
}

TEST_F(UpdateWindowTest, ReleaseNotesSection) {
    launchWithUpdates();
    found(release("v1.4.0", "## Heading\n**Full Changelog**: https://x.org/c"));
    ASSERT_TRUE(openUpdateWindow());
    // A heading and a changelog link leave no item to list, so the section stays hidden.
    EXPECT_FALSE(shown("whatsNew"));

    std::string many;
    for (int i = 1; i <= 12; ++i) {
        many += "- Item " + std::to_string(i) + "\n";
    }
    found(release("v1.5.0", many), true);
    ASSERT_TRUE(shown("whatsNew"));
    const auto lines = noteLines();
    // Of the twelve items the first eight are shown, and the rest are left to the release page.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.front(), "Item 1");
    EXPECT_EQ(lines.back(), "Item 8");
    click(window(), item("releaseNotesButton"));
    spin(30);
    EXPECT_EQ(opened, std::vector<std::string>{"https://x.org/r/v1.5.0"});
}

// Collects what Qt and QML warn about while it lives.
class QtWarnings {
public:
    // The previous handler is kept for the destructor and not called meanwhile, so messages are
    // collected instead of printed. Only one instance may live at a time, because s_current holds
    // a single pointer and the destructor clears it.
    QtWarnings() : m_previous(qInstallMessageHandler(&QtWarnings::take)) { s_current = this; }
    ~QtWarnings() {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    // A copy would put the previous handler back a second time.
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    std::vector<std::string> containing(const std::string& part) const {
        std::vector<std::string> found;
        for (const auto& line : m_lines) {
            if (line.find(part) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

private:
    // Qt takes a plain function pointer with no context argument, so the collecting object is
    // reached through s_current. The message type is ignored: debug output is collected as well as
    // warnings.
    static void take(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (s_current) {
            s_current->m_lines.push_back(message.toStdString());
        }
    }

    static inline QtWarnings* s_current = nullptr;
    QtMessageHandler m_previous;
    std::vector<std::string> m_lines;
};

// The release-notes link draws its title in the window's link colour, and taking that colour
// sets off no binding loop.
TEST_F(UpdateWindowTest, ReleaseNotesLinkTakesTheLinkColourWithoutABindingLoop) {
    // Created before the launch, so that warnings given while the QML loads are caught too.
    const QtWarnings warnings;
    launchWithUpdates();
    found(release("v1.5.0", "- Item 1\n- Item 2\n"), true);
    ASSERT_TRUE(openUpdateWindow());
    ASSERT_TRUE(shown("releaseNotesButton"));
    spin(30);
    const QColor link = QQmlProperty::read(window(), "palette.link").value<QColor>();
    const QColor drawn =
        QQmlProperty::read(item("releaseNotesButton"), "palette.buttonText").value<QColor>();
    // A failed read gives an invalid colour whose name() is still "#000000", so two failed reads
    // would compare as equal below.
    EXPECT_TRUE(link.isValid());
    EXPECT_EQ(drawn.name().toStdString(), link.name().toStdString());
    EXPECT_NE(
        drawn.name().toStdString(),
        QQmlProperty::read(window(), "palette.buttonText").value<QColor>().name().toStdString())
        << "the link looks like any button";
    EXPECT_EQ(warnings.containing("Binding loop"), std::vector<std::string>{});
}

// The settings' Updates section says update checks are off only in a build without the release
// feed, a test release or not; a build that reads the feed does not claim so.
TEST_F(UpdateWindowTest, UpdatesCaptionSaysChecksAreOffOnlyWithoutTheFeed) {
    struct Case {
        bool feed;
        bool testRelease;
    };
    // All four combinations run, to show that the feed alone decides and the test-release flag
    // changes nothing.
    for (const Case c :
         {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string("feed ") + (c.feed ? "on" : "off") + ", test release " +
                     (c.testRelease ? "set" : "not set"));
        source->feed = c.feed;
        source->testRelease = c.testRelease;
        launchWithUpdates();
        app->openWindow("main");
        QQuickWindow* settings = app->window("main");
        // The sidebar's rows and the panes hang off their visual parents only.
        const auto named = [&](const QString& name) -> QQuickItem* {
            std::vector<QQuickItem*> found;
            collect(settings->contentItem(), name, found);
            return found.empty() ? nullptr : found.front();
        };
        // The null check has to come before named(), which dereferences `settings`.
        ASSERT_TRUE(
            waitUntil([&] { return settings && settings->isExposed() && named("paneContent"); }));
        QQuickItem* paneButton = named("paneButton_shortcuts");
        ASSERT_NE(paneButton, nullptr);
        click(settings, paneButton);
        spin(50);
        QQuickItem* caption = named("updatesCaption");
        QQuickItem* section = named("updatesSection");
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(section, nullptr);
        // The text is the same in each case, even when the caption is hidden; only its visibility
        // depends on the feed.
        EXPECT_EQ(caption->property("text").toString().toStdString(),
                  "Update checks are off. This private build has no Hovrin update feed, so Hovrin "
                  "never contacts GitHub for releases. To move to a newer version, rebuild from "
                  "updated source.");
        EXPECT_EQ(caption->isVisible(), !c.feed);
        EXPECT_EQ(section->isVisible(), !c.feed);
        // The spy goes before the application it watches, and the next launch makes a new one. The
        // framework calls TearDown() once more after the last case, so it has to bear a repeated
        // call.
        visibility.reset();
        TearDown();
    }
}

TEST_F(UpdateWindowTest, SkipClosesAndRemovesTheOffer) {
    launchWithUpdates();
    found(release("v1.4.0"));
    ASSERT_TRUE(waitUntil([&] { return window() && window()->isExposed(); }));
    press("skipButton");
    EXPECT_TRUE(waitUntil([&] { return !window()->isVisible(); }));
    EXPECT_FALSE(updates->hasUpdate());
    // The version is stored without the tag's "v".
    EXPECT_EQ(rig->controller().settings().skippedUpdateVersion, "1.4.0");
    // Opened again, it shows the up-to-date layout.
    ASSERT_TRUE(openUpdateWindow());
    EXPECT_EQ(text("title"), "Hovrin is up to date");
}

} // namespace
} // namespace hovrin::test
