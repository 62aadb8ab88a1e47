#pragma once

#include "app/Platform/AccessibilityElement.h"
#include "core/Vec2.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace hovrin {

// Why no element came back, with the numbers macOS's Accessibility interface gives these
// errors; the probe's developer aid words each for the log.
enum class AccessibilityError : int {
    failure = -25200,
    illegalArgument = -25201,
    cannotComplete = -25204,
    apiDisabled = -25211,
    noValue = -25212,
};

// The answer of an element-at-position query: the element, or why there is none.
struct ElementAtPosition {
    std::shared_ptr<AccessibilityElement> element;
    AccessibilityError error = AccessibilityError::noValue;
};

// The system-wide Accessibility element: the way into other applications' interfaces.
// Its calls, and those on the elements it hands out, must come from one thread at a time, and
// from the same thread for the life of an element (the probe's serial queue); each request may
// block for up to the messaging time-out.
class SystemWideAccessibility {
public:
    virtual ~SystemWideAccessibility() = default;

    // How long each later request may wait for the application it asks.
    virtual void setMessagingTimeout(float seconds) = 0;
    // The frontmost element at a point in global top-left coordinates (points).
    virtual ElementAtPosition elementAtPosition(Vec2 point) = 0;
    // This process, as elements report the process they belong to.
    virtual std::int64_t ownProcessId() const = 0;
    // The name the desktop shows for the running application with this process id; nullopt
    // when no application with it is known.
    virtual std::optional<std::string> applicationName(std::int64_t processId) = 0;
};

} // namespace hovrin
