#include "app/Overlay/OverlayWindow.h"

#include "app/Overlay/X11OverlaySupport.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <cmath>

namespace hovrin {

namespace {

Rect toRect(const QRect& r) {
    return {double(r.x()), double(r.y()), double(r.width()), double(r.height())};
}

// Reported as an invisible element without a role, so screen readers and the probe's walk over
// the showing windows pass over the panels.
class HiddenAccessible : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.offscreen = true;
        s.focusable = false;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

QAccessibleInterface* hiddenAccessibleFactory(const QString&, QObject* object) {
    if (auto* window = qobject_cast<OverlayWindow*>(object)) {
        return new HiddenAccessible(window);
    }
    return nullptr;
}

} // namespace

OverlayWindow::OverlayWindow(const QString& title)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&hiddenAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;

    setWindowTitle(title);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A tool tip window is override-redirect on X11: no window manager places, focuses or
    // hides it when the workspace changes, so it is on every workspace already; the sticky
    // state is set as well for window managers that look at such windows anyway.
    X11OverlaySupport::showOnAllWorkspaces(*this);
}

void OverlayWindow::placeFrame(const Rect& bottomLeftFrame,
                               const std::optional<Rect>& firstScreen) {
    const Rect r = OverlayGeometry::topLeftFrame(bottomLeftFrame, firstScreen);
    const QRect target(int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.width)),
                       int(std::lround(r.height)));
    if (geometry() != target) {
        setGeometry(target);
    }
}

void OverlayWindow::orderFront() {
    if (!isVisible()) {
        X11OverlaySupport::showOnAllWorkspaces(*this);
        show();
    }
    raise();
}

void OverlayWindow::orderOut() {
    if (isVisible()) {
        hide();
    }
}

std::vector<OverlayScreen> OverlayWindow::screens() {
    std::vector<OverlayScreen> result;
    // Qt lists the primary screen first.
    for (const QScreen* screen : QGuiApplication::screens()) {
        result.push_back({toRect(screen->geometry()), toRect(screen->availableGeometry())});
    }
    return result;
}

std::optional<Rect> OverlayWindow::firstScreenFrame() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return std::nullopt;
    }
    return toRect(screen->geometry());
}

QColor OverlayWindow::accentColor() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

} // namespace hovrin
