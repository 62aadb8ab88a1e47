/*
 * Builds the event, copying its name, only while a sender is installed.
 */
#include "app/Controller/UsageEvents.h"

namespace hovrin {

void UsageEvents::record(std::string_view name, UsageProperties properties) {
    if (m_sender) {
        m_sender({std::string(name), std::move(properties)});
    }
}

} // namespace hovrin
