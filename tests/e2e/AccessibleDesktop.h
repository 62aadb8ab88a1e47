#pragma once

#include "AccessibilityBus.h"
#include "PrivateSessionBus.h"
#include "XvfbServer.h"
#include "support/ChildProcess.h"
#include "support/OrphanReaper.h"
#include "support/ScratchDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace hovrin::test {

// One desktop for the whole process (Xvfb, a session bus with the accessibility bus on it),
// this process's screen reader connected to it: libatspi's connection cannot move to another
// bus. Started by the first test that asks, torn down after the last one, the daemons the
// launcher started reaped by this process.
class AccessibleDesktop : public testing::Environment {
public:
    // Registers the process's desktop with gtest, its runtime folder named after `name`; call
    // once, before the tests run.
    static AccessibleDesktop* install(const std::string& name);

    // Why this machine cannot have the desktop: the program that is not installed.
    static std::optional<std::string> unavailable();

    void TearDown() override;

    // Starts it the first time; whether it runs. A desktop that failed to start stays failed,
    // with `error` saying why.
    bool start();

    // The environment of an application started on the desktop with a home of its own under
    // `root`: the display, the bus, Qt's accessibility bridge on, no head tracker.
    ChildProcess::Environment applicationEnvironment(const std::filesystem::path& root) const;

    std::string error;
    std::unique_ptr<OrphanReaper> reaper;
    ScratchDirectory runtime;
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<PrivateSessionBus> bus;
    std::unique_ptr<AccessibilityBus> launcher;
    bool connected = false;

private:
    explicit AccessibleDesktop(const std::string& name);
};

} // namespace hovrin::test
