#pragma once

#include "app/Overlay/OverlayWindow.h"

#include <QRegion>
#include <optional>

namespace hovrin {

// The cursor overlay's panel: the dwell ring (a faint track and the progress arc running
// clockwise from 12 o'clock) and, above it, the click ripple disc.
class CursorOverlayWindow : public OverlayWindow {
    Q_OBJECT

public:
    CursorOverlayWindow();

    // Track and arc together; the arc covers `progress` of the circle (0 to 1).
    void setRingShown(bool shown);
    void setProgress(double progress);
    // Scale and opacity of the ripple disc while it runs; none when no ripple is drawn.
    struct Pulse {
        double scale = 1;
        double opacity = 0;
    };
    void setPulse(std::optional<Pulse> pulse);

    bool ringShown() const { return m_ringShown; }
    double progress() const { return m_progress; }
    std::optional<Pulse> pulse() const { return m_pulse; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Cuts the panel to what it shows; see shape().
    void updateShape();
    QRegion shape() const;

    // Whether a compositing manager ran when the panel was last shown.
    bool m_composited = false;
    bool m_ringShown = false;
    double m_progress = 0;
    std::optional<Pulse> m_pulse;
};

} // namespace hovrin
