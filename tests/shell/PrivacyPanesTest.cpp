// The privacy section where the settings window shows it, in a build without telemetry
// configuration (the test build has none).
#include "SettingsWindowFixture.h"
#include "app/Services/TelemetryService.h"

#include <QImage>

namespace hovrin::test {
namespace {

using PrivacyPanes = SettingsWindowTest;

// Visits both panes in one window and makes the same checks in each: the state of the switches,
// the effect of a press, and the layout. The two assertions on the telemetry service come first
// because the expected disabled state rests on neither half being configured.
TEST_F(PrivacyPanes, SetupAndShortcutsShowBothSwitchesOffAndDisabledUnderTheLockLine) {
    ASSERT_FALSE(TelemetryService::shared().analyticsConfigured());
    ASSERT_FALSE(TelemetryService::shared().crashReportsConfigured());
    ASSERT_TRUE(open());
    for (const QString& pane : {QStringLiteral("setup"), QStringLiteral("shortcuts")}) {
        SCOPED_TRACE(pane.toStdString());
        choose(pane);
        ASSERT_EQ(this->pane().toStdString(), pane.toStdString());
        EXPECT_EQ(text("privacySectionHeader"), "Privacy & diagnostics");
        for (const QString& name :
             {QStringLiteral("shareUsageSwitch"), QStringLiteral("sendCrashReportsSwitch")}) {
            QQuickItem* control = item(name);
            ASSERT_NE(control, nullptr);
            EXPECT_FALSE(control->property("checked").toBool()) << name.toStdString();
            EXPECT_FALSE(control->isEnabled()) << name.toStdString();
        }
        // A press on a disabled switch must not get through, so the result is read from the
        // service and not from the control.
        press("sendCrashReportsSwitch");
        EXPECT_FALSE(TelemetryService::shared().crashesEnabled());
        reveal(item("telemetryClosingLine"));
        settle();
        // For a look by eye, beside the panes' own screenshots.
        window()->grabWindow().save(QStringLiteral(HOVRIN_SCREENSHOT_DIR "/privacy-") + pane +
                                    QStringLiteral(".png"));
        // Each switch sits on its own label's line, above its note.
        for (const QString& toggle :
             {QStringLiteral("shareUsage"), QStringLiteral("sendCrashReports")}) {
            // Row, knob and note are compared in scene coordinates, which hold whatever their
            // parents are. contains() wants the whole knob inside the row, so a partial overlap
            // fails.
            const QRectF row = item(toggle)->mapRectToScene(item(toggle)->boundingRect());
            QQuickItem* control = item(toggle + QStringLiteral("Switch"));
            const QRectF knob = control->mapRectToScene(control->boundingRect());
            QQuickItem* note = item(toggle + QStringLiteral("Note"));
            EXPECT_TRUE(row.contains(knob)) << toggle.toStdString();
            EXPECT_LE(row.bottom(), note->mapToScene({0, 0}).y()) << toggle.toStdString();
        }
        ASSERT_TRUE(shown("telemetryLockLine"));
        QQuickItem* lock = item("telemetryLockLine");
        QQuickItem* closing = item("telemetryClosingLine");
        // Bottom edge of the lock line against top edge of the closing line: they may touch but
        // not overlap.
        EXPECT_LE(lock->mapToScene({0, lock->height()}).y(), closing->mapToScene({0, 0}).y());
    }
}

} // namespace
} // namespace hovrin::test
