#include "app/Platform/linux/base/DesktopSystemSettings.h"

#include "support/ScratchDirectory.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>

namespace hovrin {
namespace {

namespace fs = std::filesystem;

// A stand-in settings application on a PATH of its own, writing its arguments to a file.
class FakeSettingsApp : public testing::Test {
protected:
    void SetUp() override {
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", dir.c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }
    void install(const std::string& name) {
        const fs::path script = dir / name;
        std::ofstream(script) << "#!/bin/sh\necho \"" << name << " $*\" > \""
                              << (dir / "ran").string() << "\"\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    // The line the program wrote. It runs detached and the file may exist before its line is
    // in it, so this waits, for a bounded time, for a whole line.
    std::string ran() {
        std::string text;
        for (int i = 0; i < 200; ++i) {
            std::ifstream file(dir / "ran");
            text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            if (text.ends_with('\n')) {
                text.pop_back();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }

    test::ScratchDirectory scratch{"hovrin-settings"};
    const fs::path dir = scratch.path();
    std::string oldPath;
};

TEST_F(FakeSettingsApp, OpensThePaneWithTheFirstSettingsApplicationPresent) {
    install("systemsettings");
    DesktopSystemSettings settings;
    ASSERT_TRUE(settings.open(SettingsPane::bluetooth));
    EXPECT_EQ(ran(), "systemsettings kcm_bluetooth");
}

TEST_F(FakeSettingsApp, NoSettingsApplicationIsReportedNotLaunched) {
    DesktopSystemSettings settings;
    EXPECT_FALSE(settings.open(SettingsPane::sound));
    EXPECT_FALSE(fs::exists(dir / "ran"));
}

TEST(DesktopSystemSettings, TheCurrentDesktopsApplicationComesFirst) {
    const auto kde = DesktopSystemSettings::candidates(SettingsPane::sound, "KDE");
    ASSERT_GE(kde.size(), 2u);
    EXPECT_EQ(kde[0].front(), "systemsettings");
    const auto gnome = DesktopSystemSettings::candidates(SettingsPane::sound, "ubuntu:GNOME");
    EXPECT_EQ(gnome[0], (std::vector<std::string>{"gnome-control-center", "sound"}));
    EXPECT_EQ(gnome.back(), (std::vector<std::string>{"pavucontrol"}));
}

} // namespace
} // namespace hovrin
