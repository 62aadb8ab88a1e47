/*
 * Decides from its arguments alone, with the current time passed in and no state kept.
 */
#include "core/UpdatePolicy.h"

namespace hovrin::UpdatePolicy {

bool isCheckDue(std::optional<Clock::time_point> lastCheck, Clock::time_point now,
                std::chrono::seconds interval) {
    // A future check would otherwise give a negative age and block checks until the clock caught
    // up.
    if (!lastCheck || *lastCheck > now) {
        return true;
    }
    return now - *lastCheck >= interval;
}

std::optional<AvailableUpdate> update(std::string_view current, const ReleaseInfo& release,
                                      const std::optional<std::string>& skippedVersion,
                                      bool includeSkipped) {
    if (release.draft || release.prerelease) {
        return std::nullopt;
    }
    const auto offered = release.version();
    if (!offered) {
        return std::nullopt;
    }
    const auto installed = AppVersion::parse(current);
    // Refuses an equal version as well as an older one.
    if (!installed || !(*installed < *offered)) {
        return std::nullopt;
    }
    if (skippedVersion && !includeSkipped) {
        // Compared as versions, not as text; a skipped version that does not parse holds nothing
        // back.
        if (const auto skipped = AppVersion::parse(*skippedVersion);
            skipped && *skipped == *offered) {
            return std::nullopt;
        }
    }
    return AvailableUpdate{*offered, release};
}

} // namespace hovrin::UpdatePolicy
