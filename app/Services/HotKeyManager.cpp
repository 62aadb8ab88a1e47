#include "app/Services/HotKeyManager.h"

#include "app/Platform/Diagnostics.h"

#include <string>
#include <utility>

namespace hovrin {

HotKeyManager::HotKeyManager(MainLoop& loop, HotKeyEventManager& events)
    : m_loop(loop), m_events(events) {}

HotKeyManager::~HotKeyManager() {
    unregisterAll();
    if (m_handlerInstalled) {
        m_events.setPressHandler(nullptr);
    }
}

void HotKeyManager::installHandlerIfNeeded() {
    if (m_handlerInstalled) {
        return;
    }
    // The press is handed on to the loop rather than handled here, so a shortcut's action
    // always runs after the event manager's callback has returned.
    m_events.setPressHandler(
        [this, weak = std::weak_ptr<int>(m_lifetime)](const HotKeyIdentity& identity) {
            m_loop.post([this, weak, id = identity.id] {
                if (!weak.expired()) {
                    dispatch(id);
                }
            });
        });
    m_handlerInstalled = true;
}

void HotKeyManager::registerHotKey(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers,
                                   Handler handler) {
    installHandlerIfNeeded();
    const HotKeyRegistration result =
        m_events.registerHotKey(keyCode, modifiers, HotKeyIdentity{signature, id});
    if (result.status == hotKeyNoError && result.ref != 0) {
        m_refs.push_back(result.ref);
        m_handlers[id] = std::move(handler);
        return;
    }
    Diagnostics::systemLog().error("Hovrin: hot key " + std::to_string(id) + " unavailable (" +
                                   std::to_string(result.status) + "); another app may own it.");
}

void HotKeyManager::unregisterAll() {
    for (const HotKeyRef ref : m_refs) {
        m_events.unregisterHotKey(ref);
    }
    m_refs.clear();
    m_handlers.clear();
}

void HotKeyManager::dispatch(std::uint32_t id) {
    // The signature is not compared: only this manager registers keys with the event manager.
    const auto found = m_handlers.find(id);
    if (found == m_handlers.end() || !found->second) {
        return;
    }
    // A copy, since the handler may unregister or re-register keys and so free its own entry.
    const Handler handler = found->second;
    handler();
}

} // namespace hovrin
