#pragma once

#include "app/Platform/SystemSettings.h"

#include <string>
#include <string_view>
#include <vector>

namespace hovrin {

// Starts the settings application of the running desktop (GNOME, KDE Plasma, or the common
// stand-alone tools) at a pane. Commands are fixed lists: nothing from outside reaches them.
class DesktopSystemSettings : public SystemSettings {
public:
    bool open(SettingsPane pane) override;

    // The candidate commands for a pane, the current desktop's first ($XDG_CURRENT_DESKTOP).
    static std::vector<std::vector<std::string>> candidates(SettingsPane pane,
                                                            std::string_view currentDesktop);
};

} // namespace hovrin
