// The per-frame pointer loop: smoothing, following the user's own mouse moves, clamping,
// posting, the cursor history and dwell; and the frames' sleep while there is nothing to do.

#include "app/Controller/AppController.h"

#include <algorithm>

namespace hovrin {

void AppController::frame() {
    const double now = m_loop.now();
    const double dt = std::clamp(now - m_lastFrame.value_or(now), 0.0, maxFrameStep);
    m_lastFrame = now;

    const Vec2 d = m_smoother.step(now, dt, m_settings.pointer.smoothing);
    syncCursorWithSystem();
    Vec2 p = *m_cursor;

    if (m_mode == TrackingMode::scroll) {
        // The pointer stays put and m_lastFrameDelta keeps the last pointer-mode step.
        if (const auto wheel =
                m_scroll.add(d, m_settings.pointer.scrollSpeed, m_settings.pointer.invertScroll)) {
            m_synth.scroll(wheel->vertical, wheel->horizontal);
        }
    } else if (d.length() > minimumStep) {
        const Vec2 q = m_screens.clamp(p + d, p);
        m_lastFrameDelta = p.distance(q);
        m_cursor = q;
        post(q);
        p = q;
    } else {
        m_lastFrameDelta = 0;
    }

    m_history.append(p, now);
    updateDwell(p, now);
    sleepIfIdle(now);
}

void AppController::sleepIfIdle(double now) {
    // A frame now would change nothing but the history, which keeps answering with the same
    // point. The user's own mouse moves are followed when the head moves again or an event
    // asks where the pointer is (currentPoint()), and nothing looks at the cursor before then.
    const bool idle = m_cursor && m_smoother.atRest(now) && !m_isDragging && !m_dwell.armed() &&
                      !m_ringShown && m_scroll.remainder() == Vec2::zero;
    if (idle && m_frameTimer && !m_framesAsleep) {
        m_framesAsleep = m_frameTimer->suspend();
    }
}

void AppController::wakeFrames() {
    if (!m_framesAsleep) {
        return;
    }
    m_framesAsleep = false;
    // One frame's step, as if the timer had run all along.
    m_lastFrame = m_loop.now() - frameInterval;
    frame();
    if (!m_framesAsleep && m_frameTimer) {
        m_frameTimer->resume();
    }
}

void AppController::syncCursorWithSystem() {
    const Vec2 r = m_ports.input->recentPointerLocation().value_or(Vec2::zero);
    if (!m_cursor) {
        m_cursor = r;
        m_lastPosted.reset(r);
        return;
    }
    // A fast step may still be on its way when the pointer is read back.
    const double threshold = std::max(adoptionSlack, 2 * m_lastFrameDelta + adoptionSlack);
    const auto near = [&](Vec2 candidate) { return r.distance(candidate) <= threshold; };
    const bool ours = m_lastPosted.empty()
                          ? near(*m_cursor)
                          : std::any_of(m_lastPosted.begin(), m_lastPosted.end(), near);
    if (ours) {
        return;
    }
    // The user moved the pointer by other means; follow it from where it is. The history starts
    // afresh there: the move may be older than this frame (the frames slept through it), and a
    // gesture's rewind must not carry the pointer back past it to where the head had left it.
    m_cursor = r;
    m_lastPosted.reset(r);
    m_history.removeAll();
    m_history.append(r, m_loop.now());
    m_smoother.reset();
    m_dwell.reset();
}

void AppController::post(Vec2 point) {
    m_synth.move(point);
    m_lastPosted.push(point);
}

void AppController::updateDwell(Vec2 p, double now) {
    const bool dwellRuns = m_mode == TrackingMode::pointer && m_settings.dwell.enabled &&
                           m_settings.actions[Trigger::dwell] != PointerAction::none &&
                           m_motionStreaming && !m_isDragging &&
                           m_ports.input->secondsSinceLastKeyPress() >= dwellKeyIdle;
    if (!dwellRuns) {
        showRing(std::nullopt, p);
        return;
    }

    const DwellDetector::Update u = m_dwell.update(p, now);
    if (m_settings.dwell.smart) {
        const int anchor = m_dwell.anchorID();
        if ((u.fired || u.progress) && anchor != m_probedAnchor) {
            m_probedAnchor = anchor;
            m_anchorClickable.reset();
            // The probe belongs to the controller and answers nothing once it is gone, so the
            // completion needs no guard; small enough to be kept without an allocation.
            m_ports.probe->check(
                p, [this, anchor](bool clickable) { answerProbe(anchor, clickable); });
        }
        // Until the answer is in, nothing shows and nothing fires; the detector has disarmed if
        // it fired, so the pointer must move on to try again.
        if (m_anchorClickable != true) {
            showRing(std::nullopt, p);
            return;
        }
    }

    showRing(u.progress, p);
    if (u.fired) {
        handleTrigger(Trigger::dwell, std::nullopt);
    }
}

void AppController::showRing(std::optional<double> progress, Vec2 p) {
    m_ringShown = progress.has_value();
    m_ports.overlays->updateRing(progress, p);
}

void AppController::answerProbe(int anchor, bool clickable) {
    // An answer about an anchor the pointer has since left is of no use.
    if (anchor == m_probedAnchor) {
        m_anchorClickable = clickable;
    }
}

} // namespace hovrin
