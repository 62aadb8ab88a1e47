// HotKeyManager on the XGrabKey backend under a private Xvfb, with a rival client that holds
// key grabs of its own and a typist that presses keys through XTest.
#include "XvfbServer.h"
#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/hotkeys/X11HotKeyEventManager.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Services/HotKey.h"
#include "app/Services/HotKeyManager.h"
#include "support/PollUntil.h"
#include "support/ToolCheck.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Xlib comes last: its macros (None, Bool, Status) break gtest's declarations.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace hovrin {
namespace {

using Counts = std::map<std::uint32_t, int>;

// Must be what the backend makes of HotKeyManager::controlOption. With any other mask the rival's
// grabs would not collide with the manager's, and the tests of refusal would show nothing.
constexpr unsigned controlAlt = ControlMask | Mod1Mask;

// Errors of the test's own connections: a refused grab must not end the test process.
int g_lastError = Success;
// Xlib's default handler exits the process. This one is installed for the whole process, not for
// one connection, and Xlib ignores the value it returns.
int recordError(Display*, XErrorEvent* event) {
    g_lastError = event->error_code;
    return 0;
}

// One private server with three clients: the backend under test, the rival and the typist. A typed
// key goes through the server to whichever client holds a matching grab, and the backend's share
// is handled when a test runs m_loop. ASSERT failures in SetUp skip the test body but not
// TearDown, so TearDown has to cope with a fixture that is only partly built.
class X11HotKeysTest : public testing::Test {
protected:
    void SetUp() override {
        if (!test::onPath("Xvfb")) {
            HOVRIN_SKIP_OUTSIDE_CI("Xvfb is not installed (package xvfb)");
        }
        std::string error;
        m_server = test::XvfbServer::start(error);
        ASSERT_TRUE(m_server) << error;
        m_previousErrorHandler = XSetErrorHandler(recordError);
        m_previousSink = Diagnostics::setSink(m_log);
        // Tells TearDown that the sink was really replaced; after an early stop it would otherwise
        // install the null m_previousSink.
        m_sinkSet = true;

        m_rival = XOpenDisplay(m_server->displayName().c_str());
        m_typist = XOpenDisplay(m_server->displayName().c_str());
        ASSERT_NE(m_rival, nullptr);
        ASSERT_NE(m_typist, nullptr);
        // Asked of the server rather than assumed to be Mod2, since the keymap decides which bit
        // NumLock has. It needs m_rival to be open.
        m_numLock = modifierMask(XK_Num_Lock);
        // With a mask of 0 the NumLock variants would equal the plain ones, and the lock tests
        // would pass without testing anything.
        ASSERT_NE(m_numLock, 0u) << "the server's keymap has no NumLock modifier";

        m_backend = X11HotKeyEventManager::open(m_loop, error, m_server->displayName());
        ASSERT_TRUE(m_backend) << error;
        m_manager = std::make_unique<HotKeyManager>(m_loop, *m_backend);
    }

    void TearDown() override {
        // Everything that holds a connection goes before the server.
        m_manager.reset();
        // Goes after m_manager, which was built on a reference to it. Both resets do nothing when
        // a test has already shut them down.
        m_backend.reset();
        for (Display* display : {m_rival, m_typist}) {
            if (display) {
                XCloseDisplay(display);
            }
        }
        // m_server is set exactly when SetUp got far enough to replace the error handler, so it
        // also tells whether there is one to restore.
        if (m_server) {
            XSetErrorHandler(m_previousErrorHandler);
        }
        m_server.reset();
        if (m_sinkSet) {
            Diagnostics::setSink(m_previousSink);
        }
    }

    // Each callback copies the id, because it is called long after the loop variable `key` is
    // gone.
    void registerAll() {
        for (const HotKey& key : HotKey::all()) {
            m_manager->registerHotKey(key.id, key.keyCode, HotKeyManager::controlOption,
                                      [this, id = key.id] { ++m_presses[id]; });
        }
    }

    // Whether the rival gets the grab of `key` with exactly `modifiers`.
    bool rivalGrab(KeySym key, unsigned modifiers) {
        g_lastError = Success;
        XGrabKey(m_rival, XKeysymToKeycode(m_rival, key), modifiers, DefaultRootWindow(m_rival),
                 False, GrabModeAsync, GrabModeAsync);
        // XGrabKey has no reply, and a refusal comes back later as an error event. XSync waits
        // until the server has handled the request, so recordError has run before g_lastError is
        // read. A grab that succeeds stays in place until rivalUngrab or the end of the
        // connection.
        XSync(m_rival, False);
        return g_lastError == Success;
    }
    void rivalUngrab(KeySym key, unsigned modifiers) {
        XUngrabKey(m_rival, XKeysymToKeycode(m_rival, key), modifiers, DefaultRootWindow(m_rival));
        // Makes sure the server has dropped the grab before another client asks for the same
        // combination.
        XSync(m_rival, False);
    }
    // Key presses the rival's grabs brought it, draining them.
    int rivalPresses() {
        // Brings in what the server has already sent; False keeps those events in the queue for
        // the loop to count. Key releases arrive through the grab as well and count as 0.
        XSync(m_rival, False);
        int count = 0;
        while (XPending(m_rival) > 0) {
            XEvent event;
            XNextEvent(m_rival, &event);
            count += event.type == KeyPress ? 1 : 0;
        }
        return count;
    }

    // Control, Alt and the key down, held for `hold`, then released in reverse order.
    void type(KeySym key, std::chrono::milliseconds hold = std::chrono::milliseconds(0)) {
        const KeyCode control = XKeysymToKeycode(m_typist, XK_Control_L);
        const KeyCode alt = XKeysymToKeycode(m_typist, XK_Alt_L);
        const KeyCode code = XKeysymToKeycode(m_typist, key);
        XTestFakeKeyEvent(m_typist, control, True, 0);
        XTestFakeKeyEvent(m_typist, alt, True, 0);
        XTestFakeKeyEvent(m_typist, code, True, 0);
        // Xlib buffers requests, so without this the presses might reach the server only after the
        // sleep, and the key would not be held long enough to repeat.
        XSync(m_typist, False);
        // m_loop does not run during the hold. Whatever the backend is sent meanwhile waits until
        // waitFor or settle.
        if (hold.count() > 0) {
            std::this_thread::sleep_for(hold);
        }
        // Nothing may stay down, or the next key typed would carry leftover modifiers.
        XTestFakeKeyEvent(m_typist, code, False, 0);
        XTestFakeKeyEvent(m_typist, alt, False, 0);
        XTestFakeKeyEvent(m_typist, control, False, 0);
        XSync(m_typist, False);
    }

    void lock(unsigned mask, bool on) {
        // `mask` names the bits to change and the last argument their new values, so other locks
        // keep their state. Switching CapsLock off passes LockMask and 0.
        XkbLockModifiers(m_typist, XkbUseCoreKbd, mask, on ? mask : 0);
        XSync(m_typist, False);
    }
    unsigned lockedModifiers() {
        XkbStateRec state{};
        XkbGetState(m_typist, XkbUseCoreKbd, &state);
        return state.locked_mods;
    }

    // Runs the loop until `done` holds, for at most two seconds.
    bool waitFor(const std::function<bool()>& done) {
        // No other thread runs m_loop, so the condition itself has to run it before each check.
        return test::pollUntil(
            [&] {
                m_loop.runPending();
                return done();
            },
            std::chrono::seconds(2), std::chrono::milliseconds(5));
    }
    // Runs the loop for a while, so that a second, wrong delivery would have time to arrive.
    void settle() {
        // At least 150 ms in all, 30 rounds of 5 ms. The extra run at the end picks up what
        // arrived during the last sleep.
        for (int i = 0; i < 30; ++i) {
            m_loop.runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_loop.runPending();
    }

    std::vector<std::string> systemLines() const { return m_log->lines(""); }

    // The modifier bit the server maps a modifier keysym to.
    unsigned modifierMask(KeySym keysym) {
        // Gives 0 when no key carries the keysym. Unused slots of the modifier map hold 0 too, so
        // without the test for 0 below such a keysym would match every modifier that has a free
        // slot.
        const KeyCode code = XKeysymToKeycode(m_rival, keysym);
        XModifierKeymap* map = XGetModifierMapping(m_rival);
        unsigned mask = 0;
        // The map is a flat array of eight rows, one per modifier bit, each with max_keypermod
        // slots. A key found in row 4 gives 1 << 4 = 16, which is Mod2Mask.
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                if (code != 0 && map->modifiermap[modifier * map->max_keypermod + k] == code) {
                    mask |= 1u << modifier;
                }
            }
        }
        XFreeModifiermap(map);
        return mask;
    }

    // Declared before the backend and the manager, which are both built on it, so that it is
    // destroyed after them.
    ManualMainLoop m_loop;
    std::unique_ptr<test::XvfbServer> m_server;
    std::shared_ptr<CapturingLogSink> m_log = std::make_shared<CapturingLogSink>();
    std::shared_ptr<LogSink> m_previousSink;
    bool m_sinkSet = false;
    XErrorHandler m_previousErrorHandler = nullptr;
    Display* m_rival = nullptr;
    Display* m_typist = nullptr;
    unsigned m_numLock = 0;
    std::unique_ptr<X11HotKeyEventManager> m_backend;
    std::unique_ptr<HotKeyManager> m_manager;
    // Presses by hot key id. Reading an id with [] inserts a 0, so comparisons of the whole map
    // hold only if each id a test has waited for really fired.
    Counts m_presses;
};

TEST_F(X11HotKeysTest, aCombinationAnotherClientHoldsFailsAndTheOthersFireOncePerPress) {
    // The rival has to be first: S is hot key 2, and registering it must fail while the other
    // three go through.
    ASSERT_TRUE(rivalGrab(XK_s, controlAlt));
    registerAll();
    EXPECT_EQ(systemLines(), std::vector<std::string>{"Hovrin: hot key 2 unavailable (10); "
                                                      "another app may own it."});

    const std::vector<std::pair<std::uint32_t, KeySym>> keys{{1, XK_t}, {3, XK_c}, {4, XK_d}};
    for (const auto& [id, key] : keys) {
        type(key);
        EXPECT_TRUE(waitFor([&, id = id] { return m_presses[id] == 1; })) << "hot key " << id;
    }
    // waitFor stops at the first press, so a double delivery could still be on its way. Comparing
    // the whole map also shows that hot key 2 never fired.
    settle();
    EXPECT_EQ(m_presses, (Counts{{1, 1}, {3, 1}, {4, 1}}));

    // The rival's key still reaches the rival, and only it.
    type(XK_s);
    settle();
    EXPECT_EQ(rivalPresses(), 1);
    EXPECT_EQ(m_presses, (Counts{{1, 1}, {3, 1}, {4, 1}}));
}

// X matches a grab against the exact modifier state, locks included. With CapsLock on,
// Control+Alt+T is a different combination from the plain one and needs a grab of its own.
TEST_F(X11HotKeysTest, capsLockAndNumLockDoNotDisableAKey) {
    registerAll();
    ASSERT_TRUE(systemLines().empty());
    const std::vector<std::pair<const char*, unsigned>> locks{
        {"NumLock", m_numLock}, {"CapsLock", LockMask}, {"both", m_numLock | LockMask}};
    // The counts are not reset between rounds, so the total should go 1, 2, 3.
    int expected = 0;
    for (const auto& [name, mask] : locks) {
        SCOPED_TRACE(name);
        lock(mask, true);
        // If the lock had not taken effect, the plain grab would catch the key and the round would
        // pass for the wrong reason.
        ASSERT_EQ(lockedModifiers() & mask, mask);
        type(XK_t);
        ++expected;
        EXPECT_TRUE(waitFor([&] { return m_presses[1] == expected; }));
        // Without this the CapsLock round would run with NumLock still on.
        lock(mask, false);
    }
    settle();
    EXPECT_EQ(m_presses, (Counts{{1, expected}}));
}

TEST_F(X11HotKeysTest, aHeldKeyFiresOnceThroughAutoRepeat) {
    registerAll();
    // The server does repeat a held key: the rival sees many presses of its own combination.
    ASSERT_TRUE(rivalGrab(XK_a, controlAlt));
    // A is not one of the application's keys, so the rival can hold it beside the registered ones.
    type(XK_a, std::chrono::milliseconds(1000));
    ASSERT_GT(rivalPresses(), 1) << "the server did not auto-repeat, so this test shows nothing";

    // By the time the loop runs, the repeats of a whole second are waiting, and together they must
    // count as one press.
    type(XK_c, std::chrono::milliseconds(1000));
    EXPECT_TRUE(waitFor([&] { return m_presses[3] == 1; }));
    settle();
    EXPECT_EQ(m_presses, (Counts{{3, 1}}));
}

TEST_F(X11HotKeysTest, unregisteringAndShuttingDownReleaseEveryVariant) {
    registerAll();
    ASSERT_TRUE(systemLines().empty());
    // The four combinations of the two locks are separate grabs to the server, so the rival has to
    // be refused each of them.
    for (const unsigned extra : {0u, unsigned(LockMask), m_numLock, LockMask | m_numLock}) {
        EXPECT_FALSE(rivalGrab(XK_t, controlAlt | extra)) << "variant " << extra;
    }

    m_manager->unregisterAll();
    type(XK_t);
    settle();
    // Nothing has read m_presses with [] up to here, so an empty map really means that no callback
    // ran.
    EXPECT_TRUE(m_presses.empty());
    for (const unsigned extra : {0u, unsigned(LockMask), m_numLock, LockMask | m_numLock}) {
        EXPECT_TRUE(rivalGrab(XK_t, controlAlt | extra)) << "variant " << extra;
        // Given back at once, because the registration below needs all four variants free again.
        rivalUngrab(XK_t, controlAlt | extra);
    }
    rivalPresses();

    // Registering again works, and the keys fire again.
    registerAll();
    EXPECT_TRUE(systemLines().empty());
    type(XK_d);
    EXPECT_TRUE(waitFor([&] { return m_presses[4] == 1; }));

    // No unregisterAll this time: destroying the two objects has to release the grabs by itself.
    m_manager.reset();
    m_backend.reset();
    for (const KeySym key : {XK_t, XK_s, XK_c, XK_d}) {
        EXPECT_TRUE(rivalGrab(key, controlAlt)) << XKeysymToString(key);
        EXPECT_TRUE(rivalGrab(key, controlAlt | m_numLock)) << XKeysymToString(key);
    }
}

TEST_F(X11HotKeysTest, aRefusedVariantLeavesNoneOfTheOthersGrabbed) {
    // The rival holds only the CapsLock variant, so our plain grab would succeed on its own.
    ASSERT_TRUE(rivalGrab(XK_d, controlAlt | LockMask));
    registerAll();
    EXPECT_EQ(systemLines(), std::vector<std::string>{"Hovrin: hot key 4 unavailable (10); "
                                                      "another app may own it."});
    rivalUngrab(XK_d, controlAlt | LockMask);
    // The CapsLock variant is left out because the rival has just held that one itself. Success on
    // the other three shows that the backend gave back whatever it had grabbed before the refusal.
    for (const unsigned extra : {0u, m_numLock, LockMask | m_numLock}) {
        EXPECT_TRUE(rivalGrab(XK_d, controlAlt | extra)) << "variant " << extra;
    }
    // The other keys are unaffected.
    type(XK_s);
    EXPECT_TRUE(waitFor([&] { return m_presses[2] == 1; }));
}

TEST_F(X11HotKeysTest, combinationsItCannotGrabAreRefusedWithoutAGrab) {
    struct Case {
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        HotKeyStatus status;
    };
    // Each case has one fault: 99 is not in the key table, while 17 is the valid key T with a
    // modifier bit that has no X counterpart.
    const std::vector<Case> cases{
        {99, HotKeyManager::controlOption, X11HotKeyEventManager::badValueStatus},
        {17, HotKeyManager::controlOption | 0x0001, X11HotKeyEventManager::badValueStatus},
    };
    for (const Case& c : cases) {
        const HotKeyRegistration result =
            m_backend->registerHotKey(c.keyCode, c.modifiers, {HotKeyManager::signature, 1});
        EXPECT_EQ(result.status, c.status) << c.keyCode;
        EXPECT_EQ(result.ref, 0u);
    }
    // T was refused for its modifiers alone, so this shows that the refusal left no grab on the
    // plain combination.
    EXPECT_TRUE(rivalGrab(XK_t, controlAlt));

    // Our own second claim of one combination is refused too, although X would allow it.
    const HotKeyRegistration first =
        m_backend->registerHotKey(8, HotKeyManager::controlOption, {HotKeyManager::signature, 3});
    // The ids differ, 3 and 9, so it is the combination and not the id that makes this a
    // duplicate.
    const HotKeyRegistration second =
        m_backend->registerHotKey(8, HotKeyManager::controlOption, {HotKeyManager::signature, 9});
    EXPECT_EQ(first.status, hotKeyNoError);
    EXPECT_NE(first.ref, 0u);
    EXPECT_EQ(second.status, X11HotKeyEventManager::takenStatus);
    EXPECT_EQ(m_backend->unregisterHotKey(first.ref), hotKeyNoError);
    // The reference went stale with the first call, so using it twice is reported as an error.
    EXPECT_EQ(m_backend->unregisterHotKey(first.ref), X11HotKeyEventManager::badValueStatus);
}

} // namespace
} // namespace hovrin
