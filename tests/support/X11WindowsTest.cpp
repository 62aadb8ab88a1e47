// Finding another client's window while that client takes its windows away.

#include "platform/x11/XvfbServer.h"
#include "support/ToolCheck.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

// Xlib comes last: its macros (None, Bool, Status) break gtest's declarations.
#include "support/X11Windows.h"

#include <X11/Xlib.h>

namespace hovrin::test {
namespace {

class X11WindowsTest : public testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = firstMissing({"Xvfb"})) {
            HOVRIN_SKIP_OUTSIDE_CI(*missing + " is not installed (package xvfb)");
        }
        std::string error;
        m_server = XvfbServer::start(error);
        ASSERT_TRUE(m_server) << error;
        m_reader = XOpenDisplay(m_server->displayName().c_str());
        m_owner = XOpenDisplay(m_server->displayName().c_str());
        ASSERT_TRUE(m_reader && m_owner);
    }
    void TearDown() override {
        for (Display* display : {m_reader, m_owner}) {
            if (display) {
                XCloseDisplay(display);
            }
        }
        m_server.reset();
    }

    Window mappedWindow(const char* title) {
        const Window window =
            XCreateSimpleWindow(m_owner, DefaultRootWindow(m_owner), 0, 0, 50, 50, 0, 0, 0);
        XStoreName(m_owner, window, title);
        XMapWindow(m_owner, window);
        XSync(m_owner, False);
        return window;
    }

    std::unique_ptr<XvfbServer> m_server;
    Display* m_reader = nullptr;
    Display* m_owner = nullptr;
};

TEST_F(X11WindowsTest, AWindowGoneBeforeItIsReadIsNotFoundAndTheReaderCarriesOn) {
    const Window gone = mappedWindow("Gone");
    const Window kept = mappedWindow("Kept");
    EXPECT_EQ(findViewableWindow(m_reader, DefaultRootWindow(m_reader), "Gone"), gone);

    XDestroyWindow(m_owner, gone);
    XSync(m_owner, False);
    // Read from the window itself, as a walk does when the window goes between listing the
    // root's children and reading one: with Xlib's default handler the process ends here.
    EXPECT_EQ(findViewableWindow(m_reader, gone, "Gone"), std::nullopt);
    EXPECT_EQ(findViewableWindow(m_reader, DefaultRootWindow(m_reader), "Kept"), kept);
}

} // namespace
} // namespace hovrin::test
