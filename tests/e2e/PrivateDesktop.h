#pragma once

#include "PrivateSessionBus.h"
#include "XvfbServer.h"
#include "support/ChildProcess.h"

#include <filesystem>
#include <memory>
#include <string>

namespace hovrin::test {

// A private Xvfb and session bus for one test of the real binary, which runs there with a
// configuration folder of the test's own: nothing of the user's desktop is read or moved.
// Stopped when destroyed, the bus first.
struct PrivateDesktop {
    // Starts Xvfb, then the bus; false, with `error` set, when either cannot start.
    bool start(std::string& error);

    // The binary's environment here: its preferences under `config`, its head motion from
    // `motionSource` ("none", "udp:PORT", "replay:FILE").
    ChildProcess::Environment applicationEnvironment(const std::filesystem::path& config,
                                                     const std::string& motionSource) const;

    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<PrivateSessionBus> bus;
};

// Writes the preferences of a user who has been through onboarding into `config`'s hovrin
// folder, making it: tracking then starts by itself at launch.
void writeOnboardedPreferences(const std::filesystem::path& config);

} // namespace hovrin::test
