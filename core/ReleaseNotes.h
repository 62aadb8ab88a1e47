#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A release's Markdown notes as a few plain lines for the update window.
namespace hovrin::ReleaseNotes {

// At most `maxLines` cleaned lines in order: headings, comments, blank lines and the full
// changelog link dropped; list markers and a trailing "by @account in link" attribution removed.
std::vector<std::string> summary(const std::optional<std::string>& body, std::size_t maxLines);

} // namespace hovrin::ReleaseNotes
