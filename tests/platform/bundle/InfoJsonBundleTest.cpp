/*
 * Lays out application folders in scratch directories and checks which values InfoJsonBundle gives
 * for them. forExecutable starts from the path of an executable in bin/ and gives a bundle in each
 * case here, falling back to the configured build values when Info.json is absent or damaged. open
 * starts from the folder itself and gives nothing unless Info.json can be used. The last test runs
 * the real install step, so it needs a build tree that has already been built.
 */
#include "app/Platform/linux/bundle/InfoJsonBundle.h"

#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace hovrin {
namespace {

namespace fs = std::filesystem;
using test::ScratchDirectory;

// An application folder with an executable file in bin/ and the given Info.json text (none for
// nullopt); returns the executable's path.
fs::path makeFolder(const fs::path& folder, const std::optional<std::string>& info) {
    // Creates the folder itself too, so callers can pass a path that does not exist yet. The
    // streams below create files but no directories.
    fs::create_directories(folder / "bin");
    std::ofstream(folder / "bin" / "hovrin") << "#!/bin/sh\n";
    if (info) {
        // An empty text still creates a file of zero bytes, which is a different case from
        // nullopt, where no file exists.
        std::ofstream(folder / "Info.json", std::ios::binary) << *info;
    }
    return folder / "bin" / "hovrin";
}

TEST(InfoJsonBundle, InstalledFolderReadsItsInfoFile) {
    ScratchDirectory scratch;
    const fs::path folder = scratch.path() / "Hovrin.app";
    const auto executable = makeFolder(folder, R"({
        "CFBundleIdentifier": "org.example.other",
        "CFBundleShortVersionString": "7.1",
        "TaviloPostHogKey": "phc_key",
        "TaviloPostHogHost": "https://eu.example.com",
        "TaviloSentryDSN": "https://k@o1.ingest.example.io/2",
        "CFBundleVersion": 12
    })");

    const auto bundle = InfoJsonBundle::forExecutable(executable);
    // The folder is two levels above the executable: Hovrin.app/bin/hovrin gives Hovrin.app.
    EXPECT_EQ(bundle.location(), folder);
    EXPECT_EQ(bundle.string(ApplicationBundle::identifierKey), "org.example.other");
    EXPECT_EQ(bundle.string(ApplicationBundle::shortVersionKey), "7.1");
    EXPECT_EQ(bundle.string("TaviloPostHogKey"), "phc_key");
    EXPECT_EQ(bundle.string("TaviloPostHogHost"), "https://eu.example.com");
    EXPECT_EQ(bundle.string("TaviloSentryDSN"), "https://k@o1.ingest.example.io/2");
    // A key holding something other than text counts as missing, as does an absent one.
    EXPECT_EQ(bundle.string("CFBundleVersion"), std::nullopt);
    EXPECT_EQ(bundle.string("NoSuchKey"), std::nullopt);
}

TEST(InfoJsonBundle, BuildTreeReadsTheConfiguredValues) {
    ScratchDirectory scratch;
    // The layout is the same as an installed one except for Info.json, so the missing file alone
    // makes location() empty.
    const auto executable = makeFolder(scratch.path() / "build", std::nullopt);

    const auto bundle = InfoJsonBundle::forExecutable(executable);
    EXPECT_EQ(bundle.location(), std::nullopt);
    EXPECT_EQ(bundle.string(ApplicationBundle::identifierKey), HOVRIN_EXPECTED_IDENTIFIER);
    EXPECT_EQ(bundle.string(ApplicationBundle::shortVersionKey), HOVRIN_EXPECTED_VERSION);
}

TEST(InfoJsonBundle, DamagedInfoFileKeepsTheFolderAndReadsTheBuildValues) {
    struct Case {
        const char* name;
        std::string info;
    };
    // The first text breaks off inside the object, and the next two are valid JSON but not
    // objects. The last is a valid object that fails on size alone: the padding fills maxInfoBytes
    // and the 11 characters around it push the file over.
    const Case cases[] = {
        {"not JSON", "{\"CFBundleIdentifier\": "},
        {"an array", R"(["CFBundleIdentifier", "x"])"},
        {"a string", R"("CFBundleIdentifier")"},
        {"empty", ""},
        {"larger than the bound",
         "{\"pad\": \"" + std::string(InfoJsonBundle::maxInfoBytes, 'x') + "\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        const fs::path folder = scratch.path() / "Hovrin.app";
        const auto bundle = InfoJsonBundle::forExecutable(makeFolder(folder, c.info));
        // A damaged file still marks an installed folder, so the location stays while the values
        // come from the build.
        EXPECT_EQ(bundle.location(), folder);
        EXPECT_EQ(bundle.string(ApplicationBundle::identifierKey), HOVRIN_EXPECTED_IDENTIFIER);
        EXPECT_FALSE(InfoJsonBundle::open(folder).has_value());
    }
}

TEST(InfoJsonBundle, OpenRefusesAFolderWithoutAReadableInfoFile) {
    ScratchDirectory scratch;
    EXPECT_FALSE(InfoJsonBundle::open(scratch.path() / "missing").has_value());
    // A directory where the file should be.
    fs::create_directories(scratch.path() / "dir" / "Info.json");
    // Info.json exists here, so a check for existence alone would wrongly accept the folder.
    EXPECT_FALSE(InfoJsonBundle::open(scratch.path() / "dir").has_value());
}

// `cmake --install` lays out the application folder the bundle reads.
TEST(InfoJsonBundle, InstallProducesTheApplicationFolder) {
    ScratchDirectory scratch;
    test::ChildProcess::Options options;
    // With the output discarded, a failing install shows only in its exit code; `error` is for a
    // failure to start it.
    options.output = test::ChildProcess::Stream::discarded();
    std::string error;
    auto install = test::ChildProcess::spawn(
        {HOVRIN_CMAKE_COMMAND, "--install", HOVRIN_BUILD_DIR, "--prefix", scratch.path().string()},
        options, error);
    ASSERT_TRUE(install) << error;
    ASSERT_EQ(install->wait(std::chrono::seconds(120)), 0);

    const fs::path folder = scratch.path() / "Hovrin.app";
    EXPECT_TRUE(fs::is_regular_file(folder / "bin" / "hovrin"));
    const auto bundle = InfoJsonBundle::open(folder);
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->string(ApplicationBundle::identifierKey), HOVRIN_EXPECTED_IDENTIFIER);
    EXPECT_EQ(bundle->string(ApplicationBundle::shortVersionKey), HOVRIN_EXPECTED_VERSION);
    EXPECT_EQ(InfoJsonBundle::forExecutable(folder / "bin" / "hovrin").location(), folder);
}

} // namespace
} // namespace hovrin
