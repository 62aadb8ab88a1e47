#pragma once

#include "app/Controller/UpdateController.h"
#include "app/Platform/ApplicationBundle.h"
#include "app/Platform/MainLoop.h"
#include "app/Platform/PreferencesStore.h"

#include <memory>

namespace hovrin {

// The update controller on the release feed (when the build enables it) or the test release in
// HOVRIN_UPDATE_TEST_RELEASE, installing with the build's update public key. `loop` and
// `preferences` must outlive it.
std::unique_ptr<UpdateController>
makeUpdateController(MainLoop& loop, PreferencesStore& preferences,
                     const std::shared_ptr<const ApplicationBundle>& bundle);

} // namespace hovrin
