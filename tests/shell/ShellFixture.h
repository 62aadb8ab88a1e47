#pragma once

#include "ShellSession.h"
#include "app/Shell/HovrinApp.h"
#include "app/controller/ControllerRig.h"

#include <QQuickWindow>
#include <gtest/gtest.h>
#include <memory>

namespace hovrin::test {

// A controller on simulated backends (not started: the delegate starts it) under a HovrinApp
// on the session's Xvfb.
class ShellTest : public testing::Test {
protected:
    void SetUp() override { HOVRIN_REQUIRE_SHELL_SESSION(); }

    void TearDown() override {
        app.reset();
        // The scene graph hands parts of a deleted window to deleteLater().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rig.reset();
    }

    // Builds the application and lets the launch steps run.
    void launch(RigOptions options = {}, AppDelegate::Seams seams = {}) {
        options.start = false;
        rig = std::make_unique<ControllerRig>(options);
        app = std::make_unique<HovrinApp>(rig->controller(), std::move(seams));
        app->launch();
        spin(50);
    }

    QQuickWindow* panel() const { return app->menuPanel(); }

    std::unique_ptr<ControllerRig> rig;
    std::unique_ptr<HovrinApp> app;
};

} // namespace hovrin::test
