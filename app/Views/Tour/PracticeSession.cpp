/*
 * Keeps the score of one practice round: left presses passed to click() raise the hit count until
 * the goal, and the trigger names passed to noteTrigger() set flags that then stay set.
 */
#include "app/Views/Tour/PracticeSession.h"

#include "core/Trigger.h"

#include <algorithm>

namespace hovrin {

PracticeSession::PracticeSession(QObject* parent) : QObject(parent) {}

QPointF PracticeSession::spot() const {
    // At the goal there are as many hits as spots, so the index is capped: hits 0, 1 and 2 give
    // entries 0, 1 and 2, and 3 stays on entry 2.
    const auto last = static_cast<int>(spots.size()) - 1;
    return spots[static_cast<std::size_t>(std::min(m_hits, last))];
}

void PracticeSession::click(PointerTarget::MouseButtonKind button, int clickCount) {
    (void)clickCount;
    if (button != PointerTarget::MouseButtonKind::Left || reached()) {
        return;
    }
    ++m_hits;
    Q_EMIT hitsChanged();
    if (reached()) {
        Q_EMIT done();
    }
}

void PracticeSession::noteTrigger(const QString& trigger) {
    const auto parsed = Triggers::fromRawValue(trigger.toStdString());
    if (!parsed) {
        return;
    }
    bool* flag = nullptr;
    if (*parsed == Trigger::dwell) {
        flag = &m_usedHover;
    } else if (*parsed == Trigger::nod) {
        flag = &m_usedNod;
    } else if (Triggers::isStem(*parsed)) {
        flag = &m_usedStem;
    }
    // Repeated use of one kind of input signals once.
    if (flag && !*flag) {
        *flag = true;
        Q_EMIT usedChanged();
    }
}

} // namespace hovrin
