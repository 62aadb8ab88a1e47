#pragma once

#include "core/AppSettings.h"

#include <functional>

class QObject;

namespace hovrin {

// What the controller asks of the self-updater. The updater itself arrives with its own work;
// until then this base does nothing, and the controller calls it exactly where the updater
// will need it.
class UpdateControl {
public:
    struct Callbacks {
        // The controller's current settings.
        std::function<AppSettings()> settings;
        // Applies a change to a copy of the settings and assigns it back (saved and applied).
        std::function<void(const std::function<void(AppSettings&)>& change)> updateSettings;
        // Opens the update window; false while that is not possible yet (setup incomplete, no
        // window opener), and the updater keeps the announcement for later.
        std::function<bool()> announce;
    };

    virtual ~UpdateControl() = default;
    virtual void start(Callbacks callbacks) { static_cast<void>(callbacks); }
    // Called every fifth housekeeping second.
    virtual void announceIfPending() {}
    // The build reads the release feed, so update checks may run.
    virtual bool readsFeed() const { return false; }
    // What the menu and the update window bind to; null when there is no updater.
    virtual QObject* viewModel() { return nullptr; }
};

} // namespace hovrin
