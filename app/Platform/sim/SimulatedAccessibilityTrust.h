/*
 * Reports a flag the test sets. Prompting is only counted and never changes the flag, so a granted
 * prompt has to be played out with setTrusted(true).
 */
#pragma once

#include "app/Platform/AccessibilityTrust.h"

namespace hovrin {

// Trust that the test grants and revokes.
class SimulatedAccessibilityTrust : public AccessibilityTrust {
public:
    explicit SimulatedAccessibilityTrust(bool trusted = true) : m_trusted(trusted) {}

    bool isProcessTrusted() override { return m_trusted; }
    void promptForTrust() override { ++m_prompts; }

    void setTrusted(bool trusted) { m_trusted = trusted; }
    int promptCount() const { return m_prompts; }

private:
    bool m_trusted;
    int m_prompts = 0;
};

} // namespace hovrin
