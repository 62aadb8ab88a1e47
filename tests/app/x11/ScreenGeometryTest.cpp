/*
 * Feeds ScreenGeometry a scripted list of display rectangles and checks what it answers: which
 * display a point belongs to, where a stray pointer is put back, and how a point measured from the
 * top becomes one measured from the bottom. The geometry keeps the list it read when it was built,
 * so a test that changes the script must call refresh(), directly or through the change handler,
 * before displays() and clamp() follow. cocoaPoint() is different: it picks up a changed screen
 * frame with no refresh. Clamp tables run through expectClamps, which builds one geometry for a
 * whole layout.
 */
#include "app/Services/ScreenGeometry.h"

#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Platform/sim/ScriptedDisplays.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace hovrin {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// Rect itself; inside the unnamed namespace below it would not be found.
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}

namespace {

using Rects = std::vector<Rect>;

// The loop is declared before the port because the port is constructed with a reference to it;
// members are built in declaration order and destroyed in reverse.
struct Fixture {
    ManualMainLoop loop;
    ScriptedDisplays port{loop};

    // The script is filled here so that it is ready before a test builds its ScreenGeometry, whose
    // constructor already queries it.
    explicit Fixture(Rects displays) { port.setDisplays(std::move(displays)); }
};

// The minimum edges belong to the rectangle and the maximum edges do not: x runs from 10 up to but
// excluding 110, y from 20 up to but excluding 70. Two displays that share an edge therefore never
// both hold a point on it.
TEST(Rect, ContainsIsHalfOpenOnBothAxes) {
    const Rect r{10, 20, 100, 50};
    EXPECT_TRUE(r.contains({10, 20}));
    EXPECT_TRUE(r.contains({109.999, 69.999}));
    EXPECT_FALSE(r.contains({110, 30}));
    EXPECT_FALSE(r.contains({50, 70}));
    EXPECT_FALSE(r.contains({9.999, 30}));
    EXPECT_FALSE(r.contains({50, 19.999}));
    EXPECT_EQ(r.maxX(), 110);
    EXPECT_EQ(r.maxY(), 70);
    EXPECT_EQ(r.midX(), 60);
    EXPECT_EQ(r.midY(), 45);
}

TEST(ScreenGeometry, ConstructionReadsTheDisplayListInItsOrder) {
    // The right-hand display is listed first on purpose, so a geometry that sorted by position
    // would fail.
    Fixture f({{800, 0, 800, 900}, {0, 0, 800, 900}});
    ScreenGeometry geometry(f.port);
    EXPECT_EQ(geometry.displays(), (Rects{{800, 0, 800, 900}, {0, 0, 800, 900}}));
    // One query for the construction, and none added by the displays() call above.
    EXPECT_EQ(f.port.queryCount(), 1);
}

TEST(ScreenGeometry, FailedOrEmptyQueryFallsBackToTheMainDisplay) {
    Fixture f({{0, 0, 800, 600}, {800, 0, 800, 600}});
    const Rect main{0, 0, 1280, 720};
    f.port.setMainDisplay(main);
    // The geometry starts with the two scripted displays, so a failed refresh that merely kept the
    // old list would be noticed below.
    ScreenGeometry geometry(f.port);

    f.port.setQueryFails(true);
    geometry.refresh();
    EXPECT_EQ(geometry.displays(), (Rects{main}));

    f.port.setQueryFails(false);
    f.port.setDisplays({});
    geometry.refresh();
    EXPECT_EQ(geometry.displays(), (Rects{main}));
    // Clamping then keeps the pointer on the main display.
    EXPECT_EQ(geometry.clamp({2000, -5}, {10, 10}), (Vec2{1279, 0}));

    f.port.setDisplays({{0, 0, 640, 480}});
    geometry.refresh();
    EXPECT_EQ(geometry.displays(), (Rects{{0, 0, 640, 480}}));
}

TEST(ScreenGeometry, ChangeNoticeArrivesThroughTheMainLoop) {
    Fixture f({{0, 0, 800, 600}});
    ScreenGeometry geometry(f.port);
    f.port.setChangeHandler([&] { geometry.refresh(); });

    f.port.setDisplays({{0, 0, 800, 600}, {800, 0, 1024, 768}});
    // Firing only queues the handler on the manual loop; the refresh happens in runPending().
    f.port.fireChange();
    EXPECT_EQ(geometry.displays().size(), 1u); // not before the loop runs it
    f.loop.runPending();
    EXPECT_EQ(geometry.displays(), (Rects{{0, 0, 800, 600}, {800, 0, 1024, 768}}));
}

// One clamp call: p is the wanted pointer position and from the position it is coming from, which
// decides the display when p lies on none.
struct ClampCase {
    std::string name;
    Vec2 p;
    Vec2 from;
    Vec2 expected;
};

void expectClamps(const Rects& displays, const std::vector<ClampCase>& cases) {
    Fixture f(displays);
    ScreenGeometry geometry(f.port);
    // The cases share one geometry, so each expectation also relies on clamp() keeping nothing
    // from the call before.
    for (const ClampCase& c : cases) {
        EXPECT_EQ(geometry.clamp(c.p, c.from), c.expected) << c.name;
    }
}

// A point outside is pulled to at most one whole point inside the far edge, 800 - 1 = 799, yet
// 799.5 stays as it is. Containment has to be tested first; clamping each point to 799 would move
// that one. The axes are independent: (120.25, -0.5) keeps its x and only y becomes 0.
TEST(ScreenGeometry, ClampOnOneDisplay) {
    expectClamps(
        {{0, 0, 800, 600}},
        {
            {"past the bottom right corner", {900, 650}, {400, 300}, {799, 599}},
            {"past the left edge", {-20, 300}, {400, 300}, {0, 300}},
            {"on the right edge itself", {800, 300}, {400, 300}, {799, 300}},
            {"on the bottom edge itself", {400, 600}, {400, 300}, {400, 599}},
            {"inside, unchanged", {400, 300}, {0, 0}, {400, 300}},
            {"origin, unchanged", {0, 0}, {400, 300}, {0, 0}},
            {"last fraction of a point, unchanged", {799.5, 599.9}, {0, 0}, {799.5, 599.9}},
            {"above the top", {120.25, -0.5}, {120, 1}, {120.25, 0}},
        });
}

// A point on either display passes unchanged, whatever display it came from. Otherwise the display
// holding the previous point is the one clamped to: (700, 700) coming from (900, 700) belongs to
// the tall display, so x rises to 800 and y stays 700.
TEST(ScreenGeometry, ClampOnTwoDisplaysOfDifferentHeights) {
    // A short display on the left; the area below it belongs to no display.
    const Rect shortOne{0, 0, 800, 600};
    const Rect tallOne{800, 0, 1000, 900};
    expectClamps(
        {shortOne, tallOne},
        {
            {"below the short one, coming from it", {400, 700}, {400, 500}, {400, 599}},
            {"below the short one, coming from the tall one", {700, 700}, {900, 700}, {800, 700}},
            {"across the shared edge, unchanged", {805, 300}, {795, 300}, {805, 300}},
            {"on the tall one below the short one's height", {1200, 850}, {400, 500}, {1200, 850}},
            {"past the far right", {1850, 880}, {1700, 880}, {1799, 880}},
            // The previous point lies on no display: the nearest centre wins, here
            // the short one's (400, 300) at 500 points against (1300, 450) at 965.
            {"previous point on no display", {500, 850}, {400, 800}, {500, 599}},
        });
}

TEST(ScreenGeometry, DisplayContainingFindsTheHolderOrTheNearestCentre) {
    const Rect a{0, 0, 100, 100};   // centre (50, 50)
    const Rect b{200, 0, 100, 100}; // centre (250, 50)
    Fixture f({a, b});
    ScreenGeometry geometry(f.port);
    EXPECT_EQ(geometry.display({99, 99}), a);
    EXPECT_EQ(geometry.display({200, 0}), b);
    // x = 180 is 70 from b's centre and 130 from a's; at 120 the distances are swapped.
    EXPECT_EQ(geometry.display({180, 50}), b);
    EXPECT_EQ(geometry.display({120, 50}), a);
    // Equal distances: the display listed first wins, whichever it is.
    EXPECT_EQ(geometry.display({150, 50}), a);
    // The tie rule reaches clamp() too: from (150, 50) picks a, so the result is (99, 99). With
    // the list reversed below, b is picked and x becomes 200 instead.
    EXPECT_EQ(geometry.clamp({150, 500}, {150, 50}), (Vec2{99, 99}));

    f.port.setDisplays({b, a});
    geometry.refresh();
    EXPECT_EQ(geometry.display({150, 50}), b);
    EXPECT_EQ(geometry.clamp({150, 500}, {150, 50}), (Vec2{200, 99}));
}

// The result's y is the primary frame's maximum y minus the given y, and x is untouched. A frame
// starting at y = 100 with height 900 gives 1000 - 0 = 1000.
TEST(ScreenGeometry, CocoaPointMeasuresFromTheBottomOfThePrimaryScreen) {
    const Rect main{0, 0, 800, 600};
    struct Case {
        std::string name;
        Vec2 p;
        std::optional<Rect> primary;
        Vec2 expected;
    };
    const std::vector<Case> cases{
        {"top of a 900 point screen", {100, 0}, Rect{0, 0, 1440, 900}, {100, 900}},
        {"bottom edge", {10, 900}, Rect{0, 0, 1440, 900}, {10, 0}},
        {"below the primary screen goes negative",
         {1500, 1000},
         Rect{0, 0, 1440, 900},
         {1500, -100}},
        {"frame's maximum y, not its height", {0, 0}, Rect{0, 100, 800, 900}, {0, 1000}},
        {"no screen listed: main display's height", {100, 0}, std::nullopt, {100, 600}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenGeometry::cocoaPoint(c.p, c.primary, main), c.expected) << c.name;
    }
    // The main display's height, not its maximum y.
    EXPECT_EQ(ScreenGeometry::cocoaPoint({5, 50}, std::nullopt, Rect{0, 50, 800, 600}),
              (Vec2{5, 550}));
}

// The frame changes between the two calls without a refresh(), so a value cached at construction
// would fail the test.
TEST(ScreenGeometry, CocoaPointReadsTheScreensAsTheyAreNow) {
    Fixture f({{0, 0, 800, 600}});
    ScreenGeometry geometry(f.port);
    f.port.setMainDisplay({0, 0, 800, 600});
    f.port.setPrimaryScreenFrame(Rect{0, 0, 1600, 900});
    EXPECT_EQ(geometry.cocoaPoint({100, 0}), (Vec2{100, 900}));
    f.port.setPrimaryScreenFrame(std::nullopt);
    EXPECT_EQ(geometry.cocoaPoint({100, 0}), (Vec2{100, 600}));
}

} // namespace
} // namespace hovrin
