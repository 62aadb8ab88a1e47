#pragma once

#include "app/Platform/LoginItem.h"

#include <optional>
#include <string>

namespace hovrin {

// A login item whose state and failures the test sets. A successful register makes it enabled,
// a successful unregister not registered; a failing call changes nothing.
class ScriptedLoginItem : public LoginItem {
public:
    explicit ScriptedLoginItem(LoginItemStatus status = LoginItemStatus::notRegistered)
        : m_status(status) {}

    LoginItemStatus status() override { return m_status; }
    std::optional<std::string> registerItem() override;
    std::optional<std::string> unregisterItem() override;

    // What the desktop did meanwhile (the user switched it off in its settings, ...).
    void setStatus(LoginItemStatus status) { m_status = status; }
    // The message the next calls fail with; nothing lets them succeed again.
    void setRegisterError(std::optional<std::string> message) {
        m_registerError = std::move(message);
    }
    void setUnregisterError(std::optional<std::string> message) {
        m_unregisterError = std::move(message);
    }

    int registerCount() const { return m_registers; }
    int unregisterCount() const { return m_unregisters; }

private:
    LoginItemStatus m_status;
    std::optional<std::string> m_registerError;
    std::optional<std::string> m_unregisterError;
    int m_registers = 0;
    int m_unregisters = 0;
};

} // namespace hovrin
