#pragma once

#include "app/Services/HeadphoneDevice.h"

#include <QObject>
#include <QString>
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The shell's reach into the controller for members that arrive with its lifecycle and device
// work. Each hook calls the member when the controller has it and otherwise does nothing (or
// gives the value the controller would publish before it knows better), so the shell builds
// and runs against the controller as it stands at any point of that work.
namespace hovrin::controllerHooks {

using WindowOpener = std::function<void(const std::string& windowId)>;

namespace detail {

inline QString text(const QString& value) {
    return value;
}
inline QString text(const std::string& value) {
    return QString::fromStdString(value);
}
inline QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}
inline QString text(const char* value) {
    return QString::fromUtf8(value);
}

} // namespace detail

template <typename Controller> void installWindowOpener(Controller& c, WindowOpener opener) {
    if constexpr (requires { c.setWindowOpener(opener); }) {
        c.setWindowOpener(std::move(opener));
    } else if constexpr (requires { c.windowOpener = opener; }) {
        c.windowOpener = std::move(opener);
    }
}

template <typename Controller> void windowVisibilityChanged(Controller& c) {
    if constexpr (requires { c.windowVisibilityChanged(); }) {
        c.windowVisibilityChanged();
    }
}

template <typename Controller> bool needsSetup(const Controller& c) {
    if constexpr (requires {
                      { c.needsSetup() } -> std::convertible_to<bool>;
                  }) {
        return c.needsSetup();
    } else {
        return false;
    }
}

// Empty until the controller publishes its symbol.
template <typename Controller> QString menuBarSymbol(const Controller& c) {
    if constexpr (requires { detail::text(c.menuBarSymbol()); }) {
        return detail::text(c.menuBarSymbol());
    } else {
        return {};
    }
}

template <typename Controller> std::vector<HeadphoneDevice> pairedHeadphones(const Controller& c) {
    if constexpr (requires { std::vector<HeadphoneDevice>(c.pairedHeadphones()); }) {
        return std::vector<HeadphoneDevice>(c.pairedHeadphones());
    } else {
        return {};
    }
}

template <typename Controller> std::optional<std::string> busyDeviceID(const Controller& c) {
    if constexpr (requires { std::optional<std::string>(c.busyDeviceID()); }) {
        return std::optional<std::string>(c.busyDeviceID());
    } else if constexpr (requires { detail::text(c.busyDeviceID()); }) {
        const QString id = detail::text(c.busyDeviceID());
        return id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
    } else {
        return std::nullopt;
    }
}

template <typename Controller> void connectDevice(Controller& c, const HeadphoneDevice& device) {
    if constexpr (requires { c.connect(device); }) {
        c.connect(device);
    } else if constexpr (requires { c.connectDevice(device); }) {
        c.connectDevice(device);
    }
}

// Runs `onChange` (in `context`) whenever the controller announces a change of its device list
// or of the device being connected.
template <typename Controller, typename Fn>
void onDevicesChanged(Controller& c, QObject* context, Fn onChange) {
    if constexpr (requires { &Controller::pairedHeadphonesChanged; }) {
        QObject::connect(&c, &Controller::pairedHeadphonesChanged, context, onChange);
    }
    if constexpr (requires { &Controller::busyDeviceIDChanged; }) {
        QObject::connect(&c, &Controller::busyDeviceIDChanged, context, onChange);
    }
}

template <typename Controller, typename Fn>
void onMenuBarSymbolChanged(Controller& c, QObject* context, Fn onChange) {
    if constexpr (requires { &Controller::menuBarSymbolChanged; }) {
        QObject::connect(&c, &Controller::menuBarSymbolChanged, context, onChange);
    }
}

} // namespace hovrin::controllerHooks
