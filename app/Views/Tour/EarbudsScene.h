#pragma once

#include "app/Controller/LiveReadout.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace hovrin {

enum class EarbudsState { idle, searching, live };

// The state and head pose behind the 3D earbuds: which animations run, and how the pair turns
// with the head relative to a baseline that follows the head slowly. The scene itself (nodes,
// materials, the animations) is declared in Earbuds3D.qml and follows what this publishes.
// Main thread.
class EarbudsScene : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "idle", "searching" or "live"; empty before the first setState.
    Q_PROPERTY(QString state READ stateName NOTIFY stateChanged FINAL)
    // The pair's Euler angles in degrees (x forward tilt less pitch, y yaw, z roll).
    Q_PROPERTY(QVector3D pairRotation READ pairRotation NOTIFY pairRotationChanged FINAL)
    // Whether the last pose change is to be eased in rather than jumped to.
    Q_PROPERTY(bool poseAnimated READ poseAnimated NOTIFY pairRotationChanged FINAL)

public:
    // The pair leans forward this far (radians) at rest.
    static constexpr double restTilt = 0.12;
    // The baseline moves this share of the way to the pose on every readout.
    static constexpr double baselineCreep = 0.01;
    static constexpr double maximumYaw = 70;
    static constexpr double maximumPitch = 45;
    static constexpr double maximumRoll = 40;

    struct Pose {
        double yaw = 0;
        double pitch = 0;
    };

    explicit EarbudsScene(QObject* parent = nullptr);

    std::optional<EarbudsState> state() const { return m_state; }
    QString stateName() const;
    QVector3D pairRotation() const { return m_rotation; }
    bool poseAnimated() const { return m_animated; }
    std::optional<Pose> baseline() const { return m_baseline; }

    // A new state restarts the animations from clean; the same state again does nothing.
    void setState(EarbudsState state);
    Q_INVOKABLE void setState(const QString& state);
    // Turns the pair with the head while live and the readout has data; otherwise nothing.
    void apply(const LiveReadout& live, bool animated);
    // The same, from the controller's published map (AppController.liveReadout).
    Q_INVOKABLE void applyReadout(const QVariantMap& live, bool animated);

    // x modulo 360 into (−180, 180], keeping its sign first.
    static double wrap(double degrees);

Q_SIGNALS:
    void stateChanged();
    void pairRotationChanged();
    // Every ring and the sway are to stop at once; then the new state's animations start.
    void restart(const QString& state);
    // Motion started: spin once, bounce and send out a green ring.
    void celebrate();

private:
    std::optional<EarbudsState> m_state;
    std::optional<Pose> m_baseline;
    QVector3D m_rotation;
    bool m_animated = false;
};

} // namespace hovrin
