// The guided tour as it looks, on a private Xvfb with the GL renderer a first run gets: each
// page saved as a screenshot with its texts inside the page and their cards, the studio lit
// metal of the 3D earbuds, the badges' transitions, the practice area's rounded clip, the
// practice button's soft hover shadow and the filled primary button.
#include "SceneTexts.h"
#include "TourFixture.h"
#include "app/Views/Tour/NotificationCenter.h"
#include "app/Views/Tour/PracticeSession.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QVector3D>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#ifndef HOVRIN_TOUR_SCREENSHOT_DIR
#error "HOVRIN_TOUR_SCREENSHOT_DIR must name where the tour screenshots go"
#endif

namespace hovrin::test {
namespace {

const std::vector<QString> pageFiles{"tour-00-welcome", "tour-01-permissions", "tour-02-connect",
                                     "tour-03-tryIt", "tour-04-done"};

// What a transition passed through: the values read on every turn of the event loop until
// `done` holds. A check on one moment would depend on how fast this machine draws; a value
// seen strictly between the ends shows the item did not pop, however slow the frames.
struct Transition {
    std::vector<double> values;
    bool ended = false;

    bool passedBetween(double from, double to) const {
        return std::any_of(values.begin(), values.end(), [&](double v) {
            return v > std::min(from, to) && v < std::max(from, to);
        });
    }
};

Transition follow(const std::function<double()>& value, const std::function<bool()>& done,
                  int ms = 3000) {
    Transition seen;
    seen.ended = waitUntil(
        [&] {
            seen.values.push_back(value());
            return done();
        },
        ms);
    return seen;
}

class TourLook : public TourShellTest {
protected:
    // A first run: the tour opens at launch, drawn with GL.
    void launchTour(int step, RigOptions options = {}) {
        launch(firstRun(step, options));
        waitForTour();
    }
    bool showing(const char* pageClass) const {
        QQuickItem* current = page();
        return current &&
               QString::fromLatin1(current->metaObject()->className()).startsWith(pageClass) &&
               !item("pageStack")->property("busy").toBool();
    }
    QRectF inWindow(QQuickItem* i) const {
        return i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
    }
};

// The rounded, filled rectangles a text sits on: the pages' cards and boxes.
std::vector<QQuickItem*> cardsOf(QQuickItem* text, QQuickItem* page) {
    std::vector<QQuickItem*> cards;
    for (QQuickItem* i = text->parentItem(); i && i != page; i = i->parentItem()) {
        if (i->inherits("QQuickRectangle") && i->property("radius").toDouble() > 0 &&
            i->property("color").value<QColor>().alpha() > 0) {
            cards.push_back(i);
        }
    }
    return cards;
}

TEST_F(TourLook, EachPageIsSavedWithItsTextsInsideThePageAndTheirCards) {
    launchTour(0);
    const QString dir = QString::fromUtf8(HOVRIN_TOUR_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    const char* pages[] = {"WelcomeStep", "PermissionsStep", "ConnectStep", "TryItStep",
                           "DoneStep"};
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(pages[step]);
        NotificationCenter::defaultCenter().post(NotificationCenter::tourShowStep, step);
        ASSERT_TRUE(waitUntil([&] { return showing(pages[step]); }));
        // The badges' and the page's own transitions run out.
        spin(800);
        const QImage shot = tour()->grabWindow();
        ASSERT_EQ(shot.size(), QSize(960, 640));
        EXPECT_TRUE(shot.save(dir + "/" + pageFiles[std::size_t(step)] + ".png"));

        const QRectF column = inWindow(item("pageStack"));
        std::vector<QQuickItem*> texts;
        collectTexts(page(), texts);
        EXPECT_GT(texts.size(), 2u);
        for (QQuickItem* text : texts) {
            if (!effectivelyVisible(text)) {
                continue;
            }
            const QRectF drawn = paintedRect(text);
            const std::string what = text->property("text").toString().left(60).toStdString();
            EXPECT_GE(drawn.left(), column.left() - 0.5) << what;
            EXPECT_LE(drawn.right(), column.right() + 0.5) << what;
            EXPECT_LE(drawn.bottom(), column.bottom() + 0.5) << what;
            for (QQuickItem* card : cardsOf(text, page())) {
                const QRectF box = inWindow(card);
                EXPECT_GE(drawn.left(), box.left() - 0.5) << "left of its card: " << what;
                EXPECT_LE(drawn.right(), box.right() + 0.5) << "right of its card: " << what;
                EXPECT_LE(drawn.bottom(), box.bottom() + 0.5) << "below its card: " << what;
            }
        }
    }
}

// With the lights put out, the studio alone still lights the metal stem ends: metal shows only
// what it reflects, and without a lighting environment it drew black.
TEST_F(TourLook, TheMetalStemEndsReflectTheStudio) {
    launchTour(0);
    QQuickItem* view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        view = earbuds();
        return view != nullptr;
    }));
    for (const char* light : {"keyLight", "fillLight"}) {
        QObject* found = view->findChild<QObject*>(light);
        ASSERT_NE(found, nullptr) << light;
        found->setProperty("brightness", 0);
        found->setProperty("ambientColor", QColor(Qt::black));
    }
    spin(500);
    const QList<QObject*> ends = view->findChildren<QObject*>("stemEnd");
    ASSERT_EQ(ends.size(), 2);
    const QImage shot = tour()->grabWindow();
    for (QObject* end : ends) {
        const auto scenePosition = end->property("scenePosition").value<QVector3D>();
        QVector3D onView;
        ASSERT_TRUE(QMetaObject::invokeMethod(view, "mapFrom3DScene",
                                              Q_RETURN_ARG(QVector3D, onView),
                                              Q_ARG(QVector3D, scenePosition)));
        const QPoint at = view->mapToScene(QPointF(onView.x(), onView.y())).toPoint();
        int gray = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                gray += qGray(shot.pixel(at + QPoint(dx, dy)));
            }
        }
        EXPECT_GT(gray / 9, 50) << "stem end at " << at.x() << ", " << at.y();
    }
}

// Granting a permission while its page shows: the button fades out and the badge grows in on
// a spring of about 0.3 s, neither popping. The page moves on by itself 0.7 s after the grant,
// taking its items with it (on a slow machine before the spring ends), so the test reads the
// items through guarded pointers and ends once each value was seen between its ends.
TEST_F(TourLook, APermissionsBadgeGrowsInAsItsButtonFadesOut) {
    RigOptions options;
    options.trusted = false;
    launchTour(1, options);
    ASSERT_TRUE(waitUntil([&] { return showing("PermissionsStep"); }));
    const QPointer<QQuickItem> badge = pageItem("AccessibilityBadge");
    const QPointer<QQuickItem> button = pageItem("AccessibilityButton");
    ASSERT_FALSE(badge.isNull());
    ASSERT_FALSE(button.isNull());
    EXPECT_FALSE(badge->isVisible());
    EXPECT_TRUE(button->isVisible());

    rig->trust->setTrusted(true);
    rig->loop.advance(1.0);
    // One transition read three ways, each value read on the same turns of the loop.
    Transition scaleIn, badgeIn, buttonOut;
    const auto seenAll = [&] {
        return scaleIn.passedBetween(0.0, 1.0) && badgeIn.passedBetween(0.0, 1.0) &&
               buttonOut.passedBetween(1.0, 0.0);
    };
    waitUntil(
        [&] {
            if (badge.isNull() || button.isNull()) {
                return true;
            }
            const bool shown = badge->isVisible();
            scaleIn.values.push_back(shown ? badge->scale() : 0.0);
            badgeIn.values.push_back(shown ? badge->opacity() : 0.0);
            buttonOut.values.push_back(button->isVisible() ? button->opacity() : 0.0);
            const bool settled = shown && badge->scale() == 1.0 && !button->isVisible();
            return seenAll() || settled;
        },
        3000);
    EXPECT_TRUE(scaleIn.passedBetween(0.0, 1.0)) << "the badge popped in";
    EXPECT_TRUE(badgeIn.passedBetween(0.0, 1.0)) << "the badge did not fade in";
    EXPECT_TRUE(buttonOut.passedBetween(1.0, 0.0)) << "the button did not fade out";
}

// Taking a permission back: the badge shrinks away rather than vanish. The page shows granted
// from the start, so it stays where it is.
TEST_F(TourLook, ATakenBackPermissionsBadgeShrinksAway) {
    launchTour(1);
    ASSERT_TRUE(waitUntil([&] { return showing("PermissionsStep"); }));
    const QPointer<QQuickItem> badge = pageItem("AccessibilityBadge");
    ASSERT_FALSE(badge.isNull());
    ASSERT_TRUE(waitUntil([&] { return badge->isVisible() && badge->scale() == 1.0; }));

    rig->trust->setTrusted(false);
    rig->loop.advance(1.0);
    const Transition shrink =
        follow([&] { return badge && badge->isVisible() ? badge->scale() : 0.0; },
               [&] { return badge.isNull() || !badge->isVisible(); });
    ASSERT_FALSE(badge.isNull());
    ASSERT_TRUE(shrink.ended) << "the badge stays";
    EXPECT_TRUE(shrink.passedBetween(1.0, 0.0)) << "the badge vanished rather than shrink away";
}

// A badge that comes on screen with its page grows in too, rather than popping in.
TEST_F(TourLook, TheGotItBadgeGrowsInWhenTheGoalIsReached) {
    launchTour(3);
    ASSERT_TRUE(waitUntil([&] { return showing("TryItStep"); }));
    // Whatever ran when the page was made is over.
    spin(600);
    auto* session = page()->findChild<PracticeSession*>("practiceSession");
    const QPointer<QQuickItem> badge = pageItem("gotItBadge");
    ASSERT_NE(session, nullptr);
    ASSERT_FALSE(badge.isNull());
    for (int i = 0; i < 3; ++i) {
        session->click(PointerTarget::MouseButtonKind::Left, 1);
    }
    ASSERT_TRUE(session->property("reached").toBool());
    const Transition grow =
        follow([&] { return badge && badge->isVisible() ? badge->scale() : 0.0; },
               [&] { return badge.isNull() || (badge->isVisible() && badge->scale() == 1.0); });
    ASSERT_FALSE(badge.isNull());
    ASSERT_TRUE(grow.ended);
    EXPECT_TRUE(grow.passedBetween(0.0, 1.0)) << "the badge popped in";
}

QColor colourAt(const QImage& image, QPointF at) {
    return image.pixelColor(at.toPoint());
}

TEST_F(TourLook, ThePracticeAreaClipsToItsRoundedCornersAndTheHoverShadowIsSoft) {
    launchTour(3);
    ASSERT_TRUE(waitUntil([&] { return showing("TryItStep"); }));
    QQuickItem* area = pageItem("playArea");
    QQuickItem* button = pageItem("practiceButton");
    ASSERT_NE(area, nullptr);
    ASSERT_NE(button, nullptr);
    spin(600);
    // The button moved over the area's top-left corner: only the rounded part shows.
    button->setX(-20);
    button->setY(-20);
    spin(100);
    QImage shot = tour()->grabWindow();
    const QPointF corner = area->mapToScene(QPointF(2, 2));
    const QPointF inside = area->mapToScene(QPointF(24, 24));
    const QPointF outsideArea = area->mapToScene(QPointF(-4, 2));
    EXPECT_EQ(colourAt(shot, corner), colourAt(shot, outsideArea))
        << "the corner shows what lies behind the area";
    EXPECT_NE(colourAt(shot, inside), colourAt(shot, outsideArea)) << "the button shows inside";

    // Hovered, the button casts a blur that fades with distance, not a hard band.
    button->setX(area->width() / 2 - button->width() / 2);
    button->setY(area->height() / 2 - button->height() / 2);
    spin(100);
    const QImage plain = tour()->grabWindow();
    page()->setProperty("hovering", true);
    spin(600);
    shot = tour()->grabWindow();
    auto darkening = [&](double beyond) {
        const QPointF at =
            button->mapToScene(QPointF(button->width() / 2, button->height() + beyond));
        return qGray(plain.pixel(at.toPoint())) - qGray(shot.pixel(at.toPoint()));
    };
    EXPECT_GT(darkening(3), darkening(10)) << "darker near the button";
    EXPECT_GT(darkening(10), 0) << "the shadow reaches past a narrow band";
    EXPECT_GT(darkening(3), 8);
}

TEST_F(TourLook, ThePrimaryButtonIsFilledWithTheAccent) {
    launchTour(0);
    QQuickItem* button = item("primaryButton");
    ASSERT_NE(button, nullptr);
    spin(300);
    const QImage shot = tour()->grabWindow();
    const QColor accent = button->property("fill").value<QColor>();
    ASSERT_TRUE(accent.isValid());
    // Beside the text, inside the edge.
    const QColor fill = colourAt(shot, button->mapToScene(QPointF(5, button->height() / 2)));
    EXPECT_LE(std::abs(fill.red() - accent.red()), 3) << fill.name().toStdString();
    EXPECT_LE(std::abs(fill.green() - accent.green()), 3) << fill.name().toStdString();
    EXPECT_LE(std::abs(fill.blue() - accent.blue()), 3) << fill.name().toStdString();
}

} // namespace
} // namespace hovrin::test
