/*
 * Reads the [Desktop Entry] group of a desktop file into a key-to-value map and converts values to
 * and from the two layers of quoting an Exec line has. parse() keeps values raw; string() undoes
 * the string escapes, while an Exec value must go from raw() to execArguments(), which undoes them
 * itself before splitting. execValue() works the other way, quoting a program path and then
 * escaping the result, so that execArguments() gives back that one path.
 */
#include "app/Platform/linux/system/DesktopEntry.h"

#include <cstdint>

namespace hovrin {

namespace {

// Carriage return counts as space, so files with CRLF line ends parse alike.
std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is rejected before its missing bytes are read.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        // Indexed by sequence length: the lowest code point that needs that many bytes. The bytes
        // C0 80 decode to 0, below the 0x80 required for two bytes, and so are refused as
        // overlong.
        constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace

DesktopEntry DesktopEntry::parse(std::string_view text) {
    DesktopEntry entry;
    bool inGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // The last line may lack a newline; dropping all the remaining text then ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Only the first such group counts; a second one is a different group.
            inGroup = line == "[Desktop Entry]" && !entry.m_hasGroup;
            entry.m_hasGroup = entry.m_hasGroup || inGroup;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, equals));
        if (!key.empty()) {
            // A repeated key keeps its last value. Only the first = splits the line, so A=b=c
            // stores b=c under A.
            entry.m_values[std::string(key)] = std::string(trimmed(line.substr(equals + 1)));
        }
    }
    return entry;
}

std::optional<std::string> DesktopEntry::raw(const std::string& key) const {
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string> DesktopEntry::string(const std::string& key) const {
    const auto value = raw(key);
    if (!value) {
        return std::nullopt;
    }
    return unescape(*value);
}

// Only the exact word true counts as true; any other value present is false, and the fallback
// serves just a missing key.
bool DesktopEntry::boolean(const std::string& key, bool fallback) const {
    const auto value = raw(key);
    return value ? *value == "true" : fallback;
}

std::string DesktopEntry::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    // A leading space would be taken for the space around "=".
    if (!out.empty() && out.front() == ' ') {
        out.replace(0, 1, "\\s");
    }
    return out;
}

std::string DesktopEntry::unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the end is kept as it is, which also keeps the ++i below within the
        // text.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            // Not a string escape: left for the Exec quoting to read.
            out += '\\';
            out += text[i];
        }
    }
    return out;
}

// Traced for /opt/a$b: quoting gives "/opt/a\$b", escaping doubles the backslash to "/opt/a\\$b",
// and execArguments() returns the single argument /opt/a$b. An empty or non-UTF-8 program gives
// nullopt.
std::optional<std::string> DesktopEntry::execValue(std::string_view program) {
    if (program.empty() || !isUtf8(program)) {
        return std::nullopt;
    }
    std::string quoted = "\"";
    for (const char c : program) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab, newline and carriage return pass because escape() writes each as a backslash and a
        // letter, so they cannot break the line; the other control characters have no such form.
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F) {
            return std::nullopt;
        }
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
        // Field codes are expanded after the quoting is undone, so a literal % is doubled
        // inside the quotes too.
        if (c == '%') {
            quoted += '%';
        }
    }
    quoted += '"';
    // The string escapes are undone before the quoting, so they are applied after it.
    return escape(quoted);
}

std::optional<std::vector<std::string>> DesktopEntry::execArguments(std::string_view value) {
    const std::string text = unescape(value);
    std::vector<std::string> arguments;
    std::string current;
    // Tracked apart from whether current is empty, so that "" yields an empty argument instead of
    // none. Quoted and bare parts that touch join up: a"b c"d is the one argument ab cd.
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < text.size() &&
                       std::string_view("\"`$\\").find(text[i + 1]) != std::string_view::npos) {
                // Only these four characters lose their backslash; before any other one it stays
                // as text.
                current += text[++i];
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inArgument) {
                arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
        } else if (c == '"') {
            quoted = true;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An unclosed quote makes the whole value invalid, even if earlier arguments were complete.
    if (quoted) {
        return std::nullopt;
    }
    if (inArgument) {
        arguments.push_back(std::move(current));
    }
    for (std::string& argument : arguments) {
        // Each search starts after the percent sign just kept, so %%%% becomes %% and not a single
        // one.
        for (std::size_t at = argument.find("%%"); at != std::string::npos;
             at = argument.find("%%", at + 1)) {
            argument.erase(at, 1);
        }
    }
    return arguments;
}

} // namespace hovrin
