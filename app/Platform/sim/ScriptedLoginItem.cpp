/*
 * Both calls return nullopt for success or the scripted message for failure, and count the attempt
 * before checking for an error, so failed calls are counted too.
 */
#include "app/Platform/sim/ScriptedLoginItem.h"

namespace hovrin {

std::optional<std::string> ScriptedLoginItem::registerItem() {
    ++m_registers;
    if (m_registerError) {
        return m_registerError;
    }
    m_status = LoginItemStatus::enabled;
    return std::nullopt;
}

std::optional<std::string> ScriptedLoginItem::unregisterItem() {
    ++m_unregisters;
    if (m_unregisterError) {
        return m_unregisterError;
    }
    m_status = LoginItemStatus::notRegistered;
    return std::nullopt;
}

} // namespace hovrin
