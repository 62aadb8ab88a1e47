// The overlays' placement rules, with screen lists written out.
#include "app/Overlay/OverlayGeometry.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <vector>

namespace hovrin {

void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

namespace {

using Screens = std::vector<OverlayScreen>;

// A primary screen with a 40-point dock along its bottom, and a taller one to its right that
// reaches 124 points lower.
const OverlayScreen primary{{0, 0, 1600, 900}, {0, 0, 1600, 860}};
const OverlayScreen right{{1600, 0, 1280, 1024}, {1600, 0, 1280, 1000}};
const Screens twoScreens{primary, right};

TEST(OverlayGeometryTest, ToastWidthIsTextPlusSeventyBetween180And420) {
    struct Case {
        double text;
        double width;
    };
    for (const Case& c : std::vector<Case>{{0, 180},
                                           {110, 180},
                                           {110.5, 180.5},
                                           {200, 270},
                                           {349, 419},
                                           {350, 420},
                                           {5000, 420}}) {
        EXPECT_DOUBLE_EQ(OverlayGeometry::toastWidth(c.text), c.width) << "text width " << c.text;
    }
}

TEST(OverlayGeometryTest, ScreenForTakesTopRowsAndLeavesTheRowBelowTheBottom) {
    struct Case {
        std::optional<Vec2> p;
        std::optional<std::size_t> screen;
    };
    for (const Case& c : std::vector<Case>{{Vec2{0, 0}, 0},
                                           {Vec2{1599.5, 899.5}, 0},
                                           {Vec2{1600, 0}, 1},
                                           {Vec2{2879, 1023}, 1},
                                           {Vec2{100, 900}, std::nullopt}, // under the primary
                                           {Vec2{1700, 1024}, std::nullopt},
                                           {Vec2{-1, 10}, std::nullopt},
                                           {Vec2{2880, 10}, std::nullopt},
                                           {std::nullopt, std::nullopt}}) {
        const auto got = OverlayGeometry::screenFor(c.p, twoScreens);
        EXPECT_EQ(got, c.screen) << (c.p ? c.p->x : -999) << ", " << (c.p ? c.p->y : -999);
    }
    EXPECT_EQ(OverlayGeometry::screenFor(Vec2{0, 0}, {}), std::nullopt);
}

TEST(OverlayGeometryTest, ToastSitsEightyAboveTheBottomOfItsScreensVisibleArea) {
    struct Case {
        const char* name;
        std::optional<Vec2> near;
        Rect topLeft; // expected, after converting back
    };
    // Width 180 (a short text). Primary: visible bottom at 860, so y = 860 − 80 − 44 = 736.
    // Right screen: visible bottom at 1000, so y = 876, centred on x = 2240.
    for (const Case& c : std::vector<Case>{
             {"on the primary", Vec2{300, 200}, {710, 736, 180, 44}},
             {"on the second screen", Vec2{2000, 500}, {2150, 876, 180, 44}},
             {"beneath the primary, on no screen", Vec2{100, 950}, {710, 736, 180, 44}},
             {"with no point", std::nullopt, {710, 736, 180, 44}},
         }) {
        const std::optional<Rect> frame = OverlayGeometry::toastFrame(40, c.near, twoScreens);
        ASSERT_TRUE(frame) << c.name;
        EXPECT_EQ(OverlayGeometry::topLeftFrame(*frame, primary.frame), c.topLeft) << c.name;
    }
    // In the window system's own terms the toast on the second screen starts 20 points below
    // the primary's bottom edge: that screen's visible area ends 100 points lower.
    EXPECT_EQ(OverlayGeometry::toastFrame(40, Vec2{2000, 500}, twoScreens),
              (Rect{2150, -20, 180, 44}));
    EXPECT_EQ(OverlayGeometry::toastFrame(40, Vec2{0, 0}, {}), std::nullopt);
}

TEST(OverlayGeometryTest, ConversionGoesThroughThePrimaryHeightAndBackExactly) {
    EXPECT_EQ(OverlayGeometry::bottomLeftPoint({100, 0}, Rect{0, 0, 1600, 900}), (Vec2{100, 900}));
    EXPECT_EQ(OverlayGeometry::bottomLeftFrame({10, 20, 30, 40}, Rect{0, 0, 1600, 900}),
              (Rect{10, 840, 30, 40}));
    for (const Rect& r : {Rect{0, 0, 72, 72}, Rect{-1280.5, 900, 260, 44}, Rect{7, -3, 1, 1}}) {
        for (const std::optional<Rect>& first :
             {std::optional<Rect>{}, std::optional<Rect>{Rect{0, 0, 1600, 900}},
              std::optional<Rect>{Rect{0, -200, 800, 600}}}) {
            EXPECT_EQ(
                OverlayGeometry::topLeftFrame(OverlayGeometry::bottomLeftFrame(r, first), first),
                r);
        }
    }
}

TEST(OverlayGeometryTest, CursorPanelIsCentredOnThePointer) {
    const Rect frame = OverlayGeometry::overlayFrame({500, 300}, primary.frame);
    EXPECT_EQ(frame, (Rect{464, 564, 72, 72}));
    EXPECT_EQ(OverlayGeometry::topLeftFrame(frame, primary.frame), (Rect{464, 264, 72, 72}));
}

TEST(OverlayGeometryTest, ToastRowIsCentredAndItsLabelNarrowedWhenTooLong) {
    struct Case {
        double text;
        double panel;
        double iconX;
        double labelWidth;
    };
    // Row: 14 + icon 18 + 8 + text + 16.
    for (const Case& c : std::vector<Case>{{40, 180, 56, 40},   // slack 84, split evenly
                                           {200, 270, 21, 200}, // slack 14
                                           {600, 420, 14, 364}, // cut to fit
                                           {10000, 420, 14, 364}}) {
        const ToastContentLayout layout = OverlayGeometry::toastContent(c.text, c.panel);
        EXPECT_DOUBLE_EQ(layout.icon.x, c.iconX) << c.text;
        EXPECT_DOUBLE_EQ(layout.label.width, c.labelWidth) << c.text;
        EXPECT_DOUBLE_EQ(layout.label.x, layout.icon.maxX() + 8) << c.text;
        // Centred: as much room left of the row as right of it, and never less than none.
        const double left = layout.icon.x - 14;
        const double rightSlack = c.panel - (layout.label.maxX() + 16);
        EXPECT_DOUBLE_EQ(left, rightSlack) << c.text;
        EXPECT_GE(left, 0) << c.text;
        EXPECT_DOUBLE_EQ(layout.icon.midY(), 22) << c.text;
    }
}

} // namespace
} // namespace hovrin
