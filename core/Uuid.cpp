/*
 * Checks the length first and then every character by its position, so the loop never indexes past
 * the text.
 */
#include "core/Uuid.h"

#include <cctype>

namespace hovrin {

bool isUuidText(std::string_view text) {
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast matters because isxdigit must not be given a negative char.
        if (hyphen ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

} // namespace hovrin
