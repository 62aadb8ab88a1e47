// The guided tour on a private Xvfb with a controller on simulated backends: the navigation
// between the pages by pointer and by the accessibility actions, the footer, the automatic
// advance, a posted step, the practice button's counting with its one completion sound, the
// nod calibration while the practice page is shown, and the device refresh of a snapshot run.
#include "TourFixture.h"
#include "app/Platform/SystemSound.h"
#include "app/Views/Tour/NotificationCenter.h"
#include "app/Views/Tour/TourModel.h"
#include "app/controller/LifecycleRig.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <QVariant>
#include <QVector3D>
#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#ifndef HOVRIN_SCREENSHOT_DIR
#error "HOVRIN_SCREENSHOT_DIR must name where the tour's screenshots go"
#endif

namespace hovrin::test {
namespace {

// Stands in for the desktop's sound output by writing down the event ids. The app takes ownership
// of this object through a unique_ptr, so the list is shared with the fixture, which can then read
// it without reaching into the app.
class RecordingSound : public SystemSound {
public:
    explicit RecordingSound(std::shared_ptr<std::vector<std::string>> played)
        : m_played(std::move(played)) {}
    // Builds a std::string from the view, so an entry stays valid after the caller's characters
    // are gone.
    void play(std::string_view eventId) override { m_played->emplace_back(eventId); }

private:
    std::shared_ptr<std::vector<std::string>> m_played;
};

enum class Via { pointer, accessibility };

class TourTest : public TourShellTest {
protected:
    // A first run: onboarding not complete, so the tour opens at launch.
    void launchTour(int storedStep = 0, RigOptions options = {}) {
        // Before any window: the controls then answer as AT-SPI would reach them.
        QAccessible::setActive(true);
        launch(firstRun(storedStep, options));
        // Swapped in before the test presses anything, so a completion sound that follows from the
        // test's clicks lands in the list and not on a real sound device.
        app->setSystemSound(std::make_unique<RecordingSound>(sounds));
        waitForTour();
    }

    TourModel& model() const { return app->tourModel(); }
    // Reads the controller's step, while model().step() reads what the page model shows.
    // TourShowStep checks both, since a step has to arrive in each.
    int step() const { return rig->controller().tourStep(); }
    QString pageName() const {
        QQuickItem* current = page();
        // QML types report generated class names with a suffix after the type's own name, so
        // callers compare with startsWith. With no page the name is empty, matches no prefix, and
        // a waitUntil around it keeps waiting.
        return current ? QString::fromLatin1(current->metaObject()->className()) : QString();
    }

    // Presses a control as the user would: with the pointer, or through the accessibility
    // action a screen reader or switch device uses.
    void press(QQuickItem* control, Via via) {
        // A failed ASSERT returns from this helper alone and the calling test runs on. A caller
        // that must stop wraps the call in ASSERT_NO_FATAL_FAILURE, as the sound test does for
        // leaveAndComeBack().
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible());
        if (via == Via::pointer) {
            click(tour(), control);
            return;
        }
        // This route asks the control itself for its press action, so the position of the control
        // and whatever lies over it play no part, unlike with the click above.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->actionInterface(), nullptr);
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // Lets the permission check run, as the housekeeping does once a second.
    void housekeeping() {
        // Two clocks are involved: the rig's loop moves by hand, here one second in a single jump,
        // while spin() lets Qt's event loop run in real milliseconds so that bindings and windows
        // catch up.
        rig->loop.advance(1.0);
        spin(10);
    }

    // GoogleTest makes a new fixture object for each test, so the list starts empty and the counts
    // in one test owe nothing to another.
    std::shared_ptr<std::vector<std::string>> sounds = std::make_shared<std::vector<std::string>>();
};

struct FlowCase {
    std::string name;
    int stored;
    const char* control;
    Via via;
    // The controller's step after the press. Where the press closes the tour it is 0, because
    // skipping or finishing sets the step back to the first page: skipFromConnect starts at 2 and
    // ends at 0.
    int expected;
    bool closes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name where it
// would otherwise dump the bytes of the struct.
void PrintTo(const FlowCase& c, std::ostream* os) {
    *os << c.name;
}

class TourFlow : public TourTest, public testing::WithParamInterface<FlowCase> {};

TEST_P(TourFlow, FooterButtonsMoveBetweenThePages) {
    const FlowCase& c = GetParam();
    launchTour(c.stored);
    press(item(c.control), c.via);
    // The captures are by reference so that the step is read afresh on each poll, and the message
    // shows where the tour got stuck.
    ASSERT_TRUE(waitUntil([&] { return step() == c.expected; })) << "step " << step();
    if (c.closes) {
        EXPECT_TRUE(waitUntil([this] { return !tour()->isVisible(); }));
        EXPECT_TRUE(rig->controller().settings().hasCompletedOnboarding);
        EXPECT_TRUE(rig->controller().trackingEnabled())
            << "Accessibility is granted: finishing starts tracking";
    } else {
        // A window that stays open gives nothing to wait for, so the test allows 50 ms in which a
        // wrongly triggered close could take effect before it checks.
        spin(50);
        EXPECT_TRUE(tour()->isVisible());
        EXPECT_FALSE(rig->controller().settings().hasCompletedOnboarding);
    }
}

// The pages run from 0 to 4. A stored step outside that range opens the first page, so with 7 or
// -1 stored, one press of the primary button leads to 1, just as with 0 stored.
INSTANTIATE_TEST_SUITE_P(
    Table, TourFlow,
    testing::Values(
        FlowCase{"getStartedByPointer", 0, "primaryButton", Via::pointer, 1, false},
        FlowCase{"getStartedByAction", 0, "primaryButton", Via::accessibility, 1, false},
        FlowCase{"storedSevenReadsAsWelcome", 7, "primaryButton", Via::pointer, 1, false},
        FlowCase{"storedNegativeReadsAsWelcome", -1, "primaryButton", Via::accessibility, 1, false},
        FlowCase{"continueFromPractice", 3, "primaryButton", Via::pointer, 4, false},
        FlowCase{"backFromPermissions", 1, "backButton", Via::pointer, 0, false},
        FlowCase{"backFromDoneByAction", 4, "backButton", Via::accessibility, 3, false},
        FlowCase{"skipFromConnect", 2, "skipButton", Via::pointer, 0, true},
        FlowCase{"skipFromOutOfRange", 9, "skipButton", Via::accessibility, 0, true},
        FlowCase{"finishOnDone", 4, "primaryButton", Via::pointer, 0, true}),
    CaseName{});

struct FooterCase {
    std::string name;
    int stored;
    bool back;
    bool skip;
    const char* primary;
    // The start of the page's class name, compared with startsWith in the test.
    const char* page;
};

void PrintTo(const FooterCase& c, std::ostream* os) {
    *os << c.name;
}

class TourFooter : public TourTest, public testing::WithParamInterface<FooterCase> {};

TEST_P(TourFooter, ShowsTheButtonsOfTheStoredStep) {
    const FooterCase& c = GetParam();
    launchTour(c.stored);
    EXPECT_EQ(item("backButton")->isVisible(), c.back);
    EXPECT_EQ(item("skipButton")->isVisible(), c.skip);
    EXPECT_EQ(item("primaryButton")->property("text").toString(), QString::fromUtf8(c.primary));
    EXPECT_TRUE(pageName().startsWith(QString::fromLatin1(c.page))) << pageName().toStdString();
}

// The first page has no Back and the last has no Skip; the pages between show all three buttons.
// The stored 12 must look exactly like the stored 0.
INSTANTIATE_TEST_SUITE_P(
    Table, TourFooter,
    testing::Values(FooterCase{"welcome", 0, false, true, "Get started", "WelcomeStep"},
                    FooterCase{"outOfRange", 12, false, true, "Get started", "WelcomeStep"},
                    FooterCase{"permissions", 1, true, true, "Continue", "PermissionsStep"},
                    FooterCase{"connect", 2, true, true, "Continue", "ConnectStep"},
                    FooterCase{"practice", 3, true, true, "Continue", "TryItStep"},
                    FooterCase{"doneNotReady", 4, true, false, "Finish tour", "DoneStep"}),
    CaseName{});

// The footer's buttons lie side by side, never one over another, on every page, whether the
// tour opened on that page at launch or reached it by Continue; without Accessibility, as on an
// X server without XTEST, so that the tour opens by itself. Each footer is saved as a
// screenshot in the build tree for a look by eye.
struct FooterLayoutCase {
    std::string name;
    int step;
    // When false, the tour opens at 0 and the test walks to the page with the primary button, so
    // step 3 takes three presses.
    bool openedOnIt;
    // Onboarded already: the start-up sends the user to the permissions page itself.
    bool returning = false;
};

void PrintTo(const FooterLayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class TourFooterLayout : public TourTest, public testing::WithParamInterface<FooterLayoutCase> {
protected:
    // Maps into scene coordinates, since rectangles in the coordinates of different parents could
    // not be compared with each other or with the window.
    QRectF sceneRect(QQuickItem* control) const {
        return control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
    }
};

TEST_P(TourFooterLayout, ButtonsNeverOverlap) {
    const FooterLayoutCase& c = GetParam();
    RigOptions options;
    options.trusted = false;
    // launchTour() sets up a first run, which would contradict completed onboarding. This branch
    // therefore launches by itself and repeats what launchTour() does around it: accessibility is
    // switched on before any window exists, and the test waits for the tour to appear.
    if (c.returning) {
        options.settings.hasCompletedOnboarding = true;
        options.simulatedBluetooth = true;
        QAccessible::setActive(true);
        launch(options);
        // tour() may still be null while the app starts, so it is tested before isExposed() is
        // called on it.
        ASSERT_TRUE(waitUntil([this] { return tour() && tour()->isExposed(); }));
        ASSERT_TRUE(waitUntil([this] { return item("primaryButton") != nullptr; }));
    } else {
        launchTour(c.openedOnIt ? c.step : 0, options);
    }
    // Runs zero times for a page opened directly. Otherwise each press waits for its own step
    // before the next, so that a press cannot be spent on a page already left.
    for (int next = 1; !c.openedOnIt && next <= c.step; ++next) {
        press(item("primaryButton"), Via::pointer);
        ASSERT_TRUE(waitUntil([&] { return step() == next; })) << "step " << step();
    }
    // For the returning user this also proves that the start-up chose the permissions page, since
    // that branch stores no step itself.
    ASSERT_EQ(step(), c.step);
    spin(500); // the page transition, and any layout that follows it

    // Hidden buttons are left out because they may keep a rectangle that nobody sees. The names
    // are visited in the order expected from left to right, which the comparison below depends on.
    std::vector<std::pair<const char*, QRectF>> shown;
    for (const char* name : {"backButton", "skipButton", "primaryButton"}) {
        QQuickItem* control = item(name);
        ASSERT_NE(control, nullptr) << name;
        if (control->isVisible()) {
            shown.emplace_back(name, sceneRect(control));
        }
    }
    // With fewer than two buttons the pair check below would compare nothing and still pass.
    ASSERT_GE(shown.size(), 2u);
    const QRectF window(0, 0, tour()->width(), tour()->height());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& [name, rect] = shown[i];
        EXPECT_GT(rect.width(), 0) << name;
        EXPECT_TRUE(window.contains(rect)) << name << " lies outside the window";
        // Compares each later button, so three buttons give the pairs 0-1, 0-2 and 1-2. Requiring
        // right <= left checks the order as well as the overlap: swapped buttons fail, while edges
        // that just touch pass.
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_LE(rect.right(), shown[j].second.left())
                << name << " (" << rect.left() << " to " << rect.right() << ") reaches over "
                << shown[j].first << " (" << shown[j].second.left() << " to "
                << shown[j].second.right() << ")";
        }
    }

    // QImage::save() does not create directories, so the folder has to exist first. The case name
    // goes into the file name, which keeps one case from overwriting another's picture.
    QDir().mkpath(QStringLiteral(HOVRIN_SCREENSHOT_DIR));
    EXPECT_TRUE(tour()->grabWindow().save(QStringLiteral(HOVRIN_SCREENSHOT_DIR "/tour-") +
                                          QString::fromStdString(c.name) + QStringLiteral(".png")));
}

INSTANTIATE_TEST_SUITE_P(Table, TourFooterLayout,
                         testing::Values(FooterLayoutCase{"welcome", 0, true},
                                         FooterLayoutCase{"permissionsOpenedOnIt", 1, true},
                                         FooterLayoutCase{"permissionsByContinue", 1, false},
                                         FooterLayoutCase{"permissionsForAReturningUser", 1, true,
                                                          true},
                                         FooterLayoutCase{"connectOpenedOnIt", 2, true},
                                         FooterLayoutCase{"connectByContinue", 2, false},
                                         FooterLayoutCase{"practiceOpenedOnIt", 3, true},
                                         FooterLayoutCase{"practiceByContinue", 3, false},
                                         FooterLayoutCase{"doneOpenedOnIt", 4, true},
                                         FooterLayoutCase{"doneByContinue", 4, false}),
                         CaseName{});

TEST_F(TourTest, TheLastPageOffersToStartOnceEverythingIsReady) {
    launchTour(4);
    EXPECT_EQ(model().primaryTitle(), QString("Finish tour")) << "no headphones connected";
    rig->controller().refreshDevices(true);
    rig->bluetooth->setAuthorization(BluetoothAuthorization::allowedAlways);
    rig->bluetooth->setDevices(std::vector<BluetoothDeviceRecord>{
        {"AA:BB:CC:DD:EE:FF", "AirPods Pro", true, true, 0x240418}});
    // Authorization and devices were changed on the simulated backend; this second refresh makes
    // the controller look again, after which the model counts as ready and the button's title
    // changes.
    rig->controller().refreshDevices(true);
    ASSERT_TRUE(model().readyToTrack());
    EXPECT_EQ(item("primaryButton")->property("text").toString(), QString("Start using Hovrin"));
    EXPECT_FALSE(item("skipButton")->isVisible());
    press(item("primaryButton"), Via::pointer);
    EXPECT_TRUE(waitUntil([this] { return !tour()->isVisible(); }));
    // Finishing resets the stored position, so the last page is not kept as the place to reopen.
    EXPECT_EQ(step(), 0);
}

TEST_F(TourTest, ReturnPressesThePrimaryButton) {
    launchTour(2);
    // The key goes to the window and not to a button, so the shortcut has to work without the test
    // giving focus to anything.
    QTest::keyClick(tour(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([this] { return step() == 3; }));
}

struct PostCase {
    std::string name;
    QVariant object;
    int expected;
};

void PrintTo(const PostCase& c, std::ostream* os) {
    *os << c.name;
}

class TourShowStep : public TourTest, public testing::WithParamInterface<PostCase> {};

TEST_P(TourShowStep, APostedPageNumberIsShownAtOnceAndAnythingElseIgnored) {
    launchTour(1);
    NotificationCenter::defaultCenter().post(NotificationCenter::tourShowStep, GetParam().object);
    // Checked with no event processing in between: the post has to reach the controller before it
    // returns. The model gets 20 ms more to follow.
    EXPECT_EQ(step(), GetParam().expected);
    spin(20);
    EXPECT_EQ(model().step(), GetParam().expected);
}

// The tour starts on page 1, so an expected 1 means the post was ignored. Signed and unsigned
// whole numbers from 0 to 4 count. The text "3" and the fraction 2.5 must be refused although
// QVariant could convert both to an int, so the type matters and not just convertibility.
INSTANTIATE_TEST_SUITE_P(Table, TourShowStep,
                         testing::Values(PostCase{"practice", QVariant(3), 3},
                                         PostCase{"welcome", QVariant(0), 0},
                                         PostCase{"unsignedDone", QVariant(4u), 4},
                                         PostCase{"text", QVariant(QString("3")), 1},
                                         PostCase{"fraction", QVariant(2.5), 1},
                                         PostCase{"beyondTheLast", QVariant(5), 1},
                                         PostCase{"negative", QVariant(-1), 1},
                                         PostCase{"nothing", QVariant(), 1}),
                         CaseName{});

TEST_F(TourTest, APostedStepShowsItsPageWithoutTheTransition) {
    launchTour(0);
    NotificationCenter::defaultCenter().post(NotificationCenter::tourShowStep, 3);
    spin(20);
    EXPECT_TRUE(pageName().startsWith("TryItStep")) << pageName().toStdString();
    // The stack reports busy while a transition runs, so being idle on the new page after about 20
    // ms shows that the page was put there directly.
    EXPECT_FALSE(item("pageStack")->property("busy").toBool());
}

// Starts each test with the permissions missing and lets grant() supply them later, because the
// automatic move depends on the change happening during the tour.
class AutomaticAdvance : public TourTest {
protected:
    void SetUp() override {
        TourTest::SetUp();
        RigOptions options;
        options.trusted = false;
        launchTour(start, options);
        rig->motion->setAuthorizationStatus(MotionAuthorizationStatus::notDetermined);
        housekeeping();
        // Without this known starting state, grant() might change nothing and the tests that
        // expect no move would pass for the wrong reason.
        ASSERT_FALSE(model().permissionsGranted());
    }
    void grant() {
        rig->trust->setTrusted(true);
        rig->motion->setAuthorizationStatus(MotionAuthorizationStatus::authorized);
        // The backends merely hold the new answers; the permission check run here is what brings
        // them to the model.
        housekeeping();
        ASSERT_TRUE(model().permissionsGranted());
    }
    int start = 1;
};

TEST_F(AutomaticAdvance, GrantingOnThePermissionsPageMovesOnAfterAPause) {
    grant();
    // Looks in the middle of the pause. The wait that follows allows up to 2000 ms, so a slow
    // machine does not fail the test.
    spin(400);
    EXPECT_EQ(step(), 1) << "not before 0.7 s";
    EXPECT_TRUE(waitUntil([this] { return step() == 2; }, 2000));
}

TEST_F(AutomaticAdvance, GoingBackDuringThePauseCancelsTheMove) {
    grant();
    press(item("backButton"), Via::pointer);
    ASSERT_EQ(step(), 0);
    // Longer than the 0.7 s pause, so a move that was still pending would have happened by now.
    spin(1000);
    EXPECT_EQ(step(), 0);
}

TEST_F(AutomaticAdvance, GrantingOnAnotherPageMovesNothingLater) {
    press(item("backButton"), Via::pointer);
    ASSERT_EQ(step(), 0);
    grant();
    // Returns to the permissions page with everything granted. Showing that page is not enough to
    // move on; the grant has to arrive while it is shown.
    press(item("primaryButton"), Via::pointer);
    ASSERT_EQ(step(), 1);
    spin(1000);
    EXPECT_EQ(step(), 1);
}

TEST_F(TourTest, PermissionsAlreadyGrantedWhenTheTourOpensMoveNothing) {
    launchTour(1);
    rig->motion->setAuthorizationStatus(MotionAuthorizationStatus::authorized);
    housekeeping();
    ASSERT_TRUE(model().permissionsGranted());
    spin(1000);
    EXPECT_EQ(step(), 1);
}

class Practice : public TourTest {
protected:
    void SetUp() override {
        TourTest::SetUp();
        launchTour(3);
        ASSERT_TRUE(waitUntil([this] { return pageItem("practiceTarget") != nullptr; }));
    }
    // A property of the practice session on the page shown; a test failure, not a crash, when
    // another page shows.
    QVariant practice(const char* property) const {
        // Looked up on each call, because leaving and returning makes a new page and a pointer
        // kept from the old one would dangle.
        QQuickItem* current = page();
        QObject* session = current ? current->findChild<QObject*>("practiceSession") : nullptr;
        if (!session) {
            ADD_FAILURE() << "no practice session on the page shown (" << pageName().toStdString()
                          << ")";
            return {};
        }
        return session->property(property);
    }
    // -1 when no practice page shows.
    int hits() const {
        const QVariant value = practice("hits");
        // An invalid value would turn into 0 through toInt() and pass for an untouched counter,
        // whereas -1 equals none of the expected counts.
        return value.isValid() ? value.toInt() : -1;
    }
    // Waits for the button to settle on its spot, then presses there.
    void pressTarget(Qt::MouseButton button) {
        QQuickItem* target = pageItem("practiceTarget");
        if (!target) {
            ADD_FAILURE() << "no practice button on the page shown (" << pageName().toStdString()
                          << ")";
            return;
        }
        // The button counts as still when two polls in a row read the same position: x readings of
        // 40, 52, 60, 60 end the wait at the fourth. If it never settles, the press goes ahead
        // after 2000 ms at the latest position.
        QPointF last(-1, -1);
        waitUntil(
            [&] {
                const QPointF now = target->mapToScene(QPointF(0, 0));
                const bool still = now == last;
                last = now;
                return still;
            },
            2000);
        const QPoint at =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(tour(), button, Qt::NoModifier, at);
        spin(30);
    }
    bool settled() const {
        QQuickItem* stack = item("pageStack");
        return stack && !stack->property("busy").toBool();
    }
    // Goes to the connect page and back so that the practice page is built anew. Both waits
    // include settled(), so the next press does not fall into a running transition.
    void leaveAndComeBack() {
        press(item("backButton"), Via::pointer);
        ASSERT_TRUE(
            waitUntil([this] { return pageName().startsWith("ConnectStep") && settled(); }));
        press(item("primaryButton"), Via::pointer);
        ASSERT_TRUE(waitUntil([this] {
            return pageName().startsWith("TryItStep") && pageItem("practiceTarget") != nullptr &&
                   settled();
        }));
    }
};

TEST_F(Practice, ThreeLeftClicksReachTheGoalAndOtherButtonsDoNotCount) {
    pressTarget(Qt::RightButton);
    pressTarget(Qt::MiddleButton);
    EXPECT_EQ(hits(), 0);
    for (int i = 1; i <= 3; ++i) {
        pressTarget(Qt::LeftButton);
        EXPECT_EQ(hits(), i);
    }
    EXPECT_TRUE(practice("reached").toBool());
    // Comparing the whole list checks the event id and, at the same time, that it was played
    // exactly once.
    EXPECT_EQ(*sounds, (std::vector<std::string>{"complete"}));
    EXPECT_TRUE(model().triedIt());
    ASSERT_NE(pageItem("gotItBadge"), nullptr);
    EXPECT_TRUE(pageItem("gotItBadge")->isVisible());

    pressTarget(Qt::LeftButton);
    EXPECT_EQ(hits(), 3) << "a click after the goal changes nothing";
    EXPECT_EQ(sounds->size(), 1u);
}

TEST_F(Practice, ClicksBesideTheButtonDoNotCount) {
    QQuickItem* area = pageItem("playArea");
    clickAt(tour(), area, QPointF(8, area->height() - 8));
    spin(30);
    EXPECT_EQ(hits(), 0);
}

TEST_F(Practice, TheButtonCountsThroughItsAccessibilityActionToo) {
    press(pageItem("practiceButton"), Via::accessibility);
    EXPECT_EQ(hits(), 1);
}

TEST_F(Practice, TheSoundPlaysOncePerShowingOfTheTour) {
    for (int i = 0; i < 3; ++i) {
        pressTarget(Qt::LeftButton);
    }
    ASSERT_EQ(sounds->size(), 1u);
    // leaveAndComeBack() uses ASSERT inside a helper; this wrapper carries such a failure over to
    // the test and ends it, where the clicks below would otherwise hit the wrong page.
    ASSERT_NO_FATAL_FAILURE(leaveAndComeBack());
    EXPECT_EQ(hits(), 0) << "a page shown anew starts again";
    for (int i = 0; i < 3; ++i) {
        pressTarget(Qt::LeftButton);
    }
    EXPECT_EQ(hits(), 3);
    EXPECT_EQ(sounds->size(), 1u) << "the same showing of the tour";

    QQuickItem* before = item("pageStack");
    tour()->close();
    ASSERT_TRUE(waitUntil([this] { return !tour()->isVisible(); }));
    EXPECT_TRUE(waitUntil([this] { return item("pageStack") == nullptr; }))
        << "a closed tour keeps no content";
    ASSERT_TRUE(app->openWindow("tour"));
    ASSERT_TRUE(waitUntil([this] { return pageItem("practiceTarget") != nullptr && settled(); }));
    EXPECT_EQ(step(), 3) << "a closed tour opens where it was left";
    EXPECT_FALSE(model().triedIt());
    EXPECT_NE(item("pageStack"), before);
    EXPECT_EQ(hits(), 0) << "the window's content is made afresh";
    for (int i = 0; i < 3; ++i) {
        pressTarget(Qt::LeftButton);
    }
    EXPECT_EQ(hits(), 3);
    // One sound for each of the two showings, although the goal was reached three times.
    EXPECT_EQ(sounds->size(), 2u);
}

TEST_F(Practice, ADoubleClickCountsTwice) {
    QQuickItem* target = pageItem("practiceTarget");
    ASSERT_NE(target, nullptr);
    spin(500);
    const QPoint at =
        target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    // Sends two complete clicks at one fixed point, the second marked as a double click. Both have
    // to count, giving 2, so quick clicking loses nothing.
    QTest::mouseDClick(tour(), Qt::LeftButton, Qt::NoModifier, at);
    spin(30);
    EXPECT_EQ(hits(), 2);
}

TEST_F(Practice, NodCalibrationRunsWhileThePageIsShown) {
    EXPECT_TRUE(rig->log->contains("Nod calibration started"));
    EXPECT_DOUBLE_EQ(LifecycleTestAccess::detectorNodAmplitude(rig->controller()), 4.0)
        << "the default 5.5 is capped while practising";
    // Feeds one nod of 16 into the calibration. Leaving by Continue ends it, and the result, 11.0,
    // has to reach both the saved settings and the running detector, where it replaces the capped
    // 4.0.
    LifecycleTestAccess::collectNod(rig->controller(), 16);
    press(item("primaryButton"), Via::pointer);
    ASSERT_TRUE(waitUntil([this] { return pageName().startsWith("DoneStep"); }));
    ASSERT_TRUE(
        waitUntil([this] { return rig->controller().settings().gestures.nodAmplitude == 11.0; }));
    EXPECT_DOUBLE_EQ(LifecycleTestAccess::detectorNodAmplitude(rig->controller()), 11.0);
}

TEST_F(Practice, ClosingTheWindowEndsTheCalibrationToo) {
    LifecycleTestAccess::collectNod(rig->controller(), 12);
    LifecycleTestAccess::collectNod(rig->controller(), 20);
    // The nods 12, 20 and 16 have 16 as both mean and median, so the result is the same 11.0 that
    // a single nod of 16 gives above.
    LifecycleTestAccess::collectNod(rig->controller(), 16);
    tour()->close();
    EXPECT_TRUE(
        waitUntil([this] { return rig->controller().settings().gestures.nodAmplitude == 11.0; }));
}

TEST_F(Practice, ChipsTickByTheTriggerAlone) {
    EXPECT_FALSE(practice("usedNod").toBool());
    // The triggers go in without a second argument's value, so the chips have to react to the kind
    // of trigger alone. No hover trigger is sent, and its chip has to stay off.
    rig->controller().handleTrigger(Trigger::nod, std::nullopt);
    rig->controller().handleTrigger(Trigger::stemTriple, std::nullopt);
    spin(20);
    EXPECT_TRUE(practice("usedNod").toBool());
    EXPECT_TRUE(practice("usedStem").toBool());
    EXPECT_FALSE(practice("usedHover").toBool());
}

QString earbudsKind(QQuickItem* loader) {
    // A Loader's item is null until its content is loaded. The empty name that results matches
    // neither kind of earbuds, so callers can poll this from the start.
    auto* item = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    return item ? QString::fromLatin1(item->metaObject()->className()) : QString();
}

// The renderer is chosen once per process (each test runs in its own): GL when the tour opens
// at launch, the software scene graph otherwise.
TEST_F(TourTest, AFirstRunDrawsTheEarbudsIn3D) {
    launchTour(0);
    EXPECT_TRUE(waitUntil([this] { return earbudsKind(item("earbuds")).startsWith("Earbuds3D"); }))
        << earbudsKind(item("earbuds")).toStdString();
}

TEST_F(TourTest, The3DEarbudsTurnWithTheControllersLiveReadout) {
    launchTour(0);
    QQuickItem* view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        view = earbuds();
        return view != nullptr;
    }));
    QObject* scene = view->property("earbuds").value<QObject*>();
    ASSERT_NE(scene, nullptr);
    // The first readout of a live period is the baseline; the next turn shows relative to it.
    rig->deliver(MotionSample{1.0, 0, 0, 0});
    rig->loop.advance(0.2);
    rig->deliver(MotionSample{1.01, 0, 0, 0});
    ASSERT_TRUE(waitUntil([&] { return scene->property("state").toString() == "live"; }));
    rig->loop.advance(0.2);
    // The angle is delivered in radians and the scene shows degrees: 20 degrees go in as about
    // 0.349, and the check accepts a rotation about y from 19.79 to 19.81.
    rig->deliver(MotionSample{1.02, 20 * std::numbers::pi / 180, 0, 0});
    ASSERT_TRUE(rig->controller().live().hasData);
    EXPECT_TRUE(waitUntil([&] {
        return std::abs(scene->property("pairRotation").value<QVector3D>().y() - 20 * 0.99) < 0.01;
    })) << scene->property("pairRotation").value<QVector3D>().y();
}

// Builds on ShellTest and not TourTest, because the tour must not open at launch here: by the time
// openWindow() is called, the process has already settled on its renderer.
TEST_F(ShellTest, ATourOpenedLaterWithoutTheGpuRendererShowsFlatEarbuds) {
    launch();
    ASSERT_TRUE(app->openWindow("tour"));
    QQuickWindow* tour = app->window("tour");
    ASSERT_TRUE(waitUntil([tour] { return tour->isExposed(); }));
    EXPECT_TRUE(waitUntil([tour] {
        return earbudsKind(findItem(tour, "earbuds")).startsWith("FlatEarbuds");
    })) << earbudsKind(findItem(tour, "earbuds")).toStdString();
}

TEST(SnapshotRunDevices, TheRefreshNeverPromptsWhileSnapshotsAreTaken) {
    // The pass with prompts allowed is the control: it finds the one simulated headphone, so the
    // empty list in the other pass comes from the flag and not from a device that could not be
    // found.
    for (const bool promptsAllowed : {true, false}) {
        RigOptions options;
        options.simulatedBluetooth = true;
        options.bluetoothPromptsAllowed = promptsAllowed;
        ControllerRig rig(options);
        rig.bluetooth->setDevices(std::vector<BluetoothDeviceRecord>{
            {"AA:BB:CC:DD:EE:FF", "AirPods Pro", true, true, 0x240418}});
        // Undetermined authorization is the state in which a refresh could lead to a prompt; with
        // an answer already given, the flag would have nothing to hold back.
        rig.bluetooth->setAuthorization(BluetoothAuthorization::notDetermined);
        rig->refreshDevices(true);
        EXPECT_EQ(rig->pairedHeadphones().size(), promptsAllowed ? 1u : 0u) << promptsAllowed;
    }
}

} // namespace
} // namespace hovrin::test
