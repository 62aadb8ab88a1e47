#pragma once

#include "app/Views/Tour/PointerTarget.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <array>

namespace hovrin {

// One showing of the practice page: left clicks that landed on the practice button, up to the
// goal, and which kinds of input were used. A page shown anew makes a new session.
class PracticeSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int hits READ hits NOTIFY hitsChanged FINAL)
    Q_PROPERTY(int goal READ goal CONSTANT FINAL)
    Q_PROPERTY(bool reached READ reached NOTIFY hitsChanged FINAL)
    // Where the button's centre is now, as fractions of the practice area from its top left.
    Q_PROPERTY(QPointF spot READ spot NOTIFY hitsChanged FINAL)
    Q_PROPERTY(bool usedHover READ usedHover NOTIFY usedChanged FINAL)
    Q_PROPERTY(bool usedNod READ usedNod NOTIFY usedChanged FINAL)
    Q_PROPERTY(bool usedStem READ usedStem NOTIFY usedChanged FINAL)

public:
    static constexpr int practiceGoal = 3;
    static constexpr std::array<QPointF, 3> spots{QPointF(0.5, 0.45), QPointF(0.2, 0.22),
                                                  QPointF(0.8, 0.72)};

    explicit PracticeSession(QObject* parent = nullptr);

    int hits() const { return m_hits; }
    int goal() const { return practiceGoal; }
    bool reached() const { return m_hits >= practiceGoal; }
    QPointF spot() const;
    bool usedHover() const { return m_usedHover; }
    bool usedNod() const { return m_usedNod; }
    bool usedStem() const { return m_usedStem; }

    // A button went down on the practice button. Only left presses count, each once, whatever
    // the click count.
    Q_INVOKABLE void click(hovrin::PointerTarget::MouseButtonKind button, int clickCount);
    // A dispatched trigger by its raw name; ticks the chip it belongs to.
    Q_INVOKABLE void noteTrigger(const QString& trigger);

Q_SIGNALS:
    void hitsChanged();
    void usedChanged();
    // The click that reached the goal; once per session.
    void done();

private:
    int m_hits = 0;
    bool m_usedHover = false;
    bool m_usedNod = false;
    bool m_usedStem = false;
};

} // namespace hovrin
