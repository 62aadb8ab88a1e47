#pragma once

#include "ShellSession.h"
#include "app/Shell/HovrinApp.h"
#include "app/controller/LifecycleRig.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace hovrin::test {

// The settings window of a HovrinApp on the session's Xvfb, over a controller on every
// simulated backend with a preferences store the test reads.
class SettingsWindowTest : public testing::Test {
protected:
    void SetUp() override { HOVRIN_REQUIRE_SHELL_SESSION(); }
    void TearDown() override;

    // Builds the application (the delegate starts the controller) and opens the window.
    [[nodiscard]] bool open(LifecycleOptions options = {});
    // Closes the window and opens it again, as the user would.
    [[nodiscard]] bool reopen();
    QQuickWindow* window() const { return app->window("main"); }

    // The item of that object name in the window; a test failure when there is none.
    QQuickItem* item(const QString& name);
    // Null when absent, without failing.
    QQuickItem* find(const QString& name);
    // Any object of the view (timers, popups), by name; a test failure when there is none.
    QObject* object(const QString& name);
    // The error alert is open.
    bool alertShown();
    QString text(const QString& name);
    bool shown(const QString& name);
    // The pane the window shows: "setup", "devices", ...
    QString pane();
    // Chooses a pane as the user would: a click on its row in the sidebar.
    void choose(const QString& pane);
    // Lets bindings settle, and what the view let go of be deleted, as the event loop would.
    void settle();
    // Scrolls the item's pane until the item shows, then clicks it.
    void press(const QString& name);
    // Scrolls the item's pane until the item is in view.
    void reveal(QQuickItem* item);

    // The settings document as stored.
    std::string storedSettings() const;

    AppController& controller() { return rig->controller(); }

    QQuickItem* rootItem() const;

    std::unique_ptr<LifecycleRig> rig;
    std::unique_ptr<HovrinApp> app;
};

} // namespace hovrin::test
