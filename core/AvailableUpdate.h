#pragma once

#include "core/AppVersion.h"
#include "core/ReleaseInfo.h"

namespace hovrin {

// The release on offer with its parsed version.
struct AvailableUpdate {
    AppVersion version;
    ReleaseInfo release;

    friend bool operator==(const AvailableUpdate&, const AvailableUpdate&) = default;
};

} // namespace hovrin
