#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hovrin {

// The application's record of one Bluetooth headphone. Lists identify entries by `id`.
struct HeadphoneDevice {
    // The Bluetooth address, or a random UUID when the system gave none.
    std::string id;
    std::string name;
    bool isConnected = false;
    bool isPaired = false;

    // The icon name shown for the device, chosen by its name.
    std::string_view symbol() const { return symbolForName(name); }
    // Whether the model is likely to report head motion, judged by its name.
    bool likelySupportsMotion() const { return nameSuggestsMotion(name); }

    static std::string_view symbolForName(std::string_view name);
    static bool nameSuggestsMotion(std::string_view name);
    // The address when there is one; otherwise a fresh random UUID, so such a device gets a
    // new id on every read.
    static std::string identifier(const std::optional<std::string>& address);

    friend bool operator==(const HeadphoneDevice&, const HeadphoneDevice&) = default;
};

} // namespace hovrin

template <> struct std::hash<hovrin::HeadphoneDevice> {
    std::size_t operator()(const hovrin::HeadphoneDevice& device) const noexcept;
};
