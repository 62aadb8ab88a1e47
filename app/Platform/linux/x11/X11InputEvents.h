#pragma once

#include "app/Platform/InputEvents.h"
#include "app/Platform/MainLoop.h"
#include "app/Platform/linux/x11/WheelStepAccumulator.h"
#include "app/Platform/linux/x11/XDisplayPtr.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>

namespace hovrin {

class X11EventListener;

// Synthetic input through XTest on the main thread's connection. Every operation is flushed at
// once and never waits for the server; only the pointer queries of button events and of
// pointerLocation() wait for their answer. recentPointerLocation() answers from a query sent
// at most two calls before, so a frame loop normally finds its answer waiting; only its first
// call, and the first after a pause, make a round trip.
class X11InputEvents : public InputEvents {
public:
    // X servers have no pixel scrolling, only wheel clicks (buttons 4 to 7). GTK, Qt, Firefox
    // and Chromium move about three text lines, 50 to 60 pixels, per click, so 50 pixels per
    // click keeps the distance scrolled close to the pixels asked for.
    static constexpr int pixelsPerWheelStep = 50;
    // A frame asks for a few pixels; more than this many clicks in one call would only flood
    // the server, so the rest waits in the accumulator for the next call.
    static constexpr int maxWheelStepsPerCall = 64;
    // A queued pointer query older than this belongs to an earlier run of calls; its answer is
    // dropped and the pointer asked for afresh.
    static constexpr double maxPointerQueryAge = 0.1;

    // `listener` supplies the time of the user's last key press.
    X11InputEvents(MainLoop& loop, std::shared_ptr<_XDisplay> display,
                   std::shared_ptr<X11EventListener> listener);
    ~X11InputEvents() override;

    void postMouse(const MouseEvent& event) override;
    void postPixelScroll(std::int32_t vertical, std::int32_t horizontal) override;
    void postKey(std::uint16_t keyCode, std::uint64_t flags, bool down) override;
    std::optional<Vec2> pointerLocation() const override;
    std::optional<Vec2> recentPointerLocation() override;
    double secondsSinceLastKeyPress() const override;

private:
    enum class Through { xlib, xcb };
    void flush(Through path);
    void clickWheel(unsigned int button, int count);
    void fakeKey(unsigned long keysym, bool down);

    MainLoop& m_loop;
    std::shared_ptr<_XDisplay> m_display;
    std::shared_ptr<X11EventListener> m_listener;
    // The pointer query queued by the last recentPointerLocation(); the next post sends it.
    struct PointerQuery {
        unsigned int sequence;
        double queuedAt;
        bool sent;
    };
    std::optional<PointerQuery> m_pointerQuery;
    std::optional<Vec2> m_recentPointer;
    WheelStepAccumulator m_vertical{pixelsPerWheelStep, maxWheelStepsPerCall};
    WheelStepAccumulator m_horizontal{pixelsPerWheelStep, maxWheelStepsPerCall};
    // What was already reported, so a repeated problem is logged once.
    std::set<std::pair<std::uint16_t, std::uint64_t>> m_unknownKeys;
    std::set<unsigned long> m_unmappedKeysyms;
    std::set<std::uint32_t> m_unknownButtons;
};

} // namespace hovrin
