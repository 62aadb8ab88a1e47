#pragma once

#include "core/ReleaseInfo.h"

#include <functional>
#include <string>
#include <variant>

namespace hovrin {

// Where the update controller learns of the newest release. Main thread.
class ReleaseSource {
public:
    // The release, or the message of what went wrong.
    using Result = std::variant<ReleaseInfo, std::string>;

    virtual ~ReleaseSource() = default;
    // False when the build reads no feed and no test release is set: the updater stays off.
    virtual bool hasReleaseSource() const = 0;
    // The build reads the release feed, whether or not a test release stands in for it now.
    virtual bool readsFeed() const = 0;
    // The release comes from a local test file: every check counts as manual.
    virtual bool isTestRelease() const = 0;
    // The running application's version text, "0" when it has none.
    virtual std::string currentVersion() const = 0;
    // Calls `done` once, later, on the main thread.
    virtual void fetchLatestRelease(std::function<void(Result)> done) = 0;
};

} // namespace hovrin
