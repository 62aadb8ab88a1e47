/*
 * Derives what the application shows and assumes about a headphone from its name, and gives each
 * record an identifier. The name rules search for words in a lowercased copy, so capitals in a
 * device's name make no difference. The hash at the end lets records serve as keys in unordered
 * containers.
 */
#include "app/Services/HeadphoneDevice.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>

namespace hovrin {

namespace {

// Only ASCII letters fold: the words we look for are ASCII, and folding bytes of a UTF-8
// sequence would corrupt it.
std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

bool contains(const std::string& text, std::string_view word) {
    return text.find(word) != std::string::npos;
}

} // namespace

std::string_view HeadphoneDevice::symbolForName(std::string_view name) {
    // First match wins, so "Beats Fit Pro" shows the Pro symbol.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> rules{{
        {"max", "airpodsmax"},
        {"pro", "airpodspro"},
        {"beats", "beats.headphones"},
        {"airpods", "airpods"},
    }};
    // The returned view points at a string literal, not into this local copy, so it outlives the
    // call.
    const std::string lower = lowered(name);
    for (const auto& [word, symbol] : rules) {
        if (contains(lower, word)) {
            return symbol;
        }
    }
    return "headphones";
}

bool HeadphoneDevice::nameSuggestsMotion(std::string_view name) {
    const std::string lower = lowered(name);
    // Tested before the generation words below, so "AirPods Pro (2nd generation)" says yes while
    // "AirPods (2nd generation)" says no. A bare "AirPods" also says yes.
    if (contains(lower, "airpods pro") || contains(lower, "airpods max") ||
        contains(lower, "fit pro")) {
        return true;
    }
    // First- and second-generation AirPods have no motion sensors.
    return contains(lower, "airpods") && !contains(lower, "2nd") && !contains(lower, "1st");
}

std::string HeadphoneDevice::identifier(const std::optional<std::string>& address) {
    if (address && !address->empty()) {
        return *address;
    }
    // Each thread seeds its own engine once, so no lock is needed.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::array<std::uint8_t, 16> bytes{};
    // Two 64-bit draws fill the 16 bytes, lowest byte first: 0x0123456789ABCDEF puts EF in
    // bytes[0] and 01 in bytes[7].
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t value = engine();
        for (std::size_t j = 0; j < 8; ++j) {
            bytes[i + j] = static_cast<std::uint8_t>(value >> (8 * j));
        }
    }
    // Version 4 (random), variant 10xx, as RFC 4122 writes them.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // Keeps the low six bits and sets the top two to 10: FF becomes BF.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    // Room for 32 hex digits, four dashes and the closing null.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

} // namespace hovrin

// Covers the same four fields that operator== compares, so equal devices hash alike; a field added
// to the struct can be added here too.
std::size_t std::hash<hovrin::HeadphoneDevice>::operator()(
    const hovrin::HeadphoneDevice& device) const noexcept {
    std::size_t seed = std::hash<std::string>{}(device.id);
    const auto mix = [&seed](std::size_t value) {
        seed ^= value + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2);
    };
    mix(std::hash<std::string>{}(device.name));
    // Packs both flags into one number: connected alone is 1, paired alone 2, both 3.
    mix(static_cast<std::size_t>(device.isConnected) |
        (static_cast<std::size_t>(device.isPaired) << 1));
    return seed;
}
