#pragma once

#include "app/Platform/SystemWideAccessibility.h"

#include <memory>
#include <string>

namespace hovrin {

class X11WindowLookup;

// The Accessibility interface of the Linux desktop: AT-SPI2 through libatspi. The element at
// a point is found by taking the showing top-level frames that contain it (the X server's
// stacking says which application is on top), then descending with each element's
// element-at-point query. Roles and actions are translated by ProbeVocabulary.
//
// libatspi keeps one connection per process and is not thread-safe: every call here (and on
// the elements handed out) takes one process-wide lock, and its connections are served by
// private GLib contexts that only the thread holding that lock iterates. libatspi attaches new
// connections to the default GLib context whatever it is told, so the library is used only
// while the calling thread can own that context: the process must leave the default context to
// this class (under Qt, an event dispatcher other than GLib's on the main thread). While another
// thread runs it, and without an accessibility bus or after losing it, every element query
// fails with `apiDisabled`; the library is never asked to do anything that could end the
// process.
class AtspiAccessibility : public SystemWideAccessibility {
public:
    // `displayName`: the X display whose window stacking decides which application is on top
    // ($DISPLAY when empty; without one the active frame is preferred).
    explicit AtspiAccessibility(std::string displayName = {});
    ~AtspiAccessibility() override;

    AtspiAccessibility(const AtspiAccessibility&) = delete;
    AtspiAccessibility& operator=(const AtspiAccessibility&) = delete;

    void setMessagingTimeout(float seconds) override;
    ElementAtPosition elementAtPosition(Vec2 point) override;
    std::int64_t ownProcessId() const override;
    std::optional<std::string> applicationName(std::int64_t processId) override;

private:
    std::string m_displayName;
    // Opened on first use, on the querying thread.
    std::unique_ptr<X11WindowLookup> m_stacking;
    bool m_stackingTried = false;
};

} // namespace hovrin
