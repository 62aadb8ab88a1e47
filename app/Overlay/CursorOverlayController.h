#pragma once

#include "core/Vec2.h"

#include <memory>
#include <optional>

class QVariantAnimation;

namespace hovrin {

class CursorOverlayWindow;
class MainLoop;

// The dwell ring and the click ripple, drawn centred on the pointer. Main thread only.
class CursorOverlayController {
public:
    // The panel stays up this long after a ripple starts; the ripple's own check runs a little
    // later so that it finds the hold over.
    static constexpr double pulseHold = 0.45;
    static constexpr double pulseCheckDelay = 0.46;
    static constexpr int pulseMilliseconds = 400;
    static constexpr double pulseStartScale = 0.4;
    static constexpr double pulseEndScale = 1.6;
    static constexpr double pulseStartOpacity = 0.9;

    // Creates the panel, hidden. Needs a QApplication.
    explicit CursorOverlayController(MainLoop& loop);
    ~CursorOverlayController();

    CursorOverlayController(const CursorOverlayController&) = delete;
    CursorOverlayController& operator=(const CursorOverlayController&) = delete;

    // Every frame while tracking. `dwellProgress` (0 to 1) while a dwell click is pending, none
    // otherwise; `at` is the pointer in global top-left coordinates. Touches the window only
    // where something changed.
    void update(std::optional<double> dwellProgress, Vec2 at);
    // A ripple where a click landed (global top-left coordinates).
    void pulse(Vec2 at);
    // Hides the ring and the panel at once, cutting a running ripple short.
    void hideRing();

    // True exactly while the ring and its track are shown.
    bool isRingVisible() const { return m_ringVisible; }
    // The panel, for the controller's tests of placement, visibility and drawing.
    CursorOverlayWindow& panel() { return *m_panel; }

private:
    void moveTo(Vec2 at);

    MainLoop& m_loop;
    std::unique_ptr<CursorOverlayWindow> m_panel;
    std::unique_ptr<QVariantAnimation> m_pulse;
    bool m_ringVisible = false;
    // On the loop's clock.
    double m_pulseUntil = 0;
    // Delayed tasks hold this weakly, so one that fires after the controller is gone does
    // nothing.
    std::shared_ptr<CursorOverlayController*> m_self;
};

} // namespace hovrin
