/*
 * Reads and writes the line-based crash report and turns it into the JSON event and envelope for
 * the crash service. CrashReport::parse handles the header and the end line itself and hands the
 * lines between them to parseLine, which fills the report; one bad line drops the whole report.
 * CrashReport::text writes the same line forms back. CrashReport::event builds the JSON from the
 * filled fields, and crashEnvelope wraps such an event for sending.
 */
#include "core/CrashReport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <csignal>

namespace hovrin {

namespace {

// Succeeds only when the whole text is the number: base 16 needs a "0x" prefix, and blanks, signs,
// trailing characters or a value beyond 64 bits give nullopt.
std::optional<std::uint64_t> number(std::string_view text, int base) {
    if (base == 16) {
        if (text.substr(0, 2) != "0x")
            return std::nullopt;
        text.remove_prefix(2);
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<int> smallNumber(std::string_view text) {
    const auto value = number(text, 10);
    // The limit keeps the cast to int in range.
    if (!value || *value > 1'000'000)
        return std::nullopt;
    return static_cast<int>(*value);
}

// True for empty text as well, so the caller tests for that separately.
bool isHexText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) &&
               !std::isupper(static_cast<unsigned char>(c));
    });
}

// Splits off the first word of `line`.
std::string_view word(std::string_view& line) {
    // Exactly one space is consumed, and without a space the whole line is the word and `line`
    // becomes empty. Two spaces in a row therefore give an empty word next.
    const auto space = line.find(' ');
    const std::string_view first = line.substr(0, space);
    line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    return first;
}

// Stores one line's value in `report` and returns whether the line was valid. A field may already
// be overwritten when this returns false, which does no harm because parse() then discards the
// report. A repeated single-value line replaces the earlier value.
bool parseLine(std::string_view line, CrashReport& report) {
    const std::string_view key = word(line);
    if (key == "time") {
        const auto value = number(line, 10);
        report.time = value ? static_cast<std::int64_t>(*value) : 0;
        // Below 2^62 the value also fits the signed time field.
        return value && *value < (1ull << 62);
    }
    if (key == "signal" || key == "code") {
        const auto value = smallNumber(line);
        (key == "signal" ? report.signal : report.code) = value.value_or(0);
        return value.has_value();
    }
    if (key == "address" || key == "thread") {
        const auto value = number(line, key == "address" ? 16 : 10);
        (key == "address" ? report.faultAddress : report.threadId) = value.value_or(0);
        return value.has_value();
    }
    if (key == "register") {
        const std::string_view name = word(line);
        const auto value = number(line, 16);
        // A 33rd register fails the report instead of being dropped silently; frames and images
        // treat their limits the same way.
        if (name.empty() || name.size() > 8 || !value || report.registers.size() >= 32)
            return false;
        report.registers.emplace_back(std::string(name), *value);
        return true;
    }
    if (key == "frame") {
        const auto value = number(line, 16);
        if (!value || report.frames.size() >= CrashReport::maxFrames)
            return false;
        report.frames.push_back(*value);
        return true;
    }
    if (key == "image") {
        // The three words must be taken in this order, as each call shortens `line`. What is left
        // is the path, which may thus contain spaces: "image 0x1000 0x200 - /opt/my app" gives the
        // path "/opt/my app".
        const auto address = number(word(line), 16);
        const auto size = number(word(line), 16);
        const std::string_view buildId = word(line);
        if (!address || !size || buildId.empty() || line.empty() ||
            report.images.size() >= CrashReport::maxImages)
            return false;
        if (buildId != "-" && (!isHexText(buildId) || buildId.size() % 2 != 0))
            return false;
        report.images.push_back({*address, *size,
                                 buildId == "-" ? std::string() : std::string(buildId),
                                 std::string(line)});
        return true;
    }
    // Unknown keys and blank lines end up here and reject the report.
    return false;
}

} // namespace

std::string hexAddress(std::uint64_t value) {
    // 64 bits need at most 16 hexadecimal digits, so to_chars cannot run out of room.
    std::array<char, 16> digits{};
    const auto [end, error] =
        std::to_chars(digits.data(), digits.data() + digits.size(), value, 16);
    (void)error;
    return "0x" + std::string(digits.data(), end);
}

std::string signalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal " + std::to_string(signal);
    }
}

std::optional<CrashReport> CrashReport::parse(std::string_view text) {
    CrashReport report;
    bool started = false;
    bool ended = false;
    bool sawSignal = false;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        if (newline == std::string_view::npos)
            return std::nullopt; // cut off in the middle of a line
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);
        // Nothing may follow the end line, not even an empty line.
        if (ended)
            return std::nullopt;
        if (!started) {
            if (line != header)
                return std::nullopt;
            started = true;
        } else if (line == "end") {
            ended = true;
        } else if (!parseLine(line, report)) {
            return std::nullopt;
        } else if (line.substr(0, 7) == "signal ") {
            sawSignal = true;
        }
    }
    if (!ended || !sawSignal)
        return std::nullopt;
    return report;
}

std::string CrashReport::text() const {
    std::string out = std::string(header) + "\n";
    out += "time " + std::to_string(time) + "\n";
    out += "signal " + std::to_string(signal) + "\n";
    out += "code " + std::to_string(code) + "\n";
    out += "address " + hexAddress(faultAddress) + "\n";
    out += "thread " + std::to_string(threadId) + "\n";
    for (const auto& [name, value] : registers)
        out += "register " + name + " " + hexAddress(value) + "\n";
    for (std::uint64_t frame : frames)
        out += "frame " + hexAddress(frame) + "\n";
    // An empty build id is written as "-", since parse() expects a word in that place before the
    // path.
    for (const CrashImage& image : images)
        out += "image " + hexAddress(image.address) + " " + hexAddress(image.size) + " " +
               (image.buildId.empty() ? std::string("-") : image.buildId) + " " + image.path + "\n";
    return out + "end\n";
}

std::string debugIdFromBuildId(std::string_view buildIdHex) {
    if (buildIdHex.empty() || buildIdHex.size() % 2 != 0)
        return {};
    // 32 digits are 16 bytes: a shorter build id is padded with zeros on the right, a longer one
    // is cut.
    std::string bytes(32, '0');
    std::copy_n(buildIdHex.begin(), std::min<std::size_t>(32, buildIdHex.size()), bytes.begin());
    // Byte order of the first three GUID fields is swapped (little-endian on the wire).
    const auto swapped = [&bytes](std::size_t at, std::size_t count) {
        std::string out;
        // Walks the pairs of digits from last to first, so bytes change places while the two
        // digits of each byte keep their order.
        for (std::size_t i = count; i-- > 0;)
            out += bytes.substr(at + 2 * i, 2);
        return out;
    };
    // 0102030405060708090a0b0c0d0e0f10 becomes 04030201-0605-0807-090a-0b0c0d0e0f10: the first
    // three groups are reversed by byte, the last two are copied.
    return swapped(0, 4) + "-" + swapped(8, 2) + "-" + swapped(12, 2) + "-" + bytes.substr(16, 4) +
           "-" + bytes.substr(20, 12);
}

nlohmann::json CrashReport::event(std::string_view eventId, std::string_view release) const {
    using nlohmann::json;
    json frameList = json::array();
    // The service lists the outermost caller first and the crashing frame last.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        frameList.push_back({{"instruction_addr", hexAddress(*it)}});
    json registerMap = json::object();
    for (const auto& [name, value] : registers)
        registerMap[name] = hexAddress(value);
    const std::string name = signalName(signal);
    // The frame list and register map are moved in here and must not be used afterwards. The
    // thread id appears again in the thread list below, which ties the exception to the crashed
    // thread.
    json exception = {
        {"type", name},
        {"value", name + " at " + hexAddress(faultAddress)},
        {"thread_id", threadId},
        {"mechanism",
         {{"type", "signalhandler"},
          {"handled", false},
          {"synthetic", true},
          {"meta", {{"signal", {{"number", signal}, {"code", code}, {"name", name}}}}}}},
        {"stacktrace",
         {{"frames", std::move(frameList)},
          {"registers", std::move(registerMap)},
          // The first address is the faulting instruction, the others return addresses.
          {"instruction_addr_adjustment", "all_but_first"}}}};
    json images_ = json::array();
    // Addresses go out as "0x" text, but the size as a plain JSON number.
    for (const CrashImage& image : images) {
        json entry = {{"type", "elf"},
                      {"code_file", image.path},
                      {"image_addr", hexAddress(image.address)},
                      {"image_size", image.size}};
        // Without a build id both identifiers are left out rather than sent empty.
        if (!image.buildId.empty()) {
            entry["code_id"] = image.buildId;
            entry["debug_id"] = debugIdFromBuildId(image.buildId);
        }
        images_.push_back(std::move(entry));
    }
    json event = {
        {"event_id", eventId},
        {"timestamp", time},
        {"platform", "native"},
        {"level", "fatal"},
        {"exception", {{"values", json::array({std::move(exception)})}}},
        {"threads",
         {{"values", json::array({{{"id", threadId}, {"crashed", true}, {"current", true}}})}}},
        {"debug_meta", {{"images", std::move(images_)}}}};
    if (!release.empty())
        event["release"] = release;
    return event;
}

std::string crashEnvelope(const nlohmann::json& event, std::string_view sentAt) {
    // Dumped once, so that the length below is the byte count of exactly the text that is sent;
    // {"a":1} has length 7. Without indentation dump() puts no line break in the payload. It
    // throws when a string is not valid UTF-8, which an image path could cause.
    const std::string payload = event.dump();
    // An event without an id gets an empty one here.
    const nlohmann::json header = {{"event_id", event.value("event_id", "")}, {"sent_at", sentAt}};
    const nlohmann::json item = {{"type", "event"}, {"length", payload.size()}};
    return header.dump() + "\n" + item.dump() + "\n" + payload + "\n";
}

} // namespace hovrin
