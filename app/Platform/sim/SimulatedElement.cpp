/*
 * Answers each read of an element from a fixed set of values, after asking the owner first. The
 * owner gets the element's name with a suffix for the attribute, such as "button.role" for an
 * element named "button", plus the element's own delay if it has one. When the owner says no, the
 * read fails whatever value was scripted.
 */
#include "app/Platform/sim/SimulatedElement.h"

#include "app/Platform/sim/SimulatedAccessibility.h"

#include <utility>

namespace hovrin {

SimulatedElement::SimulatedElement(SimulatedAccessibility& owner, Answers answers)
    : m_owner(owner), m_answers(std::move(answers)) {}

std::optional<std::string> SimulatedElement::role() {
    if (!m_owner.answer(m_answers.name + ".role", m_answers.delay)) {
        return std::nullopt;
    }
    return m_answers.role;
}

std::optional<ElementSize> SimulatedElement::size() {
    if (!m_owner.answer(m_answers.name + ".size", m_answers.delay)) {
        return std::nullopt;
    }
    return m_answers.size;
}

std::optional<std::vector<std::string>> SimulatedElement::actionNames() {
    if (!m_owner.answer(m_answers.name + ".actions", m_answers.delay)) {
        return std::nullopt;
    }
    return m_answers.actions;
}

// A null result can mean a failed read or an element without a parent; the caller can't tell
// which.
std::shared_ptr<AccessibilityElement> SimulatedElement::parent() {
    if (!m_owner.answer(m_answers.name + ".parent", m_answers.delay)) {
        return nullptr;
    }
    return m_answers.parent;
}

std::optional<std::int64_t> SimulatedElement::processId() {
    if (!m_owner.answer(m_answers.name + ".pid", m_answers.delay)) {
        return std::nullopt;
    }
    return m_answers.processId;
}

} // namespace hovrin
