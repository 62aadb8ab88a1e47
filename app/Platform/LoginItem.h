#pragma once

#include <optional>
#include <string>

namespace hovrin {

// Whether the desktop starts this application when the user logs in.
enum class LoginItemStatus {
    // No entry of ours is registered.
    notRegistered,
    // Registered, and the desktop will start it.
    enabled,
    // Registered, but switched off in the desktop's own startup settings; registering again
    // switches it back on.
    requiresApproval,
    // Registered, but the program it starts is no longer there.
    notFound,
};

// The desktop's login-item service for this application. Main thread only; every call is a
// few small file operations at most.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    // Asked afresh on every call.
    virtual LoginItemStatus status() = 0;
    // Starts this application at login from now on. Nothing on success, else a message a user
    // can read.
    virtual std::optional<std::string> registerItem() = 0;
    // Stops starting it at login. Nothing on success (also when nothing was registered), else
    // a message a user can read.
    virtual std::optional<std::string> unregisterItem() = 0;
};

} // namespace hovrin
