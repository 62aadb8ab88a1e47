/*
 * Feeds release note text to ReleaseNotes::summary and compares the returned lines, which should
 * be short plain items without headings, bullets or author credits. The first test fixes the rules
 * for a line, the second how the limit counts the lines that remain, and the third that lines of
 * several million characters get through.
 */
#include "core/ReleaseNotes.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {
namespace {

using Lines = std::vector<std::string>;

TEST(ReleaseNotes, CleansEachLine) {
    struct Case {
        const char* name;
        std::optional<std::string> body;
        Lines lines;
    };
    // An attribution is removed only at the end of a line and only with a blank before "by"; the
    // blank left after a bullet counts, so that row ends up empty and is skipped. Markers are
    // taken once each in the order star, minus, plus: "* - + Deep" loses three, "- * Keeps its
    // star" only one. A marker needs a blank after it once the line is trimmed, so a lone star
    // stays.
    const Case cases[] = {
        {"no notes", std::nullopt, {}},
        {"empty", "", {}},
        {"nothing but headings, comments and the changelog link",
         "## What's Changed\n\n<!-- generated -->\n   \n\t\n**Full Changelog**: "
         "https://x.org/compare/v1...v2\n# Title",
         {}},
        {"attribution removed",
         "* Faster pointer by @some-one in https://x.org/pull/12",
         {"Faster pointer"}},
        {"bot attribution removed", "* Bump deps by @dependabot[bot] in #41", {"Bump deps"}},
        {"attribution with tabs and runs of blanks", "- Fix\t by @a1  in \t#3", {"Fix"}},
        {"no in part: kept", "* Faster by @someone", {"Faster by @someone"}},
        {"attribution mid-line: kept", "* A by @x in #1 and more", {"A by @x in #1 and more"}},
        {"two blanks after by: kept", "* A by  @x in #1", {"A by  @x in #1"}},
        {"bad account name: kept", "* A by @x_y in #1", {"A by @x_y in #1"}},
        {"bot suffix alone: kept", "* A by @[bot] in #1", {"A by @[bot] in #1"}},
        {"only an attribution: kept", "by @x in #1", {"by @x in #1"}},
        {"marker then only an attribution: skipped", "*  by @x in #1\nnext", {"next"}},
        {"star then minus", "* - Both markers", {"Both markers"}},
        {"minus then star", "- * Keeps its star", {"* Keeps its star"}},
        {"plus", "+ Plus item", {"Plus item"}},
        {"all three", "* - + Deep", {"Deep"}},
        {"marker without blank", "-Dash\n*Star", {"-Dash", "*Star"}},
        {"lone star", "* ", {"*"}},
        {"indented bullet", "   * Indented  ", {"Indented"}},
        {"CR LF and lone CR", "a\r\nb\rc\n\nd", {"a", "b", "c", "d"}},
        {"Unicode line separator", "a\u2028b", {"a", "b"}},
        {"heading after indent", "  ### Heading\nText", {"Text"}},
        {"attribution with Unicode space", "* A\u00A0by @x in\u3000#1", {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit of 8 is above the line count of any row, so it never hides a result.
        EXPECT_EQ(ReleaseNotes::summary(c.body, 8), c.lines);
    }
}

TEST(ReleaseNotes, StopsAtTheLimit) {
    std::string body = "## Changes\n";
    for (int i = 1; i <= 20; ++i) {
        body += "* Item " + std::to_string(i) + " by @dev in #" + std::to_string(i) + "\n";
    }
    Lines first8;
    for (int i = 1; i <= 8; ++i) {
        first8.push_back("Item " + std::to_string(i));
    }
    EXPECT_EQ(ReleaseNotes::summary(body, 8), first8);
    // Zero is a valid limit and gives no lines; a limit above the 20 items returns what there is.
    EXPECT_EQ(ReleaseNotes::summary(body, 0), Lines{});
    EXPECT_EQ(ReleaseNotes::summary(body, 100).size(), 20u);
    // Lines that end up empty do not count towards the limit.
    EXPECT_EQ(ReleaseNotes::summary("* \t by @x in #1\n*  by @y in #2\nA\nB", 2),
              (Lines{"A", "B"}));
}

// A single line of any length is handled without deep recursion: a backtracking regular
// expression engine overflows the stack on lines like these.
TEST(ReleaseNotes, VeryLongLines) {
    const std::size_t length = 4 * 1024 * 1024;
    // The long run of blanks is not followed by an attribution, so the line must come back
    // unchanged. Restarting a search at each blank would take time that grows with the square of
    // the length.
    const std::string blanks = "x" + std::string(length, ' ') + "y";
    EXPECT_EQ(ReleaseNotes::summary(blanks, 8), Lines{blanks});

    // The account name and the reference are as long as the text, and the attribution must still
    // be recognised and removed.
    const std::string attributed = "* " + std::string(length, 'a') + " by @" +
                                   std::string(length, 'b') + " in " + std::string(length, 'c');
    EXPECT_EQ(ReleaseNotes::summary(attributed, 8), Lines{std::string(length, 'a')});

    std::string manyBy;
    // Each of the 524288 copies begins like an attribution but has no "in" part, and the final
    // "in" has no reference after it, so a matcher meets a false start at every copy.
    for (std::size_t i = 0; i < length / 8; ++i) {
        manyBy += " by @x ";
    }
    EXPECT_EQ(ReleaseNotes::summary("A" + manyBy + "in", 8).size(), 1u);
}

} // namespace
} // namespace hovrin
