// The symbol icons: every name the application shows has a drawing of its own, every drawing
// renders in the caller's tint at menu and toast sizes, and a name without one shows the
// placeholder and is logged once.
#include "app/Views/Symbols/SymbolIcon.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/sim/CapturingLogSink.h"

#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace hovrin {
namespace {

// One application object for the process; ctest runs each test in a process of its own.
class GuiSession : public testing::Environment {
public:
    void SetUp() override { app = std::make_unique<QGuiApplication>(argc, argv); }
    void TearDown() override { app.reset(); }

private:
    int argc = 1;
    char name[32] = "hovrin_views_test";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
};

// Every symbol name the application asks for, by where it shows.
const char* const designSymbols[] = {
    // beside each action: pickers, the tour's last page, a shortcut's toast
    "circle.slash",
    "cursorarrow.click",
    "contextualmenu.and.cursorarrow",
    "cursorarrow.click.2",
    "computermouse",
    "hand.draw",
    "arrow.up.and.down",
    "pause.circle",
    "scope",
    "rectangle.3.group",
    "macwindow.on.rectangle",
    "arrow.left.square",
    "arrow.right.square",
    "chevron.backward",
    "chevron.forward",
    "camera.viewfinder",
    // the menu-bar item
    "cursorarrow",
    "airpodspro",
    "arrow.up.and.down.circle",
    "cursorarrow.motionlines",
    // a headphone by its name
    "airpodsmax",
    "beats.headphones",
    "airpods",
    "headphones",
    // toasts
    "exclamationmark.triangle.fill",
    "lock.shield",
    "hand.draw.fill",
    "checkmark.circle.fill",
    "arrow.counterclockwise",
    "pause.circle.fill",
    "arrow.up.and.down.circle.fill",
    // the menu panel, status badges and diagnostics rows
    "arrow.down.circle.fill",
    "exclamationmark.circle.fill",
    "xmark.circle.fill",
    // the settings sidebar, pages and tips
    "checklist",
    "hand.tap",
    "keyboard",
    "waveform.path.ecg",
    "lightbulb",
    "lock",
    // the tour: permission cards, practice chips
    "gyroscope",
    "timer",
    "arrow.down.and.line.horizontal.and.arrow.up",
};

QImage render(const QIcon& icon, int side, qreal scale = 1.0, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(QSize(side, side), scale, mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

struct Coverage {
    int solid = 0;  // pixels of the tint's colour with alpha at least half the tint's
    int offHue = 0; // visible pixels of any other colour
    int maxAlpha = 0;
};

Coverage inspect(const QImage& image, const QColor& tint) {
    Coverage coverage;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int alpha = qAlpha(pixel);
            if (alpha == 0) {
                continue;
            }
            coverage.maxAlpha = std::max(coverage.maxAlpha, alpha);
            // Stored premultiplied, so a faint pixel's colour comes back off by up to 255/alpha.
            const int slack = 255 / alpha + 1;
            const bool sameColour = std::abs(qRed(pixel) - tint.red()) <= slack &&
                                    std::abs(qGreen(pixel) - tint.green()) <= slack &&
                                    std::abs(qBlue(pixel) - tint.blue()) <= slack;
            if (!sameColour) {
                ++coverage.offHue;
            } else if (alpha * 2 >= tint.alpha()) {
                ++coverage.solid;
            }
        }
    }
    return coverage;
}

TEST(SymbolIcon, everyDesignSymbolHasADrawing) {
    for (const char* name : designSymbols) {
        EXPECT_TRUE(hasSymbol(QString::fromLatin1(name))) << name;
    }
}

TEST(SymbolIcon, theSetHoldsNoDrawingTheApplicationDoesNotUse) {
    QSet<QString> used;
    for (const char* name : designSymbols) {
        used.insert(QString::fromLatin1(name));
    }
    const QStringList bundled = symbolNames();
    EXPECT_FALSE(bundled.isEmpty());
    for (const QString& name : bundled) {
        EXPECT_TRUE(used.contains(name)) << name.toStdString() << " is bundled but never shown";
    }
}

TEST(SymbolIcon, everyDrawingRendersInItsTintAtMenuAndToastSizes) {
    const QColor orange(255, 149, 0);
    const QImage placeholder = render(symbolIcon(QStringLiteral("no.such.symbol"), orange), 32);
    for (const char* name : designSymbols) {
        const QIcon icon = symbolIcon(QString::fromLatin1(name), orange);
        ASSERT_FALSE(icon.isNull()) << name;
        for (const int side : {16, 32}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(side) + " px");
            const QImage image = render(icon, side);
            ASSERT_EQ(image.size(), QSize(side, side));
            const Coverage coverage = inspect(image, orange);
            EXPECT_EQ(coverage.offHue, 0);
            // At least a line's worth of solid pixels: a drawing that parses but paints next
            // to nothing (a stray transform, a stroke of width 0) fails here.
            EXPECT_GE(coverage.solid, side);
            // ... and not a blot: a legible icon leaves most of its box clear.
            EXPECT_LT(coverage.solid, side * side * 3 / 4);
        }
        EXPECT_TRUE(render(icon, 32) != placeholder) << name << " shows the placeholder";
    }
}

TEST(SymbolIcon, eachTintGetsItsOwnPixels) {
    // The same drawing in several tints, including a translucent one: a cache keyed by the
    // name alone, or a tint that replaced the colour but not the alpha, shows up here.
    const QString name = QStringLiteral("lock.shield");
    const QColor tints[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(52, 199, 89, 128)};
    for (const QColor& tint : tints) {
        SCOPED_TRACE(tint.name(QColor::HexArgb).toStdString());
        const Coverage coverage = inspect(render(symbolIcon(name, tint), 32), tint);
        EXPECT_EQ(coverage.offHue, 0);
        EXPECT_GE(coverage.solid, 32);
        EXPECT_NEAR(coverage.maxAlpha, tint.alpha(), 1);
    }
}

TEST(SymbolIcon, rendersAtTheRequestedSizeAndScale) {
    const QIcon icon = symbolIcon(QStringLiteral("cursorarrow"), Qt::black);
    struct Case {
        int side;
        qreal scale;
        int pixels;
    };
    for (const Case& c :
         {Case{16, 1.0, 16}, Case{22, 1.0, 22}, Case{16, 2.0, 32}, Case{18, 1.5, 27}}) {
        SCOPED_TRACE(std::to_string(c.side) + " px at " + std::to_string(c.scale));
        const QPixmap pixmap = icon.pixmap(QSize(c.side, c.side), c.scale);
        EXPECT_EQ(pixmap.size(), QSize(c.pixels, c.pixels));
        EXPECT_GE(inspect(pixmap.toImage().convertToFormat(QImage::Format_ARGB32), Qt::black).solid,
                  c.pixels);
    }
}

TEST(SymbolIcon, paintingOnAScaledSurfaceDrawsAtItsResolution) {
    // Painted into 16 logical pixels of a 2x image, the icon must match a 32 px rendering
    // pixel for pixel; a 16 px one stretched to fit would be blurred and differ.
    const QIcon icon = symbolIcon(QStringLiteral("cursorarrow.click"), Qt::black);
    QImage surface(32, 32, QImage::Format_ARGB32_Premultiplied);
    surface.setDevicePixelRatio(2.0);
    surface.fill(Qt::transparent);
    QPainter painter(&surface);
    icon.paint(&painter, QRect(0, 0, 16, 16));
    painter.end();
    QImage painted = surface.convertToFormat(QImage::Format_ARGB32);
    painted.setDevicePixelRatio(1.0);
    EXPECT_TRUE(painted == render(icon, 32));
}

TEST(SymbolIcon, aDisabledIconFadesButKeepsItsShape) {
    const QColor tint(0, 122, 255);
    const QIcon icon = symbolIcon(QStringLiteral("checkmark.circle.fill"), tint);
    const Coverage normal = inspect(render(icon, 32), tint);
    const Coverage disabled = inspect(render(icon, 32, 1.0, QIcon::Disabled), tint);
    EXPECT_EQ(disabled.offHue, 0);
    EXPECT_GT(disabled.maxAlpha, 0);
    EXPECT_LT(disabled.maxAlpha, normal.maxAlpha * 3 / 4);
}

class SymbolIconLog : public testing::Test {
protected:
    void SetUp() override { m_previous = Diagnostics::setSink(m_sink); }
    void TearDown() override { Diagnostics::setSink(m_previous); }

    std::shared_ptr<CapturingLogSink> m_sink = std::make_shared<CapturingLogSink>();

private:
    std::shared_ptr<LogSink> m_previous;
};

TEST_F(SymbolIconLog, anUnknownNameShowsThePlaceholderAndIsLoggedOnce) {
    const QColor tint(255, 149, 0);
    const QString name = QStringLiteral("sparkles.rectangle.stack");
    EXPECT_FALSE(hasSymbol(name));

    const QIcon first = symbolIcon(name, tint);
    ASSERT_FALSE(first.isNull()) << "an unknown name must still show something";
    for (const int side : {16, 32}) {
        const Coverage coverage = inspect(render(first, side), tint);
        EXPECT_EQ(coverage.offHue, 0);
        EXPECT_GE(coverage.solid, side);
    }
    // The same placeholder for any unknown name: it marks the gap, not the name.
    EXPECT_TRUE(render(first, 32) == render(symbolIcon(QStringLiteral("other.unknown"), tint), 32));

    // Asked for again, in another tint and size: still one line for this name.
    render(symbolIcon(name, Qt::white), 48);
    EXPECT_EQ(m_sink->count("sparkles.rectangle.stack"), 1u);
    EXPECT_EQ(m_sink->count("other.unknown"), 1u);
}

TEST_F(SymbolIconLog, knownAndEmptyNamesLogNothing) {
    for (const char* name : designSymbols) {
        render(symbolIcon(QString::fromLatin1(name), Qt::black), 16);
    }
    EXPECT_TRUE(symbolIcon(QString(), Qt::black).isNull());
    EXPECT_TRUE(m_sink->lines().empty());
}

} // namespace
} // namespace hovrin

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The application is made in the environment, so listing the tests needs no display.
    testing::AddGlobalTestEnvironment(new hovrin::GuiSession);
    return RUN_ALL_TESTS();
}
