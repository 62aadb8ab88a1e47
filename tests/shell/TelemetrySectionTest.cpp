// The privacy section on a private Xvfb, driven as a screen reader would (the accessible toggle
// action) and with the pointer, against telemetry services with and without configuration.
#include "ShellSession.h"
#include "app/Platform/sim/MemoryPreferences.h"
#include "app/Platform/sim/ScriptedBundle.h"
#include "app/Services/TelemetryService.h"
#include "app/Views/Form/ControlAccessible.h"
#include "app/Views/Symbols/SymbolImageProvider.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace hovrin::test {
namespace {

namespace fs = std::filesystem;

// The fixture builds a TelemetryService from simulated preferences and bundle keys, hands it to
// the settings section inside a small QML window, and waits until that window is exposed. Each
// test then works a switch by pointer or accessible action and checks both ends: what the service
// reports as enabled and what assistive technology reads from the control. The bundle keys passed
// to show decide which switches can be used, so each test calls show first. The service must
// outlive the engine and the window that refer to it.
const std::string crashDsn = "https://0a1b2c@o7.ingest.sentry.io/42";

class TelemetrySection : public testing::Test {
protected:
    void SetUp() override {
        HOVRIN_REQUIRE_SHELL_SESSION();
        // As the application has it: disabled switches say so.
        ControlAccessible::install();
    }
    void TearDown() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        engine.reset();
        service.reset();
    }

    // The section in a window of its own, given a service with these bundle keys.
    [[nodiscard]] bool show(ScriptedBundle::Keys keys) {
        // Only the path is chosen here; the directory isn't created. The service gets the same
        // path below, so a test can create the directory and watch what the service does to it.
        cache = fs::path(ShellSession::instance().home->path().toStdString()) /
                "TaviloHovrinCrashReports";
        TelemetryService::Ports ports;
        ports.preferences = std::make_shared<MemoryPreferences>();
        ports.bundle = std::make_shared<ScriptedBundle>(std::move(keys));
        ports.crashCacheDirectory = cache.string();
        service = std::make_unique<TelemetryService>(std::move(ports));

        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The engine takes ownership of the provider, so the plain new needs no matching delete.
        engine->addImageProvider(QString::fromLatin1(SymbolImageProvider::providerId),
                                 new SymbolImageProvider);
        QQmlComponent component(engine.get());
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import Hovrin.Views
            ApplicationWindow {
                required property QtObject service
                width: 560
                height: 460
                visible: true
                TelemetrySettingsSection {
                    x: 12
                    y: 12
                    width: 536
                    telemetry: service
                }
            })",
                          QUrl(QStringLiteral("qrc:/telemetry-section-test.qml")));
        // The service is a required property of the root, so it has to be supplied during
        // creation; setting it afterwards would be too late and creation would fail.
        QObject* root = component.createWithInitialProperties(
            {{"service", QVariant::fromValue<QObject*>(service.get())}});
        EXPECT_TRUE(root) << component.errorString().toStdString();
        // A null root passes through the cast as null, so a failed load leaves the window empty
        // and show returns false after the QML errors are reported.
        window.reset(qobject_cast<QQuickWindow*>(root));
        return window && waitUntil([&] { return window->isExposed(); });
    }

    QQuickItem* item(const char* name) {
        QQuickItem* found = findItem(window.get(), QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool shown(const char* name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // Toggles the switch through its accessible action, as AT-SPI's "Toggle"/"Press" would.
    void toggleAccessibly(const char* name) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item(name));
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        const QStringList actions = accessible->actionInterface()->actionNames();
        const QString action = actions.contains(QAccessibleActionInterface::toggleAction())
                                   ? QAccessibleActionInterface::toggleAction()
                                   : QAccessibleActionInterface::pressAction();
        accessible->actionInterface()->doAction(action);
        spin(30);
    }
    // What a screen reader hears and sees of a switch.
    void expectAccessible(const char* name, const QString& label, bool checked, bool enabled) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item(name));
        ASSERT_NE(accessible, nullptr) << name;
        EXPECT_EQ(accessible->text(QAccessible::Name), label);
        EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
        EXPECT_EQ(bool(accessible->state().checked), checked) << name;
        EXPECT_EQ(bool(accessible->state().disabled), !enabled) << name;
        EXPECT_EQ(item(name)->isEnabled(), enabled) << name;
    }

    // Members are destroyed in reverse order, so window, engine and service also go in the right
    // order without TearDown.
    fs::path cache;
    std::unique_ptr<TelemetryService> service;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(TelemetrySection, WithoutConfigurationBothSwitchesAreOffAndDisabledUnderTheLockLine) {
    ASSERT_TRUE(show({}));
    expectAccessible("shareUsageSwitch", "Share basic usage with Tavilo", false, false);
    expectAccessible("sendCrashReportsSwitch", "Send crash reports to Tavilo", false, false);
    ASSERT_TRUE(shown("telemetryLockLine"));
    EXPECT_EQ(
        item("telemetryLockText")->property("text").toString(),
        "Telemetry is not configured in this build. Neither service is started or contacted.");
    const QQuickItem* lock = item("telemetryLockLine");
    const QQuickItem* closing = item("telemetryClosingLine");
    // The extra pixel lets the two lines touch. With the lock line at y 100 and 20 high, its
    // bottom is 120, and a closing line starting at 120 passes since 120 < 121.
    EXPECT_LT(lock->mapToScene({0, 0}).y() + lock->height(), closing->mapToScene({0, 0}).y() + 1)
        << "the lock line sits above the closing line";
    EXPECT_EQ(
        closing->property("text").toString(),
        "Turning a setting off stops future collection. It cannot recall reports already sent.");

    // Neither the pointer nor a screen reader can turn them on.
    click(window.get(), item("shareUsageSwitch"));
    toggleAccessibly("sendCrashReportsSwitch");
    EXPECT_FALSE(service->usageEnabled());
    EXPECT_FALSE(service->crashesEnabled());
    expectAccessible("shareUsageSwitch", "Share basic usage with Tavilo", false, false);
}

// One key is enough to remove the lock line, yet the usage switch stays disabled: each switch
// depends on its own configuration.
TEST_F(TelemetrySection, WithOnlyACrashAddressTheCrashSwitchWorksAndTurningItOffDiscardsReports) {
    ASSERT_TRUE(show({{"TaviloSentryDSN", crashDsn}}));
    EXPECT_FALSE(shown("telemetryLockLine"));
    expectAccessible("shareUsageSwitch", "Share basic usage with Tavilo", false, false);
    // Being configured only makes the switch usable. It still starts unchecked until the user
    // turns it on.
    expectAccessible("sendCrashReportsSwitch", "Send crash reports to Tavilo", false, true);

    toggleAccessibly("sendCrashReportsSwitch");
    EXPECT_TRUE(service->crashesEnabled());
    expectAccessible("sendCrashReportsSwitch", "Send crash reports to Tavilo", true, true);

    // The directory stands for pending reports and is created only after the switch is on, so that
    // turning it off has something to remove.
    fs::create_directories(cache);
    click(window.get(), item("sendCrashReportsSwitch"));
    spin(30);
    EXPECT_FALSE(service->crashesEnabled());
    expectAccessible("sendCrashReportsSwitch", "Send crash reports to Tavilo", false, true);
    EXPECT_FALSE(fs::exists(cache)) << "pending crash reports discarded at once";
}

} // namespace
} // namespace hovrin::test
