// The tour's logic without a screen: the step numbers, the practice session's counting, the
// earbuds' state and head pose, the meshes they are made of, the how-to phrases, and the
// developer aids' probe-point parser, log line and file names.
#include "app/Controller/HowTo.h"
#include "app/Shell/DebugProbe.h"
#include "app/Shell/DebugSnapshot.h"
#include "app/Shell/ProbePoints.h"
#include "app/Views/Tour/EarbudsScene.h"
#include "app/Views/Tour/PracticeSession.h"
#include "app/Views/Tour/PrimitiveMesh.h"
#include "app/Views/Tour/TourStep.h"
#include "support/RunUnprivileged.h"
#include "support/ScratchDirectory.h"

#include <QImage>
#include <QSignalSpy>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hovrin {
namespace {

TEST(TourSteps, OnlyTheFivePageNumbersAreSteps) {
    // 1LL << 40 is there for narrowing: cut to 32 bits it becomes 0, which would pass for the
    // welcome page.
    for (long long n : {-1LL, 5LL, 7LL, 1LL << 40}) {
        EXPECT_FALSE(TourSteps::fromNumber(n)) << n;
        EXPECT_EQ(TourSteps::displayed(n), TourStep::welcome) << n;
    }
    for (TourStep step : TourSteps::allCases) {
        EXPECT_EQ(TourSteps::fromNumber(TourSteps::number(step)), step);
    }
    // The label counts three steps, not the five pages, so it cannot be derived from the page
    // number and the number of pages alone.
    EXPECT_EQ(TourSteps::progressLabel(TourStep::connect), "Step 2 of 3");
    // The file name joins the page number, padded to two digits, and the step's name, so a sorted
    // listing follows the tour.
    EXPECT_EQ(DebugSnapshot::fileName(TourStep::tryIt).toStdString(), "tour-03-tryIt.png");
    EXPECT_EQ(DebugSnapshot::fileName(TourStep::welcome).toStdString(), "tour-00-welcome.png");
}

// --- The practice session -----------------------------------------------------------------

using Kind = PointerTarget::MouseButtonKind;

// One row of the table: the presses in order, each a button with its click count (2 is the second
// press of a double click), then the expected hits and the number of done signals.
struct PressCase {
    std::string name;
    std::vector<std::pair<Kind, int>> presses;
    int hits;
    int dones;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside the type.
// PrintToStringParamName turns the printed text into the test's name, so the row names must be
// unique and made of letters, digits or underscores.
void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

class PracticeCounting : public testing::TestWithParam<PressCase> {};

TEST_P(PracticeCounting, LeftPressesCountUpToTheGoalAndFinishOnce) {
    PracticeSession session;
    // The spy has to be connected before the first click, or an early signal would be missed.
    QSignalSpy done(&session, &PracticeSession::done);
    for (const auto& [kind, count] : GetParam().presses) {
        session.click(kind, count);
    }
    EXPECT_EQ(session.hits(), GetParam().hits);
    EXPECT_EQ(done.count(), GetParam().dones);
    // The target moves to the next spot with each hit and stays on the last one: after 0, 1 and 2
    // hits the index is the number of hits, and after the third it is still 2.
    EXPECT_EQ(session.spot(),
              PracticeSession::spots[static_cast<std::size_t>(std::min(GetParam().hits, 2))]);
}

// Every left press adds one hit, whatever its click count: counts 1 and 2 make two hits, not
// three. Four left presses stop at 3 hits with a single done.
INSTANTIATE_TEST_SUITE_P(
    Table, PracticeCounting,
    testing::Values(
        PressCase{"threeLeft", {{Kind::Left, 1}, {Kind::Left, 1}, {Kind::Left, 1}}, 3, 1},
        PressCase{"rightAndMiddleDoNotCount", {{Kind::Right, 1}, {Kind::Middle, 1}}, 0, 0},
        PressCase{"aDoubleClickCountsTwice", {{Kind::Left, 1}, {Kind::Left, 2}}, 2, 0},
        PressCase{"pastTheGoalNothingMore",
                  {{Kind::Left, 1}, {Kind::Left, 2}, {Kind::Left, 3}, {Kind::Left, 1}},
                  3,
                  1},
        PressCase{
            "oneLeftAmongOthers", {{Kind::Right, 1}, {Kind::Left, 1}, {Kind::Middle, 2}}, 1, 0}),
    testing::PrintToStringParamName());

// The signal is sent only when a chip really changes. Of the first four calls just the first ticks
// one; the repeat, the shake, which has no chip, and the unknown name are silent, so the spy holds
// 1.
TEST(PracticeChips, TickByTheTriggerAndNeverUntick) {
    PracticeSession session;
    QSignalSpy used(&session, &PracticeSession::usedChanged);
    session.noteTrigger("stemDouble");
    session.noteTrigger("stemDouble");
    session.noteTrigger("shake");
    session.noteTrigger("not a trigger");
    EXPECT_TRUE(session.usedStem());
    EXPECT_FALSE(session.usedNod());
    EXPECT_FALSE(session.usedHover());
    EXPECT_EQ(used.count(), 1);
    // "dwell" is the trigger behind the hover chip.
    session.noteTrigger("dwell");
    session.noteTrigger("nod");
    EXPECT_TRUE(session.usedHover());
    EXPECT_TRUE(session.usedNod());
}

// --- The earbuds ----------------------------------------------------------------------------

LiveReadout readout(double yaw, double pitch, double roll = 0) {
    // The third argument goes into relativeRoll, not roll. hasData is set because the scene passes
    // over readouts without it.
    LiveReadout live;
    live.hasData = true;
    live.yaw = yaw;
    live.pitch = pitch;
    live.relativeRoll = roll;
    return live;
}

// The pair's x rotation while the head's pitch equals the baseline. A pitch is subtracted from it,
// so looking up by 10 lowers x by about 10.
constexpr float restTiltDegrees = 6.875494f;

// Only a change of state sends restart: the first idle makes 1, its repeat none, searching 2 and
// live 3. Celebrate belongs to live alone. The signal carries the state's name as its first
// argument.
TEST(EarbudsState, TheSameStateTwiceRestartsNothingAndLiveCelebrates) {
    EarbudsScene scene;
    QSignalSpy restart(&scene, &EarbudsScene::restart);
    QSignalSpy celebrate(&scene, &EarbudsScene::celebrate);
    scene.setState(EarbudsState::idle);
    scene.setState(EarbudsState::idle);
    EXPECT_EQ(restart.count(), 1);
    scene.setState(EarbudsState::searching);
    scene.setState(EarbudsState::live);
    EXPECT_EQ(restart.count(), 3);
    EXPECT_EQ(celebrate.count(), 1);
    EXPECT_EQ(restart.last().at(0).toString(), "live");
}

// The first readout of a live period becomes the baseline, and the pose shows the difference from
// it. A yaw of 123 and a pitch of -30 therefore both come out as no turn, leaving the rest tilt.
TEST(EarbudsPose, TheFirstLiveReadoutFacesAheadWhateverTheHeadDoes) {
    EarbudsScene scene;
    scene.setState(EarbudsState::live);
    scene.apply(readout(123, -30, 0), true);
    EXPECT_NEAR(scene.pairRotation().y(), 0, 1e-4);
    EXPECT_NEAR(scene.pairRotation().x(), restTiltDegrees, 1e-4);
    EXPECT_TRUE(scene.poseAnimated());
}

// From 179 to -179 the plain difference is -358, which wraps to 2. The baseline then closes 1% of
// that gap and the pose shows the rest, 2 × 0.99 = 1.98.
TEST(EarbudsPose, AYawAcrossTheBackMovesTwoDegreesNotThreeHundred) {
    EarbudsScene scene;
    scene.setState(EarbudsState::live);
    scene.apply(readout(179, 0), true);
    scene.apply(readout(-179, 0), true);
    EXPECT_NEAR(scene.pairRotation().y(), 2 * 0.99, 1e-3);
}

// One row: the readout that follows a neutral first one, and the rotation in degrees expected
// about each axis.
struct LimitCase {
    std::string name;
    LiveReadout second;
    float x;
    float y;
    float z;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class EarbudsLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(EarbudsLimits, LargeTurnsStopAtTheLimits) {
    EarbudsScene scene;
    scene.setState(EarbudsState::live);
    // The first readout sets the baseline to zero, so the second one's angles are themselves the
    // turn.
    scene.apply(readout(0, 0), false);
    scene.apply(GetParam().second, false);
    EXPECT_NEAR(scene.pairRotation().x(), GetParam().x, 1e-3);
    EXPECT_NEAR(scene.pairRotation().y(), GetParam().y, 1e-3);
    EXPECT_NEAR(scene.pairRotation().z(), GetParam().z, 1e-3);
    // The flag reflects the second argument of apply, which is false in this test.
    EXPECT_FALSE(scene.poseAnimated());
}

// The limit applies after the baseline has moved: 100 × 0.99 = 99 is held at 70, and 80 × 0.99 =
// 79.2 at 45. Pitch is limited before the rest tilt is added. Roll has its sign reversed, stops at
// 40 and has no baseline: -5 gives exactly 5, not 4.95.
INSTANTIATE_TEST_SUITE_P(
    Table, EarbudsLimits,
    testing::Values(LimitCase{"yawRight", readout(100, 0), restTiltDegrees, 70, 0},
                    LimitCase{"yawLeft", readout(-100, 0), restTiltDegrees, -70, 0},
                    LimitCase{"pitchUp", readout(0, 80), restTiltDegrees - 45, 0, 0},
                    LimitCase{"pitchDown", readout(0, -60), restTiltDegrees + 45, 0, 0},
                    LimitCase{"rollRight", readout(0, 0, 55), restTiltDegrees, 0, -40},
                    LimitCase{"withinLimits", readout(20, 10, -5), restTiltDegrees - 10 * 0.99f,
                              20 * 0.99f, 5}),
    testing::PrintToStringParamName());

// Three readouts must leave no trace: one before live, one without data and one that is not a
// number. Neither the pose nor the baseline may take anything from them, or the next good readout
// would be measured from a wrong front.
TEST(EarbudsPose, ReadoutsOutsideLiveOrWithoutDataLeaveThePose) {
    EarbudsScene scene;
    QSignalSpy moved(&scene, &EarbudsScene::pairRotationChanged);
    scene.setState(EarbudsState::searching);
    scene.apply(readout(30, 10), true);
    scene.setState(EarbudsState::live);
    LiveReadout none = readout(30, 10);
    none.hasData = false;
    scene.apply(none, true);
    // A NaN accepted as the baseline would make every later difference NaN as well.
    scene.apply(readout(std::nan(""), 0), true);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_FALSE(scene.baseline());
}

TEST(EarbudsPose, TheBaselineFollowsTheHeadSlowlyAndRestartsWithEachLivePeriod) {
    EarbudsScene scene;
    scene.setState(EarbudsState::live);
    // Fixes the front at 0, so the held yaw of 40 starts as a full turn of 40.
    scene.apply(readout(0, 0), true);
    // Each readout moves the baseline 1% of the remaining gap, so the turn shown shrinks by the
    // factor 0.99 each time.
    for (int i = 0; i < 100; ++i) {
        scene.apply(readout(40, 0), true);
    }
    // 40 × 0.99^100 ≈ 14.6: a held turn fades back towards the front.
    EXPECT_NEAR(scene.pairRotation().y(), 40 * std::pow(0.99, 100), 0.05);
    // Leaving live and coming back drops the old baseline at once, before any new readout arrives.
    // The head's present yaw of 40 then becomes the new front, and the pair faces ahead again.
    scene.setState(EarbudsState::idle);
    scene.setState(EarbudsState::live);
    EXPECT_FALSE(scene.baseline());
    scene.apply(readout(40, 0), true);
    EXPECT_NEAR(scene.pairRotation().y(), 0, 1e-4);
}

// Whole turns are taken off first with the sign kept, then a result beyond 180 either way moves by
// one turn: 358 - 360 = -2 and -358 + 360 = 2. Exactly 180 stays positive. 725 loses two turns and
// gives 5.
TEST(EarbudsWrap, KeepsTheSignThenFoldsIntoHalfATurn) {
    EXPECT_DOUBLE_EQ(EarbudsScene::wrap(358), -2);
    EXPECT_DOUBLE_EQ(EarbudsScene::wrap(-358), 2);
    EXPECT_DOUBLE_EQ(EarbudsScene::wrap(180), 180);
    EXPECT_DOUBLE_EQ(EarbudsScene::wrap(725), 5);
}

// --- Meshes ---------------------------------------------------------------------------------

struct MeshCase {
    std::string name;
    PrimitiveMesh mesh;
    // Full sizes along x, y and z, not radii or half sizes.
    float extent[3];
};

void PrintTo(const MeshCase& c, std::ostream* os) {
    *os << c.name;
}

class Meshes : public testing::TestWithParam<MeshCase> {};

// Every triangle faces outwards (the renderer culls the others) and agrees with its normals,
// and the solid has the size asked for.
TEST_P(Meshes, FacesPointOutwardsAndTheSizeIsRight) {
    const PrimitiveMesh& mesh = GetParam().mesh;
    // The loop reads the indices three at a time, so a leftover one or two would send it past the
    // end.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    const auto* v = mesh.vertices.data();
    // Component k of vertex i: 0 to 2 are the position, 3 to 5 the normal.
    auto at = [v](std::uint32_t i, int k) { return v[i * PrimitiveMesh::floatsPerVertex + k]; };
    int faces = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        // Checked before the corners are read, since an index past the last vertex would read
        // outside the array.
        ASSERT_LT(std::max({a, b, c}), mesh.vertexCount());
        float e1[3], e2[3], n[3];
        for (int k = 0; k < 3; ++k) {
            // Two edges from corner a; their cross product n is perpendicular to the triangle, and
            // its direction follows the order of the corners. Swapping two indices would turn it
            // round.
            e1[k] = at(b, k) - at(a, k);
            e2[k] = at(c, k) - at(a, k);
        }
        n[0] = e1[1] * e2[2] - e1[2] * e2[1];
        n[1] = e1[2] * e2[0] - e1[0] * e2[2];
        n[2] = e1[0] * e2[1] - e1[1] * e2[0];
        const float area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle with two corners in one place has no direction: its product would be 0 and
        // fail the check below although nothing of it is drawn.
        if (area < 1e-9f) {
            continue; // the poles of a solid of revolution
        }
        // The sum of the three corner normals stands for the surface's direction here. Only the
        // sign of the dot product matters, so neither vector needs unit length: above 0 they are
        // less than 90° apart.
        float vertexNormal[3] = {0, 0, 0};
        for (std::uint32_t i : {a, b, c}) {
            for (int k = 0; k < 3; ++k) {
                vertexNormal[k] += at(i, 3 + k);
            }
        }
        const float agreement =
            n[0] * vertexNormal[0] + n[1] * vertexNormal[1] + n[2] * vertexNormal[2];
        ASSERT_GT(agreement, 0) << "triangle " << t / 3 << " faces inwards";
        ++faces;
    }
    // A mesh that is empty, or made only of skipped triangles, would otherwise pass the loop
    // without a single check.
    EXPECT_GT(faces, 0);
    for (int k = 0; k < 3; ++k) {
        // The difference of the bounds is the size and their sum is 0 when the solid is centred: a
        // capsule from -0.5 to 0.5 gives 1 and 0.
        EXPECT_NEAR(mesh.maximum[k] - mesh.minimum[k], GetParam().extent[k], 1e-3) << k;
        EXPECT_NEAR(mesh.maximum[k] + mesh.minimum[k], 0, 1e-3) << "centred " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Meshes,
    testing::Values(
        MeshCase{"sphere", PrimitiveMesh::sphere(0.42f, 96), {0.84f, 0.84f, 0.84f}},
        MeshCase{"capsule", PrimitiveMesh::capsule(0.105f, 1, 64), {0.21f, 1, 0.21f}},
        MeshCase{"cylinder", PrimitiveMesh::cylinder(0.085f, 0.02f, 32), {0.17f, 0.02f, 0.17f}},
        MeshCase{"box", PrimitiveMesh::box(0.02f, 0.22f, 0.012f), {0.02f, 0.22f, 0.012f}},
        MeshCase{"chamferedBox",
                 PrimitiveMesh::box(0.02f, 0.22f, 0.012f, 0.006f),
                 {0.02f, 0.22f, 0.012f}},
        MeshCase{"torus", PrimitiveMesh::torus(1.5f, 0.012f, 96, 16), {3.024f, 0.024f, 3.024f}}),
    testing::PrintToStringParamName());

// The press groove's edges are rounded: no vertex reaches a sharp corner, every normal is a
// unit vector, and along an edge the normals turn gradually from one face to the next.
TEST(Meshes, AChamferedBoxHasRoundedEdges) {
    // Half of each size given to the box. The chamfer of 0.006 equals the half depth, so the
    // rounding takes up the whole depth.
    const float half[3] = {0.01f, 0.11f, 0.006f};
    const PrimitiveMesh mesh = PrimitiveMesh::box(0.02f, 0.22f, 0.012f, 0.006f);
    // The sum of the coordinates' absolute values is greatest at a corner, so it measures how far
    // the corners reach. Sharp ones reach 0.01 + 0.11 + 0.006 = 0.126; rounded ones about 0.1184.
    const float sharpCorner = half[0] + half[1] + half[2];
    float farthest = 0;
    int tilted = 0;
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
        const float* v = &mesh.vertices[i * PrimitiveMesh::floatsPerVertex];
        farthest = std::max(farthest, std::abs(v[0]) + std::abs(v[1]) + std::abs(v[2]));
        EXPECT_NEAR(std::hypot(v[3], v[4], v[5]), 1.0f, 1e-5f) << "vertex " << i;
        // Neither along an axis nor zero: a normal on the rounding.
        const float largest = std::max({std::abs(v[3]), std::abs(v[4]), std::abs(v[5])});
        // A flat face's normal has a component of 1 along one axis. Below 0.99 the normal leans by
        // more than about 8°, which only the rounding produces.
        tilted += largest < 0.99f ? 1 : 0;
    }
    // A sphere of radius r at the corner cuts it by (3 − √3)·r along the diagonal sum.
    EXPECT_NEAR(farthest, sharpCorner - (3 - std::sqrt(3.0f)) * 0.006f, 1e-4f);
    EXPECT_GT(tilted, 0);
    // Without a chamfer the corners stay sharp.
    const PrimitiveMesh sharp = PrimitiveMesh::box(0.02f, 0.22f, 0.012f);
    // The same measure on the plain box must reach the full 0.126, which shows that it would
    // notice a sharp corner.
    float sharpFarthest = 0;
    for (std::size_t i = 0; i < sharp.vertexCount(); ++i) {
        const float* v = &sharp.vertices[i * PrimitiveMesh::floatsPerVertex];
        sharpFarthest = std::max(sharpFarthest, std::abs(v[0]) + std::abs(v[1]) + std::abs(v[2]));
    }
    EXPECT_NEAR(sharpFarthest, sharpCorner, 1e-6f);
}

// --- How-to phrases -------------------------------------------------------------------------

TEST(HowTo, JoinsTheBoundTriggersInTheirOrderAndRestOnlyWithHoverClick) {
    // Three triggers share one action. Their phrases are joined with "or", and the dwell phrase
    // appears only while hover click is on, because the binding alone does nothing for the user
    // then.
    AppSettings settings;
    settings.actions = ActionMap({{Trigger::stemSingle, PointerAction::leftClick},
                                  {Trigger::nod, PointerAction::leftClick},
                                  {Trigger::dwell, PointerAction::leftClick}});
    settings.dwell.enabled = true;
    EXPECT_EQ(howTo(settings, PointerAction::leftClick),
              "press the stem once or nod or rest the pointer on it");
    settings.dwell.enabled = false;
    EXPECT_EQ(howTo(settings, PointerAction::leftClick), "press the stem once or nod");
    settings.actions = ActionMap({{Trigger::dwell, PointerAction::leftClick}});
    // Every other trigger is set to none outright, so dwell is the only one left for the click
    // whatever the map holds for triggers it was not given.
    for (Trigger t : Triggers::allCases) {
        if (t != Trigger::dwell) {
            settings.actions.set(t, PointerAction::none);
        }
    }
    // Dwell is still switched off from above, so no usable trigger remains and the answer is no
    // phrase at all, not an empty one.
    EXPECT_EQ(howTo(settings, PointerAction::leftClick), std::nullopt);
}

// --- Probe points ---------------------------------------------------------------------------

struct ProbeCase {
    std::string name;
    std::string text;
    std::vector<Vec2> points;
    // The entries that are skipped, each with a line of its own.
    std::vector<std::string> skipped;
};

void PrintTo(const ProbeCase& c, std::ostream* os) {
    *os << c.name;
}

class ProbePointParsing : public testing::TestWithParam<ProbeCase> {};

// The sizes are compared with ASSERT because the loop indexes both lists. The skipped entries must
// match in text and order.
TEST_P(ProbePointParsing, KeepsExactlyTheEntriesOfTwoNumbersAndNamesTheRest) {
    const ProbePointList list = parseProbePoints(GetParam().text);
    ASSERT_EQ(list.points.size(), GetParam().points.size());
    for (std::size_t i = 0; i < list.points.size(); ++i) {
        EXPECT_DOUBLE_EQ(list.points[i].x, GetParam().points[i].x) << i;
        EXPECT_DOUBLE_EQ(list.points[i].y, GetParam().points[i].y) << i;
    }
    EXPECT_EQ(list.skipped, GetParam().skipped);
}

// Entries are split at semicolons and parts at commas. Spaces and tabs are trimmed and empty parts
// dropped, so ",,4,,5,," is the point 4,5 and a blank entry is neither a point nor skipped. A bad
// part spoils its whole entry: "1,junk,2" must not become 1,2. Later entries are still read, as
// 6,7 is. 1e400 overflows a double, while 5e9 is finite and still refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ProbePointParsing,
    testing::Values(
        ProbeCase{"spacesAndAnEmptySegment", " 10 , 20 ;; 30,\t40 ", {{10, 20}, {30, 40}}, {}},
        ProbeCase{"threeNumbersOrOne", "1,2,3;5", {}, {"1,2,3", "5"}},
        ProbeCase{"aWordAmongNumbers", "7,x,8;1,junk,2", {}, {"7,x,8", "1,junk,2"}},
        ProbeCase{
            "fractionsAndExponents", "12.9,-3.7;1e2,+2.5E-1", {{12.9, -3.7}, {100, 0.25}}, {}},
        ProbeCase{"aLineBreakIsNotTrimmed", "9,10\n;\n3,4", {}, {"9,10\n", "\n3,4"}},
        ProbeCase{"notFinite",
                  "inf,5;nan,1;-infinity,2;1e400,3",
                  {},
                  {"inf,5", "nan,1", "-infinity,2", "1e400,3"}},
        ProbeCase{"beyondAnyScreen", "5e9,1;1,-3e9;1e300,5", {}, {"5e9,1", "1,-3e9", "1e300,5"}},
        ProbeCase{"aCommaIsNoDecimalPoint", "1,5,2", {}, {"1,5,2"}},
        // Arabic-Indic digits, a full-width comma.
        ProbeCase{"nonAsciiDigitsOrSeparators",
                  "\u0661\u0662,3;4\uFF0C5;6,7",
                  {{6, 7}},
                  {"\u0661\u0662,3", "4\uFF0C5"}},
        ProbeCase{"nothingAtAll", "", {}, {}}, ProbeCase{"onlySeparators", ";;;", {}, {}},
        ProbeCase{"onlyBlanks", " ; \t;", {}, {}},
        ProbeCase{"emptyParts", ",,4,,5,,", {{4, 5}}, {}}),
    testing::PrintToStringParamName());

TEST(ProbePoints, ASkippedEntryIsShownOnOneShortLine) {
    const std::string prefix = "Probe point skipped, not two numbers x,y on the screens: ";
    EXPECT_EQ(skippedProbePointLine("1,junk,2"), prefix + "\"1,junk,2\"");
    // A line break and a control character are written as escapes, so the entry cannot break the
    // log line in two.
    EXPECT_EQ(skippedProbePointLine("9,10\n\x01"), prefix + "\"9,10\\n\\x01\"");

    // A very long entry is cut, marked with an ellipsis and followed by its full size, so the log
    // stays readable and still tells how much was given.
    const std::string huge(120000, '7');
    EXPECT_EQ(skippedProbePointLine(huge),
              prefix + "\"" + huge.substr(0, probePointShownBytes) + "…\" (120000 bytes)");
    // Cut where a character starts, never inside one: 39 ASCII bytes, then two-byte letters.
    std::string wide(39, 'a');
    // Ten letters of two bytes make 39 + 20 = 59 bytes. A cut after byte 40 would split the first
    // of them, so the text goes back to 39. The size shown counts bytes, not characters.
    for (int i = 0; i < 10; ++i) {
        wide += "\u00e9";
    }
    EXPECT_EQ(skippedProbePointLine(wide), prefix + "\"" + std::string(39, 'a') + "…\" (59 bytes)");
}

TEST(ProbePoints, ReadTheSameUnderACommaLocale) {
    // A locale that writes decimals with a comma, if this system has one.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // Without the locale the call changes nothing and the test still runs, under the old one; the
    // flag only words the failure message.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const std::vector<Vec2> points = parseProbePoints("12.5,3.25").points;
    // Put back before the ASSERT, which leaves the test on failure and would otherwise leave the
    // comma locale to whatever runs next.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(points.size(), 1u) << (switched ? "under de_DE" : "under C");
    EXPECT_DOUBLE_EQ(points[0].x, 12.5);
    EXPECT_DOUBLE_EQ(points[0].y, 3.25);
}

// The fraction is dropped, not rounded down: -3.7 gives -3, not -4, and -0.5 gives 0 without a
// minus sign. 2147483647 is the largest 32-bit signed integer and must still print exactly.
TEST(ProbePoints, TheLogLineTruncatesTowardZero) {
    EXPECT_EQ(DebugProbe::line({12.9, -3.7}, true, "AXButton \"OK\""),
              "Probe (12,-3): clickable — AXButton \"OK\"");
    EXPECT_EQ(DebugProbe::line({-0.5, 2147483647.0}, false, "nothing"),
              "Probe (0,2147483647): not clickable — nothing");
}

// --- The snapshot aid's writing ----------------------------------------------------------

// Wherever the pictures cannot go, the aid learns why, so that it can say so and end the run
// with a failure instead of claiming pictures it never wrote. File modes are checked as they
// bind an ordinary user, even under root.
TEST(SnapshotWriting, EveryPlaceAPictureCannotGoGivesTheReasonAndNoFile) {
    const test::ScratchDirectory scratch("hovrin-snapshots");
    const std::filesystem::path file = scratch.write("a file", "not a directory");
    const std::filesystem::path readOnly = scratch.path() / "read-only";
    std::filesystem::create_directory(readOnly);
    // The owner may list and enter the directory but not create anything in it.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_exec);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);

    // Four different obstacles: a directory without write permission, a plain file in the
    // directory's place, a device, and a path that runs through a plain file.
    for (const std::filesystem::path& directory :
         {readOnly, file, std::filesystem::path("/dev/full"), file / "below"}) {
        SCOPED_TRACE(directory.string());
        const QString path = QString::fromStdString(directory.string());
        const QString target = path + QStringLiteral("/tour-00-welcome.png");
        std::string dropError;
        // Root is not held back by file modes and could write into the read-only directory, so the
        // attempt runs without privileges.
        const auto failure = test::runUnprivileged(
            [&] {
                // The result is not used here: the read-only directory already exists, and the
                // reason wanted is the one writePicture gives itself.
                DebugSnapshot::prepareDirectory(path);
                return DebugSnapshot::writePicture(picture, target);
            },
            dropError);
        // If the privileges could not be dropped, the outcome below says nothing about file modes,
        // so the test stops here.
        ASSERT_EQ(dropError, "");
        ASSERT_TRUE(failure.has_value()) << "reported as written";
        EXPECT_FALSE(failure->empty());
        EXPECT_FALSE(std::filesystem::exists(target.toStdString()));
    }
    // The function returns a reason on failure, so true means that it refused: something other
    // than a directory already has that name.
    EXPECT_TRUE(DebugSnapshot::prepareDirectory(QString::fromStdString(file.string())));
    EXPECT_TRUE(DebugSnapshot::prepareDirectory(QStringLiteral("/dev/full")));
    // Looks at the whole directory, so a leftover under another name, such as a temporary file, is
    // caught too.
    EXPECT_TRUE(std::filesystem::is_empty(readOnly));

    // And where it can, the picture is written, parents made.
    const QString fresh = QString::fromStdString((scratch.path() / "new" / "run 1").string());
    // No value means success. Two levels are missing here, and the last has a space in its name.
    EXPECT_EQ(DebugSnapshot::prepareDirectory(fresh), std::nullopt);
    EXPECT_EQ(DebugSnapshot::writePicture(picture, fresh + QStringLiteral("/tour-00-welcome.png")),
              std::nullopt);
    // Reads the file back from disk. An image that cannot be loaded is null and has size 0 × 0, so
    // this also shows that the file can be decoded.
    EXPECT_EQ(QImage(fresh + QStringLiteral("/tour-00-welcome.png")).size(), QSize(4, 4));
}

} // namespace
} // namespace hovrin
