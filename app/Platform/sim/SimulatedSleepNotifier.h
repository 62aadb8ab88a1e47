#pragma once

#include "app/Platform/SleepNotifier.h"

#include <memory>

namespace hovrin {

class MainLoop;

// Sleep notices the test sends. Like the real ones they arrive through the loop, so a test
// sees them after runPending() or advance().
class SimulatedSleepNotifier : public SleepNotifier {
public:
    explicit SimulatedSleepNotifier(MainLoop& loop);
    ~SimulatedSleepNotifier() override;

    void setWillSleepHandler(Handler handler) override;
    void setDidWakeHandler(Handler handler) override;

    // Posts the notice; the handler set when it runs is the one called.
    void sleep();
    void wake();

private:
    struct Handlers {
        Handler willSleep;
        Handler didWake;
    };

    MainLoop& m_loop;
    // Shared with the posted notices, which do nothing once the notifier is gone.
    std::shared_ptr<Handlers> m_handled;
};

} // namespace hovrin
