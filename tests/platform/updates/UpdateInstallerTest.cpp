/*
 * Runs UpdateInstaller with the Linux ports on real folders, archives and signatures in a scratch
 * directory. Most tests have TestRelease build a package, describe it as a ReleaseInfo and pass it
 * to the fixture's install(), which gets an update from UpdatePolicy, starts the installer and
 * turns the loop until a result arrives. Afterwards they read the disk: which version is installed
 * and what lies beside it. The refusal tables keep one installed folder through all their cases
 * and so depend on a refused update changing nothing, while the HTTPS table rebuilds the folder
 * for each case.
 */
#include "app/Services/UpdateInstaller.h"

#include "TestHttpsServer.h"
#include "TestRelease.h"
#include "app/Platform/linux/base/QtMainLoop.h"
#include "app/Platform/linux/bundle/BundleSignature.h"
#include "app/Platform/linux/bundle/InfoJsonBundle.h"
#include "app/Platform/linux/bundle/InstalledFolders.h"
#include "app/Platform/linux/updates/PosixFileManager.h"
#include "app/Platform/linux/updates/PosixFileReader.h"
#include "app/Platform/linux/updates/SpawnProcessLauncher.h"
#include "app/Platform/sim/MemoryPreferences.h"
#include "app/Services/TransportFailure.h"
#include "core/UpdatePolicy.h"
#include "support/RunUnprivileged.h"
#include "support/RunUntil.h"
#include "support/ScratchDirectory.h"
#include "support/ToolCheck.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace hovrin::test {
namespace {

namespace fs = std::filesystem;
using Messages = UpdateInstaller::Messages;
using hovrin::BundleSignature;
// What the installer is told to expect; a package with another identifier, or with none, has to be
// refused.
constexpr const char* identifier = "com.tavilo.hovrin";

// The braces fill Ports by position, so the order here has to follow its members. Each call makes
// new objects, so two installers share none of them.
UpdateInstaller::Ports linuxPorts() {
    return {std::make_shared<PosixFileReader>(), std::make_shared<PosixFileManager>(),
            std::make_shared<InstalledFolders>(), std::make_shared<SpawnProcessLauncher>()};
}

// Sets up version 1.3.0 as the installed app. `apps` holds that folder and nothing else, which
// expectNothingLeftBehind() relies on, so packages and downloads are kept in other folders of the
// scratch directory.
class UpdateInstallerTest : public testing::Test {
protected:
    // The members declared below are already initialised when this body runs, so `release` and
    // `apps` can be used; only `installed` gets its value here.
    UpdateInstallerTest() {
        installed = release.makeApp(apps / "Hovrin.app", identifier, "1.3.0");
        fs::create_directories(downloads);
    }

    // Makes an installer for the installed folder that expects the test's own key. The quit
    // callback holds `this`, so the installer must not outlive the fixture.
    UpdateInstaller makeInstaller(bool testRelease = true) {
        UpdateInstaller::Options options;
        options.location = installed;
        options.identifier = identifier;
        options.publicKey = release.publicKey();
        // Decides whether file URLs are accepted: with false, the same good release is refused as
        // not installable.
        options.testRelease = testRelease;
        options.userAgent = "Hovrin/1.3.0";
        // Long enough for a loaded machine's handshake, short enough to wait out a stall.
        options.timeout = 3;
        // Only counted, since really quitting would end the test run.
        options.quit = [this] { ++quits; };
        return UpdateInstaller(loop, preferences, linuxPorts(), std::move(options));
    }

    // Installs the release's update; the installed folder's path or the failure's message.
    UpdateInstallation::Result install(const ReleaseInfo& info, bool testRelease = true) {
        // A local variable, so the installer lives until the loop below has delivered the result.
        auto installer = makeInstaller(testRelease);
        // The update comes from the policy, for a running version 1.3.0, and is not put together
        // by hand. The release therefore has to count as newer, as v1.4.0 does.
        const auto update = UpdatePolicy::update("1.3.0", info, std::nullopt, true);
        EXPECT_TRUE(update.has_value());
        std::optional<UpdateInstallation::Result> result;
        // Tables call install() repeatedly; clearing here means `steps` describes the latest call
        // only.
        steps.clear();
        installer.install(
            *update, [this](const std::string& step) { steps.push_back(step); },
            [&](UpdateInstallation::Result r) { result = std::move(r); });
        EXPECT_FALSE(result.has_value()) << "results come later, from the loop";
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }, 60000));
        return result.value_or(std::string("no result"));
    }

    // Gives both outcomes as one string, so a table can compare them directly and an unexpected
    // success shows the path it was installed at.
    std::string message(const UpdateInstallation::Result& result) {
        const auto* text = std::get_if<std::string>(&result);
        return text ? *text : "installed at " + std::get<fs::path>(result).string();
    }

    // Opens the folder afresh on each call, so it reports what is on disk now. The result is empty
    // when the bundle cannot be opened or has no version.
    std::string installedVersion() const {
        const auto bundle = InfoJsonBundle::open(installed);
        return bundle ? bundle->string(ApplicationBundle::shortVersionKey).value_or("") : "";
    }

    // Nothing but the installed folder is left beside it.
    void expectNothingLeftBehind() const {
        // Hidden entries are listed too, as directory_iterator leaves out only "." and "..".
        // Comparing the whole list also catches the case where the installed folder itself has
        // gone.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(apps)) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"Hovrin.app"});
    }

    // A release of `tag` from a packaged app folder of that identifier and version.
    ReleaseInfo packaged(const std::string& tag, const std::string& appIdentifier,
                         const std::string& version, const std::string& name = "new") {
        // `name` separates the packages of one test: it picks both the source folder and the
        // output folder, so a second package needs a name of its own. The script prints the
        // version, which makes the executables of two versions differ.
        const fs::path app = release.makeApp(scratch.path() / name / "Hovrin.app", appIdentifier,
                                             version, "#!/bin/sh\necho " + version + "\n");
        const fs::path zip = release.package(app, downloads / name);
        // Announces the zip's real size instead of the default of 1000.
        return TestRelease::release(tag, TestRelease::fileURL(zip),
                                    TestRelease::fileURL(zip.string() + ".sig"),
                                    static_cast<std::int64_t>(fs::file_size(zip)));
    }

    // Members are initialised from top to bottom, and `release`, `apps` and `downloads` take their
    // paths from this one, so it has to stay first. It is also destroyed last.
    ScratchDirectory scratch{"hovrin-install"};
    TestRelease release{scratch.path()};
    fs::path apps = scratch.path() / "apps";
    fs::path downloads = scratch.path() / "downloads";
    fs::path installed;
    QtMainLoop loop;
    MemoryPreferences preferences;
    std::vector<std::string> steps;
    int quits = 0;
};

TEST_F(UpdateInstallerTest, InstallsAVerifiedReleaseInOneSwap) {
    const auto result = install(packaged("v1.4.0", identifier, "1.4.0"));
    ASSERT_TRUE(std::holds_alternative<fs::path>(result)) << message(result);
    EXPECT_EQ(std::get<fs::path>(result), installed);
    EXPECT_EQ(installedVersion(), "1.4.0");
    // The whole list is compared, so a missing, repeated or reordered step fails as well.
    EXPECT_EQ(steps, (std::vector<std::string>{"Downloading…", "Verifying…", "Installing…"}));
    // The manifest is checked again where the app now lies, which shows that the files came
    // through packing and unpacking unchanged.
    EXPECT_EQ(BundleSignature::validate(installed, release.publicKey()),
              BundleSignature::Check::valid);
    EXPECT_TRUE(fs::status(installed / "bin" / "hovrin").permissions() != fs::perms::none);
    // Masks out the owner's execute bit: the program must still be runnable after its way through
    // the zip.
    EXPECT_NE(fs::status(installed / "bin" / "hovrin").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    expectNothingLeftBehind();
}

TEST_F(UpdateInstallerTest, AcceptsAVersionTextThatParsesEqual) {
    // The tag says v1.4.0 and the package says 1.4. The two count as the same version, and the
    // installed text stays as the package wrote it.
    const auto result = install(packaged("v1.4.0", identifier, "1.4"));
    EXPECT_TRUE(std::holds_alternative<fs::path>(result)) << message(result);
    EXPECT_EQ(installedVersion(), "1.4");
}

TEST_F(UpdateInstallerTest, RefusesAndLeavesTheInstalledFolderAsItWas) {
    const ReleaseInfo good = packaged("v1.4.0", identifier, "1.4.0");
    // The archive is the first asset and its signature the second; the changes to copies of `good`
    // below depend on that order.
    const std::string zipURL = good.assets[0].url;
    const std::string sigURL = good.assets[1].url;
    const fs::path zipPath = fs::path(zipURL.substr(7));

    // A valid signature of something else, and an empty signature file.
    const fs::path otherSig = downloads / "other.sig";
    release.sign(installed / "Info.json", otherSig);
    std::ofstream(downloads / "empty.sig") << "";
    // In UTF-8 the byte E9 opens a sequence of three bytes and has to be followed by a
    // continuation byte, which a second E9 is not.
    std::ofstream(downloads / "latin1.sig") << "\xe9\xe9";
    const fs::path junk = downloads / "junk.zip";
    std::ofstream(junk) << "PK but not a zip archive";
    // Properly signed, so the file passes the signature check and fails only when it is unpacked.
    release.sign(junk, junk.string() + ".sig");

    const auto hostile = [&](const std::string& name,
                             const std::vector<TestRelease::Entry>& entries) {
        // rawZip signs what it writes, so a refusal of these archives has to come from their
        // entries and not from the signature.
        const fs::path zip = release.rawZip(downloads / (name + ".zip"), entries);
        return TestRelease::release("v1.4.0", TestRelease::fileURL(zip),
                                    TestRelease::fileURL(zip.string() + ".sig"));
    };
    using Entry = TestRelease::Entry;
    const Entry appFolder{"Hovrin.app/", Entry::Kind::folder, ""};

    struct Case {
        const char* name;
        ReleaseInfo info;
        std::string_view expected;
        bool testRelease = true;
    };
    ReleaseInfo noSignature = good;
    // Drops the last asset, the signature, and leaves the archive in place.
    noSignature.assets.pop_back();
    ReleaseInfo tooLarge = good;
    // 200 * 1024 * 1024 is 209715200, so this is one byte more than 200 MiB.
    tooLarge.assets[0].size = 209715201;
    ReleaseInfo http = TestRelease::release("v1.4.0", "http://127.0.0.1/Hovrin-1.4.0.zip", sigURL);
    // Announced small, delivered one byte over the limit (a sparse file: no disk is spent).
    const fs::path huge = downloads / "huge.zip";
    std::ofstream(huge) << "PK";
    fs::resize_file(huge, 209715201);
    // This signature belongs to another file. The case still expects tooLarge, so the size has to
    // be judged before the signature.
    release.sign(installed / "Info.json", huge.string() + ".sig");
    ReleaseInfo deliveredLarge = TestRelease::release("v1.4.0", TestRelease::fileURL(huge),
                                                      TestRelease::fileURL(huge.string() + ".sig"));
    ReleaseInfo badName = good;
    // The URL stays good; only the asset's name would lead out of a folder it is joined to.
    badName.assets[0].name = "../Hovrin-1.4.0.zip";
    // Building the table already writes the archives to disk, all before the first installation.
    // Each has a name of its own, so none replaces another.
    const std::vector<Case> cases = {
        {"no signature asset", noSignature, Messages::notInstallable},
        {"announced too large", tooLarge, Messages::tooLarge},
        {"delivered too large", deliveredLarge, Messages::tooLarge},
        {"plain http", http, Messages::notInstallable},
        {"file URL without a test release", good, Messages::notInstallable, false},
        {"another file's signature",
         TestRelease::release("v1.4.0", zipURL, TestRelease::fileURL(otherSig)),
         Messages::badSignature},
        {"empty signature",
         TestRelease::release("v1.4.0", zipURL, TestRelease::fileURL(downloads / "empty.sig")),
         Messages::badSignature},
        {"signature not UTF-8",
         TestRelease::release("v1.4.0", zipURL, TestRelease::fileURL(downloads / "latin1.sig")),
         Messages::badSignature},
        {"not a zip",
         TestRelease::release("v1.4.0", TestRelease::fileURL(junk),
                              TestRelease::fileURL(junk.string() + ".sig")),
         Messages::unzipFailed},
        {"an empty zip", hostile("empty", {}), Messages::appMissing},
        {"parent folder entry",
         hostile("dotdot", {appFolder, {"Hovrin.app/../../escaped", Entry::Kind::file, "x"}}),
         Messages::unzipFailed},
        {"leading ../", hostile("leading", {{"../escaped", Entry::Kind::file, "x"}}),
         Messages::unzipFailed},
        {"absolute path",
         hostile("absolute", {{(scratch.path() / "escaped").string(), Entry::Kind::file, "x"}}),
         Messages::unzipFailed},
        {"symlink out",
         hostile("link", {appFolder,
                          {"Hovrin.app/out", Entry::Kind::symlink, scratch.path().string()},
                          {"Hovrin.app/out/escaped", Entry::Kind::file, "x"}}),
         Messages::unzipFailed},
        // Refused for what it is, with no entry written through it.
        {"lone symlink",
         hostile("lonelink", {{"Hovrin.app/link", Entry::Kind::symlink, "/etc/passwd"}}),
         Messages::unzipFailed},
        {"app under another name",
         hostile("renamed", {{"Other.app/", Entry::Kind::folder, ""},
                             {"Other.app/Info.json", Entry::Kind::file, "{}"}}),
         Messages::appMissing},
        {"app inside a subfolder",
         hostile("nested", {{"dist/", Entry::Kind::folder, ""},
                            {"dist/Hovrin.app/", Entry::Kind::folder, ""},
                            {"dist/Hovrin.app/Info.json", Entry::Kind::file, "{}"}}),
         Messages::appMissing},
        {"asset name with a path", badName, Messages::notInstallable},
        {"another identifier", packaged("v1.4.0", "org.example.other", "1.4.0", "other"),
         Messages::wrongApp},
        {"no identifier", packaged("v1.4.0", "", "1.4.0", "noid"), Messages::wrongApp},
        {"another version", packaged("v1.4.0", identifier, "1.4.1", "v141"),
         Messages::wrongVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = install(c.info, c.testRelease);
        EXPECT_EQ(message(result), c.expected);
        // The next case starts from this same folder, so it has to be intact after each refusal
        // and not just at the end.
        EXPECT_EQ(installedVersion(), "1.3.0");
        expectNothingLeftBehind();
        // The entry with the absolute path and the one behind the symbolic link would both land
        // exactly here.
        EXPECT_FALSE(fs::exists(scratch.path() / "escaped"));
    }
    // A release read through a file URL must still be there afterwards; the installer may not move
    // or delete its source.
    EXPECT_TRUE(fs::exists(zipPath));
}

TEST_F(UpdateInstallerTest, RefusesAnUnpackedAppWhoseManifestDoesNotHold) {
    struct Case {
        const char* name;
        // Called once the app has been signed, so a change made here is one the manifest does not
        // know of.
        std::function<void(const fs::path& app)> spoil;
    };
    const Case cases[] = {
        {"a file changed after signing",
         [](const fs::path& app) { std::ofstream(app / "bin" / "hovrin", std::ios::app) << "#"; }},
        {"a file added", [](const fs::path& app) { std::ofstream(app / "extra") << "x"; }},
        {"a file removed", [](const fs::path& app) { fs::remove(app / "Info.json.keep"); }},
        {"no manifest", [](const fs::path& app) { fs::remove(app / "Signature.json"); }},
        {"signed by another key",
         [this](const fs::path& app) {
             // A second TestRelease brings its own signing key. It rewrites the app with the
             // expected identifier and version, so the key is what has to give it away.
             TestRelease other(scratch.path() / "otherkey");
             other.makeApp(app, identifier, "1.4.0");
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path app = scratch.path() / ("spoiled" + std::to_string(n)) / "Hovrin.app";
        fs::create_directories(app);
        // Written before makeApp creates the manifest, so the manifest covers it. The "a file
        // removed" case can then delete a listed file without touching Info.json.
        std::ofstream(app / "Info.json.keep") << "kept";
        fs::create_directories(scratch.path() / "otherkey");
        release.makeApp(app, identifier, "1.4.0");
        c.spoil(app);
        // Zip the folder as it now is, without the tool renewing its manifest.
        std::vector<TestRelease::Entry> entries;
        for (const auto& entry : fs::recursive_directory_iterator(app)) {
            // Entry names are relative to the app and use forward slashes: bin/hovrin becomes
            // "Hovrin.app/bin/hovrin".
            const std::string name =
                "Hovrin.app/" + entry.path().lexically_relative(app).generic_string();
            if (entry.is_directory()) {
                entries.push_back({name + "/", TestRelease::Entry::Kind::folder, ""});
            } else {
                std::ifstream in(entry.path(), std::ios::binary);
                entries.push_back({name, TestRelease::Entry::Kind::file,
                                   std::string(std::istreambuf_iterator<char>(in), {})});
            }
        }
        // The iterator visits what is inside the folder but not the folder itself, so its entry is
        // added by hand, ahead of its contents.
        entries.insert(entries.begin(), {"Hovrin.app/", TestRelease::Entry::Kind::folder, ""});
        // `n` is raised only here, after the app's path has used it, so the first case has both
        // the folder spoiled0 and the archive spoiled0.zip.
        const fs::path zip =
            release.rawZip(downloads / ("spoiled" + std::to_string(n++) + ".zip"), entries);
        const auto result = install(TestRelease::release(
            "v1.4.0", TestRelease::fileURL(zip), TestRelease::fileURL(zip.string() + ".sig")));
        // The archive's own signature is good in all these cases, so the refusal has to come from
        // the manifest inside the unpacked app.
        EXPECT_EQ(message(result), Messages::invalidCodeSignature);
        EXPECT_EQ(installedVersion(), "1.3.0");
        expectNothingLeftBehind();
    }
}

TEST_F(UpdateInstallerTest, OverHttps) {
    TestHttpsServer server(downloads);
    if (!server.failure().empty()) {
        if (inCi()) {
            FAIL() << server.failure();
        }
        GTEST_SKIP() << server.failure();
    }
    // Packages into the served folder under the default name "new". That gives the server path on
    // the next line and creates the folder big.sig is written to.
    const ReleaseInfo good = packaged("v1.4.0", identifier, "1.4.0");
    const std::string zip = "/new/Hovrin-1.4.0.zip";
    std::ofstream(downloads / "new" / "big.sig")
        << std::string(UpdateInstaller::maxSignatureBytes + 1, 'A');
    // The real size is announced in every case, so it cannot be the reason for a refusal.
    const auto size = good.assets[0].size;
    struct Case {
        const char* name;
        ReleaseInfo info;
        std::string expected; // empty: installed
    };
    const Case cases[] = {
        {"404",
         TestRelease::release("v1.4.0", server.url("/status/404"), server.url(zip + ".sig"), size),
         "GitHub answered with status 404."},
        {"signature 500",
         TestRelease::release("v1.4.0", server.url(zip), server.url("/status/500"), size),
         "GitHub answered with status 500."},
        {"no length announced",
         TestRelease::release("v1.4.0", server.url("/unannounced" + zip), server.url(zip + ".sig"),
                              size),
         ""},
        {"signature beyond its cap, announced",
         TestRelease::release("v1.4.0", server.url(zip), server.url("/new/big.sig"), size),
         std::string(Messages::tooLarge)},
        {"signature beyond its cap, not announced",
         TestRelease::release("v1.4.0", server.url(zip), server.url("/unannounced/new/big.sig"),
                              size),
         std::string(Messages::tooLarge)},
        {"redirect to http",
         TestRelease::release("v1.4.0", server.url("/redirect-http" + zip),
                              server.url(zip + ".sig"), size),
         std::string(transportMessage(TransportFailure::leftHttps))},
        // Half an archive stops the installation there: it is neither kept nor verified.
        {"archive stalled after the headers",
         TestRelease::release("v1.4.0", server.url("/stall" + zip), server.url(zip + ".sig"), size),
         std::string(transportMessage(TransportFailure::timedOut))},
        {"archive cut off",
         TestRelease::release("v1.4.0", server.url("/cut" + zip), server.url(zip + ".sig"), size),
         std::string(transportMessage(TransportFailure::cutShort))},
        {"signature stalled after the headers",
         TestRelease::release("v1.4.0", server.url(zip), server.url("/stall" + zip + ".sig"), size),
         std::string(transportMessage(TransportFailure::timedOut))},
        {"redirect within https",
         TestRelease::release("v1.4.0", server.url("/redirect-https" + zip),
                              server.url(zip + ".sig"), size),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each success swaps in 1.4.0; put 1.3.0 back for the next case.
        fs::remove_all(installed);
        release.makeApp(installed, identifier, "1.3.0");
        // Runs as an ordinary release and not a test one, which HTTPS addresses have to pass
        // without special permission.
        const auto result = install(c.info, false);
        EXPECT_EQ(message(result),
                  c.expected.empty() ? "installed at " + installed.string() : c.expected);
        expectNothingLeftBehind();
    }
}

TEST_F(UpdateInstallerTest, CannotReplaceAFolderItCannotWrite) {
    {
        UpdateInstaller::Options options;
        UpdateInstaller buildTree(loop, preferences, linuxPorts(), options);
        EXPECT_FALSE(buildTree.canReplaceSelf()) << "no installed folder";
        // Here neither the app folder nor its parent exists.
        options.location = scratch.path() / "missing" / "Hovrin.app";
        UpdateInstaller missing(loop, preferences, linuxPorts(), options);
        EXPECT_FALSE(missing.canReplaceSelf());
    }
    // Shows that the same folder can be replaced before its parent is locked, so the later refusal
    // is due to the permission.
    EXPECT_TRUE(makeInstaller().canReplaceSelf());
    // Swapping a folder changes entries of its parent, so the write permission that counts is the
    // one on `apps`, not the one on Hovrin.app.
    fs::permissions(apps, fs::perms::owner_write, fs::perm_options::remove);
    // The checks run where root's overrides are gone; the outcome arrives on this loop.
    auto installer = makeInstaller();
    // The package is built out here, with the rights of the test process, and is ready before any
    // are dropped.
    const auto update =
        UpdatePolicy::update("1.3.0", packaged("v1.4.0", identifier, "1.4.0"), std::nullopt, true);
    ASSERT_TRUE(update.has_value());
    std::optional<UpdateInstallation::Result> result;
    std::string dropError;
    // Only the start of the installation runs inside. The callback fires later, from the loop
    // below, so `result` has to be declared outside the closure.
    const bool replaceable = runUnprivileged(
        [&] {
            const bool can = installer.canReplaceSelf();
            installer.install(
                *update, [](const std::string&) {},
                [&](UpdateInstallation::Result r) { result = std::move(r); });
            return can;
        },
        dropError);
    // If the rights could not be dropped, `replaceable` says nothing about the permission, so the
    // test ends here.
    ASSERT_EQ(dropError, "");
    EXPECT_FALSE(replaceable);
    EXPECT_TRUE(runUntil([&] { return result.has_value(); }, 60000));
    EXPECT_EQ(message(result.value_or(std::string("no result"))), Messages::notInstallable);
    // Gives the permission back, as entries of `apps` cannot be removed without it.
    fs::permissions(apps, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(UpdateInstallerTest, AdHocSignedFollowsTheInstalledManifest) {
    EXPECT_FALSE(makeInstaller().isAdHocSigned());
    // Rewrites the same folder with an unsigned manifest. The answer has to follow the folder on
    // disk, since the installer's options, public key included, are the same both times.
    release.makeApp(installed, identifier, "1.3.0", "#!/bin/sh\n", false);
    EXPECT_TRUE(makeInstaller().isAdHocSigned());
    EXPECT_EQ(BundleSignature::validate(installed, release.publicKey()),
              BundleSignature::Check::valid)
        << "an unsigned manifest is valid on its own";
}

} // namespace
} // namespace hovrin::test
