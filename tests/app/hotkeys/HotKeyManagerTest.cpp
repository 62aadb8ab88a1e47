// HotKeyManager against the simulated event manager: registration, the failure message,
// dispatch through the main loop and unregistering.
#include "app/Services/HotKeyManager.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Platform/sim/SimulatedHotKeyEventManager.h"
#include "app/Services/HotKey.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace hovrin {
namespace {

constexpr std::uint32_t mask = HotKeyManager::controlOption;

// Ids run from 1 to 4 in table order, while the key codes are 17, 1, 8 and 2. The tests below
// press by code and expect by id, so they lean on these pairs.
TEST(HotKeyTable, holdsTheFourShortcutsInOrder) {
    const std::vector<HotKey> expected{
        {1, 17, "Ctrl+Alt+T", "Pause / resume head tracking"},
        {2, 1, "Ctrl+Alt+S", "Toggle scroll mode"},
        {3, 8, "Ctrl+Alt+C", "Recenter cursor on screen"},
        {4, 2, "Ctrl+Alt+D", "Start / drop a drag"},
    };
    const auto& all = HotKey::all();
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(all[i], expected[i]) << "row " << i;
    }
}

// The log sink is set through a static call and outlives a test, so each test swaps in its own and
// puts the previous one back; otherwise later tests would write into this test's log.
class HotKeyManagerTest : public ::testing::Test {
protected:
    void SetUp() override { m_previousSink = Diagnostics::setSink(m_log); }
    void TearDown() override { Diagnostics::setSink(m_previousSink); }

    // Registers the four shortcuts of the table, each counting its presses in `presses`.
    void registerAll(HotKeyManager& manager) {
        for (const HotKey& key : HotKey::all()) {
            // The id is copied into the lambda, so the handler does not depend on the loop
            // variable. presses gains an entry on the first press, so an id missing from the map
            // means its handler never ran.
            manager.registerHotKey(key.id, key.keyCode, mask,
                                   [this, id = key.id] { ++presses[id]; });
        }
    }

    std::vector<std::string> systemLines() const {
        std::vector<std::string> lines;
        for (const auto& entry : m_log->entries()) {
            if (entry.category.empty()) {
                lines.push_back(entry.message);
            }
        }
        return lines;
    }

    ManualMainLoop loop;
    // Takes a reference to loop, so loop has to be declared before it and is destroyed after it.
    SimulatedHotKeyEventManager events{loop};
    std::map<std::uint32_t, int> presses;
    std::shared_ptr<CapturingLogSink> m_log = std::make_shared<CapturingLogSink>();

private:
    std::shared_ptr<LogSink> m_previousSink;
};

TEST_F(HotKeyManagerTest, registersEachKeyWithItsIdentityAndInstallsOneHandler) {
    HotKeyManager manager(loop, events);
    // The constructor installs nothing; the first registration does, and the three that follow
    // must reuse that handler.
    EXPECT_FALSE(events.hasPressHandler());
    registerAll(manager);

    const auto active = events.active();
    ASSERT_EQ(active.size(), 4u);
    for (std::size_t i = 0; i < active.size(); ++i) {
        const HotKey& key = HotKey::all()[i];
        EXPECT_EQ(active[i].keyCode, key.keyCode);
        EXPECT_EQ(active[i].modifiers, 0x1800u);
        EXPECT_EQ(active[i].identity, (HotKeyIdentity{HotKeyManager::signature, key.id}));
    }
    EXPECT_EQ(events.handlerInstalls(), 1);
    EXPECT_TRUE(m_log->entries().empty());
}

TEST_F(HotKeyManagerTest, pressRunsItsHandlerOnTheLoopOncePerPress) {
    HotKeyManager manager(loop, events);
    registerAll(manager);

    ASSERT_TRUE(events.press(17, mask));
    EXPECT_TRUE(presses.empty()) << "the handler ran before the loop did";
    loop.runPending();
    // The whole map is compared, so a press that reached another id as well would fail here.
    EXPECT_EQ(presses, (std::map<std::uint32_t, int>{{1, 1}}));

    // Two presses of code 2, which is id 4, are queued before the loop runs once; they must not be
    // merged into one.
    ASSERT_TRUE(events.press(2, mask));
    ASSERT_TRUE(events.press(2, mask));
    loop.runPending();
    EXPECT_EQ(presses, (std::map<std::uint32_t, int>{{1, 1}, {4, 2}}));
}

TEST_F(HotKeyManagerTest, dispatchGoesByIdAloneAndIgnoresUnknownIds) {
    HotKeyManager manager(loop, events);
    registerAll(manager);

    events.pressIdentity({0x41424344, 3}); // a foreign signature with a known id
    events.pressIdentity({HotKeyManager::signature, 99});
    loop.runPending();
    EXPECT_EQ(presses, (std::map<std::uint32_t, int>{{3, 1}}));
}

// What the event manager answers for the second shortcut, and the line that must follow.
struct FailureCase {
    // GoogleTest finds this through argument-dependent lookup and prints the status in place of
    // the raw bytes of the struct.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << "status " << c.status; }
    HotKeyStatus status;
    const char* line;
};

// HotKeyManagerTest is already a testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HotKeyFailureTest : public HotKeyManagerTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HotKeyFailureTest, logsOnTheSystemLogAndTheOthersStillWork) {
    HotKeyManager manager(loop, events);
    // The script is keyed by key code and must be set before registering. Code 1 belongs to id 2,
    // which is why the expected lines name hot key 2.
    events.scriptRegistration(1, mask, GetParam().status);
    registerAll(manager);

    EXPECT_EQ(systemLines(), std::vector<std::string>{GetParam().line});
    for (const auto& entry : m_log->entries()) {
        EXPECT_NE(entry.category, "app") << entry.message;
    }

    EXPECT_FALSE(events.press(1, mask));
    for (const std::uint32_t code : {17u, 8u, 2u}) {
        EXPECT_TRUE(events.press(code, mask)) << code;
    }
    events.pressIdentity({HotKeyManager::signature, 2}); // nothing was stored for it
    loop.runPending();
    // Id 2 is missing: neither the refused combination nor the identity sent directly found a
    // handler.
    EXPECT_EQ(presses, (std::map<std::uint32_t, int>{{1, 1}, {3, 1}, {4, 1}}));

    // Nothing was kept for the failed key, so nothing of it is unregistered.
    manager.unregisterAll();
    // References count the successful registrations, not the ids: 1, 2 and 3 stand for ids 1, 3
    // and 4.
    EXPECT_EQ(events.unregistered(), (std::vector<HotKeyRef>{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, HotKeyFailureTest,
    ::testing::Values(
        FailureCase{-9878, "Hovrin: hot key 2 unavailable (-9878); another app may own it."},
        FailureCase{10, "Hovrin: hot key 2 unavailable (10); another app may own it."},
        // Success without a reference counts as a failure with its status.
        FailureCase{0, "Hovrin: hot key 2 unavailable (0); another app may own it."}));

TEST_F(HotKeyManagerTest, reRegisteringAnIdReplacesItsHandlerAndKeepsTheEarlierClaim) {
    HotKeyManager manager(loop, events);
    int first = 0, second = 0;
    manager.registerHotKey(1, 17, mask, [&] { ++first; });
    manager.registerHotKey(1, 8, mask, [&] { ++second; });

    ASSERT_TRUE(events.press(17, mask));
    ASSERT_TRUE(events.press(8, mask));
    loop.runPending();
    // Both combinations stay claimed under id 1, and dispatch goes by id, so the press of code 17
    // also reaches the second handler: 2 calls there and none for the first.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);

    manager.unregisterAll();
    EXPECT_EQ(events.unregistered(), (std::vector<HotKeyRef>{1, 2}));
}

TEST_F(HotKeyManagerTest, reRegisteringTheSameCombinationFailsAndKeepsTheFirstHandler) {
    HotKeyManager manager(loop, events);
    int first = 0, second = 0;
    manager.registerHotKey(1, 17, mask, [&] { ++first; });
    // The combination is already claimed, so this attempt is refused. A refused attempt must not
    // store its handler, or it would replace the first one.
    manager.registerHotKey(1, 17, mask, [&] { ++second; });

    EXPECT_EQ(systemLines(), std::vector<std::string>{"Hovrin: hot key 1 unavailable (-9878); "
                                                      "another app may own it."});
    ASSERT_TRUE(events.press(17, mask));
    loop.runPending();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(HotKeyManagerTest, unregisterAllReleasesInOrderAndSilencesPressesOnTheirWay) {
    HotKeyManager manager(loop, events);
    registerAll(manager);
    ASSERT_TRUE(events.press(17, mask)); // posted, not yet run

    manager.unregisterAll();
    // The press was queued while its handler existed. It must be dropped when the loop gets to it,
    // since unregistering has happened in between.
    loop.runPending();
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(events.unregistered(), (std::vector<HotKeyRef>{1, 2, 3, 4}));
    EXPECT_TRUE(events.active().empty());
    EXPECT_TRUE(events.hasPressHandler()) << "the handler stays installed";

    manager.unregisterAll();
    EXPECT_EQ(events.unregistered().size(), 4u) << "a second call has nothing left to release";
}

TEST_F(HotKeyManagerTest, registeringAgainAfterUnregisterAllWorksWithoutASecondHandler) {
    HotKeyManager manager(loop, events);
    registerAll(manager);
    manager.unregisterAll();
    registerAll(manager);

    // unregisterAll leaves the press handler installed, so the second round of registrations must
    // find it and not install another.
    EXPECT_EQ(events.handlerInstalls(), 1);
    EXPECT_EQ(events.active().size(), 4u);
    ASSERT_TRUE(events.press(8, mask));
    loop.runPending();
    EXPECT_EQ(presses, (std::map<std::uint32_t, int>{{3, 1}}));
}

TEST_F(HotKeyManagerTest, aHandlerMayUnregisterAndRegisterKeysItself) {
    HotKeyManager manager(loop, events);
    int replaced = 0;
    manager.registerHotKey(1, 17, mask, [&] {
        // Frees the entry of the running handler.
        manager.unregisterAll();
        // The closure goes on using its captures after its entry was freed, so the running handler
        // has to stay alive until it returns. The first press leaves replaced at 0; the second
        // reaches the new handler and makes it 1.
        manager.registerHotKey(1, 17, mask, [&] { ++replaced; });
    });

    ASSERT_TRUE(events.press(17, mask));
    loop.runPending();
    ASSERT_TRUE(events.press(17, mask));
    loop.runPending();
    EXPECT_EQ(replaced, 1);
}

TEST_F(HotKeyManagerTest, destructionReleasesEverythingAndDropsPressesOnTheirWay) {
    auto manager = std::make_unique<HotKeyManager>(loop, events);
    registerAll(*manager);
    ASSERT_TRUE(events.press(17, mask));
    events.pressIdentity({HotKeyManager::signature, 2});

    manager.reset();
    EXPECT_TRUE(events.active().empty());
    EXPECT_EQ(events.unregistered(), (std::vector<HotKeyRef>{1, 2, 3, 4}));
    // Destruction goes further than unregisterAll: it also removes the press handler, as events
    // outlives the manager here and could still call into it.
    EXPECT_FALSE(events.hasPressHandler());
    loop.runPending();
    EXPECT_TRUE(presses.empty());
}

TEST_F(HotKeyManagerTest, dispatchesQueuedBehindTheManagersEndAreDropped) {
    auto manager = std::make_unique<HotKeyManager>(loop, events);
    // Captures the unique_ptr by reference and destroys the manager from inside its own handler,
    // with the press of code 17 still queued behind it.
    manager->registerHotKey(3, 8, mask, [&] { manager.reset(); });
    manager->registerHotKey(1, 17, mask, [&] { ++presses[1]; });
    // Both presses reach the manager before either handler runs; the first handler ends it.
    ASSERT_TRUE(events.press(8, mask));
    ASSERT_TRUE(events.press(17, mask));
    loop.runPending();
    EXPECT_EQ(manager, nullptr);
    EXPECT_TRUE(presses.empty());
}

TEST_F(HotKeyManagerTest, aManagerThatNeverRegisteredTouchesNothing) {
    { HotKeyManager manager(loop, events); }
    EXPECT_EQ(events.handlerInstalls(), 0);
    EXPECT_TRUE(events.unregistered().empty());
}

} // namespace
} // namespace hovrin
