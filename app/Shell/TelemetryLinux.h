#pragma once

#include "app/Platform/ApplicationBundle.h"
#include "app/Platform/PreferencesStore.h"
#include "app/Services/TelemetryService.h"

#include <memory>

namespace hovrin {

// The telemetry service on this desktop: the controller's preferences store and bundle keys,
// HTTPS over QtNetwork, our own crash client, the crash-report cache under $XDG_CACHE_HOME.
std::unique_ptr<TelemetryService>
makeLinuxTelemetry(std::shared_ptr<PreferencesStore> preferences,
                   std::shared_ptr<const ApplicationBundle> bundle);

} // namespace hovrin
