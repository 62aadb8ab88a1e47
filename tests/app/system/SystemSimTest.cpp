#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Platform/sim/ScriptedSystemInfo.h"
#include "app/Platform/sim/SimulatedSleepNotifier.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace hovrin {
namespace {

TEST(SystemInfoSummary, JoinsModelProcessorAndSystemWithMiddleDots) {
    const ScriptedSystemInfo info("LENOVO ThinkPad X1 Carbon Gen 9", "aarch64",
                                  "Debian GNU/Linux 12 (bookworm), Linux 6.1.0");
    EXPECT_EQ(info.summary(), "LENOVO ThinkPad X1 Carbon Gen 9 \xC2\xB7 aarch64 \xC2\xB7 "
                              "Debian GNU/Linux 12 (bookworm), Linux 6.1.0");
}

// Like the real notices, the simulated ones arrive through the loop, never inside sleep().
TEST(SimulatedSleepNotifier, DeliversThroughTheLoopInOrder) {
    ManualMainLoop loop;
    SimulatedSleepNotifier notifier(loop);
    std::vector<std::string> events;
    notifier.setWillSleepHandler([&] { events.push_back("will sleep"); });
    notifier.setDidWakeHandler([&] { events.push_back("did wake"); });

    notifier.sleep();
    notifier.wake();
    EXPECT_TRUE(events.empty());
    loop.runPending();
    EXPECT_EQ(events, (std::vector<std::string>{"will sleep", "did wake"}));

    // The handler that runs is the one set when the notice is delivered; none is no error.
    notifier.sleep();
    notifier.setWillSleepHandler([&] { events.push_back("replaced"); });
    notifier.wake();
    notifier.setDidWakeHandler({});
    loop.runPending();
    EXPECT_EQ(events.back(), "replaced");
    EXPECT_EQ(events.size(), 3u);
}

TEST(SimulatedSleepNotifier, ANoticeOutlivingTheNotifierDoesNothing) {
    ManualMainLoop loop;
    int calls = 0;
    {
        SimulatedSleepNotifier notifier(loop);
        notifier.setWillSleepHandler([&] { ++calls; });
        // A handler that swaps itself out while running is safe.
        notifier.setDidWakeHandler([&] {
            ++calls;
            notifier.setDidWakeHandler({});
        });
        notifier.wake();
        loop.runPending();
        notifier.sleep();
    }
    loop.runPending();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace hovrin
