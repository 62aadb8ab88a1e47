#pragma once

#include "app/Platform/HotKeyEventManager.h"
#include "app/Platform/MainLoop.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace hovrin {

// Registers global shortcuts with the event manager and runs the handler of each press on the
// main loop. Main thread only.
class HotKeyManager {
public:
    using Handler = std::function<void()>;

    // Control and Option: the mask of every shortcut the controller registers.
    static constexpr std::uint32_t controlOption = HotKeyModifier::control | HotKeyModifier::option;
    // 'SKLV', the signature half of every identity registered here.
    static constexpr std::uint32_t signature = 0x534B4C56;

    // Both must outlive the manager.
    HotKeyManager(MainLoop& loop, HotKeyEventManager& events);
    // Unregisters everything and removes the press handler.
    ~HotKeyManager();

    HotKeyManager(const HotKeyManager&) = delete;
    HotKeyManager& operator=(const HotKeyManager&) = delete;

    // Claims the combination and keeps `handler` under `id`; a later registration of the same
    // id replaces the handler (the earlier claim stays until unregisterAll). A combination that
    // cannot be claimed is reported on the system log and not retried.
    void registerHotKey(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers,
                        Handler handler);
    // Releases every claim in registration order and forgets every handler; the press handler
    // stays installed.
    void unregisterAll();

private:
    void installHandlerIfNeeded();
    void dispatch(std::uint32_t id);

    MainLoop& m_loop;
    HotKeyEventManager& m_events;
    std::map<std::uint32_t, Handler> m_handlers;
    std::vector<HotKeyRef> m_refs;
    bool m_handlerInstalled = false;
    // Dispatches on the loop hold this weakly and are dropped once the manager is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace hovrin
