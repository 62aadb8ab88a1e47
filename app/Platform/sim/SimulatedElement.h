#pragma once

#include "app/Platform/AccessibilityElement.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hovrin {

class SimulatedAccessibility;

// One element of a fake interface tree. Built by SimulatedAccessibility::element(); every read
// goes through its owner, which logs it and applies the scripted delay.
class SimulatedElement : public AccessibilityElement {
public:
    // What the element answers; an empty optional is a read that fails.
    struct Answers {
        std::optional<std::string> role{};
        std::optional<ElementSize> size{};
        std::optional<std::vector<std::string>> actions = std::vector<std::string>{};
        std::shared_ptr<SimulatedElement> parent{};
        std::optional<std::int64_t> processId = 4242;
        // A name for the query log and test messages.
        std::string name{};
        // How long this element's application takes to answer; unset: the owner's delay.
        std::optional<double> delay{};
    };

    SimulatedElement(SimulatedAccessibility& owner, Answers answers);

    std::optional<std::string> role() override;
    std::optional<ElementSize> size() override;
    std::optional<std::vector<std::string>> actionNames() override;
    std::shared_ptr<AccessibilityElement> parent() override;
    std::optional<std::int64_t> processId() override;

    const Answers& answers() const { return m_answers; }

private:
    SimulatedAccessibility& m_owner;
    Answers m_answers;
};

} // namespace hovrin
