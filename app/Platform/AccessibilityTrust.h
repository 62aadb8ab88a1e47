#pragma once

namespace hovrin {

// Whether the system lets this process post input events and read other applications'
// interfaces. Main thread only.
class AccessibilityTrust {
public:
    virtual ~AccessibilityTrust() = default;

    // Asked afresh on every call.
    virtual bool isProcessTrusted() = 0;
    // Asks the system to offer the user the permission; the answer shows in a later
    // isProcessTrusted().
    virtual void promptForTrust() = 0;
};

} // namespace hovrin
