#pragma once

#include <functional>

namespace hovrin {

// The system's notices around sleep. Handlers run on the main thread (through
// MainLoop::post), never inside the call that set them.
class SleepNotifier {
public:
    using Handler = std::function<void()>;

    virtual ~SleepNotifier() = default;

    // The machine is about to sleep. Where the system lets us, it waits until the handler has
    // returned, so what the handler does (releasing a held button) happens before sleep.
    // Replaces any earlier handler; an empty function removes it.
    virtual void setWillSleepHandler(Handler handler) = 0;
    // The machine has woken up again. Replaces any earlier handler; an empty function removes it.
    virtual void setDidWakeHandler(Handler handler) = 0;
};

} // namespace hovrin
