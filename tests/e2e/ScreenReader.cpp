#include "ScreenReader.h"

#include <atspi/atspi.h>
#include <glib.h>
#include <thread>
#include <utility>

namespace hovrin::test {

namespace {

// Bounds on a walk, so a broken tree cannot hang a test.
constexpr int maximumDepth = 64;
// Counts the whole result, across all branches, while the depth limit applies to each branch
// separately.
constexpr std::size_t maximumElements = 4000;

// Takes ownership of a string libatspi allocated. A null from a failed call becomes an empty
// string, so callers cannot tell a failure from an empty name.
std::string take(gchar* text) {
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

void dispatch() {
    // FALSE keeps an iteration from blocking, and the loop ends once nothing is ready. The cap of
    // 64 stops a steady stream of events from holding the caller here.
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

void walk(const ScreenReader::Element& element, int depth,
          std::vector<ScreenReader::Element>& out) {
    if (depth > maximumDepth || out.size() >= maximumElements) {
        return;
    }
    // A parent goes in before its children, and this order decides which of several matches find()
    // returns.
    out.push_back(element);
    for (const auto& child : element.children()) {
        walk(child, depth + 1, out);
    }
}

} // namespace

// Adopts the caller's reference without adding one, so the caller must not release it as well.
// Null is accepted here; the destructor and the copy constructor check for it.
ScreenReader::Element::Element(AtspiAccessible* accessible) : m_accessible(accessible) {}
ScreenReader::Element::~Element() {
    if (m_accessible) {
        g_object_unref(m_accessible);
    }
}
ScreenReader::Element::Element(const Element& other)
    : m_accessible(other.m_accessible
                       ? static_cast<AtspiAccessible*>(g_object_ref(other.m_accessible))
                       : nullptr) {}

// The parameter is already a copy with its own reference. After the swap it holds the old pointer
// and releases it on return, which also makes self-assignment harmless.
ScreenReader::Element& ScreenReader::Element::operator=(Element other) noexcept {
    std::swap(m_accessible, other.m_accessible);
    return *this;
}

std::string ScreenReader::Element::name() const {
    return take(atspi_accessible_get_name(m_accessible, nullptr));
}

std::string ScreenReader::Element::description() const {
    return take(atspi_accessible_get_description(m_accessible, nullptr));
}

std::string ScreenReader::Element::role() const {
    return take(atspi_accessible_get_role_name(m_accessible, nullptr));
}

std::vector<std::string> ScreenReader::Element::actions() const {
    std::vector<std::string> names;
    AtspiAction* action = atspi_accessible_get_action_iface(m_accessible);
    if (!action) {
        return names;
    }
    const gint count = atspi_action_get_n_actions(action, nullptr);
    // A zero or negative count runs no iteration, and the cap bounds the calls made for an
    // implausibly large one.
    for (gint i = 0; i < count && i < 64; ++i) {
        names.push_back(take(atspi_action_get_action_name(action, i, nullptr)));
    }
    g_object_unref(action);
    return names;
}

bool ScreenReader::Element::act(const std::string& name) const {
    AtspiAction* action = atspi_accessible_get_action_iface(m_accessible);
    if (!action) {
        return false;
    }
    bool done = false;
    const gint count = atspi_action_get_n_actions(action, nullptr);
    // Stops at the first action that both has the name and succeeds; when a match fails, a later
    // action of the same name is still tried.
    for (gint i = 0; i < count && i < 64 && !done; ++i) {
        if (take(atspi_action_get_action_name(action, i, nullptr)) == name) {
            done = atspi_action_do_action(action, i, nullptr);
        }
    }
    g_object_unref(action);
    return done;
}

namespace {

// A missing state set reads as false, so checked() and showing() do not distinguish "not set" from
// "could not be read".
bool hasState(AtspiAccessible* accessible, AtspiStateType state) {
    AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
    const bool result = states && atspi_state_set_contains(states, state);
    if (states) {
        g_object_unref(states);
    }
    return result;
}

} // namespace

bool ScreenReader::Element::checked() const {
    return hasState(m_accessible, ATSPI_STATE_CHECKED);
}

bool ScreenReader::Element::showing() const {
    return hasState(m_accessible, ATSPI_STATE_SHOWING);
}

bool ScreenReader::Element::has(State state) const {
    switch (state) {
    case State::Enabled:
        return hasState(m_accessible, ATSPI_STATE_ENABLED);
    case State::Sensitive:
        return hasState(m_accessible, ATSPI_STATE_SENSITIVE);
    case State::Selectable:
        return hasState(m_accessible, ATSPI_STATE_SELECTABLE);
    case State::Visible:
        return hasState(m_accessible, ATSPI_STATE_VISIBLE);
    }
    return false;
}

std::optional<double> ScreenReader::Element::value() const {
    AtspiValue* value = atspi_accessible_get_value_iface(m_accessible);
    if (!value) {
        return std::nullopt;
    }
    // The error is what separates a failed read from a real value such as 0.0. The interface is
    // released before the check, so both outcomes free it.
    GError* error = nullptr;
    const double current = atspi_value_get_current_value(value, &error);
    g_object_unref(value);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    return current;
}

bool ScreenReader::Element::setValue(double newValue) const {
    AtspiValue* value = atspi_accessible_get_value_iface(m_accessible);
    if (!value) {
        return false;
    }
    const bool done = atspi_value_set_current_value(value, newValue, nullptr);
    g_object_unref(value);
    return done;
}

std::optional<ScreenReader::Range> ScreenReader::Element::range() const {
    AtspiValue* value = atspi_accessible_get_value_iface(m_accessible);
    if (!value) {
        return std::nullopt;
    }
    GError* error = nullptr;
    Range range;
    range.minimum = atspi_value_get_minimum_value(value, &error);
    if (!error) {
        range.maximum = atspi_value_get_maximum_value(value, &error);
    }
    if (!error) {
        range.step = atspi_value_get_minimum_increment(value, &error);
    }
    g_object_unref(value);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    return range;
}

std::optional<ScreenReader::Extents> ScreenReader::Element::extents() const {
    AtspiComponent* component = atspi_accessible_get_component_iface(m_accessible);
    if (!component) {
        return std::nullopt;
    }
    AtspiRect* box = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
    g_object_unref(component);
    if (!box) {
        return std::nullopt;
    }
    // The fields are copied out before the box is freed.
    const Extents result{box->x, box->y, box->width, box->height};
    g_free(box);
    return result;
}

std::vector<ScreenReader::Element> ScreenReader::Element::children() const {
    std::vector<Element> out;
    const gint count = atspi_accessible_get_child_count(m_accessible, nullptr);
    for (gint i = 0; i < count && i < 1000; ++i) {
        // A child can vanish between the count and this call. A null is skipped, so the result may
        // be shorter than the count.
        if (AtspiAccessible* child =
                atspi_accessible_get_child_at_index(m_accessible, i, nullptr)) {
            out.emplace_back(child);
        }
    }
    return out;
}

bool ScreenReader::connect() {
    // 0 is success, 1 means it was already done.
    return atspi_init() >= 0;
}

std::optional<ScreenReader::Element> ScreenReader::application(int pid,
                                                               std::chrono::milliseconds timeout) {
    std::optional<Element> found;
    waitFor(
        [&] {
            // The desktop is asked again on every poll, so an application that registers late is
            // still found.
            Element desktop(atspi_get_desktop(0));
            for (const auto& app : desktop.children()) {
                // Read afresh each time: windows come and go while the test runs.
                atspi_accessible_set_cache_mask(app.m_accessible, ATSPI_CACHE_NONE);
                if (atspi_accessible_get_process_id(app.m_accessible, nullptr) ==
                    static_cast<guint>(pid)) {
                    // The copy takes its own reference and so outlives the desktop and the child
                    // list of this poll.
                    found = app;
                    return true;
                }
            }
            return false;
        },
        timeout);
    return found;
}

std::vector<int> ScreenReader::applicationProcesses() {
    dispatch();
    std::vector<int> out;
    Element desktop(atspi_get_desktop(0));
    for (const auto& app : desktop.children()) {
        out.push_back(static_cast<int>(atspi_accessible_get_process_id(app.m_accessible, nullptr)));
    }
    return out;
}

std::vector<ScreenReader::Element> ScreenReader::all(const Element& root) {
    dispatch();
    std::vector<Element> out;
    walk(root, 0, out);
    return out;
}

std::optional<ScreenReader::Element>
ScreenReader::find(const Element& root, const std::string& name, const std::string& role) {
    // The whole bounded tree is gathered before the first comparison. The role is asked for only
    // when the name matches.
    for (const auto& element : all(root)) {
        if (element.name() == name && element.role() == role) {
            return element;
        }
    }
    return std::nullopt;
}

bool ScreenReader::waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        dispatch();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last look after the deadline catches a change made during the final sleep, and gives a
    // zero timeout one check.
    dispatch();
    return done();
}

} // namespace hovrin::test
