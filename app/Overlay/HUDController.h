#pragma once

#include "core/Vec2.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace hovrin {

class MainLoop;
class ToastWindow;

// The toast: a short message with a symbol near the bottom of the pointer's screen that fades
// away by itself. Main thread only.
class HUDController {
public:
    static constexpr double hideDelay = 1.3; // seconds after the last show
    static constexpr int fadeMilliseconds = 250;

    // Creates the panel, hidden. Needs a QApplication.
    explicit HUDController(MainLoop& loop);
    ~HUDController();

    HUDController(const HUDController&) = delete;
    HUDController& operator=(const HUDController&) = delete;

    // `near`: a point in global top-left coordinates; the toast goes to that point's screen,
    // else to the primary one. Dropped silently when there is no screen. A symbol the icon set
    // does not know leaves the icon empty; the text still shows.
    void show(const QString& text, const QString& symbol, std::optional<Vec2> near);

    // The panel, for the controller's tests of placement and visibility.
    ToastWindow& panel() { return *m_panel; }
    // 1 while shown, falling to 0 while fading.
    double alpha() const { return m_alpha; }

private:
    void fadeOut();
    void setAlpha(double alpha);

    MainLoop& m_loop;
    std::unique_ptr<ToastWindow> m_panel;
    std::unique_ptr<QVariantAnimation> m_fade;
    double m_alpha = 0;
    // Each show makes the hide scheduled before it stale.
    std::uint64_t m_showCount = 0;
    // Delayed tasks hold this weakly, so one that fires after the controller is gone does
    // nothing.
    std::shared_ptr<HUDController*> m_self;
};

} // namespace hovrin
