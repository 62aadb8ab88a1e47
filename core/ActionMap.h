#pragma once

#include "core/HeadGesture.h"
#include "core/PointerAction.h"
#include "core/Trigger.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace hovrin {

// Binds each trigger to an action. A new map, and every decoded one, binds all eight.
class ActionMap {
public:
    static const ActionMap& defaults();

    ActionMap();
    // Only the given bindings are stored; lookups of the others fall back to the defaults.
    explicit ActionMap(std::initializer_list<std::pair<Trigger, PointerAction>> bindings);

    PointerAction operator[](Trigger t) const;
    // Always stored, `none` included: binding `none` switches the trigger off.
    void set(Trigger t, PointerAction action) { m_bindings[index(t)] = action; }
    std::optional<PointerAction> stored(Trigger t) const { return m_bindings[index(t)]; }

    HeadGestureSet enabledHeadGestures() const;
    std::vector<Trigger> triggers(PointerAction action) const;
    bool headGestureCanToggleTracking() const;
    bool stemCanToggleTracking() const;

    friend bool operator==(const ActionMap&, const ActionMap&) = default;

    // One flat object: trigger raw value -> action raw value, every stored binding.
    nlohmann::json toJson() const;
    // nullopt unless an object whose members are all strings; unknown names are skipped.
    static std::optional<ActionMap> fromJson(const nlohmann::json& value);

private:
    struct Empty {};
    explicit ActionMap(Empty) {}
    static std::size_t index(Trigger t) { return static_cast<std::size_t>(t); }

    std::array<std::optional<PointerAction>, Triggers::count> m_bindings{};
};

} // namespace hovrin
