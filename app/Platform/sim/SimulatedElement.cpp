#include "app/Platform/sim/SimulatedElement.h"

#include "app/Platform/sim/SimulatedAccessibility.h"

#include <utility>

namespace hovrin {

SimulatedElement::SimulatedElement(SimulatedAccessibility& owner, Spec spec)
    : m_owner(owner), m_spec(std::move(spec)) {}

std::optional<std::string> SimulatedElement::role() {
    if (!m_owner.answer(m_spec.name + ".role", m_spec.delay)) {
        return std::nullopt;
    }
    return m_spec.role;
}

std::optional<ElementSize> SimulatedElement::size() {
    if (!m_owner.answer(m_spec.name + ".size", m_spec.delay)) {
        return std::nullopt;
    }
    return m_spec.size;
}

std::optional<std::vector<std::string>> SimulatedElement::actionNames() {
    if (!m_owner.answer(m_spec.name + ".actions", m_spec.delay)) {
        return std::nullopt;
    }
    return m_spec.actions;
}

std::shared_ptr<AccessibilityElement> SimulatedElement::parent() {
    if (!m_owner.answer(m_spec.name + ".parent", m_spec.delay)) {
        return nullptr;
    }
    return m_spec.parent;
}

std::optional<std::int64_t> SimulatedElement::processId() {
    if (!m_owner.answer(m_spec.name + ".pid", m_spec.delay)) {
        return std::nullopt;
    }
    return m_spec.processId;
}

} // namespace hovrin
