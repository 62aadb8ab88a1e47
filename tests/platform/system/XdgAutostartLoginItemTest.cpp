/*
 * Checks the Linux login item against real files: registering writes a desktop entry into an
 * autostart directory, and status, repair and unregistering go by what that entry holds. Fixture
 * tests work in a temporary tree of their own, and several build a second item over the same
 * directory, so the state they see comes from disk. Operations report through an optional string,
 * where nullopt is success and a value is the message for the user. Separate cases cover the
 * quoting of Exec in both directions and the choice of directory. The last test has GLib launch an
 * entry and waits for the program's mark.
 */
#include "app/Platform/linux/system/XdgAutostartLoginItem.h"

#include "../../support/RunUnprivileged.h"
#include "SystemPython.h"
#include "app/Platform/linux/system/DesktopEntry.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace hovrin {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no error. GlibLaunchesTheEntry
// relies on this while it polls for a marker that does not exist yet.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncating keeps the mode of an existing file, so a program from makeProgram stays executable
// when its script is replaced. A failed write is not reported here; it shows up in the checks that
// follow.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A private directory per test, with a config home (not yet holding "autostart") and a
// program to start whose directory name needs every kind of quoting.
class AutostartTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in the string itself, so m_root may only be taken from the
    // pattern after the call. The autostart directory is left out on purpose, because registering
    // has to create it.
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "hovrin-autostart-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_config = m_root / "config";
        fs::create_directory(m_config);
        m_program = makeProgram(m_root / "Hovrin \"Beta\" $HOME `id` 100% \\ build" / "hovrin");
    }
    // A test may leave the autostart directory without write permission, which would keep a
    // non-root user from deleting files in it, so the owner's rights come back before the removal.
    // The error_code overloads keep a missing directory from throwing.
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(autostart(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_root, ignored);
    }

    // The file must exist and be executable: status reports notFound once an entry's program is
    // gone, and the GLib test really runs it. Missing parent directories are created as well.
    static std::string makeProgram(const fs::path& path) {
        fs::create_directories(path.parent_path());
        writeFile(path, "#!/bin/sh\nexit 0\n");
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    fs::path autostart() const { return m_config / "autostart"; }
    fs::path entry() const { return autostart() / "hovrin.desktop"; }
    // Builds a new object on each call, so nothing remembered by an earlier item can hide what is
    // on disk.
    XdgAutostartLoginItem item() const { return XdgAutostartLoginItem(autostart(), m_program); }

    fs::path m_root;
    fs::path m_config;
    std::string m_program;
};

// Goes from no directory at all to an enabled entry, then reads the file back key by key. Hidden
// has to be absent, not merely false.
TEST_F(AutostartTest, RegisterWritesAnEntryThatStartsTheRunningProgram) {
    XdgAutostartLoginItem login = item();
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);

    ASSERT_EQ(login.registerItem(), std::nullopt);
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);

    const DesktopEntry parsed = DesktopEntry::parse(readFile(entry()));
    ASSERT_TRUE(parsed.hasGroup());
    EXPECT_EQ(parsed.raw("Type"), "Application");
    EXPECT_EQ(parsed.raw("Name"), "Hovrin");
    EXPECT_EQ(parsed.raw("NoDisplay"), "false");
    EXPECT_EQ(parsed.raw("X-GNOME-Autostart-enabled"), "true");
    EXPECT_EQ(parsed.raw("Hidden"), std::nullopt);
    const auto exec = parsed.raw("Exec");
    ASSERT_TRUE(exec);
    // Exactly one element: the awkward path must survive both layers of escaping without being
    // split at its spaces, and no extra argument may follow it.
    EXPECT_EQ(DesktopEntry::execArguments(*exec), std::vector<std::string>{m_program});

    // The new directory is the user's alone; the entry is readable like other entries; the
    // temp file of the atomic write is gone.
    EXPECT_EQ(fs::status(autostart()).permissions() & fs::perms::all, fs::perms::owner_all);
    // Mode 0644. The temporary file's own, possibly tighter, mode must not remain on the finished
    // entry.
    EXPECT_EQ(fs::status(entry()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(autostart())) {
        names.push_back(file.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"hovrin.desktop"});
}

// Compares the raw bytes in the file, since a round trip through execArguments would also pass if
// writer and reader shared the same mistake.
TEST_F(AutostartTest, ExecQuotesThePathWithSpacesQuotesAndShellCharacters) {
    ASSERT_EQ(item().registerItem(), std::nullopt);
    // Quoting (\" \$ \` \\ inside double quotes, %% for %), then the string escape doubles
    // every backslash: a literal backslash in the path is four in the file.
    const std::string expected = "Exec=\"" + m_root.string() +
                                 "/Hovrin \\\\\"Beta\\\\\" \\\\$HOME \\\\`id\\\\` 100%% "
                                 "\\\\\\\\ build/hovrin\"\n";
    // The expected text runs from "Exec=" to the newline, so the whole line has to match. m_root
    // goes in unescaped, which holds as long as the temporary directory's own path has no reserved
    // character.
    EXPECT_NE(readFile(entry()).find(expected), std::string::npos) << readFile(entry());
}

// A value of nullopt means that execValue must refuse the program, because no entry could name it
// correctly.
struct ExecCase {
    const char* program;
    std::optional<std::string> value;
};

TEST(DesktopEntryExec, QuotesEachReservedCharacterAndRejectsWhatCannotBeStored) {
    // Values are written as they stand in the file, after both layers. A dollar sign becomes \$ by
    // quoting and \\$ by the string escape, while a newline only meets the second layer and
    // becomes \n with one backslash. Characters such as ; and & need nothing more than the
    // surrounding double quotes.
    const std::vector<ExecCase> cases{
        {"/usr/bin/hovrin", "\"/usr/bin/hovrin\""},
        {"/opt/My Apps/hovrin", "\"/opt/My Apps/hovrin\""},
        {"/a/\"b\"/h", "\"/a/\\\\\"b\\\\\"/h\""},
        {"/a/$x", "\"/a/\\\\$x\""},
        {"/a/`x`", "\"/a/\\\\`x\\\\`\""},
        {"/a/b\\c", "\"/a/b\\\\\\\\c\""},
        {"/a/100%", "\"/a/100%%\""},
        {"/a/it's;(x)|&<>~*?#", "\"/a/it's;(x)|&<>~*?#\""},
        {"/a/new\nline\ttab", "\"/a/new\\nline\\ttab\""},
        {"/home/zo\xc3\xab/hovrin", "\"/home/zo\xc3\xab/hovrin\""},
        {"/a/\xff", std::nullopt},     // not UTF-8
        {"/a/\xc0\xaf", std::nullopt}, // overlong "/"
        {"/a/\x01", std::nullopt},     // control character
        {"", std::nullopt},
    };
    for (const ExecCase& c : cases) {
        SCOPED_TRACE(c.program);
        const auto value = DesktopEntry::execValue(c.program);
        EXPECT_EQ(value, c.value);
        if (value) {
            // What a launcher reads back is the program itself.
            EXPECT_EQ(DesktopEntry::execArguments(*value), std::vector<std::string>{c.program});
        }
    }
    // An open quote makes the whole value unreadable instead of giving a partial list. In the next
    // check a field code such as %U comes back as an ordinary argument, neither expanded nor
    // dropped.
    EXPECT_EQ(DesktopEntry::execArguments("\"/unterminated"), std::nullopt);
    EXPECT_EQ(DesktopEntry::execArguments("/usr/bin/app --flag %U"),
              (std::vector<std::string>{"/usr/bin/app", "--flag", "%U"}));
}

// Either key alone has to count as switched off. The second round starts from the entry the first
// one repaired, so registering over an enabled entry is covered too.
TEST_F(AutostartTest, SwitchedOffInTheDesktopSettingsIsNotEnabledUntilRegisteredAgain) {
    for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        SCOPED_TRACE(line);
        XdgAutostartLoginItem login = item();
        ASSERT_EQ(login.registerItem(), std::nullopt);
        // What a desktop's startup settings do to the entry in place.
        std::string text = readFile(entry());
        const std::string gnomeOn = "X-GNOME-Autostart-enabled=true\n";
        // The "true" line goes first, otherwise the second case would hold the same key twice with
        // opposite values. If registering stopped writing that line, find would return npos and
        // erase would throw, failing the test.
        text.erase(text.find(gnomeOn), gnomeOn.size());
        writeFile(entry(), text + line + "\n");
        EXPECT_EQ(login.status(), LoginItemStatus::requiresApproval);

        ASSERT_EQ(login.registerItem(), std::nullopt);
        EXPECT_EQ(login.status(), LoginItemStatus::enabled);
        // Registering must drop the user's switch from the file, not just add an enabling key
        // beside it.
        EXPECT_EQ(readFile(entry()).find(line), std::string::npos);
    }
}

// The entry names a different program from the one this item would write, yet it still counts as
// ours. Recognition therefore cannot rest on the Exec path, and a moved installation can be
// repaired.
TEST_F(AutostartTest, AnEntryWhoseProgramIsGoneIsNotFoundAndRegisteringRepairsIt) {
    const std::string moved = makeProgram(m_root / "old place" / "hovrin");
    ASSERT_EQ(XdgAutostartLoginItem(autostart(), moved).registerItem(), std::nullopt);
    fs::remove(moved);

    XdgAutostartLoginItem login = item();
    EXPECT_EQ(login.status(), LoginItemStatus::notFound);
    ASSERT_EQ(login.registerItem(), std::nullopt);
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);
}

TEST_F(AutostartTest, UnregisterRemovesOurEntryAndIsQuietWhenThereIsNone) {
    XdgAutostartLoginItem login = item();
    ASSERT_EQ(login.registerItem(), std::nullopt);
    EXPECT_EQ(login.unregisterItem(), std::nullopt);
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    // Removing what is already gone is a success, so callers need not ask for the status first.
    EXPECT_EQ(login.unregisterItem(), std::nullopt);
}

// The foreign entry starts our very program, so a matching file name and program are not enough to
// claim it. Status and unregistering act as if nothing were there; registering has to fail, as it
// would otherwise overwrite the user's file.
TEST_F(AutostartTest, SomeoneElsesEntryOfTheSameNameIsNeitherReportedNorTouched) {
    fs::create_directories(autostart());
    const std::string foreign = "[Desktop Entry]\nType=Application\nName=Hovrin (my own)\n"
                                "Exec=" +
                                m_program + " --my-flags\n";
    writeFile(entry(), foreign);

    XdgAutostartLoginItem login = item();
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    EXPECT_EQ(login.unregisterItem(), std::nullopt);
    EXPECT_EQ(readFile(entry()), foreign);

    const auto error = login.registerItem();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(entry().string()), std::string::npos) << *error;
    EXPECT_EQ(readFile(entry()), foreign);
}

TEST_F(AutostartTest, AFileInTheWayGivesAMessageNamingThePath) {
    // A file where the directory should be: fails for root too.
    writeFile(autostart(), "");
    const auto notADirectory = item().registerItem();
    ASSERT_TRUE(notADirectory);
    EXPECT_NE(notADirectory->find(autostart().string()), std::string::npos) << *notADirectory;
    EXPECT_NE(notADirectory->find("Not a directory"), std::string::npos) << *notADirectory;
    EXPECT_EQ(item().status(), LoginItemStatus::notRegistered);
    // The plain file has to go before the next step, since create_directories cannot make a
    // directory below it.
    fs::remove(autostart());

    // A directory in the entry's place.
    fs::create_directories(entry());
    const auto inTheWay = item().registerItem();
    ASSERT_TRUE(inTheWay);
    EXPECT_NE(inTheWay->find(entry().string()), std::string::npos) << *inTheWay;
}

// Root may write regardless of a directory's mode, so the registration runs through
// runUnprivileged. Its own error is checked first, because without the drop the result would say
// nothing about permissions.
TEST_F(AutostartTest, AReadOnlyDirectoryGivesAMessage) {
    fs::create_directories(autostart());
    fs::permissions(autostart(), fs::perms::owner_read | fs::perms::owner_exec);
    std::string dropError;
    const auto readOnly = test::runUnprivileged([&] { return item().registerItem(); }, dropError);
    ASSERT_EQ(dropError, "");
    ASSERT_TRUE(readOnly);
    EXPECT_NE(readOnly->find("Permission denied"), std::string::npos) << *readOnly;
    EXPECT_FALSE(fs::exists(entry()));
}

TEST(AutostartLocation, ComesFromTheEnvironmentOnlyAsAnAbsoluteDirectory) {
    using Item = XdgAutostartLoginItem;
    EXPECT_EQ(Item::autostartDirectory("/x/conf", "/home/u"), fs::path("/x/conf/autostart"));
    // Relative or empty values are ignored, as the XDG rules say.
    EXPECT_EQ(Item::autostartDirectory("conf", "/home/u"), fs::path("/home/u/.config/autostart"));
    EXPECT_EQ(Item::autostartDirectory("", "/home/u"), fs::path("/home/u/.config/autostart"));
    EXPECT_EQ(Item::autostartDirectory(nullptr, "/home/u"), fs::path("/home/u/.config/autostart"));
    // No usable HOME: the password database's home.
    const auto fallback = Item::autostartDirectory(nullptr, "relative");
    // The account's home differs between machines, so only the form of the path is checked.
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(fallback->is_absolute());
    EXPECT_EQ(fallback->filename(), "autostart");
}

// Without a directory, status and unregistering stay quiet as for an absent entry; only
// registering, which the user asked for, reports an error. A missing program is an error of its
// own even when a directory is known.
TEST(AutostartLocation, WithoutADirectoryOrProgramRegisteringExplainsWhy) {
    XdgAutostartLoginItem noHome(std::nullopt, "/usr/bin/hovrin");
    EXPECT_EQ(noHome.status(), LoginItemStatus::notRegistered);
    EXPECT_TRUE(noHome.registerItem());
    EXPECT_EQ(noHome.unregisterItem(), std::nullopt);

    XdgAutostartLoginItem noProgram(fs::path(::testing::TempDir()) / "unused", std::nullopt);
    EXPECT_TRUE(noProgram.registerItem());
}

TEST(AutostartLocation, TheRunningExecutableIsThisTestProgram) {
    const auto running = XdgAutostartLoginItem::runningExecutable();
    ASSERT_TRUE(running);
    EXPECT_TRUE(fs::path(*running).is_absolute());
    // Compares the files themselves, not the spelling of their paths, so a path through a symbolic
    // link would pass too.
    EXPECT_TRUE(fs::equivalent(*running, "/proc/self/exe"));
}

// GLib, which GNOME's and many other session managers use, launches the entry we wrote: the
// program with the awkward path really runs.
TEST_F(AutostartTest, GlibLaunchesTheEntry) {
    const auto python = test::pythonWith({"gi"});
    if (!python) {
        // On CI a missing package is a failure, so that this test cannot drop out of the runs
        // unnoticed; elsewhere it is skipped.
        if (std::getenv("CI")) {
            FAIL() << "no python3 on PATH can import gi (package python3-gi)";
        }
        GTEST_SKIP() << "no python3 on PATH can import gi (package python3-gi)";
    }
    // Without the "%": GLib looks for the program before it undoes the "%%" escape, so it
    // cannot find a program whose path holds a "%" (the entry is still correct).
    const std::string program =
        makeProgram(m_root / "Hovrin \"Beta\" $HOME `id` \\ build" / "hovrin");
    const fs::path marker = m_root / "ran";
    // Replaces the do-nothing script from makeProgram with one that leaves a mark. The marker path
    // sits in single quotes for the shell, so it may not contain one itself.
    writeFile(program, "#!/bin/sh\necho started > '" + marker.string() + "'\n");
    ASSERT_EQ(XdgAutostartLoginItem(autostart(), program).registerItem(), std::nullopt);

    // The entry's path is passed as an argument and not pasted into the script, so it needs no
    // Python quoting. A failed assert ends python with a nonzero code and its message on standard
    // error, which the exit code check prints.
    const QString script =
        QStringLiteral("import sys, gi\n"
                       "gi.require_version('Gio', '2.0')\n"
                       "from gi.repository import Gio\n"
                       "info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])\n"
                       "assert info is not None, 'GLib did not accept the entry'\n"
                       "assert info.launch([], None)\n");
    QProcess glib;
    glib.start(QString::fromStdString(*python),
               {QStringLiteral("-c"), script, QString::fromStdString(entry().string())});
    ASSERT_TRUE(glib.waitForFinished(20000));
    EXPECT_EQ(glib.exitCode(), 0) << glib.readAllStandardError().toStdString();

    // The launched program runs detached; give it a bounded time to leave its mark.
    for (int i = 0; i < 500 && readFile(marker) != "started\n"; ++i) {
        ::usleep(10000);
    }
    // The loop gives up after 500 waits of 10 ms, about 5 seconds, without failing by itself; this
    // check decides the result.
    EXPECT_EQ(readFile(marker), "started\n");
}

} // namespace
} // namespace hovrin
