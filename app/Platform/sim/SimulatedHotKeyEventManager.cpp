/*
 * Keeps a table of registered key combinations and sends presses to the handler through the main
 * loop. Registration looks at scripted answers first, then at combinations already held. Presses
 * carry only an identity, and the handler is looked up when the loop runs them.
 */
#include "app/Platform/sim/SimulatedHotKeyEventManager.h"

#include <algorithm>

namespace hovrin {

SimulatedHotKeyEventManager::SimulatedHotKeyEventManager(MainLoop& loop) : m_loop(loop) {}

SimulatedHotKeyEventManager::~SimulatedHotKeyEventManager() {
    m_shared->alive = false;
    m_shared->handler = nullptr;
}

void SimulatedHotKeyEventManager::setPressHandler(PressHandler handler) {
    // Setting a null handler removes the current one and isn't counted as an install.
    if (handler) {
        ++m_handlerInstalls;
    }
    m_shared->handler = std::move(handler);
}

HotKeyRegistration SimulatedHotKeyEventManager::registerHotKey(std::uint32_t keyCode,
                                                               std::uint32_t modifiers,
                                                               HotKeyIdentity identity) {
    // A scripted answer wins even over a held combination and never adds a registration, so
    // press() can't find a combination that was only ever scripted.
    const auto scripted = m_scripted.find({keyCode, modifiers});
    if (scripted != m_scripted.end()) {
        return {scripted->second, 0};
    }
    const bool held = std::any_of(m_active.begin(), m_active.end(), [&](const Registration& r) {
        return r.keyCode == keyCode && r.modifiers == modifiers;
    });
    if (held) {
        return {alreadyRegisteredStatus, 0};
    }
    // References start at 1 and aren't reused, leaving 0 to mean none. Registering a combination
    // gives 1, repeating it gives -9878 with 0, and registering it again after unregisterHotKey(1)
    // gives 2.
    const HotKeyRef ref = m_nextRef++;
    m_active.push_back({ref, keyCode, modifiers, identity});
    return {hotKeyNoError, ref};
}

HotKeyStatus SimulatedHotKeyEventManager::unregisterHotKey(HotKeyRef ref) {
    m_unregistered.push_back(ref);
    const auto found = std::find_if(m_active.begin(), m_active.end(),
                                    [ref](const Registration& r) { return r.ref == ref; });
    // Unregistering the same reference twice ends here the second time.
    if (found == m_active.end()) {
        return unknownRefStatus;
    }
    m_active.erase(found);
    return hotKeyNoError;
}

void SimulatedHotKeyEventManager::scriptRegistration(std::uint32_t keyCode, std::uint32_t modifiers,
                                                     HotKeyStatus status) {
    m_scripted[{keyCode, modifiers}] = status;
}

bool SimulatedHotKeyEventManager::press(std::uint32_t keyCode, std::uint32_t modifiers) {
    const auto found = std::find_if(m_active.begin(), m_active.end(), [&](const Registration& r) {
        return r.keyCode == keyCode && r.modifiers == modifiers;
    });
    if (found == m_active.end()) {
        return false;
    }
    pressIdentity(found->identity);
    return true;
}

void SimulatedHotKeyEventManager::pressIdentity(HotKeyIdentity identity) {
    // The weak pointer keeps a pending press from holding the handler alive after the manager is
    // gone. Registration isn't checked again, so a press posted before unregisterHotKey() still
    // arrives.
    m_loop.post([weak = std::weak_ptr<Shared>(m_shared), identity] {
        const auto shared = weak.lock();
        if (shared && shared->alive && shared->handler) {
            // Calls a copy, so a handler that replaces itself through setPressHandler() isn't
            // destroyed while it runs.
            const PressHandler handler = shared->handler;
            handler(identity);
        }
    });
}

std::vector<SimulatedHotKeyEventManager::Registration> SimulatedHotKeyEventManager::active() const {
    return m_active;
}

} // namespace hovrin
