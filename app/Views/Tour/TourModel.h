#pragma once

#include "app/Views/Tour/TourStep.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace hovrin {

class AppController;
class PairingModel;

// What the guided tour reads and does beyond the controller's plain properties: the displayed
// step and the footer, the navigation between the pages with its one automatic advance, the
// reaction to a posted step, the stage's status, the pairing search, the practice subtitle, the
// bindings and what is still missing on the last page. The step itself is the controller's.
// One model per tour window content: the completion sound plays at most once per model.
// Main thread.
class TourModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the tour's model.")
    Q_PROPERTY(QObject* controller READ controller CONSTANT FINAL)
    // The page shown: the stored number, or 0 when that is outside the pages.
    Q_PROPERTY(int step READ step NOTIFY stepChanged FINAL)
    Q_PROPERTY(QString stepName READ stepName NOTIFY stepChanged FINAL)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY stepChanged FINAL)
    // Whether the last change of step asked for the sliding transition.
    Q_PROPERTY(bool stepChangeAnimated READ stepChangeAnimated NOTIFY stepChanged FINAL)
    Q_PROPERTY(bool showBack READ showBack NOTIFY stepChanged FINAL)
    Q_PROPERTY(bool showSkip READ showSkip NOTIFY stepChanged FINAL)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY footerChanged FINAL)
    Q_PROPERTY(bool permissionsGranted READ permissionsGranted NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool readyToTrack READ readyToTrack NOTIFY stateChanged FINAL)
    Q_PROPERTY(int motionAuthorization READ motionAuthorization NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool triedIt READ triedIt NOTIFY triedItChanged FINAL)
    // "idle", "searching" or "live": what the earbuds show.
    Q_PROPERTY(QString stageState READ stageState NOTIFY stageChanged FINAL)
    Q_PROPERTY(QString pillText READ pillText NOTIFY stageChanged FINAL)
    // "orange", "green", "blue", "yellow" or "gray".
    Q_PROPERTY(QString pillColor READ pillColor NOTIFY stageChanged FINAL)
    // The pairing search the connect page runs and the stage shows.
    Q_PROPERTY(QObject* pairing READ pairing CONSTANT FINAL)
    Q_PROPERTY(QString practiceSubtitle READ practiceSubtitle NOTIFY settingsChanged FINAL)
    // Each bound trigger a map {trigger, triggerName, actionName, symbol}.
    Q_PROPERTY(QVariantList bindings READ bindings NOTIFY settingsChanged FINAL)
    // The global shortcuts, each a map {id, display, description}.
    Q_PROPERTY(QVariantList hotKeys READ hotKeys CONSTANT FINAL)
    // What the last page still lists, each a map {symbol, title, detail, button, action}.
    Q_PROPERTY(QVariantList missingRows READ missingRows NOTIFY stateChanged FINAL)

public:
    // Wait between the permissions being granted and the move to the connect page.
    static constexpr int autoAdvanceDelayMs = 700;

    struct Actions {
        // Closes the tour window.
        std::function<void()> closeTour;
        // The desktop's short completion sound; nothing when it has none.
        std::function<void()> playCompletionSound;
    };

    // `controller` and `pairing` must outlive the model.
    TourModel(AppController& controller, PairingModel& pairing, Actions actions,
              QObject* parent = nullptr);

    QObject* controller() const;
    QObject* pairing() const;
    int rawStep() const;
    int step() const { return TourSteps::number(displayedStep()); }
    TourStep displayedStep() const;
    QString stepName() const;
    QString progressLabel() const;
    bool stepChangeAnimated() const { return m_animated; }
    bool showBack() const;
    bool showSkip() const;
    QString primaryTitle() const;
    bool permissionsGranted() const;
    bool readyToTrack() const;
    int motionAuthorization() const;
    bool triedIt() const { return m_triedIt; }
    QString stageState() const;
    QString pillText() const;
    QString pillColor() const;
    QString practiceSubtitle() const;
    QVariantList bindings() const;
    QVariantList hotKeys() const;
    QVariantList missingRows() const;

    // Moves the displayed step by `delta` when the result is a page; otherwise nothing.
    Q_INVOKABLE void go(int delta);
    // The footer's buttons.
    Q_INVOKABLE void primary();
    Q_INVOKABLE void back() { go(-1); }
    // Skip tour, and the primary button on the last page: completes onboarding and closes.
    Q_INVOKABLE void finish();
    // A posted step: taken at once, without the transition, when it is a page number.
    Q_INVOKABLE void showStep(const QVariant& object);
    // The practice page reached its goal.
    Q_INVOKABLE void practiceCompleted();
    // The window came on screen, or left it.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void hidden();

    Q_INVOKABLE void openBluetoothSettings();
    // A missing row's button, by its action name.
    Q_INVOKABLE void runMissingAction(const QString& action);

Q_SIGNALS:
    void stepChanged();
    void footerChanged();
    void stateChanged();
    void triedItChanged();
    void stageChanged();
    void settingsChanged();
    // A trigger was dispatched; its raw name ("nod", "stemSingle", "dwell" ...).
    void triggerDispatched(const QString& trigger);

private:
    void setStep(int step, bool animated);
    void permissionsMayHaveChanged();
    bool searching() const;

    AppController& m_controller;
    PairingModel& m_pairing;
    Actions m_actions;
    bool m_animated = false;
    bool m_triedIt = false;
    bool m_shown = false;
    bool m_lastGranted = false;
};

} // namespace hovrin
