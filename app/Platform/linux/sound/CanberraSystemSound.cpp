/*
 * Plays named event sounds through a libcanberra context that the first play() creates and the
 * destructor frees; a sound that cannot be played is at most logged.
 */
#include "app/Platform/linux/sound/CanberraSystemSound.h"

#include "app/Platform/Diagnostics.h"

#include <canberra.h>
#include <string>

namespace hovrin {

CanberraSystemSound::~CanberraSystemSound() {
    if (m_context) {
        ca_context_destroy(m_context);
    }
}

void CanberraSystemSound::play(std::string_view eventId) {
    if (m_failed) {
        return;
    }
    if (!m_context) {
        if (ca_context_create(&m_context) != CA_SUCCESS) {
            m_context = nullptr;
            // Remembered for good, so later calls return at once instead of retrying the context.
            m_failed = true;
            return;
        }
        ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Hovrin",
                                CA_PROP_CANBERRA_XDG_THEME_NAME, themeName, nullptr);
    }
    // A string_view need not end in a null, which the C call requires.
    const std::string id(eventId);
    const int result = ca_context_play(m_context, 0, CA_PROP_EVENT_ID, id.c_str(), nullptr);
    if (result != CA_SUCCESS) {
        Diagnostics::log().debug("No sound \"" + id + "\": " + ca_strerror(result));
    }
}

} // namespace hovrin
