// The menu's rules that need no screen: the headphone row, the panel's placement, the speed
// text and the symbol requests.
#include "app/Views/Menu/DeviceRow.h"
#include "app/Views/Menu/MenuModel.h"
#include "app/Views/Menu/MenuPanelPlacement.h"
#include "app/Views/Symbols/SymbolImageProvider.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hovrin {
namespace {

// Marks the device as paired in each case, so the rows under test differ in identity, connection
// and busy state alone.
HeadphoneDevice device(std::string id, std::string name, bool connected) {
    HeadphoneDevice d;
    d.id = std::move(id);
    d.name = std::move(name);
    d.isConnected = connected;
    d.isPaired = true;
    return d;
}

// Names a parameterised case by its `name` member.
struct CaseName {
    // GoogleTest accepts letters, digits and underscores in a case name and wants it unique within
    // the suite, so the `name` texts have to keep to that.
    template <typename Param> std::string operator()(const testing::TestParamInfo<Param>& p) const {
        return p.param.name;
    }
};

// Holds one input to DeviceRow::choose and the row it must give. `busy` carries the id of the
// device whose connection is under way, and nullopt stands for no such device.
struct RowCase {
    const char* name;
    std::vector<HeadphoneDevice> paired;
    std::optional<std::string> busy;
    bool streaming;
    DeviceRow expected;
};

// Five strings stand side by side here, so two swapped arguments still compile and show up as a
// failed comparison. An empty `button` belongs to a row that offers no action.
DeviceRow row(DeviceRow::Kind kind, std::string id, std::string title, std::string symbol,
              std::string detail, std::string button, bool enabled) {
    DeviceRow r;
    r.kind = kind;
    r.deviceId = std::move(id);
    r.title = std::move(title);
    r.symbol = std::move(symbol);
    r.detail = std::move(detail);
    r.buttonTitle = std::move(button);
    r.buttonEnabled = enabled;
    return r;
}

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class DeviceRowTest : public testing::TestWithParam<RowCase> {};

TEST_P(DeviceRowTest, ShowsTheDeviceTheMenuShouldOffer) {
    const RowCase& c = GetParam();
    EXPECT_EQ(DeviceRow::choose(c.paired, c.busy, c.streaming), c.expected);
}

using Kind = DeviceRow::Kind;
// The plain and the connected constants share id and name, so a case can swap one for the other
// and change nothing but the connection.
const auto a = device("AA:01", "AirPods Pro", false);
const auto b = device("BB:02", "Beats Studio", false);
const auto bConnected = device("BB:02", "Beats Studio", true);
const auto aConnected = device("AA:01", "AirPods Pro", true);

// A connected device wins over its place in the list and over a busy one. With none connected the
// first paired device is offered. Any connection under way disables the button, but "Connecting…"
// appears just when the busy id is the row's own: with {a, b} and "BB:02" busy, the row stays on
// "AA:01" and reads "Connect", disabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceRowTest,
    testing::Values(
        RowCase{"nothingPaired",
                {},
                std::nullopt,
                false,
                row(Kind::none, "", "No AirPods paired", "airpodspro", "", "Pair…", true)},
        RowCase{"secondConnected",
                {a, bConnected},
                std::nullopt,
                true,
                row(Kind::connected, "BB:02", "Beats Studio", "beats.headphones",
                    "Head tracking live", "", false)},
        RowCase{"connectedWithoutSamples",
                {aConnected},
                std::nullopt,
                false,
                row(Kind::connected, "AA:01", "AirPods Pro", "airpodspro",
                    "Connected, waiting for motion", "", false)},
        RowCase{"noneConnected",
                {a, b},
                std::nullopt,
                false,
                row(Kind::paired, "AA:01", "AirPods Pro", "airpodspro", "", "Connect", true)},
        RowCase{"firstBeingConnected",
                {a, b},
                "AA:01",
                false,
                row(Kind::paired, "AA:01", "AirPods Pro", "airpodspro", "", "Connecting…", false)},
        RowCase{"secondBeingConnected",
                {a, b},
                "BB:02",
                false,
                row(Kind::paired, "AA:01", "AirPods Pro", "airpodspro", "", "Connect", false)},
        RowCase{"connectedWhileAnotherIsBusy",
                {a, bConnected},
                "AA:01",
                true,
                row(Kind::connected, "BB:02", "Beats Studio", "beats.headphones",
                    "Head tracking live", "", false)}),
    CaseName());

struct PlacementCase {
    const char* name;
    QRect anchor;
    QPoint expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuPanelPlacementTest : public testing::TestWithParam<PlacementCase> {};

// A 1600 × 900 screen with a 28-point panel at the top; the menu is 310 × 400.
TEST_P(MenuPanelPlacementTest, KeepsThePanelNextToItsAnchorAndOnTheScreen) {
    const QRect screen(0, 28, 1600, 872);
    const QSize panel(310, 400);
    const PlacementCase& c = GetParam();
    const QPoint at = MenuPanelPlacement::topLeft(c.anchor, panel, screen);
    EXPECT_EQ(at, c.expected);
    // Checked apart from the expected point, so a wrong number in the table that lets the panel
    // hang over an edge is caught too.
    EXPECT_TRUE(screen.contains(QRect(at, panel)));
}

// The panel keeps 4 points from its anchor. Below an icon at y 2 and 24 high that gives 2 + 24 + 4
// = 30; above the pointer at y 700 it gives 700 - 400 - 4 = 296, because below it would end at 705
// + 400 = 1105, past the screen's bottom at 900. The right end is 1600 - 310 = 1290.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuPanelPlacementTest,
    testing::Values(
        // An icon in a top bar: under it, left edges aligned.
        PlacementCase{"underATopIcon", QRect(1000, 2, 24, 24), QPoint(1000, 30)},
        // At the right end of the bar: pushed left to fit.
        PlacementCase{"underAnIconAtTheRightEdge", QRect(1570, 2, 24, 24), QPoint(1290, 30)},
        // An icon in a bottom panel: above it.
        PlacementCase{"aboveABottomIcon", QRect(800, 872, 24, 24), QPoint(800, 468)},
        // The pointer in the middle of the lower half: above it.
        PlacementCase{"aboveThePointerLow", QRect(300, 700, 1, 1), QPoint(300, 296)},
        // The pointer just under the bar: below it.
        PlacementCase{"belowThePointerHigh", QRect(10, 40, 1, 1), QPoint(10, 45)},
        // Off the screen's left edge (a second monitor's icon reported oddly).
        PlacementCase{"clampedAtTheLeft", QRect(-50, 5, 24, 24), QPoint(0, 33)}),
    CaseName());

// Neither side has room: below ends at 255 + 400, above starts at 250 - 404 = -154, and fitting
// the bottom edge would give 300 - 400 = -100. The limit at the top has to win over the one at the
// bottom, which leaves y at 0.
TEST(MenuPanelPlacement, APanelTallerThanTheScreenKeepsItsTopOnScreen) {
    const QRect screen(0, 0, 800, 300);
    EXPECT_EQ(MenuPanelPlacement::topLeft(QRect(100, 250, 1, 1), QSize(310, 400), screen),
              QPoint(100, 0));
}

TEST(MenuSpeedText, HasOneDecimalAndTheMultiplicationSign) {
    // The last two values lie between tenths and show rounding in both directions: 2.46 goes up to
    // 2.5 and 0.24 goes down to 0.2.
    const std::vector<std::pair<double, const char*>> cases{
        {1.0, "1.0×"}, {0.2, "0.2×"}, {4.0, "4.0×"}, {2.46, "2.5×"}, {0.24, "0.2×"}};
    for (const auto& [sensitivity, text] : cases) {
        EXPECT_EQ(MenuModel::speedText(sensitivity), QString::fromUtf8(text)) << sensitivity;
    }
    // Compares the code point itself, so a plain letter x in both the table and the code would not
    // pass.
    EXPECT_EQ(MenuModel::speedText(1.0).back(), QChar(0x00D7));
}

// Six hex digits give an opaque colour and eight put alpha first, so 80ff0000 is red at alpha
// 0x80, while the QColor constructor takes alpha last. A '#' has to arrive as %23, since a bare
// one starts a URL's fragment. A colour name works as well, and a missing or unreadable tint falls
// back to black.
TEST(SymbolImageProvider, ReadsTheNameAndTheTintOfARequest) {
    struct Case {
        const char* id;
        const char* name;
        QColor tint;
    };
    for (const Case& c : {
             Case{"cursorarrow.motionlines?tint=ff9500", "cursorarrow.motionlines",
                  QColor(0xff, 0x95, 0x00)},
             Case{"airpodspro?tint=%23308cc6", "airpodspro", QColor(0x30, 0x8c, 0xc6)},
             Case{"lock.shield?tint=80ff0000", "lock.shield", QColor(0xff, 0, 0, 0x80)},
             Case{"timer?tint=orange", "timer", QColor("orange")},
             Case{"timer", "timer", QColor(Qt::black)},
             Case{"timer?tint=notacolour", "timer", QColor(Qt::black)},
         }) {
        const auto request = SymbolImageProvider::parse(QString::fromUtf8(c.id));
        EXPECT_EQ(request.name, QString::fromUtf8(c.name)) << c.id;
        EXPECT_EQ(request.tint, c.tint) << c.id;
    }
}

} // namespace
} // namespace hovrin
