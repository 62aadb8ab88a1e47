#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {

// Width and height in points.
struct ElementSize {
    double width = 0;
    double height = 0;

    friend bool operator==(const ElementSize&, const ElementSize&) = default;
};

// One element of an application's user interface as the Accessibility interface shows it: an
// opaque handle. Every read asks the application that owns the element, so it may fail or give
// up after the messaging time-out; a failed read is an empty result, never an exception. Use an
// element only on the thread that obtained it (see SystemWideAccessibility).
class AccessibilityElement {
public:
    virtual ~AccessibilityElement() = default;

    // The role in the vocabulary of the macOS Accessibility interface ("AXButton", "AXWindow",
    // ...), into which a backend translates its own roles; nullopt when unreadable.
    virtual std::optional<std::string> role() = 0;
    // nullopt when unreadable or when the element has no extent on screen.
    virtual std::optional<ElementSize> size() = 0;
    // Action names in the same vocabulary ("AXPress"); an element without actions gives an
    // empty list, an unreadable one nullopt.
    virtual std::optional<std::vector<std::string>> actionNames() = 0;
    // The enclosing element; null when the read fails or there is none.
    virtual std::shared_ptr<AccessibilityElement> parent() = 0;
    // The process the element belongs to; nullopt when unreadable.
    virtual std::optional<std::int64_t> processId() = 0;
};

} // namespace hovrin
