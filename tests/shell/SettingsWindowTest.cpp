// The settings window as a user meets it: the panes under the brand mark, the default pane,
// a fresh window each time it opens, the alert for the controller's last error, and a
// screenshot of each pane.
#include "SceneTexts.h"
#include "SettingsWindowFixture.h"

#include <QDir>
#include <QImage>
#include <QRectF>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef HOVRIN_SCREENSHOT_DIR
#error "HOVRIN_SCREENSHOT_DIR must name where the pane screenshots go"
#endif

namespace hovrin::test {
namespace {

// Drives a live settings window through the fixture: a test opens it, finds items by object name,
// sends clicks or keys or changes the simulated backends, lets Qt's events run, then compares what
// the window shows with what the controller holds. open() comes before any other use of the window
// or the rig. The two tests that walk this list also write PNG files to HOVRIN_SCREENSHOT_DIR, one
// measuring pixels and the other item geometry. Each entry doubles as a sidebar choice and, with
// "Pane" appended, as the object name of the pane's item, so "devices" leads to "devicesPane".
const std::vector<QString> paneNames{"setup", "devices", "pointer", "gestures", "shortcuts"};

// Headphones for the panes to show: one connected, one not.
std::vector<BluetoothDeviceRecord> twoHeadphones() {
    return {LifecycleRig::headphones("A0:00:00:00:00:01", "AirPods Pro", true),
            LifecycleRig::headphones("A0:00:00:00:00:02", "Sony WH-1000XM4", false)};
}

// Changes one option and leaves the others at their defaults, so a test that uses it differs from
// a plain open() in the onboarding state alone.
LifecycleOptions onboarded(bool done) {
    LifecycleOptions options;
    options.onboarded = done;
    return options;
}

TEST_F(SettingsWindowTest, SidebarListsTheFivePanesInOrder) {
    ASSERT_TRUE(open());
    const std::vector<std::pair<QString, QString>> rows{{"setup", "Setup"},
                                                        {"devices", "AirPods"},
                                                        {"pointer", "Pointer"},
                                                        {"gestures", "Clicks & Gestures"},
                                                        {"shortcuts", "Shortcuts & General"}};
    // Below zero, so a first row at the very top of the scene (y = 0) still passes the strict
    // comparison.
    double lastY = -1;
    for (const auto& [pane, title] : rows) {
        QQuickItem* row = item("paneButton_" + pane);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->property("text").toString(), title);
        // Scene coordinates, because a row's own y is relative to its parent and could not be
        // compared with the brand mark's.
        const double y = row->mapToScene({0, 0}).y();
        EXPECT_GT(y, lastY) << pane.toStdString();
        lastY = y;
    }
    // The brand mark sits above them.
    QQuickItem* mark = item("taviloMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_LT(mark->mapToScene({0, 0}).y(), item("paneButton_setup")->mapToScene({0, 0}).y());
}

TEST_F(SettingsWindowTest, OpensOnSetupBeforeOnboardingAndOnPointerAfter) {
    for (const auto& [done, expected] :
         std::vector<std::pair<bool, QString>>{{false, "setup"}, {true, "pointer"}}) {
        SCOPED_TRACE(done);
        ASSERT_TRUE(open(onboarded(done)));
        EXPECT_EQ(pane(), expected);
        EXPECT_TRUE(shown(expected + "Pane"));
        // The second pass needs a new application and controller, so the first pair goes here.
        // GoogleTest calls TearDown() once more after the body, so it must tolerate having nothing
        // left to release.
        TearDown();
    }
}

TEST_F(SettingsWindowTest, ChosenPaneStaysUntilTheWindowOpensAgain) {
    ASSERT_TRUE(open());
    choose("gestures");
    EXPECT_EQ(pane(), "gestures");
    EXPECT_TRUE(shown("gesturesPane"));
    // A change of the published state redraws the pane, and it stays.
    AppSettings settings = controller().settings();
    // Edits a copy of the current settings, so sensitivity is the one value that differs when the
    // whole set goes back to the controller.
    settings.pointer.sensitivity = 2.0;
    controller().setSettings(settings);
    // Without this the next check could pass merely because the view had not yet reacted to the
    // change.
    settle();
    EXPECT_EQ(pane(), "gestures");
    // Each showing of the window starts afresh.
    ASSERT_TRUE(reopen());
    EXPECT_EQ(pane(), "pointer");
}

TEST_F(SettingsWindowTest, OpeningAndClosingTellTheController) {
    ASSERT_TRUE(open());
    // The desktop now lists the window; the controller looks 0.15 s after the notice.
    rig->windows->shown = {{"Tavilo · Hovrin", true}};
    // 0.2 s carries the controller past its 0.15 s delay; a step shorter than that would check too
    // early.
    rig->seconds(0.2);
    EXPECT_TRUE(controller().regularApplication());
    EXPECT_EQ(rig->windows->activations, 1);
    window()->close();
    ASSERT_TRUE(waitUntil([&] { return !window()->isVisible(); }));
    rig->windows->shown = {{"Tavilo · Hovrin", false}};
    rig->seconds(0.2);
    EXPECT_FALSE(controller().regularApplication());
}

TEST_F(SettingsWindowTest, PairOrConnectOpensTheAirPodsPane) {
    // Not onboarded, so the window starts on the setup pane and the move to "devices" can only
    // come from the click.
    ASSERT_TRUE(open(onboarded(false)));
    click(window(), item("pairOrConnectButton"));
    settle();
    EXPECT_EQ(pane(), "devices");
    EXPECT_TRUE(shown("devicesPane"));
}

TEST_F(SettingsWindowTest, AlertShowsTheLastErrorUntilOk) {
    LifecycleOptions options;
    ASSERT_TRUE(open(options));
    EXPECT_FALSE(alertShown());
    rig->loginItem->setRegisterError("no autostart folder");
    controller().setLaunchAtLogin(true);
    settle();
    ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
    EXPECT_EQ(text("errorAlertText"), "Launch at login: no autostart folder");
    EXPECT_EQ(object("errorAlert")->property("title").toString(), "Hovrin");
    // A newer error replaces the message in the alert that shows.
    rig->loginItem->setRegisterError("read-only folder");
    // The same request again: it has to fail a second time for the new text to reach the
    // controller.
    controller().setLaunchAtLogin(true);
    settle();
    EXPECT_EQ(text("errorAlertText"), "Launch at login: read-only folder");
    click(window(), item("errorAlertOk"));
    ASSERT_TRUE(waitUntil([&] { return controller().lastError().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return !alertShown(); }));
}

TEST_F(SettingsWindowTest, EscapeDismissesTheAlertAndClearsTheError) {
    ASSERT_TRUE(open());
    rig->loginItem->setRegisterError("no autostart folder");
    controller().setLaunchAtLogin(true);
    ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
    // The session has no window manager to activate the window, so the test asks for it and waits
    // before sending the key.
    window()->requestActivate();
    ASSERT_TRUE(waitUntil([&] { return window()->isActive(); }));
    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return controller().lastError().isEmpty(); }));
}

// Far from one colour: a window that drew its content.
int distinctColours(const QImage& image) {
    // Samples every third pixel both ways: an 860x620 shot gives 287 x 207 = 59409 samples. A
    // blank window yields 1 colour and an empty image 0, both far below the 40 the callers demand.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

// Dark pixels (text) in the detail area, right of the sidebar.
int inkInDetail(const QImage& image) {
    int ink = 0;
    for (int y = 0; y < image.height(); y += 2) {
        // Starts at x = 220 so that sidebar labels cannot make up for an empty pane. The count
        // relies on a light background, since a dark one would itself count as ink.
        for (int x = 220; x < image.width(); x += 2) {
            if (qGray(image.pixel(x, y)) < 100) {
                ++ink;
            }
        }
    }
    return ink;
}

TEST_F(SettingsWindowTest, ScreenshotOfEachPaneAtTheDefaultSize) {
    ASSERT_TRUE(open());
    ASSERT_EQ(window()->size(), QSize(860, 620));
    // Headphones to show, read by the first pane that polls.
    rig->bluetooth->setDevices(twoHeadphones());
    const QString dir = QString::fromUtf8(HOVRIN_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const QString& name : paneNames) {
        SCOPED_TRACE(name.toStdString());
        choose(name);
        ASSERT_TRUE(shown(name + "Pane"));
        // Always takes the full 150 ms, as spin() waits on a condition that never holds; the pane
        // gets that time to draw before the grab.
        spin(150);
        const QImage shot = window()->grabWindow();
        // Also shows that one image pixel is one window unit, which the fixed x = 220 in
        // inkInDetail() depends on.
        ASSERT_EQ(shot.size(), QSize(860, 620));
        EXPECT_GT(distinctColours(shot), 40);
        EXPECT_GT(inkInDetail(shot), 200);
        EXPECT_TRUE(shot.save(dir + "/settings-" + name + ".png"));
    }
    // The end of the longest pane: reset, version, about.
    choose("shortcuts");
    reveal(item("versionLine"));
    spin(100);
    EXPECT_TRUE(window()->grabWindow().save(dir + "/settings-shortcuts-end.png"));
    // A picker's pop-up, open.
    choose("gestures");
    press("nodPickerBox");
    // An entry of the list being shown is the sign that the pop-up opened; the fixed wait after it
    // lets the drawing finish.
    ASSERT_TRUE(waitUntil([&] { return shown("nodPickerBox_none"); }));
    spin(300);
    const QImage menu = window()->grabWindow();
    EXPECT_GT(distinctColours(menu), 40);
    EXPECT_TRUE(menu.save(dir + "/settings-gestures-picker.png"));
}

// The card a text sits on, if any.
QQuickItem* cardOf(QQuickItem* item) {
    // Starts at the parent, so a card is never its own result, and the nearest card wins if they
    // nest. Null means the text stands outside any card, and the caller then skips the card
    // checks.
    for (QQuickItem* i = item->parentItem(); i; i = i->parentItem()) {
        if (i->objectName() == "sectionCard") {
            return i;
        }
    }
    return nullptr;
}

// At the window's minimum size every pane keeps its texts inside their cards, and cards and
// texts clear of the scrollbar; each pane is saved screen by screen for a look by eye.
TEST_F(SettingsWindowTest, EveryPaneFitsAtTheMinimumSize) {
    ASSERT_TRUE(open());
    rig->bluetooth->setDevices(twoHeadphones());
    const QSize minimum(window()->minimumWidth(), window()->minimumHeight());
    // The screenshot names below contain "760x540", so a new minimum size means changing both
    // places.
    ASSERT_EQ(minimum, QSize(760, 540));
    window()->resize(minimum);
    ASSERT_TRUE(waitUntil([&] { return window()->size() == minimum; }));
    const QString dir = QString::fromUtf8(HOVRIN_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const QString& name : paneNames) {
        SCOPED_TRACE(name.toStdString());
        choose(name);
        ASSERT_TRUE(shown(name + "Pane"));
        spin(150);
        QQuickItem* flickable = item(name + "Pane");
        ASSERT_NE(flickable, nullptr);
        // The properties below are read by name: on another type contentHeight would read as 0 and
        // the loop would stop after one screen without complaint.
        ASSERT_TRUE(flickable->inherits("QQuickFlickable"));
        QQuickItem* bar = nullptr;
        // The pane's own right edge is the limit unless a visible scrollbar is found, whose left
        // edge then replaces it.
        double clearRight = flickable->mapRectToScene(QRectF(0, 0, flickable->width(), 1)).right();
        for (QQuickItem* child : flickable->childItems()) {
            if (child->inherits("QQuickScrollBar") && child->isVisible()) {
                bar = child;
            }
        }
        if (bar && bar->isVisible()) {
            clearRight = bar->mapToScene(QPointF(0, 0)).x();
        }
        const double contentHeight = flickable->property("contentHeight").toDouble();
        int screen = 0;
        // Steps of 0.8 of the view make neighbouring shots overlap. With a view of 540 and content
        // of 1200, the tops are 0, 432 and 660: the third step, 864, is clamped to 1200 - 540, and
        // 660 + 540 reaches the end. The inner max keeps the top at 0 when the content is shorter
        // than the view.
        for (double y = 0;; y += flickable->height() * 0.8) {
            const double top = std::min(y, std::max(0.0, contentHeight - flickable->height()));
            flickable->setProperty("contentY", top);
            spin(80);
            const QImage shot = window()->grabWindow();
            ASSERT_EQ(shot.size(), minimum);
            EXPECT_TRUE(
                shot.save(dir + QString("/settings-760x540-%1-%2.png").arg(name).arg(++screen)));
            // The screen count bounds the loop at 13 shots should the content height never be
            // reached.
            if (top + flickable->height() >= contentHeight || screen > 12) {
                break;
            }
        }
        std::vector<QQuickItem*> texts;
        collectTexts(flickable, texts);
        // Guards the loop below, which would pass without checking anything if no texts were
        // collected.
        EXPECT_GT(texts.size(), 3u);
        for (QQuickItem* text : texts) {
            if (!effectivelyVisible(text)) {
                continue;
            }
            const QRectF drawn = paintedRect(text);
            const std::string what = text->property("text").toString().left(60).toStdString();
            // Half a pixel of slack absorbs fractional layout positions: with the limit at 750, a
            // right edge of 750.5 passes and 750.6 fails.
            EXPECT_LE(drawn.right(), clearRight + 0.5) << "under the scrollbar: " << what;
            if (QQuickItem* card = cardOf(text)) {
                const QRectF box =
                    card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
                EXPECT_LE(box.right(), clearRight + 0.5) << "card under the scrollbar";
                EXPECT_GE(drawn.left(), box.left() - 0.5) << "left of its card: " << what;
                EXPECT_LE(drawn.right(), box.right() + 0.5) << "right of its card: " << what;
                EXPECT_LE(drawn.bottom(), box.bottom() + 0.5) << "below its card: " << what;
            }
        }
    }
}

} // namespace
} // namespace hovrin::test
