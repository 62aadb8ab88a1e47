#pragma once

#include <string_view>

namespace hovrin {

// The desktop's event sounds, by their sound-theme names ("complete"). Main thread.
class SystemSound {
public:
    virtual ~SystemSound() = default;
    // Starts the sound and returns at once; nothing plays when the theme has no such sound or
    // there is nothing to play it on.
    virtual void play(std::string_view eventId) = 0;
};

} // namespace hovrin
