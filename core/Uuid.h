#pragma once

#include <string_view>

namespace hovrin {

// Whether `text` is a UUID in its standard text form: 36 characters, hexadecimal digits of
// either case in groups of 8-4-4-4-12 separated by hyphens.
bool isUuidText(std::string_view text);

} // namespace hovrin
