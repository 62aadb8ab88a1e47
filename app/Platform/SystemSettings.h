#pragma once

namespace hovrin {

// The panes of the desktop's settings that Hovrin sends the user to.
enum class SettingsPane { accessibility, privacy, sound, bluetooth };

// Opens a pane of the desktop's own settings application.
class SystemSettings {
public:
    virtual ~SystemSettings() = default;
    // False when this desktop has no settings application that shows the pane.
    virtual bool open(SettingsPane pane) = 0;
};

} // namespace hovrin
