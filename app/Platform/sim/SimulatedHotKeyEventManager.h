#pragma once

#include "app/Platform/HotKeyEventManager.h"
#include "app/Platform/MainLoop.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace hovrin {

// A hot-key event manager driven by the test. Presses go through the main loop like the real
// ones, so nothing reaches the handler until the loop runs. Main thread only.
class SimulatedHotKeyEventManager : public HotKeyEventManager {
public:
    // What the Mac's hot-key manager answers for a combination this application already holds.
    static constexpr HotKeyStatus alreadyRegisteredStatus = -9878;
    // ... and for a reference it does not know.
    static constexpr HotKeyStatus unknownRefStatus = -9879;

    struct Registration {
        HotKeyRef ref = 0;
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        HotKeyIdentity identity;
    };

    explicit SimulatedHotKeyEventManager(MainLoop& loop);
    ~SimulatedHotKeyEventManager() override;

    void setPressHandler(PressHandler handler) override;
    HotKeyRegistration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                      HotKeyIdentity identity) override;
    HotKeyStatus unregisterHotKey(HotKeyRef ref) override;

    // Every later registration of this combination answers `status` and no reference, as when
    // another application holds it; 0 gives the success without a reference that the Mac's
    // hot-key manager can also answer.
    void scriptRegistration(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyStatus status);

    // Presses the combination: when it is registered, its identity is posted to the handler
    // that is installed when the loop gets to it. False when nothing holds the combination.
    bool press(std::uint32_t keyCode, std::uint32_t modifiers);
    // Posts a press with any identity, as if the event manager reported it.
    void pressIdentity(HotKeyIdentity identity);

    // Registrations held now, in the order they were made.
    std::vector<Registration> active() const;
    // Every reference passed to unregisterHotKey, in order, known or not.
    const std::vector<HotKeyRef>& unregistered() const { return m_unregistered; }
    // How many times a (non-null) press handler was set.
    int handlerInstalls() const { return m_handlerInstalls; }
    bool hasPressHandler() const { return static_cast<bool>(m_shared->handler); }

private:
    // Shared with posted presses, which may outlive the manager.
    struct Shared {
        bool alive = true;
        PressHandler handler;
    };

    MainLoop& m_loop;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::map<std::pair<std::uint32_t, std::uint32_t>, HotKeyStatus> m_scripted;
    std::vector<Registration> m_active;
    std::vector<HotKeyRef> m_unregistered;
    HotKeyRef m_nextRef = 1;
    int m_handlerInstalls = 0;
};

} // namespace hovrin
