#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace hovrin {

// How deep arrays and objects may nest in the JSON we read and write. Our own documents nest
// four deep at most; 64 leaves room for later records and keeps the JSON library's recursive
// walks (copy, compare, dump) to a few kilobytes of stack on any thread, where a file nested
// 100,000 deep would overflow it.
inline constexpr std::size_t maximumJsonDepth = 64;

// Whether no array or object in `text` lies deeper than `maximumDepth` (an outermost array or
// object is at depth 1, a bare number at 0). Reads without building a document, so any depth
// costs neither stack nor memory; text that is not valid JSON is judged by what comes before
// its first error. Check before parsing what came from outside.
bool jsonTextNestsWithin(std::string_view text, std::size_t maximumDepth = maximumJsonDepth);

// The same for a document already built; descends no deeper than `maximumDepth` + 1. Check
// before writing or copying what came from elsewhere.
bool jsonNestsWithin(const nlohmann::json& value, std::size_t maximumDepth = maximumJsonDepth);

} // namespace hovrin
