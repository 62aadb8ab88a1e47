/*
 * Takes UpdateChecker from its settings to a parsed release in three ways: over HTTPS from a local
 * server, through feed settings read out of a scripted bundle, and from a release file on disk.
 * The fetch helper turns the checker's callback into a return value by running the loop. messageOf
 * then folds both outcomes, a release or a failure text, into one string that a table can compare.
 */
#include "app/Services/UpdateChecker.h"

#include "TestHttpsServer.h"
#include "app/Platform/linux/updates/PosixFileReader.h"
#include "app/Platform/sim/ScriptedBundle.h"
#include "app/Services/TransportFailure.h"
#include "support/RunUntil.h"
#include "support/ScratchDirectory.h"
#include "support/ToolCheck.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace hovrin::test {
namespace {

namespace fs = std::filesystem;

// Starts a fetch and turns the loop until the callback has run or the limit is reached. The
// callback writes to a local variable, so it has to be delivered before this function returns.
// Without a result the expectation fails and "no result" is returned, which lets the caller go on
// to its own comparison.
ReleaseSource::Result fetch(UpdateChecker& checker) {
    std::optional<ReleaseSource::Result> result;
    checker.fetchLatestRelease([&](ReleaseSource::Result r) { result = std::move(r); });
    EXPECT_FALSE(result.has_value()) << "results come later, from the loop";
    EXPECT_TRUE(runUntil([&] { return result.has_value(); }, 30000));
    return result.value_or(std::string("no result"));
}

// A failure's text is returned as it is; a release becomes "release " and its tag, such as
// "release v1.4.0".
std::string messageOf(const ReleaseSource::Result& result) {
    const auto* text = std::get_if<std::string>(&result);
    return text ? *text : "release " + std::get<ReleaseInfo>(result).tagName;
}

// With nullopt the version key is left out altogether, which is how the tests reach the checker's
// fallback version "0".
std::shared_ptr<ScriptedBundle> bundle(std::optional<std::string> version) {
    ScriptedBundle::Keys keys;
    if (version) {
        keys[std::string(ApplicationBundle::shortVersionKey)] = *version;
    }
    return std::make_shared<ScriptedBundle>(keys);
}

std::shared_ptr<const FileReader> files() {
    return std::make_shared<PosixFileReader>();
}

TEST(UpdateChecker, FeedOverHttps) {
    ScratchDirectory served("hovrin-feed");
    TestHttpsServer server(served.path());
    // Without a running server the test is skipped on a developer's machine but fails in CI, so
    // the HTTPS cases cannot drop out there unnoticed.
    if (!server.failure().empty()) {
        if (inCi()) {
            FAIL() << server.failure();
        }
        GTEST_SKIP() << server.failure();
    }
    const std::string record =
        R"({"tag_name": "v1.4.0", "html_url": "https://x.org/r", "assets": []})";
    // The folders follow the fixed part of the feed address. They have to exist before the record
    // is written, as an ofstream creates no folders.
    fs::create_directories(served.path() / "repos" / "o" / "Skelvin" / "releases");
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(served.path() / name, std::ios::binary) << text;
    };
    write("good.json", record);
    write("notjson.json", "<html>rate limited</html>");
    // Leading blanks are valid JSON and a good record follows them, so only the size can be the
    // reason for refusing this body.
    write("huge.json", std::string(UpdateChecker::maxFeedBytes + 1, ' ') + record);
    write("repos/o/Skelvin/releases/latest", record);

    // The feed address is made from the host and owner; the checker asks that address.
    const std::string host = server.url("").substr(8);
    struct Case {
        const char* name;
        std::string path; // the server path the whole address points at
        std::string expected;
    };
    const auto checkerFor = [&](const std::string& restHost, const std::string& owner,
                                std::optional<std::string> version = "1.3.0") {
        // Filled in directly and not through Feed::fromBundle, which turns down a host with a
        // path. The cases below need such hosts.
        UpdateChecker::Feed feed{true, restHost, "github.com", owner};
        // Long enough for a loaded machine's handshake, short enough to wait out a stall.
        feed.timeout = 3;
        return UpdateChecker(feed, std::nullopt, bundle(std::move(version)), files());
    };
    {
        auto checker = checkerFor(host, "o");
        EXPECT_EQ(checker.feed().latestReleaseAPI(),
                  "https://" + host + "/repos/o/Skelvin/releases/latest");
        EXPECT_EQ(messageOf(fetch(checker)), "release v1.4.0");
    }
    // The rest of the cases point the whole address at one of the server's paths: a host
    // "127.0.0.1:PORT/<path>#" leaves the fixed part as a fragment.
    const Case cases[] = {
        {"not found", "/status/404#", "GitHub answered with status 404."},
        {"server error", "/status/503#", "GitHub answered with status 503."},
        {"not a release record", "/notjson.json#", "The release record is not valid JSON."},
        {"body over the cap", "/huge.json#", "The release record is too large."},
        {"redirect to http", "/redirect-http/good.json#",
         std::string(transportMessage(TransportFailure::leftHttps))},
        // Half a record is no record: the transfer failed, whatever the half would parse to.
        {"cut off mid-body", "/cut/good.json#",
         std::string(transportMessage(TransportFailure::cutShort))},
        {"stalled after the headers", "/stall/good.json#",
         std::string(transportMessage(TransportFailure::timedOut))},
        {"redirect within https", "/redirect-https/good.json#", "release v1.4.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto checker = checkerFor(host + c.path, "o");
        EXPECT_EQ(messageOf(fetch(checker)), c.expected);
    }

    // The request says who asks and what it accepts, and carries no cookie even after one
    // was offered; no language of the user's (the network stack's default names the locale).
    for (const auto& [version, agent] :
         {std::pair<std::optional<std::string>, std::string>{"1.3.0", "Hovrin/1.3.0 in *"},
          {std::nullopt, "Hovrin/0 in *"}}) {
        // The answer to /echo is a release record that describes the request: `name` holds the
        // agent and the accepted language, `body` the accepted content type.
        auto checker = checkerFor(host + "/echo#", "o", version);
        // Both rounds use the same checker, so a cookie kept from the first answer would show up
        // in the second request.
        for (int round = 0; round < 2; ++round) {
            const auto result = fetch(checker);
            const auto* release = std::get_if<ReleaseInfo>(&result);
            ASSERT_NE(release, nullptr) << messageOf(result);
            EXPECT_EQ(release->name, agent);
            EXPECT_EQ(release->body, "application/vnd.github+json");
        }
    }
}

TEST(UpdateChecker, FeedSettingsComeFromTheBundle) {
    using Feed = UpdateChecker::Feed;
    // A complete set of settings. The cases change at most one key of it, so a different outcome
    // is due to that key.
    const ScriptedBundle::Keys configured = {{std::string(Feed::enabledKey), "true"},
                                             {std::string(Feed::restHostKey), "api.github.com"},
                                             {std::string(Feed::webHostKey), "github.com"},
                                             {std::string(Feed::ownerKey), "tavilo"}};
    struct Case {
        const char* name;
        // Empty: the settings stay as configured.
        std::string key;
        std::optional<std::string> value; // nullopt: the key is missing
        bool enabled;
        std::string api; // empty when no feed address is made
        std::string page;
    };
    const std::string api = "https://api.github.com/repos/tavilo/Skelvin/releases/latest";
    const std::string page = "https://github.com/tavilo/Skelvin/releases/latest";
    const Case cases[] = {
        {"as the build configured it", "", std::nullopt, true, api, page},
        {"feed switch missing", std::string(Feed::enabledKey), std::nullopt, false, api, page},
        {"feed switch not exactly true", std::string(Feed::enabledKey), "TRUE", false, api, page},
        {"a host with a port", std::string(Feed::restHostKey), "127.0.0.1:8443", true,
         "https://127.0.0.1:8443/repos/tavilo/Skelvin/releases/latest", page},
        {"a host with a path", std::string(Feed::restHostKey), "evil.example/x?", false, "", ""},
        {"a host with credentials", std::string(Feed::webHostKey), "u@github.com", false, "", ""},
        {"a port that is no number", std::string(Feed::restHostKey), "h:https", false, "", ""},
        {"an owner with a slash", std::string(Feed::ownerKey), "a/b", false, "", ""},
        {"no owner", std::string(Feed::ownerKey), std::nullopt, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedBundle::Keys keys = configured;
        if (!c.key.empty()) {
            // Erasing first serves both kinds of case: without a value the key stays missing, with
            // one it is set anew.
            keys.erase(c.key);
            if (c.value) {
                keys[c.key] = *c.value;
            }
        }
        const Feed feed = Feed::fromBundle(ScriptedBundle(keys));
        // A switch that is missing or reads "TRUE" only disables the feed, and its addresses are
        // still made. A host or owner that cannot be used disables it and leaves the page empty
        // too, even when only the REST host is wrong.
        EXPECT_EQ(feed.enabled, c.enabled);
        EXPECT_EQ(feed.releasesPage(), c.page);
        if (!c.api.empty()) {
            EXPECT_EQ(feed.latestReleaseAPI(), c.api);
        }
    }
}

TEST(UpdateChecker, TestReleaseFile) {
    ScratchDirectory scratch("hovrin-test-release");
    const fs::path file = scratch.write(
        "release.json", R"({"tag_name": "v2.0", "html_url": "https://x.org/r", "draft": true})");
    // The feed keeps its defaults, which provide no release source, so the release can only come
    // from the file.
    UpdateChecker checker(UpdateChecker::Feed{}, file, bundle("1.0"), files());
    EXPECT_TRUE(checker.hasReleaseSource());
    EXPECT_TRUE(checker.isTestRelease());
    // The record is marked as a draft and is delivered all the same.
    EXPECT_EQ(messageOf(fetch(checker)), "release v2.0");

    UpdateChecker missing(UpdateChecker::Feed{}, scratch.path() / "none.json", bundle("1.0"),
                          files());
    // A missing file shows up at the fetch, as the system's own error text, and not when the
    // checker is made.
    EXPECT_EQ(messageOf(fetch(missing)), "No such file or directory");

    UpdateChecker off(UpdateChecker::Feed{}, std::nullopt, bundle(std::nullopt), files());
    EXPECT_FALSE(off.hasReleaseSource());
    // Without a version in the bundle the checker reports "0", the same number the user agent
    // carries in that case.
    EXPECT_EQ(off.currentVersion(), "0");
}

} // namespace
} // namespace hovrin::test
