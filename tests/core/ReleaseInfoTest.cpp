/*
 * Checks the path from release feed text to a ReleaseInfo and on to the download it selects. A
 * valid JSON record is built once per case, altered in one place, dumped to text and decoded,
 * which shows which members are required, which fall back and which void the asset list. Malformed
 * and deeply nested text must come back as a DecodeError value. The last test skips decoding and
 * builds records directly, to check how the tag alone determines the file version, archive,
 * signature and parsed version.
 */
#include "core/ReleaseInfo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace hovrin {
namespace {

using nlohmann::json;

// The URL is derived from the name, so a test can predict it. The JSON library reads a brace list
// of pairs that each start with a string as an object.
json asset(const std::string& name, json size = 100) {
    return {{"name", name},
            {"browser_download_url", "https://example.com/download/" + name},
            {"size", size}};
}

// The baseline that must decode; tests change their own copy. The author member has no counterpart
// in ReleaseInfo, so decoding must tolerate members it does not use.
json record() {
    return {{"tag_name", "v1.4.0"},
            {"name", "Hovrin 1.4"},
            {"body", "* Faster"},
            {"html_url", "https://example.com/releases/v1.4.0"},
            {"draft", false},
            {"prerelease", false},
            {"assets", json::array({asset("Hovrin-1.4.0.zip"), asset("Hovrin-1.4.0.zip.sig", 88)})},
            {"author", {{"login", "someone"}, {"id", 1}}}};
}

// Returns null when decoding gave an error. The pointer refers into the result, so callers keep
// that result in a named variable for as long as they use it; passing a temporary would leave it
// dangling.
const ReleaseInfo* decoded(const ReleaseInfo::DecodeResult& result) {
    return std::get_if<ReleaseInfo>(&result);
}

TEST(ReleaseInfo, DecodesTheFeedRecord) {
    const auto result = ReleaseInfo::decode(record().dump());
    const ReleaseInfo* release = decoded(result);
    ASSERT_NE(release, nullptr);
    // Filled by position, so reordering the fields of ReleaseInfo changes the meaning of this
    // list: two neighbouring strings or flags could swap without a compile error.
    const ReleaseInfo expected{
        "v1.4.0",
        "Hovrin 1.4",
        "* Faster",
        "https://example.com/releases/v1.4.0",
        false,
        false,
        {{"Hovrin-1.4.0.zip", "https://example.com/download/Hovrin-1.4.0.zip", 100},
         {"Hovrin-1.4.0.zip.sig", "https://example.com/download/Hovrin-1.4.0.zip.sig", 88}}};
    EXPECT_EQ(*release, expected);
}

// How each member's absence or type changes the decoded record.
TEST(ReleaseInfo, MembersMissingNullOrMistyped) {
    // The change is applied to a fresh valid record, so a row's outcome comes from that single
    // edit.
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        bool decodes;
        // The empty default lets rows that must be refused leave out the check, which is not
        // called for them.
        std::function<void(const ReleaseInfo&)> check = [](const ReleaseInfo&) {};
    };
    // Three levels of strictness: a bad tag or page refuses the record; a title that is missing or
    // null becomes nullopt but a wrong type refuses; flags that are not real booleans read as
    // false. Asset trouble never refuses the record, it empties the list.
    const Case cases[] = {
        {"no tag", [](json& r) { r.erase("tag_name"); }, false},
        {"null tag", [](json& r) { r["tag_name"] = nullptr; }, false},
        {"numeric tag", [](json& r) { r["tag_name"] = 14; }, false},
        {"no title", [](json& r) { r.erase("name"); }, true,
         [](const ReleaseInfo& r) { EXPECT_EQ(r.name, std::nullopt); }},
        {"null title", [](json& r) { r["name"] = nullptr; }, true,
         [](const ReleaseInfo& r) { EXPECT_EQ(r.name, std::nullopt); }},
        {"numeric title", [](json& r) { r["name"] = 3; }, false},
        {"null notes", [](json& r) { r["body"] = nullptr; }, true,
         [](const ReleaseInfo& r) { EXPECT_EQ(r.body, std::nullopt); }},
        {"notes as an array", [](json& r) { r["body"] = json::array(); }, false},
        {"no page", [](json& r) { r.erase("html_url"); }, false},
        {"page not a URL", [](json& r) { r["html_url"] = "not a url"; }, false},
        {"page with a blank", [](json& r) { r["html_url"] = "https://x.org/a b"; }, false},
        {"page with a bad escape", [](json& r) { r["html_url"] = "https://x.org/%zz"; }, false},
        {"page as an object", [](json& r) { r["html_url"] = json::object(); }, false},
        {"draft as text", [](json& r) { r["draft"] = "true"; }, true,
         [](const ReleaseInfo& r) { EXPECT_FALSE(r.draft); }},
        {"draft true", [](json& r) { r["draft"] = true; }, true,
         [](const ReleaseInfo& r) { EXPECT_TRUE(r.draft); }},
        {"prerelease as a number", [](json& r) { r["prerelease"] = 1; }, true,
         [](const ReleaseInfo& r) { EXPECT_FALSE(r.prerelease); }},
        {"prerelease missing", [](json& r) { r.erase("prerelease"); }, true,
         [](const ReleaseInfo& r) { EXPECT_FALSE(r.prerelease); }},
        {"assets missing", [](json& r) { r.erase("assets"); }, true,
         [](const ReleaseInfo& r) { EXPECT_TRUE(r.assets.empty()); }},
        {"assets as an object", [](json& r) { r["assets"] = json::object(); }, true,
         [](const ReleaseInfo& r) { EXPECT_TRUE(r.assets.empty()); }},
        {"one asset without size", [](json& r) { r["assets"][1].erase("size"); }, true,
         [](const ReleaseInfo& r) {
             // The first asset, the archive itself, is intact here, yet it goes too: one bad entry
             // discards the list, so a partly read set of assets is never offered.
             EXPECT_TRUE(r.assets.empty());
             EXPECT_EQ(r.archive(), std::nullopt);
             EXPECT_EQ(r.archiveSignature(), std::nullopt);
         }},
        {"size as text", [](json& r) { r["assets"][0]["size"] = "100"; }, true,
         [](const ReleaseInfo& r) { EXPECT_TRUE(r.assets.empty()); }},
        {"size a fraction", [](json& r) { r["assets"][0]["size"] = 1.5; }, true,
         [](const ReleaseInfo& r) { EXPECT_TRUE(r.assets.empty()); }},
        {"size beyond 64 bits", [](json& r) { r["assets"][0]["size"] = 9223372036854775808ULL; },
         true, [](const ReleaseInfo& r) { EXPECT_TRUE(r.assets.empty()); }},
        {"size the largest", [](json& r) { r["assets"][0]["size"] = 9223372036854775807LL; }, true,
         [](const ReleaseInfo& r) {
             // The size is 2^63 - 1, the largest signed 64-bit value; the row above is one higher
             // and is rejected. The size check must be an ASSERT, because indexing an empty vector
             // would be undefined.
             ASSERT_EQ(r.assets.size(), 2u);
             EXPECT_EQ(r.assets[0].size, 9223372036854775807LL);
         }},
        {"asset URL null", [](json& r) { r["assets"][0]["browser_download_url"] = nullptr; }, true,
         [](const ReleaseInfo& r) { EXPECT_TRUE(r.assets.empty()); }},
        {"asset a string", [](json& r) { r["assets"][0] = "Hovrin-1.4.0.zip"; }, true,
         [](const ReleaseInfo& r) { EXPECT_TRUE(r.assets.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json r = record();
        c.change(r);
        // Going through text exercises the parser as well as the member rules, so number types are
        // those the parser picks.
        const auto result = ReleaseInfo::decode(r.dump());
        const ReleaseInfo* release = decoded(result);
        // A mismatch ends the whole test, so later rows do not run until this one passes. The
        // trace names the failing row.
        ASSERT_EQ(release != nullptr, c.decodes);
        if (release) {
            c.check(*release);
        }
    }
}

TEST(ReleaseInfo, RefusesWhatIsNoRecord) {
    // 100000 open brackets would exhaust the stack of code that recurses once per level, so the
    // test also shows that decode returns normally.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The tag and page are valid and the nesting sits in an extra member, so the depth alone must
    // cause the refusal.
    const std::string deepInside =
        R"({"tag_name": "v1", "html_url": "https://x.org", "x": )" + deep + "}";
    // Brackets inside a string are text, not nesting.
    const std::string bracketsInText =
        R"({"tag_name": "v1", "html_url": "https://x.org", "body": ")" + std::string(1000, '[') +
        R"("})";
    // Empty text, a record cut off in the middle, and well-formed JSON whose top level is not an
    // object.
    const char* refused[] = {"", "[]", "\"v1.4.0\"", "{\"tag_name\": ", "null"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(std::holds_alternative<ReleaseInfo::DecodeError>(ReleaseInfo::decode(text)));
    }
    EXPECT_TRUE(std::holds_alternative<ReleaseInfo::DecodeError>(ReleaseInfo::decode(deep)));
    EXPECT_TRUE(std::holds_alternative<ReleaseInfo::DecodeError>(ReleaseInfo::decode(deepInside)));
    EXPECT_TRUE(std::holds_alternative<ReleaseInfo>(ReleaseInfo::decode(bracketsInText)));
}

// The file version is the tag without a leading lowercase v, and the archive must be named exactly
// Hovrin-, that version, then .zip. The signature is the archive's name plus .sig.
TEST(ReleaseInfo, ChoosesTheArchiveAndSignatureByTag) {
    struct Case {
        const char* tag;
        std::vector<std::string> assetNames;
        const char* fileVersion;
        std::optional<std::size_t> archive;   // index into the assets
        std::optional<std::size_t> signature; // index into the assets
        std::optional<std::string> version;   // description
    };
    // Tag V1.4.0 keeps its capital in the file version, so it picks the second asset, though its
    // parsed version is still 1.4.0. Names match by exact case, the first of two equal names wins,
    // and list order does not matter otherwise. A tag such as nightly finds an archive but has no
    // version.
    const Case cases[] = {
        {"v1.4.0", {"Hovrin-1.4.0.zip", "Hovrin-1.4.0.zip.sig"}, "1.4.0", 0, 1, "1.4.0"},
        {"V1.4.0", {"Hovrin-1.4.0.zip", "Hovrin-V1.4.0.zip"}, "V1.4.0", 1, std::nullopt, "1.4.0"},
        {"1.4", {"Hovrin-1.4.zip.sig", "Hovrin-1.4.zip"}, "1.4", 1, 0, "1.4.0"},
        {"v1.4.0", {"Hovrin-1.4.0.zip", "Hovrin-1.4.0.zip"}, "1.4.0", 0, std::nullopt, "1.4.0"},
        {"v1.4.0",
         {"hovrin-1.4.0.zip", "Hovrin-1.4.0.ZIP", "Hovrin-1.4.zip"},
         "1.4.0",
         std::nullopt,
         std::nullopt,
         "1.4.0"},
        {"nightly", {"Hovrin-nightly.zip"}, "nightly", 0, std::nullopt, std::nullopt},
        {"", {"Hovrin-.zip"}, "", 0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ReleaseInfo release{c.tag, std::nullopt, std::nullopt, "https://x.org", false, false, {}};
        for (std::size_t i = 0; i < c.assetNames.size(); ++i) {
            // The index goes into the URL and size so that assets with the same name still compare
            // unequal; without it the duplicate row could not tell index 0 from index 1.
            release.assets.push_back(
                {c.assetNames[i], "https://x.org/" + std::to_string(i), static_cast<int>(i)});
        }
        EXPECT_EQ(release.fileVersion(), c.fileVersion);
        EXPECT_EQ(release.archive(),
                  c.archive ? std::optional(release.assets[*c.archive]) : std::nullopt);
        EXPECT_EQ(release.archiveSignature(),
                  c.signature ? std::optional(release.assets[*c.signature]) : std::nullopt);
        const auto version = release.version();
        // Comparing descriptions shows the padding: tag 1.4 yields 1.4.0 here while its file
        // version stays 1.4.
        EXPECT_EQ(version ? std::optional(version->description()) : std::nullopt, c.version);
    }
}

} // namespace
} // namespace hovrin
