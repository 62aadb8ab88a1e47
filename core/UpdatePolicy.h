#pragma once

#include "core/AvailableUpdate.h"
#include "core/ReleaseInfo.h"

#include <chrono>
#include <optional>
#include <string_view>

// When a check is due, and whether a release is offered at all.
namespace hovrin::UpdatePolicy {

using Clock = std::chrono::system_clock;

// One day between automatic checks.
inline constexpr std::chrono::seconds checkInterval{86400};

// Due without a last check, when the last check lies in the future (the clock was set back),
// or when at least `interval` has passed since it.
bool isCheckDue(std::optional<Clock::time_point> lastCheck, Clock::time_point now,
                std::chrono::seconds interval);

// The update a release offers to the running version `current`: nothing for a draft or a
// pre-release, a tag or current version that is no version, a release that is not newer, or
// the version the user skipped (unless `includeSkipped`, a manual check).
std::optional<AvailableUpdate> update(std::string_view current, const ReleaseInfo& release,
                                      const std::optional<std::string>& skippedVersion,
                                      bool includeSkipped);

} // namespace hovrin::UpdatePolicy
