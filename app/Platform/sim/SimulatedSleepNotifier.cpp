/*
 * Queues simulated sleep and wake notices on the main loop, each of which looks up its handler
 * only when the loop runs it. A handler set after sleep() but before the loop runs is therefore
 * the one called.
 */
#include "app/Platform/sim/SimulatedSleepNotifier.h"

#include "app/Platform/MainLoop.h"

namespace hovrin {

SimulatedSleepNotifier::SimulatedSleepNotifier(MainLoop& loop)
    : m_loop(loop), m_handled(std::make_shared<Handlers>()) {}

SimulatedSleepNotifier::~SimulatedSleepNotifier() = default;

void SimulatedSleepNotifier::setWillSleepHandler(Handler handler) {
    m_handled->willSleep = std::move(handler);
}

void SimulatedSleepNotifier::setDidWakeHandler(Handler handler) {
    m_handled->didWake = std::move(handler);
}

void SimulatedSleepNotifier::sleep() {
    // Captures the handlers weakly and not `this`, which may already be dangling when the loop
    // gets to the notice.
    m_loop.post([weak = std::weak_ptr<Handlers>(m_handled)] {
        // A copy: the handler may replace itself.
        if (const auto handlers = weak.lock(); handlers && handlers->willSleep) {
            const Handler handler = handlers->willSleep;
            handler();
        }
    });
}

void SimulatedSleepNotifier::wake() {
    m_loop.post([weak = std::weak_ptr<Handlers>(m_handled)] {
        // A copy: the handler may replace itself.
        if (const auto handlers = weak.lock(); handlers && handlers->didWake) {
            const Handler handler = handlers->didWake;
            handler();
        }
    });
}

} // namespace hovrin
