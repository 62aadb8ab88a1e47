// The menu panel's rows as the controller's state changes, driven through the items' object
// names on a private Xvfb.
#include "ShellFixture.h"
#include "app/Views/Menu/MenuModel.h"
#include "app/Views/Symbols/SymbolImageProvider.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdlib>
#include <string>
#include <vector>

namespace hovrin::test {
namespace {

// Stands in for the update controller: what the menu binds to.
class FakeUpdates : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString availableVersion READ availableVersion NOTIFY availableChanged)

public:
    QString availableVersion() const { return m_version; }
    // Stores the version before emitting, because a binding that reacts to the signal reads the
    // property again at once. It emits even when the value is the same.
    void setAvailableVersion(const QString& version) {
        m_version = version;
        Q_EMIT availableChanged();
    }

Q_SIGNALS:
    void availableChanged();

private:
    // Empty stands for no update: the notice is expected to hide both before a version is set and
    // after it is set back to "".
    QString m_version;
};

// Finds the panel's items by object name and reads their QML properties by name, so the tests need
// none of the item types' headers. Each test on this fixture asserts open() first. After changing
// the controller or clicking, it calls settle() or waits on a condition before reading the result.
class MenuTest : public ShellTest {
protected:
    // The application launched, with its panel on screen.
    [[nodiscard]] bool open(RigOptions options = {}) {
        // A missing panel gives false before the lambda can dereference it. The tests wrap this in
        // ASSERT_TRUE and stop there if the panel never came up.
        launch(options);
        return panel() && waitUntil([&] { return panel()->isExposed(); });
    }

    // A name that isn't found records a failure but doesn't stop the test, and null comes back.
    // shown() and text() check for that; code that uses the pointer directly relies on the name
    // existing.
    QQuickItem* item(const char* name) {
        QQuickItem* found = findItem(panel(), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Shown, as the user would see it: the item and every parent visible.
    bool shown(const char* name) {
        // False means hidden or missing, but a missing item has already failed in item(). A
        // misspelt name therefore can't satisfy an EXPECT_FALSE(shown(...)).
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // An item without a "text" property gives an invalid QVariant and so an empty string, which
    // shows up only in the caller's comparison.
    QString text(const char* name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    // Lets bindings settle after the controller changed.
    void settle() { spin(30); }

    AppController& controller() { return rig->controller(); }
};

RigOptions untrusted() {
    RigOptions options;
    options.trusted = false;
    return options;
}

TEST_F(MenuTest, ControlsCarryTheirTexts) {
    ASSERT_TRUE(open());
    const std::vector<std::pair<const char*, QString>> texts{
        {"modePointer", "Pointer"},
        {"modeScroll", "Scroll"},
        {"hoverClickToggle", "Hover click (rest the pointer to click)"},
        {"settingsButton", "Settings…"},
        {"tourButton", "Guided tour"},
        {"quitButton", "Quit"},
    };
    for (const auto& [name, expected] : texts) {
        EXPECT_EQ(text(name), expected) << name;
    }
    // Labels without object names: found by what they say.
    std::vector<QString> labels;
    // findChildren follows QObject ownership, not the visual parent tree, so both the window and
    // its content item are searched. An item found by both just adds its label twice, which the
    // lookup below doesn't mind.
    auto items = panel()->findChildren<QQuickItem*>();
    items += panel()->contentItem()->findChildren<QQuickItem*>();
    for (QQuickItem* i : items) {
        // Matches by class name through the meta-object, so Qt's private header for the text item
        // isn't needed.
        if (i->inherits("QQuickText")) {
            labels.push_back(i->property("text").toString());
        }
    }
    for (const QString& expected : {QString("Hovrin"), QString("Head tracking"),
                                    QString("Ctrl+Alt+T to toggle anywhere"), QString("Speed")}) {
        EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end())
            << expected.toStdString();
    }
    EXPECT_EQ(panel()->contentItem()->childItems().value(0)->width(), 310);
}

TEST_F(MenuTest, AccessibilityCalloutShowsWhileTheProcessIsNotTrusted) {
    ASSERT_TRUE(open(untrusted()));
    ASSERT_TRUE(shown("accessibilityCallout"));
    EXPECT_EQ(text("accessibilityCalloutText"),
              "Hovrin needs Accessibility permission to move the pointer.");
    EXPECT_EQ(text("accessibilityCalloutButton"), "Grant");
}

TEST_F(MenuTest, AccessibilityCalloutGoesAndComesWithTheTrust) {
    ASSERT_TRUE(open());
    EXPECT_FALSE(shown("accessibilityCallout"));
    // The process was trusted at launch, so the callout can appear only if the panel follows the
    // change while it is open.
    AppControllerTestAccess::loseTrustUnnoticed(controller());
    settle();
    EXPECT_TRUE(shown("accessibilityCallout"));
}

TEST_F(MenuTest, ModePickerIsDisabledWhileTrackingIsOff) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(controller().trackingEnabled());
    EXPECT_TRUE(item("modePicker")->isEnabled());
    controller().setTracking(false, false);
    settle();
    EXPECT_FALSE(item("modePicker")->isEnabled());

    // Clicks on a disabled segment change nothing.
    click(panel(), item("modeScroll"));
    settle();
    // The mode was pointer to begin with, so a click that got through would leave it at scroll.
    EXPECT_EQ(controller().mode(), TrackingMode::pointer);
}

TEST_F(MenuTest, ModePickerShowsAndSetsTheMode) {
    ASSERT_TRUE(open());
    EXPECT_TRUE(item("modePointer")->property("checked").toBool());
    EXPECT_FALSE(item("modeScroll")->property("checked").toBool());
    click(panel(), item("modeScroll"));
    settle();
    EXPECT_EQ(controller().mode(), TrackingMode::scroll);
    EXPECT_FALSE(item("modePointer")->property("checked").toBool());
    EXPECT_TRUE(item("modeScroll")->property("checked").toBool());
    // Clicking the chosen segment keeps it chosen.
    click(panel(), item("modeScroll"));
    settle();
    // A segment that simply toggled itself would be unchecked by this second click, so both the
    // controller's mode and the segment's own state are checked.
    EXPECT_EQ(controller().mode(), TrackingMode::scroll);
    EXPECT_TRUE(item("modeScroll")->property("checked").toBool());
    // A change from elsewhere (the hot key) shows too.
    controller().setMode(TrackingMode::pointer);
    // This comes after the clicks, so it also shows that clicking hasn't left the segments with a
    // state of their own that ignores the controller.
    settle();
    EXPECT_TRUE(item("modePointer")->property("checked").toBool());
    EXPECT_FALSE(item("modeScroll")->property("checked").toBool());
}

TEST_F(MenuTest, TrackingSwitchShowsWhatTheControllerDecided) {
    ASSERT_TRUE(open(untrusted()));
    QQuickItem* toggle = item("trackingSwitch");
    EXPECT_FALSE(toggle->property("checked").toBool());
    // Without Accessibility the controller keeps tracking off; the switch must not claim it on.
    click(panel(), toggle);
    settle();
    EXPECT_FALSE(controller().trackingEnabled());
    EXPECT_FALSE(toggle->property("checked").toBool());
    // The count runs from launch, so exactly one also means that starting untrusted didn't prompt
    // by itself.
    EXPECT_EQ(rig->trust->promptCount(), 1);
}

TEST_F(MenuTest, TrackingSwitchTurnsTrackingOffAndOn) {
    ASSERT_TRUE(open());
    QQuickItem* toggle = item("trackingSwitch");
    ASSERT_TRUE(toggle->property("checked").toBool());
    click(panel(), toggle);
    settle();
    EXPECT_FALSE(controller().trackingEnabled());
    EXPECT_FALSE(toggle->property("checked").toBool());
    EXPECT_EQ(rig->overlays->toastTexts().size(), 1u) << "the switch announces the change";
    click(panel(), toggle);
    settle();
    EXPECT_TRUE(controller().trackingEnabled());
    EXPECT_TRUE(toggle->property("checked").toBool());
}

TEST_F(MenuTest, SpeedShowsTheSensitivityWithOneDecimal) {
    ASSERT_TRUE(open());
    struct Case {
        double sensitivity;
        const char* text;
    };
    // 0.2 and 4.0 are the ends of the slider's range. 1.26 separates display from value: the text
    // rounds to "1.3×" while the slider must still hold 1.26.
    for (const Case& c :
         {Case{1.0, "1.0×"}, Case{0.2, "0.2×"}, Case{4.0, "4.0×"}, Case{1.26, "1.3×"}}) {
        // Takes a copy, changes one field and hands the whole back, so the other settings keep
        // their values.
        AppSettings settings = controller().settings();
        settings.pointer.sensitivity = c.sensitivity;
        controller().setSettings(settings);
        settle();
        // The multiplication sign takes more than one byte in UTF-8, so the expected text is
        // decoded explicitly.
        EXPECT_EQ(text("speedText"), QString::fromUtf8(c.text)) << c.sensitivity;
        EXPECT_DOUBLE_EQ(item("speedSlider")->property("value").toDouble(), c.sensitivity);
    }
}

TEST_F(MenuTest, SpeedSliderSetsTheSensitivityWithinItsRange) {
    ASSERT_TRUE(open());
    QQuickItem* slider = item("speedSlider");
    EXPECT_DOUBLE_EQ(slider->property("from").toDouble(), 0.2);
    EXPECT_DOUBLE_EQ(slider->property("to").toDouble(), 4.0);
    // The ends of the track.
    clickAt(panel(), slider, QPointF(1, slider->height() / 2));
    settle();
    // The click lands one pixel inside the edge, yet the value has to be exactly the end of the
    // range, not merely close to it.
    EXPECT_DOUBLE_EQ(controller().settings().pointer.sensitivity, 0.2);
    EXPECT_EQ(text("speedText"), "0.2×");
    clickAt(panel(), slider, QPointF(slider->width() - 1, slider->height() / 2));
    settle();
    EXPECT_DOUBLE_EQ(controller().settings().pointer.sensitivity, 4.0);
    EXPECT_EQ(text("speedText"), "4.0×");
}

TEST_F(MenuTest, HoverClickToggleSwitchesDwell) {
    ASSERT_TRUE(open());
    QQuickItem* toggle = item("hoverClickToggle");
    ASSERT_TRUE(controller().settings().dwell.enabled);
    EXPECT_TRUE(toggle->property("checked").toBool());
    click(panel(), toggle);
    settle();
    EXPECT_FALSE(controller().settings().dwell.enabled);
    EXPECT_FALSE(toggle->property("checked").toBool());
    // Settings changed elsewhere (the settings window) show here.
    AppSettings settings = controller().settings();
    settings.dwell.enabled = true;
    controller().setSettings(settings);
    settle();
    EXPECT_TRUE(toggle->property("checked").toBool());
}

TEST_F(MenuTest, LastTriggerLineAppearsWithTheFirstTrigger) {
    ASSERT_TRUE(open());
    EXPECT_FALSE(shown("lastTrigger"));
    controller().handleTrigger(Trigger::nod, std::nullopt);
    settle();
    // With an empty description the text check below would only compare against "Last: ", so the
    // test stops here instead.
    ASSERT_FALSE(controller().lastTriggerDescription().isEmpty());
    EXPECT_TRUE(shown("lastTrigger"));
    EXPECT_EQ(text("lastTrigger"), "Last: " + controller().lastTriggerDescription());
}

TEST_F(MenuTest, StatusDotIsGreenOnlyWhileTrackingAndStreaming) {
    ASSERT_TRUE(open());
    QQuickItem* dot = item("statusDot");
    ASSERT_TRUE(controller().trackingEnabled());
    // Covers the two conditions one at a time: tracking on without samples, then both, then
    // tracking off after a sample has arrived.
    EXPECT_FALSE(dot->property("live").toBool()) << "no samples yet";
    rig->deliver(MotionSample{1.0, 0, 0, 0});
    settle();
    ASSERT_TRUE(controller().motionStreaming());
    EXPECT_TRUE(dot->property("live").toBool());
    EXPECT_EQ(dot->property("color").value<QColor>(), QColor("#34c759"));
    controller().setTracking(false, false);
    settle();
    EXPECT_FALSE(dot->property("live").toBool());
    EXPECT_NE(dot->property("color").value<QColor>(), QColor("#34c759"));
}

TEST_F(MenuTest, DeviceRowInvitesToPairWhenNoHeadphonesArePaired) {
    ASSERT_TRUE(open());
    EXPECT_EQ(item("deviceRow")->property("kind").toString(), "none");
    EXPECT_EQ(text("deviceTitle"), "No AirPods paired");
    EXPECT_FALSE(shown("deviceDetail"));
    EXPECT_EQ(text("deviceButton"), "Pair…");
    click(panel(), item("deviceButton"));
    QQuickWindow* main = nullptr;
    // The window may not exist right after the click, so each poll looks it up again and checks
    // for null before asking whether it is exposed.
    EXPECT_TRUE(waitUntil([&] {
        main = app->window("main");
        return main && main->isExposed();
    }));
}

TEST_F(MenuTest, ButtonsOpenTheirWindows) {
    ASSERT_TRUE(open());
    click(panel(), item("settingsButton"));
    // Stricter than being exposed: each window must also become the active one, the tour while the
    // main window has just been opened.
    EXPECT_TRUE(waitUntil([&] { return app->window("main") && app->window("main")->isActive(); }));
    click(panel(), item("tourButton"));
    EXPECT_TRUE(waitUntil([&] { return app->window("tour") && app->window("tour")->isActive(); }));
}

TEST_F(MenuTest, UpdateNoticeFollowsTheAvailableUpdate) {
    ASSERT_TRUE(open());
    EXPECT_FALSE(shown("updateNotice")) << "no update controller yet";
    FakeUpdates updates;
    app->menuModel().setUpdates(&updates);
    settle();
    EXPECT_FALSE(shown("updateNotice")) << "no update available";
    updates.setAvailableVersion("1.2.0");
    settle();
    ASSERT_TRUE(shown("updateNotice"));
    EXPECT_EQ(text("updateNoticeText"), "Hovrin 1.2.0 is available");
    EXPECT_EQ(text("updateButton"), "Update…");
    click(panel(), item("updateButton"));
    EXPECT_TRUE(
        waitUntil([&] { return app->window("update") && app->window("update")->isExposed(); }));
    updates.setAvailableVersion("");
    settle();
    EXPECT_FALSE(shown("updateNotice"));
    // The fake lives on this function's stack and the model outlives it, so the model is detached
    // before the fake is destroyed.
    app->menuModel().setUpdates(nullptr);
}

TEST(SymbolImages, AreDrawnFromTheIconSetInTheirTint) {
    // QPixmap needs a running GUI application, so this comes before the provider is used.
    HOVRIN_REQUIRE_SHELL_SESSION();
    SymbolImageProvider provider;
    for (const char* id : {"cursorarrow.motionlines?tint=ff0000", "no.such.symbol?tint=ff0000"}) {
        SCOPED_TRACE(id);
        QSize size;
        const QImage image = provider.requestPixmap(id, &size, QSize(32, 32)).toImage();
        EXPECT_EQ(size, QSize(32, 32));
        // Something is drawn (an unknown name shows the set's placeholder), all of it red.
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Skips the transparent background and the faint antialiased edges, where the
                // colour says little about the tint.
                if (c.alpha() > 128) {
                    ++drawn;
                    EXPECT_GT(c.red(), 200);
                    EXPECT_LT(c.green(), 60);
                }
            }
        }
        // Without this a blank image would pass, as the colour checks above run only on drawn
        // pixels.
        EXPECT_GT(drawn, 10);
    }
}

TEST_F(MenuTest, PanelRendersItsRows) {
    ASSERT_TRUE(open());
    // As many rows as the controller can show at once: a trigger, samples arriving, an update,
    // and trust lost since.
    controller().handleTrigger(Trigger::nod, std::nullopt);
    rig->deliver(MotionSample{1.0, 0, 0, 0});
    FakeUpdates updates;
    // Set before the model gets the object, so the notice has to read the current value rather
    // than wait for a change signal.
    updates.setAvailableVersion("1.2.0");
    app->menuModel().setUpdates(&updates);
    AppControllerTestAccess::loseTrustUnnoticed(controller());
    settle();
    ASSERT_TRUE(shown("lastTrigger") && shown("updateNotice") && shown("accessibilityCallout"));

    const QImage image = panel()->grabWindow();
    // The image is already taken, so the local object can be detached before the assertions that
    // may return early. Don't add a settle() here: item positions below are read live, and the
    // panel could lay itself out again without the notice and no longer match the image.
    app->menuModel().setUpdates(nullptr);
    ASSERT_FALSE(image.isNull());
    // The image is in device pixels while items use logical ones: at a scale of 2 it is 620 pixels
    // wide, and 620 / 2 gives 310.
    const qreal scale = image.devicePixelRatio();
    EXPECT_EQ(image.width() / scale, 310);
    EXPECT_EQ(image.height() / scale, panel()->height());
    // Maps a point in the item to the scene, then to device pixels. For an item at (20, 30), the
    // point (4.5, 4.5) is (24.5, 34.5) in the scene and pixel (49, 69) at a scale of 2.
    const auto pixel = [&](const char* name, QPointF at) {
        const QPointF p = item(name)->mapToScene(at) * scale;
        return image.pixelColor(p.toPoint());
    };
    // The callout's orange tint, in a corner its text leaves free.
    QQuickItem* callout = item("accessibilityCallout");
    const QColor tint = pixel("accessibilityCallout", QPointF(callout->width() - 4, 4));
    // Compares channels instead of an exact colour, so the check holds however the tint blends
    // with what lies behind it.
    EXPECT_GT(tint.red(), tint.blue()) << tint.name().toStdString();
    // The status dot is drawn green.
    const QColor dot = pixel("statusDot", QPointF(4.5, 4.5));
    // Depends on the sample delivered above; without one the dot isn't live.
    EXPECT_GT(dot.green(), dot.red()) << dot.name().toStdString();
    EXPECT_GT(dot.green(), dot.blue()) << dot.name().toStdString();
    // Writes a picture only when the variable is set; none of the checks depend on it.
    if (const char* dir = std::getenv("HOVRIN_SHELL_SCREENSHOT_DIR")) {
        image.save(QString::fromLocal8Bit(dir) + "/menu-panel.png");
    }
}

} // namespace
} // namespace hovrin::test

#include "MenuContentViewTest.moc"
