/*
 * Reduces Markdown release notes to a few plain lines. summary cuts the body at line breaks, trims
 * each line, drops the unwanted ones, then strips list markers and the attribution and trims
 * again. The helpers pass views into the body, and text is copied only when a cleaned line enters
 * the result.
 */
#include "core/ReleaseNotes.h"

#include "core/detail/WhiteSpace.h"

#include <string_view>

namespace hovrin::ReleaseNotes {

namespace {

// CR, LF, VT, FF and the Unicode line breaks each end a line.
std::size_t lineBreakLength(std::string_view text) {
    // The text must not be empty; summary calls this only while characters remain.
    const char c = text.front();
    // CR and LF count separately, so a CRLF yields an extra empty line, which isSkipped drops.
    if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        return 1;
    }
    for (std::string_view lineBreak : {"\u0085", "\u2028", "\u2029"}) {
        if (text.starts_with(lineBreak)) {
            return lineBreak.size();
        }
    }
    return 0;
}

// A maximal run of white space, or of other characters.
struct Run {
    std::string_view text;
    bool space;
};

// The runs cover the whole line and alternate between space and text. They are views into it, so
// they must not outlive its characters.
std::vector<Run> runsOf(std::string_view line) {
    std::vector<Run> runs;
    std::size_t begin = 0;
    std::size_t i = 0;
    bool space = false;
    while (i < line.size()) {
        const std::size_t spaceLength = detail::whiteSpaceLength(line.substr(i));
        const bool isSpace = spaceLength > 0;
        // The first test keeps the first character from closing an empty run, since no kind is
        // known yet.
        if (i > begin && isSpace != space) {
            runs.push_back({line.substr(begin, i - begin), space});
            begin = i;
        }
        space = isSpace;
        i += isSpace ? spaceLength : 1;
    }
    if (i > begin) {
        runs.push_back({line.substr(begin, i - begin), space});
    }
    return runs;
}

bool isAccountName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// "@name" or "@name[bot]".
bool isMention(std::string_view token) {
    if (!token.starts_with('@')) {
        return false;
    }
    token.remove_prefix(1);
    // Brackets are not allowed in an account name, so the suffix comes off first. "@[bot]" leaves
    // an empty name and is refused.
    if (token.ends_with("[bot]")) {
        token.remove_suffix(5);
    }
    return isAccountName(token);
}

// Cuts a trailing attribution, white space, "by @account", white space, "in", white space and a
// last token, as GitHub's generated notes write it. Read off the line's runs from the end: the
// shape is fixed, so there is one place it can start, found without backtracking.
std::string_view withoutAttribution(std::string_view line) {
    const std::vector<Run> runs = runsOf(line);
    // The shape needs eight runs, and at(8) below relies on that. "Fix drift by @ann in link" has
    // eleven: at(5) is "@ann", at(7) is "by", and the cut at at(8) leaves "Fix drift". The bare
    // "by @ann in link" has seven and stays whole.
    if (runs.size() < 8) {
        return line;
    }
    const auto at = [&](std::size_t fromEnd) -> const Run& { return runs[runs.size() - fromEnd]; };
    const bool matches = !at(1).space && at(2).space && at(3).text == "in" && at(4).space &&
                         isMention(at(5).text) && at(6).text == " " && at(7).text == "by" &&
                         at(8).space;
    if (!matches) {
        return line;
    }
    // The pointer difference is a valid offset because the runs point into this same line.
    return line.substr(0, static_cast<std::size_t>(at(8).text.data() - line.data()));
}

bool isSkipped(std::string_view line) {
    return line.empty() || line.starts_with('#') || line.starts_with("**Full Changelog**") ||
           line.starts_with("<!--");
}

std::string_view withoutListMarkers(std::string_view line) {
    // One pass in this order: "* - x" loses both markers, while "- * x" loses only the first.
    for (std::string_view marker : {"* ", "- ", "+ "}) {
        if (line.starts_with(marker)) {
            line.remove_prefix(marker.size());
        }
    }
    return line;
}

} // namespace

std::vector<std::string> summary(const std::optional<std::string>& body, std::size_t maxLines) {
    std::vector<std::string> result;
    if (!body || maxLines == 0) {
        return result;
    }
    const std::string_view text = *body;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = begin;
        std::size_t breakLength = 0;
        // The assignment inside the condition keeps the length of the break for the step to the
        // next line.
        while (end < text.size() && (breakLength = lineBreakLength(text.substr(end))) == 0) {
            ++end;
        }
        const std::string_view line = detail::trimBlanks(text.substr(begin, end - begin));
        if (!isSkipped(line)) {
            const std::string_view cleaned =
                detail::trimBlanks(withoutAttribution(withoutListMarkers(line)));
            // A line can vanish here: "*  by @ann in link", with two spaces after the star, is all
            // marker and attribution.
            if (!cleaned.empty()) {
                result.emplace_back(cleaned);
            }
            // Counts kept lines only, so skipped ones do not use up the limit.
            if (result.size() >= maxLines) {
                break;
            }
        }
        if (end == text.size()) {
            break;
        }
        begin = end + breakLength;
    }
    return result;
}

} // namespace hovrin::ReleaseNotes
