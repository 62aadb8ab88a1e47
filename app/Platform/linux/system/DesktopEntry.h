#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hovrin {

// The [Desktop Entry] group of a freedesktop.org desktop entry file, and the quoting its Exec
// key needs. Only what an autostart entry of ours uses: no locales, no other groups.
class DesktopEntry {
public:
    // Reads the keys of the first [Desktop Entry] group; values keep their string escapes.
    // Lines before it, comments, other groups and lines without "=" are ignored.
    static DesktopEntry parse(std::string_view text);

    // The raw value of `key`, or nothing when the group does not have it.
    std::optional<std::string> raw(const std::string& key) const;
    // The value with its string escapes (\s \n \t \r \\) undone.
    std::optional<std::string> string(const std::string& key) const;
    // True for the value "true", false for any other value, `fallback` when the key is missing.
    bool boolean(const std::string& key, bool fallback) const;
    bool hasGroup() const { return m_hasGroup; }

    // The Exec value (as stored in the file) that starts `program` with no arguments: the
    // path in double quotes, with the quoting and string escapes a reader undoes. Nothing when
    // the path cannot be stored in an entry (not UTF-8, or holding other control characters
    // than tab, line feed and carriage return).
    static std::optional<std::string> execValue(std::string_view program);
    // The arguments of a stored Exec value, quoting, escapes and "%%" undone; other field
    // codes are left as they are. Nothing for an unterminated quote.
    static std::optional<std::vector<std::string>> execArguments(std::string_view value);

    static std::string escape(std::string_view text);
    static std::string unescape(std::string_view text);

private:
    std::map<std::string, std::string, std::less<>> m_values;
    bool m_hasGroup = false;
};

} // namespace hovrin
