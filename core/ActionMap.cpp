/*
 * Keeps an optional action per trigger in an array indexed by the enum value. A lookup takes the
 * stored action, then the default one, then none. The gesture and trigger queries use that lookup
 * and so see defaults, while equality and toJson look only at what is stored. Decoding starts from
 * a full default map and overwrites the entries it recognises.
 */
#include "core/ActionMap.h"

#include <nlohmann/json.hpp>

#include <string>

namespace hovrin {

const ActionMap& ActionMap::defaults() {
    static const ActionMap map = [] {
        // Starts from Empty because the default constructor copies from defaults(), which would
        // enter this static's initialisation again.
        ActionMap m{Empty{}};
        using enum Trigger;
        m.set(stemSingle, PointerAction::leftClick);
        m.set(stemDouble, PointerAction::rightClick);
        m.set(stemTriple, PointerAction::toggleScrollMode);
        m.set(nod, PointerAction::leftClick);
        m.set(shake, PointerAction::toggleTracking);
        m.set(tiltLeft, PointerAction::none);
        m.set(tiltRight, PointerAction::none);
        m.set(dwell, PointerAction::leftClick);
        return m;
    }();
    return map;
}

ActionMap::ActionMap() : m_bindings(defaults().m_bindings) {}

ActionMap::ActionMap(std::initializer_list<std::pair<Trigger, PointerAction>> bindings) {
    // When a trigger is listed twice, the later action wins.
    for (const auto& [trigger, action] : bindings)
        set(trigger, action);
}

PointerAction ActionMap::operator[](Trigger t) const {
    // Tests whether a binding exists, not what it is, so a stored none is returned here and does
    // not fall through to the default.
    if (const auto& bound = m_bindings[index(t)])
        return *bound;
    if (const auto& fallback = defaults().m_bindings[index(t)])
        return *fallback;
    return PointerAction::none;
}

HeadGestureSet ActionMap::enabledHeadGestures() const {
    HeadGestureSet set;
    for (HeadGesture g : HeadGestures::allCases)
        if ((*this)[Triggers::fromHeadGesture(g)] != PointerAction::none)
            set.insert(g);
    return set;
}

std::vector<Trigger> ActionMap::triggers(PointerAction action) const {
    std::vector<Trigger> result;
    for (Trigger t : Triggers::allCases)
        if ((*this)[t] == action)
            result.push_back(t);
    return result;
}

bool ActionMap::headGestureCanToggleTracking() const {
    for (HeadGesture g : HeadGestures::allCases)
        if ((*this)[Triggers::fromHeadGesture(g)] == PointerAction::toggleTracking)
            return true;
    return false;
}

bool ActionMap::stemCanToggleTracking() const {
    for (Trigger t : Triggers::allCases)
        if (Triggers::isStem(t) && (*this)[t] == PointerAction::toggleTracking)
            return true;
    return false;
}

nlohmann::json ActionMap::toJson() const {
    nlohmann::json object = nlohmann::json::object();
    for (Trigger t : Triggers::allCases)
        if (const auto& bound = m_bindings[index(t)])
            object[std::string(Triggers::rawValue(t))] = PointerActions::rawValue(*bound);
    return object;
}

std::optional<ActionMap> ActionMap::fromJson(const nlohmann::json& value) {
    if (!value.is_object())
        return std::nullopt;
    // Checked for the whole object before anything is bound: a single number rejects it, even
    // under an unknown name. The string reference taken below relies on this, as get_ref throws on
    // another type.
    for (const auto& member : value)
        if (!member.is_string())
            return std::nullopt;

    ActionMap map;
    for (const auto& [name, member] : value.items()) {
        const auto trigger = Triggers::fromRawValue(name);
        const auto action = PointerActions::fromRawValue(member.get_ref<const std::string&>());
        // An unknown action leaves the default in place, so a bad entry for nod still means
        // leftClick.
        if (trigger && action)
            map.set(*trigger, *action);
    }
    return map;
}

} // namespace hovrin
