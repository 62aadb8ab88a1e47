/*
 * Runs a preferences store against real files and checks both what it answers and what it leaves
 * on disk. Each fixture test gets its own scratch tree and swaps the process-wide log sink for a
 * capturing one, so the lines logged count as part of the result. A typical test prepares a file,
 * opens a store on it, changes values and reads the file back with plain streams, independently of
 * the store's own reader. The store examines its file while it is being constructed, so whatever
 * it should find has to be in place before that. The last test needs no files: it changes
 * environment variables and compares the default path.
 */
#include "app/Platform/linux/base/JsonFilePreferences.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "core/JsonNesting.h"
#include "support/ScratchDirectory.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hovrin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A file that cannot be opened reads as an empty string and raises no failure here; callers notice
// it by comparing with the content they expect.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. It does not create directories, so callers make the parent first.
// The stream closes on return, so a store opened afterwards sees all the bytes.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Uses lstat, so a symbolic link would report its own mode and not its target's. The mask drops
// the file type bits: a regular file with st_mode 0100600 gives 0600.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777u;
}

// A private directory per test and a capturing log sink.
class JsonFilePreferencesTest : public ::testing::Test {
protected:
    // Neither "config" nor "hovrin" is created here, so a test can watch the store create both
    // levels. Tests that need a file beforehand create the directories themselves.
    void SetUp() override {
        m_dir = m_scratch.path() / "config" / "hovrin";
        m_file = m_dir / "preferences.json";
        m_previousSink = Diagnostics::setSink(m_log);
    }
    // The sink outlives the fixture, so the earlier one has to go back or later tests would log
    // into this test's capture.
    void TearDown() override { Diagnostics::setSink(m_previousSink); }

    // Every name in the directory, sorted.
    std::vector<std::string> listing() const {
        // Directory iteration has no defined order; sorting makes the result comparable with a
        // fixed list. The iterator throws if m_dir does not exist.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    test::ScratchDirectory m_scratch{"hovrin-prefs"};
    fs::path m_dir;
    fs::path m_file;
    std::shared_ptr<CapturingLogSink> m_log = std::make_shared<CapturingLogSink>();

private:
    std::shared_ptr<LogSink> m_previousSink;
};

// The first store is confined to a block, so it is gone before the file is examined, and the
// second instance can know the values only from disk.
TEST_F(JsonFilePreferencesTest, RoundTripAcrossInstancesCreatingPrivateDirectoryAndFile) {
    {
        JsonFilePreferences store(m_file);
        EXPECT_TRUE(store.persists());
        EXPECT_FALSE(fs::exists(m_dir)) << "reading alone must not create anything";
        store.setValue("settings", R"({"gain": 1.5})");
        store.setValue("launchCount", 3);
        store.setValue("onboarded", true);
        // Set and then removed, so its absence from the file shows that a removal is saved too,
        // not just applied in memory.
        store.setValue("doomed", "x");
        store.removeValue("doomed");
    }
    EXPECT_EQ(modeOf(m_dir), 0700u);
    EXPECT_EQ(modeOf(m_dir.parent_path()), 0700u);
    EXPECT_EQ(modeOf(m_file), 0600u);
    // "settings" is text that happens to look like JSON. It must come back as a string, escaped in
    // the file, and not as a nested object.
    EXPECT_EQ(json::parse(readText(m_file)),
              (json{{"settings", R"({"gain": 1.5})"}, {"launchCount", 3}, {"onboarded", true}}));

    JsonFilePreferences again(m_file);
    EXPECT_EQ(again.string("settings"), R"({"gain": 1.5})");
    EXPECT_EQ(again.integer("launchCount"), 3);
    EXPECT_EQ(again.boolean("onboarded"), true);
    EXPECT_EQ(again.value("doomed"), std::nullopt);
    EXPECT_EQ(listing(), std::vector<std::string>{"preferences.json"});
    EXPECT_TRUE(m_log->lines().empty());
}

TEST_F(JsonFilePreferencesTest, ReplacementIsAtomicAndAnInterruptedWriteLeavesTheOldFile) {
    JsonFilePreferences store(m_file);
    store.setValue("a", 1);
    // Kept as raw bytes, not as a parsed document, so even a rewrite with equal values would be
    // noticed.
    const std::string before = readText(m_file);

    // The expectations inside the hook prove nothing if it never runs, hence the count.
    int hookCalls = 0;
    store.setBeforeReplaceHook([&](const fs::path& temporary) {
        ++hookCalls;
        // At the last moment before the rename: the old file is whole and untouched, and the
        // new document is complete beside it, in the same directory.
        EXPECT_EQ(readText(m_file), before);
        EXPECT_EQ(temporary.parent_path(), m_dir);
        EXPECT_EQ(json::parse(readText(temporary)), (json{{"a", 1}, {"b", 2}}));
        return false; // as if the process died here
    });
    store.setValue("b", 2);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(readText(m_file), before);
    EXPECT_EQ(listing(), std::vector<std::string>{"preferences.json"}) << "temporary file left";
    EXPECT_EQ(store.integer("b"), 2) << "the value stays in memory for this session";
    EXPECT_TRUE(m_log->contains(m_file.string()));

    // With the hook gone, the next save succeeds and carries "b" along, because each save writes
    // the whole set held in memory: the file goes from {a} straight to {a, b, c}.
    store.setBeforeReplaceHook(nullptr);
    store.setValue("c", 3);
    EXPECT_EQ(json::parse(readText(m_file)), (json{{"a", 1}, {"b", 2}, {"c", 3}}));
    EXPECT_EQ(listing(), std::vector<std::string>{"preferences.json"});
}

// An object whose member "a" holds `depth` arrays, one inside the other: `depth` + 1 deep.
std::string nestedMember(std::size_t depth) {
    // A depth of 2 gives {"a": [[]]}, three levels with the object. The depth must be at least 1,
    // since with 0 the member would have no value and the text would not be JSON.
    return "{\"a\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST_F(JsonFilePreferencesTest, DamagedFileIsKeptAsideAndReadingStartsEmpty) {
    // Three kinds of damage: text that does not parse, valid JSON whose top level is not an
    // object, and objects nested too deeply. The first nested entry is just one level over the
    // limit, as the object adds one to its maximumJsonDepth arrays.
    const std::vector<std::string> damagedContents = {
        "{\"a\": 1",
        "",
        "garbage",
        "[1, 2]",
        "\"text\"",
        "null",
        "42",
        "{\"a\": 1} trailing",
        // Valid JSON, but writing it back would overflow the stack.
        nestedMember(maximumJsonDepth),
        nestedMember(100000),
    };
    for (const auto& content : damagedContents) {
        // Shortened because the longest content has about 200,000 characters.
        SCOPED_TRACE("content: " + content.substr(0, 40));
        // Also clears the copy set aside in the previous round. Left there, it would hold the
        // plain ".damaged" name and this round's file would get a numbered one.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        writeText(m_file, content);
        m_log->clear();

        JsonFilePreferences store(m_file);
        EXPECT_TRUE(store.persists());
        EXPECT_EQ(store.value("a"), std::nullopt);
        EXPECT_FALSE(fs::exists(m_file));
        EXPECT_EQ(readText(m_dir / "preferences.json.damaged"), content);
        // An assertion that ends the test, because the next lines index the first entry.
        ASSERT_EQ(m_log->entries().size(), 1u);
        EXPECT_EQ(m_log->entries()[0].level, LogLevel::error);
        EXPECT_EQ(m_log->entries()[0].category, "app");
        EXPECT_TRUE(m_log->contains(m_file.string()));
        EXPECT_TRUE(m_log->contains("preferences.json.damaged"));

        // Saving works again after the move: it creates a new file and leaves the copy set aside
        // as it was.
        store.setValue("a", 5);
        EXPECT_EQ(json::parse(readText(m_file)), (json{{"a", 5}}));
        EXPECT_EQ(readText(m_dir / "preferences.json.damaged"), content);
    }
}

TEST_F(JsonFilePreferencesTest, NestingUpToTheLimitIsKeptAndDeeperValuesAreNotStored) {
    fs::create_directories(m_dir);
    // One array fewer than the limit, plus the enclosing object, is exactly maximumJsonDepth
    // levels.
    const std::string deepest = nestedMember(maximumJsonDepth - 1);
    writeText(m_file, deepest);
    JsonFilePreferences store(m_file);
    ASSERT_TRUE(store.value("a").has_value());
    // An unrelated change rewrites the whole document, so "a" has to survive reading and writing
    // at full depth.
    store.setValue("b", 1);
    EXPECT_EQ(json::parse(readText(m_file))["a"], json::parse(deepest)["a"]);

    // Built by moving, never copying: a copy of a deep value is itself a deep recursion.
    const auto nested = [](std::size_t depth) {
        // A depth of 1 is the empty array, and each pass wraps one more around it, so 3 gives
        // [[[]]].
        json value = json::array();
        for (std::size_t i = 1; i < depth; ++i) {
            json outer = json::array();
            outer.push_back(std::move(value));
            value = std::move(outer);
        }
        return value;
    };
    // The value becomes a member of the top-level object, which adds a level. So maximumJsonDepth
    // - 1 arrays are the most that fit, and maximumJsonDepth arrays, the first depth tried below,
    // are refused.
    store.setValue("atTheLimit", nested(maximumJsonDepth - 1));
    EXPECT_TRUE(store.value("atTheLimit").has_value());
    for (const std::size_t depth : {maximumJsonDepth, std::size_t{100000}}) {
        SCOPED_TRACE(depth);
        m_log->clear();
        const std::string before = readText(m_file);
        // A refused value is not even kept in memory. That differs from a save that fails on disk,
        // after which the value can still be read for the session.
        store.setValue("tooDeep", nested(depth));
        EXPECT_EQ(store.value("tooDeep"), std::nullopt);
        EXPECT_EQ(readText(m_file), before);
        EXPECT_TRUE(m_log->contains("Not saving the preference tooDeep"));
    }
    // Reopening shows that the limits for writing and reading agree: what was accepted at the
    // limit is not taken for damage at the next start.
    JsonFilePreferences again(m_file);
    EXPECT_TRUE(again.persists());
    EXPECT_TRUE(again.value("atTheLimit").has_value());
    EXPECT_EQ(listing(), std::vector<std::string>{"preferences.json"});
}

TEST_F(JsonFilePreferencesTest, OpeningRemovesOnlyItsOwnStaleTemporaryFiles) {
    fs::create_directories(m_dir);
    writeText(m_file, R"({"a": 1})");
    const fs::path outside = m_scratch.path() / "elsewhere.json";
    writeText(outside, "keep");
    // Sets access and modification time back by the given span. AT_SYMLINK_NOFOLLOW dates a link
    // itself and leaves its target alone.
    const auto age = [](const fs::path& path, std::chrono::seconds by) {
        const auto when = std::chrono::system_clock::now() - by;
        const timespec times[2] = {
            {std::chrono::system_clock::to_time_t(when), 0},
            {std::chrono::system_clock::to_time_t(when), 0},
        };
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    };
    // A little beyond the threshold, so rounding to whole seconds cannot put the file on the young
    // side.
    const auto old = JsonFilePreferences::staleTemporaryAge + std::chrono::seconds(5);
    // The maker is a plain function pointer, so its lambdas can capture nothing and work
    // everything out from the path they receive.
    struct Case {
        const char* name;
        bool removed;
        void (*make)(const fs::path& path);
    };
    const auto file = [](const fs::path& path) { writeText(path, "left by a kill"); };
    // A removable name is a dot, the file name, ".tmp-" and exactly six letters or digits. "aZ09x"
    // has five, "aZ09xyz" seven, and "aZ09x!" ends in another character. The directory and the
    // link carry matching names, so only their type can spare them.
    const Case cases[] = {
        {".preferences.json.tmp-aZ09xy", true, file},
        {".preferences.json.tmp-QWERTY", true, file},
        // Not names a save of ours makes.
        {".preferences.json.tmp-aZ09x", false, file},
        {".preferences.json.tmp-aZ09xyz", false, file},
        {".preferences.json.tmp-aZ09x!", false, file},
        {"preferences.json.tmp-aZ09xy", false, file},
        {".settings.json.tmp-aZ09xy", false, file},
        {".preferences.json.damaged", false, file},
        // Not plain files.
        {".preferences.json.tmp-dir123", false,
         [](const fs::path& path) { fs::create_directory(path); }},
        {".preferences.json.tmp-link12", false,
         [](const fs::path& path) {
             // The path is config/hovrin/<name> below the scratch root, so three parent steps lead
             // to the root, where elsewhere.json lies. Its content is checked at the end to show
             // that the link was not followed.
             fs::create_symlink(path.parent_path().parent_path().parent_path() / "elsewhere.json",
                                path);
         }},
    };
    for (const Case& c : cases) {
        c.make(m_dir / c.name);
        age(m_dir / c.name, old);
    }
    // Young enough to be another instance's save in progress.
    writeText(m_dir / ".preferences.json.tmp-young1", "being written");
    // Another user's, in a shared directory; only root can make one.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        writeText(m_dir / ".preferences.json.tmp-other1", "theirs");
        ASSERT_EQ(::chown((m_dir / ".preferences.json.tmp-other1").c_str(), 12345, 12345), 0);
        // Made old enough to be removed, so that only its owner can be what keeps it.
        age(m_dir / ".preferences.json.tmp-other1", old);
    }

    JsonFilePreferences store(m_file);
    EXPECT_EQ(store.integer("a"), 1);
    for (const Case& c : cases) {
        // symlink_status looks at the link itself, so a link counts as present whatever its target
        // is.
        EXPECT_EQ(fs::symlink_status(m_dir / c.name).type() == fs::file_type::not_found, c.removed)
            << c.name;
    }
    EXPECT_TRUE(fs::exists(m_dir / ".preferences.json.tmp-young1"));
    // Without root the file was never made, so it is expected to be absent; with root it must have
    // survived.
    EXPECT_EQ(fs::exists(m_dir / ".preferences.json.tmp-other1"), asRoot);
    EXPECT_EQ(readText(outside), "keep");
    // One line for each of the two entries marked as removed.
    EXPECT_EQ(m_log->count("cut short"), 2u);
    EXPECT_EQ(readText(m_file), R"({"a": 1})") << "opening alone writes nothing";
}

TEST_F(JsonFilePreferencesTest, LaterDamagedFilesGetNewNamesAndNeverOverwriteEarlierOnes) {
    fs::create_directories(m_dir);
    const std::vector<std::string> names = {
        "preferences.json.damaged", "preferences.json.damaged.1", "preferences.json.damaged.2"};
    // Round 0 moves "broken 0" to the plain name, round 1 moves "broken 1" to ".1", and so on.
    // Each round has to write the file anew, because opening the store moved the last one away.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string content = "broken " + std::to_string(i);
        writeText(m_file, content);
        JsonFilePreferences store(m_file);
        EXPECT_EQ(readText(m_dir / names[i]), content);
        EXPECT_TRUE(m_log->contains(names[i]));
    }
    // Checked again once all the moves are done, since a later one could have replaced an earlier
    // copy.
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(readText(m_dir / names[i]), "broken " + std::to_string(i));
    }
}

TEST_F(JsonFilePreferencesTest, WhenNoAsideNameIsFreeTheDamagedFileIsLeftAndNeverWrittenOver) {
    fs::create_directories(m_dir);
    writeText(m_dir / "preferences.json.damaged", "old");
    // Takes the numbers 1 up to and including maximumDamagedCopies. Together with the plain name
    // above, that leaves the store nothing to move the file to.
    for (int i = 1; i <= JsonFilePreferences::maximumDamagedCopies; ++i) {
        writeText(m_dir / ("preferences.json.damaged." + std::to_string(i)), "old");
    }
    writeText(m_file, "{broken");

    JsonFilePreferences store(m_file);
    // False means that values last only for the session: the store still takes and returns "a"
    // below, while the damaged bytes stay in the file.
    EXPECT_FALSE(store.persists());
    EXPECT_TRUE(m_log->contains("could not be kept aside"));
    store.setValue("a", 1);
    EXPECT_EQ(store.integer("a"), 1);
    EXPECT_EQ(readText(m_file), "{broken");
    EXPECT_EQ(readText(m_dir / "preferences.json.damaged"), "old");
}

// Whatever stands under the name, opening returns at once with bounded memory: a FIFO without
// a writer would block the launch for good, /dev/zero never ends, and a sparse file reads as
// gigabytes of zeros. Anything but a regular file within the bound is kept aside unread, as a
// damaged file is; a directory cannot be moved and is left alone, unwritten.
TEST_F(JsonFilePreferencesTest, FilesThatAreNoDocumentAreKeptAsideUnread) {
    constexpr auto limit = JsonFilePreferences::maximumFileBytes;
    // keptAside is also the expected answer of persists(): once the thing has been moved away, the
    // name is free for saving.
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
        bool keptAside;
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, true},
        {"link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
         true},
        {"sparse file one byte over the limit",
         [](const fs::path& file) {
             // Starts like a valid document, so size alone can rule it out. The resize extends the
             // file without writing the data.
             writeText(file, "{}");
             fs::resize_file(file, limit + 1);
         },
         true},
        {"directory", [](const fs::path& file) { fs::create_directories(file); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        c.make(m_file);
        // Taken before the store opens, as opening moves the entry. Without following links, the
        // /dev/zero case is recorded as a link and not as a character device.
        const fs::file_type type = fs::symlink_status(m_file).type();
        m_log->clear();

        JsonFilePreferences store(m_file);
        EXPECT_EQ(store.persists(), c.keptAside);
        // Counted before setValue, because in the directory case the failed save may log as well.
        ASSERT_EQ(m_log->entries().size(), 1u);
        EXPECT_TRUE(m_log->contains(m_file.string()));
        store.setValue("a", 1);
        if (c.keptAside) {
            EXPECT_EQ(fs::symlink_status(m_dir / "preferences.json.damaged").type(), type)
                << "the very thing that was there, kept as it was";
            EXPECT_EQ(json::parse(readText(m_file)), (json{{"a", 1}}));
        } else {
            EXPECT_TRUE(fs::is_directory(m_file));
            EXPECT_EQ(listing(), std::vector<std::string>{"preferences.json"});
        }
    }
}

TEST_F(JsonFilePreferencesTest, DocumentAtTheSizeLimitIsReadAndALargerOneIsNotWritten) {
    constexpr auto limit = JsonFilePreferences::maximumFileBytes;
    fs::create_directories(m_dir);
    // {"a":"xxx...x"} padded with spaces to the limit exactly.
    std::string text = R"({"a":"x"})";
    // The text has 9 bytes, so limit - 9 spaces are added; JSON allows trailing whitespace. The
    // limit is inclusive: this size is read, while one byte more is set aside unread.
    text.append(limit - text.size(), ' ');
    writeText(m_file, text);
    JsonFilePreferences store(m_file);
    EXPECT_EQ(store.string("a"), "x");
    EXPECT_TRUE(m_log->lines().empty());

    // The string alone is as long as the limit, so its quotes, its key and the "a" member take the
    // document over it.
    store.setValue("big", std::string(limit, 'y'));
    EXPECT_TRUE(m_log->contains("larger than 1 MB"));
    EXPECT_EQ(readText(m_file), text) << "the file the next launch can read stays";
    EXPECT_EQ(store.string("a"), "x");
}

TEST_F(JsonFilePreferencesTest, UnreadableFileIsNeitherMovedNorWrittenOver) {
    // A directory where the file should be fails at read() for everyone, root included. A file
    // without read permission is a second case, but root reads it regardless.
    struct Case {
        const char* name;
        bool usable;
        void (*make)(const fs::path& file);
    };
    const Case cases[] = {
        {"directory in the way", true,
         [](const fs::path& file) { fs::create_directories(file / "inner"); }},
        {"no read permission", ::geteuid() != 0,
         [](const fs::path& file) {
             writeText(file, R"({"a": 1})");
             fs::permissions(file, fs::perms::none);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.usable) {
            std::cout << "[  NOTE    ] running as root: skipping the case '" << c.name << "'\n";
            continue;
        }
        // Restores access to what the previous round left before removing it. In the first round
        // there is no such file, so the error is expected and ignored.
        std::error_code ignored;
        fs::permissions(m_file, fs::perms::owner_all, ignored);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        c.make(m_file);
        const auto before = listing();
        m_log->clear();

        JsonFilePreferences store(m_file);
        EXPECT_FALSE(store.persists());
        // One line for opening; the two failed saves below bring the total to three.
        EXPECT_EQ(m_log->count(m_file.string()), 1u);
        store.setValue("a", 2);
        store.setValue("b", 3);
        // The value set in this session, not the 1 that the unreadable file holds.
        EXPECT_EQ(store.integer("a"), 2);
        EXPECT_EQ(m_log->entries().size(), 3u) << "each failed save is logged";
        EXPECT_EQ(listing(), before) << "nothing moved aside, nothing written";
    }
}

TEST_F(JsonFilePreferencesTest, FailedWriteIsLoggedNotThrownAndLeavesNoFile) {
    // The directory cannot be created because a regular file has its name.
    fs::create_directories(m_dir.parent_path());
    // The preferences path now runs through a regular file. Opening treats that as having no file
    // and logs nothing, so the single entry counted below comes from the save.
    writeText(m_dir, "not a directory");
    JsonFilePreferences store(m_file);
    EXPECT_NO_THROW(store.setValue("a", 1));
    EXPECT_EQ(store.integer("a"), 1);
    ASSERT_EQ(m_log->entries().size(), 1u);
    EXPECT_EQ(m_log->entries()[0].level, LogLevel::error);
    EXPECT_TRUE(m_log->contains("Cannot save preferences"));
    EXPECT_EQ(readText(m_dir), "not a directory");
}

TEST_F(JsonFilePreferencesTest, InvalidUtf8IsWrittenAsReplacementRatherThanThrown) {
    JsonFilePreferences store(m_file);
    // The byte 0xff never occurs in UTF-8, and nlohmann::json throws on such a string by default
    // when serializing.
    EXPECT_NO_THROW(store.setValue("name", std::string("bad \xff byte")));
    // Read through a new instance, so the text comes from the file and not from the first store's
    // memory.
    const auto reread = JsonFilePreferences(m_file).string("name");
    ASSERT_TRUE(reread.has_value());
    // The three bytes EF BF BD encode U+FFFD, the replacement character; the text around the bad
    // byte is unchanged.
    EXPECT_EQ(*reread, "bad \xef\xbf\xbd byte");
}

TEST_F(JsonFilePreferencesTest, SymbolicLinkStaysALinkAndItsTargetIsUpdated) {
    fs::create_directories(m_dir);
    const fs::path real = m_scratch.path() / "dotfiles-preferences.json";
    writeText(real, R"({"a": 1})");
    fs::create_symlink(real, m_file);
    JsonFilePreferences store(m_file);
    EXPECT_EQ(store.integer("a"), 1);
    store.setValue("b", 2);
    // Renaming a new file onto the link's own name would replace the link, so the save has to land
    // on the target.
    EXPECT_TRUE(fs::is_symlink(m_file));
    EXPECT_EQ(json::parse(readText(real)), (json{{"a", 1}, {"b", 2}}));
}

TEST(JsonFilePreferencesPath, FollowsXdgConfigHomeThenHome) {
    // Tells an unset variable from an empty one, and copies the text because a later setenv may
    // invalidate the pointer from getenv.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    };
    const auto savedXdg = saved("XDG_CONFIG_HOME");
    const auto savedHome = saved("HOME");

    ::setenv("HOME", "/home/someone", 1);
    struct Case {
        const char* xdg; // nullptr: unset
        const char* expected;
    };
    // Only an absolute XDG_CONFIG_HOME counts; unset, empty and relative values all fall back to
    // .config under HOME.
    const Case cases[] = {
        {"/xdg/config", "/xdg/config/hovrin/preferences.json"},
        {nullptr, "/home/someone/.config/hovrin/preferences.json"},
        {"", "/home/someone/.config/hovrin/preferences.json"},
        {"relative/config", "/home/someone/.config/hovrin/preferences.json"},
    };
    for (const Case& c : cases) {
        // An empty optional unsets the variable, so the same helper sets up each case and cleans
        // up afterwards.
        restore("XDG_CONFIG_HOME",
                c.xdg != nullptr ? std::optional<std::string>(c.xdg) : std::nullopt);
        EXPECT_EQ(JsonFilePreferences::defaultPath(), fs::path(c.expected))
            << (c.xdg != nullptr ? c.xdg : "(unset)");
    }
    // The environment belongs to the whole process. The checks above do not end the test on
    // failure, so these lines are reached even then.
    restore("XDG_CONFIG_HOME", savedXdg);
    restore("HOME", savedHome);
}

} // namespace
} // namespace hovrin
