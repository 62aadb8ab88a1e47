// The toast and the cursor overlay as real windows on a private Xvfb (1600 × 900, no window
// manager, no compositor).
#include "XvfbServer.h"
#include "app/Overlay/CursorOverlayController.h"
#include "app/Overlay/CursorOverlayWindow.h"
#include "app/Overlay/HUDController.h"
#include "app/Overlay/OverlayGeometry.h"
#include "app/Overlay/ToastWindow.h"
#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Shell/DesktopSession.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// Xlib comes last: its macros (None, Bool, Status) break Qt's and gtest's declarations.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace hovrin {
namespace {

// One server and one QApplication for the whole process: Qt allows a single application
// object, and ctest runs each test in a process of its own anyway.
class XSession : public testing::Environment {
public:
    static XSession* instance;

    void SetUp() override {
        if (!test::XvfbServer::onPath("Xvfb")) {
            error = "Xvfb is not installed";
            return;
        }
        server = test::XvfbServer::start(error);
        if (!server) {
            return;
        }
        setenv("DISPLAY", server->displayName().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        app = std::make_unique<QApplication>(argc, argv);
        display = XOpenDisplay(server->displayName().c_str());
        if (!display) {
            error = "cannot open a second connection to Xvfb";
        }
    }

    void TearDown() override {
        if (display) {
            XCloseDisplay(display);
        }
        app.reset();
        server.reset();
    }

    std::string error;
    std::unique_ptr<test::XvfbServer> server;
    std::unique_ptr<QApplication> app;
    // The test's own connection, for what a different client sees.
    Display* display = nullptr;

private:
    int argc = 1;
    char name[24] = "hovrin_overlay_test";
    char* argv[2] = {name, nullptr};
};

XSession* XSession::instance =
    static_cast<XSession*>(testing::AddGlobalTestEnvironment(new XSession));

// Runs Qt's events until `done` holds, for at most `ms` milliseconds.
bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        XSync(XSession::instance->display, False);
    }
    return true;
}

void spin(int ms) {
    waitUntil([] { return false; }, ms);
}

// A plain window of the test that records the presses reaching it.
class TargetWindow : public QWidget {
public:
    std::vector<QPoint> presses; // global positions

protected:
    void mousePressEvent(QMouseEvent* event) override {
        presses.push_back(event->globalPosition().toPoint());
    }
};

class OverlayWindowsTest : public testing::Test {
protected:
    void SetUp() override {
        if (!session().app || !session().display) {
            if (std::getenv("CI")) {
                FAIL() << session().error << " (install xvfb)";
            }
            GTEST_SKIP() << session().error << "; skipping the overlay window tests";
        }
    }

    static XSession& session() { return *XSession::instance; }
    static Display* display() { return session().display; }

    static Window xid(QWidget& w) { return static_cast<Window>(w.winId()); }

    static bool viewable(QWidget& w) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display(), xid(w), &attributes) &&
               attributes.map_state == IsViewable;
    }

    // The window's rectangle as the server has it.
    static QRect serverGeometry(QWidget& w) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display(), xid(w), &attributes);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display(), xid(w), DefaultRootWindow(display()), 0, 0, &x, &y,
                              &child);
        return {x, y, attributes.width, attributes.height};
    }

    // Top-level windows from bottom to top.
    static std::vector<Window> stacking() {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(display(), DefaultRootWindow(display()), &root, &parent, &children, &count);
        std::vector<Window> order(children, children + count);
        if (children) {
            XFree(children);
        }
        return order;
    }

    // Format-32 values, which Xlib hands over as longs (sign-extended).
    static std::vector<std::uint32_t> property(QWidget& w, const char* name, Atom type) {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<std::uint32_t> values;
        if (XGetWindowProperty(display(), xid(w), XInternAtom(display(), name, False), 0, 64, False,
                               type, &actualType, &format, &count, &after, &data) == Success &&
            data && format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                values.push_back(static_cast<std::uint32_t>(longs[i]));
            }
        }
        if (data) {
            XFree(data);
        }
        return values;
    }

    static void click(QPoint at) {
        XTestFakeMotionEvent(display(), -1, at.x(), at.y(), 0);
        XTestFakeButtonEvent(display(), 1, True, 0);
        XTestFakeButtonEvent(display(), 1, False, 0);
        XSync(display(), False);
    }

    ManualMainLoop m_loop;
};

TEST_F(OverlayWindowsTest, ToastIsSizedByItsTextAtTheBottomCentre) {
    HUDController hud(m_loop);
    ToastWindow& panel = hud.panel();
    const QString shortText = QStringLiteral("On");
    const QString mediumText = QStringLiteral("Dwell clicking is on");
    const QString longText = QStringLiteral(
        "Head tracking is paused until you press Control, Alt and T together once again");
    const double mediumWidth = ToastWindow::textWidth(mediumText);
    ASSERT_GT(mediumWidth + 70, 180);
    ASSERT_LT(mediumWidth + 70, 420);
    ASSERT_GT(ToastWindow::textWidth(longText), 420);

    struct Case {
        QString text;
        int width;
        bool cut;
    };
    for (const Case& c :
         {Case{shortText, 180, false}, Case{mediumText, int(mediumWidth) + 70, false},
          Case{longText, 420, true}}) {
        SCOPED_TRACE(c.text.toStdString());
        hud.show(c.text, QStringLiteral("lock.shield"), Vec2{800, 450});
        // Centred on the 1600-point screen; its bottom edge 80 points above the screen's.
        const QRect expected(int(std::lround(800 - c.width / 2.0)), 900 - 80 - 44, c.width, 44);
        EXPECT_TRUE(panel.isVisible());
        EXPECT_EQ(panel.geometry(), expected);
        ASSERT_TRUE(waitUntil([&] { return viewable(panel) && serverGeometry(panel) == expected; }))
            << "the server has the toast at " << serverGeometry(panel).x() << ", "
            << serverGeometry(panel).y() << ", " << serverGeometry(panel).width() << " x "
            << serverGeometry(panel).height();
        const QString shown = panel.displayedText();
        if (c.cut) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(longText.startsWith(shown.chopped(1)));
            EXPECT_LE(ToastWindow::textWidth(shown), 420 - 56);
        } else {
            EXPECT_EQ(shown, c.text);
        }
    }
}

// The notice a Wayland session gets when tracking starts is shown whole: its text fits the
// label of the toast it makes, at the toast's own font.
TEST_F(OverlayWindowsTest, TheWaylandNoticeFitsItsToastWhole) {
    HUDController hud(m_loop);
    ToastWindow& panel = hud.panel();
    const QString text = QString::fromUtf8(waylandSessionToast.data(),
                                           static_cast<qsizetype>(waylandSessionToast.size()));
    hud.show(text, QStringLiteral("exclamationmark.triangle.fill"), Vec2{800, 450});
    ASSERT_TRUE(panel.isVisible());
    const double textWidth = ToastWindow::textWidth(text);
    const ToastContentLayout layout =
        OverlayGeometry::toastContent(textWidth, double(panel.width()));
    EXPECT_LE(textWidth, layout.label.width)
        << "the text needs " << textWidth << " points, the toast of " << panel.width()
        << " leaves it " << layout.label.width;
    EXPECT_EQ(panel.displayedText(), text);
}

TEST_F(OverlayWindowsTest, ToastStaysUpUntilTheHideDelayAfterTheLastShowThenFades) {
    HUDController hud(m_loop);
    ToastWindow& panel = hud.panel();
    hud.show(QStringLiteral("One"), QStringLiteral("cursorarrow.click"), Vec2{800, 450});
    m_loop.advance(1.0);
    hud.show(QStringLiteral("Two"), QStringLiteral("cursorarrow.click"), Vec2{800, 450});
    // 1.5 s after the first toast: its hide was cancelled by the second.
    m_loop.advance(0.5);
    spin(400);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(hud.alpha(), 1.0);

    // 1.3 s after the second: fades over 0.25 s, then goes.
    m_loop.advance(0.8);
    EXPECT_TRUE(waitUntil([&] { return !panel.isVisible(); }));
    EXPECT_EQ(hud.alpha(), 0.0);
    EXPECT_FALSE(viewable(panel));
}

TEST_F(OverlayWindowsTest, ToastShownDuringTheFadeStaysUp) {
    HUDController hud(m_loop);
    ToastWindow& panel = hud.panel();
    hud.show(QStringLiteral("One"), QStringLiteral("lock.shield"), Vec2{800, 450});
    m_loop.advance(1.3);
    ASSERT_TRUE(waitUntil([&] { return hud.alpha() < 1.0; })) << "the fade did not start";
    ASSERT_TRUE(panel.isVisible());

    hud.show(QStringLiteral("Two"), QStringLiteral("lock.shield"), Vec2{800, 450});
    spin(500); // longer than the fade would have taken
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(hud.alpha(), 1.0);
    EXPECT_EQ(panel.windowOpacity(), 1.0);

    m_loop.advance(1.3);
    EXPECT_TRUE(waitUntil([&] { return !panel.isVisible(); }));
}

// What the ring's panel shows at one point of its circle.
enum class Paint { arc, track, clear, other };

Paint paintAt(const QImage& image, double degreesClockwiseFromTwelve, double radius) {
    const double a = degreesClockwiseFromTwelve * std::numbers::pi / 180;
    const QColor c = image.pixelColor(int(std::floor(36 + radius * std::sin(a))),
                                      int(std::floor(36 - radius * std::cos(a))));
    const QColor accent = OverlayWindow::accentColor();
    if (c.alpha() == 0) {
        return Paint::clear;
    }
    if (c.alpha() > 200 && std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
                                   std::abs(c.blue() - accent.blue()) <
                               60) {
        return Paint::arc;
    }
    if (c.alpha() >= 40 && c.alpha() <= 90 && c.red() < 30 && c.green() < 30 && c.blue() < 30) {
        return Paint::track;
    }
    return Paint::other;
}

TEST_F(OverlayWindowsTest, RingArcCoversItsShareClockwiseFromTwelve) {
    CursorOverlayController overlay(m_loop);
    for (const double progress : {0.25, 0.5, 0.75}) {
        SCOPED_TRACE(progress);
        overlay.update(progress, Vec2{800, 450});
        const QImage image = overlay.panel().grab().toImage();
        ASSERT_EQ(image.size(), QSize(72, 72));
        const double end = 360 * progress;
        int arc = 0;
        for (int degrees = 0; degrees < 360; ++degrees) {
            // The stroke's middle is 18 points from the centre. Round caps reach about 6.4°
            // (2 points) past either end of the arc, so the ends are left out.
            const Paint paint = paintAt(image, degrees, 18);
            arc += paint == Paint::arc;
            if (degrees > 8 && degrees < end - 8) {
                EXPECT_EQ(paint, Paint::arc) << degrees << "°";
            } else if (degrees > end + 8 && degrees < 352) {
                EXPECT_EQ(paint, Paint::track) << degrees << "°";
            }
        }
        EXPECT_GE(arc / 360.0, progress);
        EXPECT_LE(arc / 360.0, progress + 0.06);
        // Inside and outside the ring the panel is clear.
        EXPECT_EQ(paintAt(image, 45, 10), Paint::clear);
        EXPECT_EQ(paintAt(image, 45, 26), Paint::clear);
    }
}

TEST_F(OverlayWindowsTest, CursorPanelFollowsDwellAndRippleAndHidesWhenBothAreOver) {
    CursorOverlayController overlay(m_loop);
    CursorOverlayWindow& panel = overlay.panel();
    auto centredAt = [](int x, int y) { return QRect(x - 36, y - 36, 72, 72); };

    overlay.update(std::nullopt, Vec2{100, 100});
    EXPECT_FALSE(panel.isVisible());

    overlay.update(0.3, Vec2{500, 400});
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(overlay.isRingVisible());
    EXPECT_TRUE(panel.ringShown());
    EXPECT_DOUBLE_EQ(panel.progress(), 0.3);
    EXPECT_EQ(panel.geometry(), centredAt(500, 400));

    overlay.update(0.6, Vec2{520.4, 409.6});
    EXPECT_EQ(panel.geometry(), centredAt(520, 410));
    EXPECT_DOUBLE_EQ(panel.progress(), 0.6);

    overlay.update(std::nullopt, Vec2{520, 410});
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(overlay.isRingVisible());

    // A ripple with no dwell pending: the panel follows the pointer, ring hidden, until the
    // ripple's own check 0.46 s later.
    overlay.pulse(Vec2{300, 300});
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.geometry(), centredAt(300, 300));
    EXPECT_FALSE(panel.ringShown());
    ASSERT_TRUE(panel.pulse());
    EXPECT_DOUBLE_EQ(panel.pulse()->scale, 0.4);
    EXPECT_DOUBLE_EQ(panel.pulse()->opacity, 0.9);
    m_loop.advance(0.2);
    overlay.update(std::nullopt, Vec2{310, 320});
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.geometry(), centredAt(310, 320));
    EXPECT_DOUBLE_EQ(panel.progress(), 0);
    m_loop.advance(0.3);
    EXPECT_FALSE(panel.isVisible());

    // A ripple during a dwell leaves the panel up: the ring still needs it.
    overlay.update(0.5, Vec2{300, 300});
    overlay.pulse(Vec2{300, 300});
    m_loop.advance(0.5);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(overlay.isRingVisible());
    // The next frame after the hold without progress takes it down.
    overlay.update(std::nullopt, Vec2{300, 300});
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(OverlayWindowsTest, AfterHideRingARippleShowsTheDiscAlone) {
    CursorOverlayController overlay(m_loop);
    CursorOverlayWindow& panel = overlay.panel();
    overlay.update(0.5, Vec2{400, 400});
    ASSERT_TRUE(panel.isVisible());
    overlay.hideRing();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(overlay.isRingVisible());

    overlay.pulse(Vec2{400, 400});
    EXPECT_TRUE(panel.isVisible());
    // Drawn at once, before the ripple's animation has moved on: a disc of 0.4 × 28 points.
    const QImage image = panel.grab().toImage();
    for (int degrees = 0; degrees < 360; degrees += 15) {
        EXPECT_EQ(paintAt(image, degrees, 18), Paint::clear) << degrees << "°";
    }
    const QColor centre = image.pixelColor(36, 36);
    EXPECT_GT(centre.alpha(), 0);
    EXPECT_EQ(paintAt(image, 0, 5), Paint::other); // the disc's rim, not the ring's colours
}

// A window of one colour, for telling where it shows through the panels on screen.
class BackdropWindow : public QWidget {
public:
    static constexpr QRgb colour = 0x00c800; // green

    BackdropWindow() {
        setWindowTitle(QStringLiteral("backdrop"));
        QPalette palette;
        palette.setColor(QPalette::Window, QColor::fromRgb(colour));
        setPalette(palette);
        setAutoFillBackground(true);
        setGeometry(600, 300, 400, 300);
        show();
    }
};

// What the server shows at a point of the screen, as 0xRRGGBB.
QRgb screenPixel(QPoint at) {
    Display* d = XSession::instance->display;
    XImage* image = XGetImage(d, DefaultRootWindow(d), at.x(), at.y(), 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        return 0xffffffff;
    }
    const auto pixel = static_cast<QRgb>(XGetPixel(image, 0, 0) & 0xffffff);
    XDestroyImage(image);
    return pixel;
}

// The point `radius` from `centre`, `degrees` clockwise from twelve o'clock.
QPoint around(QPoint centre, double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return {int(std::lround(centre.x() + radius * std::sin(a))),
            int(std::lround(centre.y() - radius * std::cos(a)))};
}

// Whether the backdrop shows at a point of the screen.
bool showsBackdrop(QPoint at) {
    return screenPixel(at) == BackdropWindow::colour;
}

// The backdrop, on screen, under a cursor panel centred on `centre` with its ring shown.
class CursorPanelOverBackdrop {
public:
    explicit CursorPanelOverBackdrop(QPoint centre) : m_centre(centre) {
        m_ready = waitUntil([&] { return showsBackdrop(centre); });
        panel.move(centre - QPoint(36, 36));
        panel.setRingShown(true);
        panel.setProgress(0.5);
        panel.orderFront();
    }
    bool backdropShowed() const { return m_ready; }

    CursorOverlayWindow panel;

private:
    BackdropWindow m_backdrop;
    QPoint m_centre;
    bool m_ready = false;
};

TEST_F(OverlayWindowsTest, WithoutACompositorOnlyTheRingsBandAndTheRipplesDiscCoverTheWindowBelow) {
    const QPoint centre(800, 450);
    CursorPanelOverBackdrop scene(centre);
    ASSERT_TRUE(scene.backdropShowed());
    CursorOverlayWindow& panel = scene.panel;
    // The ring's stroke runs 16 to 20 points from the centre.
    ASSERT_TRUE(waitUntil([&] {
        return viewable(panel) && !showsBackdrop(around(centre, 18, 90));
    })) << "the ring never showed";

    // Whether the panel covers the backdrop at each distance from the centre, all round.
    struct Probe {
        double radius;
        bool covered;
    };
    const auto expectCover = [&](const char* what, std::initializer_list<Probe> probes) {
        for (const double degrees : {0.0, 45.0, 90.0, 200.0, 315.0}) {
            for (const Probe& p : probes) {
                EXPECT_EQ(!showsBackdrop(around(centre, p.radius, degrees)), p.covered)
                    << what << ", " << p.radius << " from the centre at " << degrees << "°";
            }
        }
    };
    // Inside the ring, on it, just outside it, and out towards the panel's edge.
    expectCover("ring", {{0, false}, {10, false}, {18, true}, {24, false}, {34, false}});
    EXPECT_TRUE(showsBackdrop(centre + QPoint(34, 34))) << "corner";

    // The ripple alone, at its full size: a disc of 1.6 × 14 points.
    panel.setRingShown(false);
    panel.setPulse(CursorOverlayWindow::Pulse{1.6, 0.9});
    ASSERT_TRUE(waitUntil([&] { return !showsBackdrop(centre); })) << "the ripple never showed";
    expectCover("ripple", {{0, true}, {10, true}, {20, true}, {27, false}, {34, false}});

    // Nothing drawn: nothing covers the window below, not even while the panel is up.
    panel.setPulse(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return showsBackdrop(centre); }));
    ASSERT_TRUE(panel.isVisible());
    for (const QPoint at : {centre, around(centre, 18, 90), centre + QPoint(34, 34)}) {
        EXPECT_TRUE(showsBackdrop(at)) << at.x() << ", " << at.y();
    }
}

TEST_F(OverlayWindowsTest, WithACompositorThePanelStaysTheRoundPanelItWas) {
    // The test's own window owns the compositing manager's selection, as a compositor would.
    const Window owner =
        XCreateSimpleWindow(display(), DefaultRootWindow(display()), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(display(), "_NET_WM_CM_S0", False);
    XSetSelectionOwner(display(), selection, owner, CurrentTime);
    XSync(display(), False);
    ASSERT_EQ(XGetSelectionOwner(display(), selection), owner);

    const QPoint centre(800, 450);
    CursorPanelOverBackdrop scene(centre);
    ASSERT_TRUE(scene.backdropShowed());
    // Xvfb composites nothing, so the transparent inside of the circle shows black here; a real
    // compositor blends it with what lies below.
    ASSERT_TRUE(waitUntil([&] { return viewable(scene.panel) && !showsBackdrop(centre); }));
    for (const double radius : {0.0, 10.0, 18.0, 24.0, 34.0}) {
        EXPECT_FALSE(showsBackdrop(around(centre, radius, 45))) << radius << " from the centre";
    }
    EXPECT_TRUE(showsBackdrop(centre + QPoint(34, 34))) << "the corner outside the circle";
    XDestroyWindow(display(), owner);
    XSync(display(), False);
}

TEST_F(OverlayWindowsTest, ClicksPassThroughThePanelsAndFocusStaysBelow) {
    TargetWindow target;
    target.setWindowTitle(QStringLiteral("target"));
    target.setGeometry(200, 200, 1200, 680);
    target.show();
    target.activateWindow();
    ASSERT_TRUE(waitUntil([&] {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display(), &focus, &revert);
        return QApplication::activeWindow() == &target && focus == xid(target);
    })) << "the test window did not get the focus";

    HUDController hud(m_loop);
    CursorOverlayController overlay(m_loop);
    hud.show(QStringLiteral("Clicks go through"), QStringLiteral("cursorarrow.click"),
             Vec2{800, 450});
    overlay.update(0.5, Vec2{500, 400});
    ASSERT_TRUE(waitUntil([&] { return viewable(hud.panel()) && viewable(overlay.panel()); }));

    // Both panels really lie over the target: above it in the stacking order, covering the
    // points clicked.
    const std::vector<Window> order = stacking();
    const auto position = [&](Window w) { return std::find(order.begin(), order.end(), w); };
    ASSERT_NE(position(xid(target)), order.end());
    EXPECT_GT(position(xid(overlay.panel())), position(xid(target)));
    EXPECT_GT(position(xid(hud.panel())), position(xid(target)));
    const QPoint ringCentre(500, 400);
    const QPoint toastCentre = serverGeometry(hud.panel()).center();
    ASSERT_TRUE(serverGeometry(overlay.panel()).contains(ringCentre));

    for (const QPoint at : {ringCentre, toastCentre}) {
        SCOPED_TRACE(std::to_string(at.x()) + ", " + std::to_string(at.y()));
        target.presses.clear();
        click(at);
        ASSERT_TRUE(waitUntil([&] { return !target.presses.empty(); }))
            << "the click did not reach the window below";
        EXPECT_EQ(target.presses.front(), at);
    }

    spin(100);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display(), &focus, &revert);
    EXPECT_EQ(focus, xid(target));
    EXPECT_EQ(QApplication::activeWindow(), &target);
    EXPECT_TRUE(hud.panel().isVisible());
    EXPECT_TRUE(overlay.panel().isVisible());
}

TEST_F(OverlayWindowsTest, PanelsAreOnEveryWorkspaceUnmanagedAndHiddenFromAccessibility) {
    HUDController hud(m_loop);
    CursorOverlayController overlay(m_loop);
    const Atom sticky = XInternAtom(display(), "_NET_WM_STATE_STICKY", False);
    const Atom above = XInternAtom(display(), "_NET_WM_STATE_ABOVE", False);

    // Twice: the properties must survive a hide and a new show.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        hud.show(QStringLiteral("Hello"), QStringLiteral("lock.shield"), std::nullopt);
        overlay.update(0.1, Vec2{700, 300});
        ASSERT_TRUE(waitUntil([&] { return viewable(hud.panel()) && viewable(overlay.panel()); }));
        for (QWidget* panel :
             {static_cast<QWidget*>(&hud.panel()), static_cast<QWidget*>(&overlay.panel())}) {
            SCOPED_TRACE(panel->windowTitle().toStdString());
            const auto states = property(*panel, "_NET_WM_STATE", XA_ATOM);
            EXPECT_NE(std::find(states.begin(), states.end(), sticky), states.end());
            EXPECT_NE(std::find(states.begin(), states.end(), above), states.end());
            EXPECT_EQ(property(*panel, "_NET_WM_DESKTOP", XA_CARDINAL),
                      std::vector<std::uint32_t>{0xFFFFFFFF});
            XWindowAttributes attributes{};
            XGetWindowAttributes(display(), xid(*panel), &attributes);
            EXPECT_TRUE(attributes.override_redirect);

            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(panel);
            ASSERT_NE(accessible, nullptr);
            EXPECT_TRUE(accessible->state().invisible);
            EXPECT_EQ(accessible->role(), QAccessible::NoRole);
        }
        overlay.hideRing();
        m_loop.advance(1.3);
        ASSERT_TRUE(waitUntil([&] { return !hud.panel().isVisible(); }));
        ASSERT_TRUE(
            waitUntil([&] { return !viewable(hud.panel()) && !viewable(overlay.panel()); }));
    }
}

} // namespace
} // namespace hovrin
