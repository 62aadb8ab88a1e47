#pragma once

#include <cstddef>
#include <string_view>

namespace hovrin::detail {

// Whether the arrays and objects of a JSON text nest no deeper than `maxDepth`, counted without
// parsing (brackets inside strings do not count), so that a hostile document is refused before
// a parser builds it.
bool jsonNestingWithin(std::string_view json, std::size_t maxDepth);

} // namespace hovrin::detail
