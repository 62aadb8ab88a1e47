#include "app/Platform/linux/system/LinuxSystemInfo.h"

#include "app/Platform/linux/base/BoundedFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>
#include <sys/utsname.h>

namespace hovrin {

namespace fs = std::filesystem;

namespace {

// DMI strings are at most 64 bytes by the SMBIOS rules, os-release a few hundred; cpuinfo
// repeats per core, and the first core's block is all that is read from it.
constexpr std::size_t smallFileLimit = 4096;
constexpr std::size_t textFileLimit = 64 * 1024;
// Keeps one odd firmware string from swamping the one-line summary.
constexpr std::size_t valueLimit = 128;
constexpr const char* unknown = "unknown";

std::string lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// One line of plain text: control characters (the device tree's trailing NUL, newlines)
// and runs of blanks become one space, the ends are trimmed, the length is capped on a
// character boundary.
std::string cleaned(std::string_view text) {
    std::string out;
    bool pendingSpace = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) {
            out += ' ';
            pendingSpace = false;
        }
        out += c;
    }
    if (out.size() > valueLimit) {
        std::size_t cut = valueLimit;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        out.resize(cut);
    }
    return out;
}

std::string fileValue(const fs::path& path) {
    const BoundedFile file = BoundedFile::read(path, smallFileLimit);
    return file.ok() ? cleaned(file.text) : std::string();
}

// What firmware vendors leave in fields they did not fill in.
bool meaningful(const std::string& value) {
    static constexpr std::array<std::string_view, 12> placeholders{"",
                                                                   "to be filled by o.e.m.",
                                                                   "to be filled by oem",
                                                                   "system product name",
                                                                   "system manufacturer",
                                                                   "system version",
                                                                   "default string",
                                                                   "not specified",
                                                                   "not applicable",
                                                                   "none",
                                                                   "o.e.m.",
                                                                   "unknown"};
    const std::string lower = lowercase(value);
    return std::find(placeholders.begin(), placeholders.end(), lower) == placeholders.end();
}

std::string hardwareModelAt(const fs::path& root) {
    const fs::path dmi = root / "sys/devices/virtual/dmi/id";
    const std::string vendor = fileValue(dmi / "sys_vendor");
    std::string product = fileValue(dmi / "product_name");
    // Lenovo's product name is a machine-type code ("20XW0055GE"); the name people know
    // ("ThinkPad X1 Carbon Gen 9") is in the version field.
    if (lowercase(vendor) == "lenovo") {
        if (const std::string version = fileValue(dmi / "product_version"); meaningful(version)) {
            product = version;
        }
    }
    if (meaningful(product)) {
        if (meaningful(vendor) && !lowercase(product).starts_with(lowercase(vendor))) {
            return vendor + " " + product;
        }
        return product;
    }
    // Boards without DMI (most ARM ones) name themselves in the device tree.
    if (const std::string model = fileValue(root / "sys/firmware/devicetree/base/model");
        meaningful(model)) {
        return model;
    }
    return meaningful(vendor) ? vendor : unknown;
}

// The value of the first "key : value" line of /proc/cpuinfo with one of the given keys, in
// the order of the keys.
std::optional<std::string> cpuinfoValue(std::string_view text,
                                        std::initializer_list<std::string_view> keys) {
    for (const std::string_view wanted : keys) {
        std::string_view rest = text;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) {
                continue;
            }
            if (cleaned(line.substr(0, colon)) == wanted) {
                if (std::string value = cleaned(line.substr(colon + 1)); meaningful(value)) {
                    return value;
                }
            }
        }
    }
    return std::nullopt;
}

std::string processorKindAt(const fs::path& root, const std::string& machine) {
    const BoundedFile cpuinfo = BoundedFile::read(root / "proc/cpuinfo", textFileLimit);
    // x86 and some ARM kernels say "model name", older 32-bit ARM "Processor", MIPS
    // "cpu model", POWER "cpu".
    const auto model =
        cpuinfo.ok() ? cpuinfoValue(cpuinfo.text, {"model name", "Processor", "cpu model", "cpu"})
                     : std::nullopt;
    const std::string kind = cleaned(machine);
    if (model && !kind.empty()) {
        return *model + " (" + kind + ")";
    }
    if (model) {
        return *model;
    }
    return kind.empty() ? unknown : kind;
}

// The value of `key` in an os-release file: shell-style assignments, the value optionally in
// double quotes (with \" \\ \$ \` escapes) or single quotes.
std::optional<std::string> osReleaseValue(std::string_view text, std::string_view key) {
    std::optional<std::string> found;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != '=') {
            continue;
        }
        std::string_view raw = line.substr(key.size() + 1);
        std::string value;
        if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'')) {
            const char quote = raw.front();
            for (std::size_t i = 1; i < raw.size() && raw[i] != quote; ++i) {
                if (quote == '"' && raw[i] == '\\' && i + 1 < raw.size() &&
                    std::string_view("\"\\$`").find(raw[i + 1]) != std::string_view::npos) {
                    ++i;
                }
                value += raw[i];
            }
        } else {
            value = std::string(raw);
        }
        // The last assignment wins, as it would in a shell.
        found = cleaned(value);
    }
    return found;
}

std::string osVersionAt(const fs::path& root, const std::string& release) {
    // /etc/os-release overrides the vendor's copy in /usr/lib.
    BoundedFile osRelease = BoundedFile::read(root / "etc/os-release", textFileLimit);
    if (!osRelease.ok()) {
        osRelease = BoundedFile::read(root / "usr/lib/os-release", textFileLimit);
    }
    std::string name;
    if (osRelease.ok()) {
        if (auto pretty = osReleaseValue(osRelease.text, "PRETTY_NAME");
            pretty && !pretty->empty()) {
            name = *pretty;
        } else if (auto plain = osReleaseValue(osRelease.text, "NAME"); plain && !plain->empty()) {
            name = *plain;
            if (auto version = osReleaseValue(osRelease.text, "VERSION");
                version && !version->empty()) {
                name += " " + *version;
            }
        }
    }
    const std::string kernel = cleaned(release);
    const std::string kernelText = kernel.empty() ? std::string() : "Linux " + kernel;
    if (!name.empty() && !kernelText.empty()) {
        return name + ", " + kernelText;
    }
    if (!name.empty()) {
        return name;
    }
    return kernelText.empty() ? unknown : kernelText;
}

} // namespace

LinuxSystemInfo::LinuxSystemInfo() : LinuxSystemInfo("/", runningKernel()) {}

LinuxSystemInfo::LinuxSystemInfo(const fs::path& root, const Kernel& kernel)
    : m_hardwareModel(hardwareModelAt(root)),
      m_processorKind(processorKindAt(root, kernel.machine)),
      m_osVersion(osVersionAt(root, kernel.release)) {}

LinuxSystemInfo::Kernel LinuxSystemInfo::runningKernel() {
    utsname name{};
    if (uname(&name) != 0) {
        return {};
    }
    return {name.machine, name.release};
}

} // namespace hovrin
