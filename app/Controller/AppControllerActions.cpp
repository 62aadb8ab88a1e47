// Trigger dispatch with its gates, every action, the tracking switch, the mode, recentring, the
// drag and the global hot keys.

#include "app/Controller/AppController.h"
#include "app/Controller/PointerActionSymbol.h"
#include "app/Platform/Diagnostics.h"

#include <QPointer>
#include <QUuid>
#include <cstdint>
#include <string>
#include <string_view>

namespace hovrin {

namespace {

// Arrow keys carry the numeric-pad and secondary-function bits besides control.
constexpr std::uint64_t spaceFlags =
    KeyFlags::control | KeyFlags::numericPad | KeyFlags::secondaryFunction;

// macOS virtual key codes, as the input port takes them; its backend maps each to the local
// shortcut of the same meaning.
namespace KeyCode {
constexpr std::uint16_t digit5 = 23;
constexpr std::uint16_t rightBracket = 30;
constexpr std::uint16_t leftBracket = 33;
constexpr std::uint16_t leftArrow = 123;
constexpr std::uint16_t rightArrow = 124;
constexpr std::uint16_t downArrow = 125;
constexpr std::uint16_t upArrow = 126;
} // namespace KeyCode

QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void AppController::handleTrigger(Trigger trigger, std::optional<double> gestureStart) {
    const PointerAction action = m_settings.actions[trigger];
    if (action == PointerAction::none) {
        return;
    }
    // Paused, only the way back in passes.
    if (!m_trackingEnabled && action != PointerAction::toggleTracking) {
        return;
    }
    // Before onboarding a stray head movement must not pause tracking behind the tour's back.
    if (action == PointerAction::toggleTracking && Triggers::headGesture(trigger) &&
        !m_settings.hasCompletedOnboarding) {
        return;
    }
    if (!m_accessibilityTrusted && action != PointerAction::toggleTracking &&
        action != PointerAction::toggleScrollMode) {
        toast("Allow Accessibility to click", "lock.shield");
        return;
    }

    Vec2 p = currentPoint();
    if (gestureStart && m_trackingEnabled && m_mode == TrackingMode::pointer) {
        // Click where the pointer was just before the gesture began, not where the gesture's
        // own head movement carried it.
        if (const auto q = m_history.position(*gestureStart - gestureRewind)) {
            m_cursor = *q;
            post(*q);
            m_smoother.reset();
            p = *q;
        }
    }

    const QString description = qtText(Triggers::displayName(trigger)) + QStringLiteral(" → ") +
                                qtText(PointerActions::displayName(action));
    if (description != m_lastTriggerDescription) {
        m_lastTriggerDescription = description;
        Q_EMIT lastTriggerDescriptionChanged();
    }

    perform(action, p);

    m_lastTriggerEvent = TriggerEvent{QUuid::createUuid(), trigger, action, m_ports.wallClock()};
    Q_EMIT lastTriggerEventChanged();
}

void AppController::perform(PointerAction action, Vec2 p) {
    switch (action) {
    case PointerAction::none:
        return;
    case PointerAction::leftClick:
        // During a drag the click is the drop, and nothing more.
        if (m_isDragging) {
            endDrag(p);
        } else {
            click(MouseButton::left, p, 1);
            ripple(p);
        }
        m_dwell.reset();
        return;
    case PointerAction::rightClick:
        if (m_isDragging) {
            endDrag(p);
        }
        click(MouseButton::right, p, 1);
        ripple(p);
        m_dwell.reset();
        return;
    case PointerAction::doubleClick:
        if (m_isDragging) {
            endDrag(p);
        }
        click(MouseButton::left, p, 2);
        ripple(p);
        m_dwell.reset();
        return;
    case PointerAction::middleClick:
        // The centre button leaves a held drag alone.
        click(MouseButton::center, p, 1);
        ripple(p);
        m_dwell.reset();
        return;
    case PointerAction::toggleDrag:
        toggleDrag(p);
        m_dwell.reset();
        return;
    case PointerAction::toggleScrollMode:
        setMode(TrackingModes::other(m_mode));
        return;
    case PointerAction::toggleTracking:
        setTracking(!m_trackingEnabled, true);
        return;
    case PointerAction::recenter: {
        const Rect display = m_screens.display(p);
        const Vec2 centre{display.midX(), display.midY()};
        m_cursor = centre;
        post(centre);
        m_smoother.reset();
        m_gestures.resetTiltBaseline(std::nullopt);
        toast("Recentered", "scope");
        return;
    }
    case PointerAction::missionControl:
        return tapKey(action, KeyCode::upArrow, spaceFlags);
    case PointerAction::appWindows:
        return tapKey(action, KeyCode::downArrow, spaceFlags);
    case PointerAction::previousSpace:
        return tapKey(action, KeyCode::leftArrow, spaceFlags);
    case PointerAction::nextSpace:
        return tapKey(action, KeyCode::rightArrow, spaceFlags);
    case PointerAction::back:
        return tapKey(action, KeyCode::leftBracket, KeyFlags::command);
    case PointerAction::forward:
        return tapKey(action, KeyCode::rightBracket, KeyFlags::command);
    case PointerAction::screenshot:
        return tapKey(action, KeyCode::digit5, KeyFlags::command | KeyFlags::shift);
    }
}

void AppController::click(MouseButton button, Vec2 p, int count) {
    m_synth.click(button, p, count);
}

void AppController::ripple(Vec2 p) {
    if (m_settings.showClickPulse) {
        m_ports.overlays->pulse(p);
    }
}

void AppController::tapKey(PointerAction action, std::uint16_t keyCode, std::uint64_t flags) {
    m_synth.tapKey(keyCode, flags);
    toast(PointerActions::displayName(action), PointerActions::symbol(action));
}

void AppController::beginDrag(Vec2 p) {
    m_synth.pressLeft(p);
    setDragging(true);
    ripple(p);
    toast("Dragging. Click again to drop", "hand.draw.fill");
}

void AppController::endDrag(Vec2 p) {
    m_synth.releaseLeft(p);
    setDragging(false);
    ripple(p);
}

void AppController::toggleDrag(Vec2 p) {
    if (m_isDragging) {
        endDrag(p);
    } else {
        beginDrag(p);
    }
}

void AppController::releaseButtons() {
    // The synthesizer posts the release only when it holds the button.
    m_synth.releaseLeft(currentPoint());
    setDragging(false);
}

void AppController::setTracking(bool on, bool announce) {
    if (on) {
        setAccessibilityTrusted(m_ports.accessibility->isProcessTrusted());
        if (!m_accessibilityTrusted) {
            Diagnostics::log().notice("Tracking blocked: Accessibility not granted");
            m_ports.accessibility->promptForTrust();
            toast("Allow Accessibility to control the pointer", "lock.shield");
            return;
        }
        m_motionRequested = true;
    }
    if (on == m_trackingEnabled) {
        updateServices();
        return;
    }

    m_trackingEnabled = on;
    Q_EMIT trackingEnabledChanged();
    recordUsage(AnalyticsEvents::rawValue(HovrinAnalyticsEvent::pointingToggled),
                {{"state", on ? "on" : "off"}});
    Diagnostics::log().notice(on ? "Tracking on" : "Tracking off");
    if (on) {
        routeAudioToHeadphonesIfNeeded(false);
    }

    m_differentiator.reset();
    m_smoother.reset();
    m_cursor.reset();
    m_lastFrame.reset();
    if (on) {
        // Positions of the previous session say nothing about where the pointer is now (the
        // mouse may have moved it meanwhile); a gesture right after resuming must not rewind
        // the click to one of them.
        m_history.removeAll();
    } else {
        releaseButtons();
        m_dwell.reset();
        m_ports.overlays->hideRing();
    }

    updateServices();
    if (announce) {
        if (on) {
            toast("Head tracking on", "cursorarrow.motionlines");
        } else {
            toast("Head tracking paused", "pause.circle.fill");
        }
    }
    // Last, so that it is the toast that stays up.
    if (on && !m_sessionLimitsShown && !m_ports.sessionLimits.empty()) {
        m_sessionLimitsShown = true;
        toast(m_ports.sessionLimits, "exclamationmark.triangle.fill");
    }
}

void AppController::setMode(TrackingMode mode) {
    if (mode == m_mode) {
        return;
    }
    if (m_isDragging) {
        endDrag(currentPoint());
    }
    m_mode = mode;
    m_scroll.reset();
    m_smoother.reset();
    m_dwell.reset();
    m_ports.overlays->hideRing();
    Q_EMIT modeChanged();
    if (mode == TrackingMode::scroll) {
        toast("Scroll mode, move your head to scroll", "arrow.up.and.down.circle.fill");
    } else {
        toast("Pointer mode", "cursorarrow");
    }
}

void AppController::recenterNow() {
    perform(PointerAction::recenter, currentPoint());
}

void AppController::registerHotKeys() {
    // The handlers hold the controller weakly: a press on its way when it goes does nothing.
    const QPointer<AppController> self(this);
    const auto add = [&](std::uint32_t id, std::uint32_t keyCode, auto action) {
        m_hotKeys.registerHotKey(id, keyCode, HotKeyManager::controlOption, [self, action] {
            if (self) {
                action(*self);
            }
        });
    };
    // Ids and key codes as HotKey::all() lists them: T, S, C and D with Control and Option.
    add(1, 17, [](AppController& c) { c.setTracking(!c.m_trackingEnabled, true); });
    add(2, 1, [](AppController& c) {
        if (c.m_trackingEnabled) {
            c.setMode(TrackingModes::other(c.m_mode));
        }
    });
    add(3, 8, [](AppController& c) { c.recenterNow(); });
    add(4, 2, [](AppController& c) {
        if (c.m_trackingEnabled && c.m_accessibilityTrusted) {
            c.toggleDrag(c.currentPoint());
            c.m_dwell.reset();
        }
    });
}

} // namespace hovrin
