#include "app/Platform/linux/probe/AtspiAccessibility.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/probe/ProbeVocabulary.h"
#include "app/Platform/linux/probe/X11WindowLookup.h"

#include <algorithm>
#include <atspi/atspi.h>
#include <chrono>
#include <cmath>
#include <dbus/dbus.h>
#include <glib.h>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

namespace hovrin {

namespace {

// Bounds on what one query walks, so a broken or hostile tree cannot hold the queue: the
// applications on the bus, the top-level frames of one, and the nesting below a frame.
constexpr int maximumApplications = 1024;
constexpr int maximumFrames = 256;
constexpr int maximumNesting = 64;
constexpr int maximumActions = 64;
// Rounds of event dispatch before a query; each round runs what is ready, so a burst of
// accessibility events is worked off without holding the query back for long.
constexpr int maximumDispatchRounds = 256;
// How often to look for an accessibility bus that was not there. libatspi warns on stderr at
// every failed look, so not too often.
constexpr auto reconnectInterval = std::chrono::seconds(30);

std::mutex& libraryLock() {
    static std::mutex lock;
    return lock;
}

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using Ref = std::unique_ptr<T, Unref>;

// A GError out-parameter that frees what it caught.
class ErrorSlot {
public:
    ErrorSlot() = default;
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;
    ~ErrorSlot() { clear(); }

    GError** out() {
        clear();
        return &m_error;
    }
    bool failed() const { return m_error != nullptr; }

private:
    void clear() {
        if (m_error) {
            g_error_free(m_error);
            m_error = nullptr;
        }
    }

    GError* m_error = nullptr;
};

std::string take(gchar* text) {
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

// libatspi's connections. atspi_init() attaches the accessibility bus to the default GLib
// context, and so does the reply that opens a direct connection to an application, whatever
// atspi_set_main_context() said. A thread that dispatched them there while a query runs here
// would race libatspi, and moving a connection another thread is dispatching frees what that
// thread still uses. So libatspi is used only while this thread owns the default context (see
// Use), and every connection is then handed to one of two private contexts, iterated only under
// the library lock: switching libatspi between them with atspi_set_main_context() moves the bus
// and every application's connection to the one switched to.
class Session {
public:
    static Session& instance() {
        static Session session;
        return session;
    }

    // Connects when due. True when libatspi may be used. Library lock held.
    bool ready() {
        switch (m_state) {
        case State::ready:
            if (dbus_connection_get_is_connected(m_bus)) {
                return true;
            }
            m_state = State::lost;
            Diagnostics::log().notice("Lost the accessibility bus; clickable checks use the "
                                      "cursor from now on");
            return false;
        case State::lost:
            return false;
        case State::unconnected:
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now < m_nextAttempt) {
            return false;
        }
        // Once atspi_init() has failed to reach a bus, libatspi ends the process (g_error) on
        // the next call that needs one; so look for the bus first and initialise only then.
        DBusConnection* bus = atspi_get_a11y_bus();
        if (!bus) {
            m_nextAttempt = now + reconnectInterval;
            if (!m_reportedMissing) {
                m_reportedMissing = true;
                Diagnostics::log().notice("No accessibility bus (AT-SPI); clickable checks use "
                                          "the cursor until one appears");
            }
            return false;
        }
        m_contexts[0] = g_main_context_new();
        m_contexts[1] = g_main_context_new();
        m_current = 0;
        atspi_set_main_context(m_contexts[0]);
        const int status = atspi_init();
        if (status != 0 && status != 1) { // 1: initialised already, elsewhere in the process
            m_state = State::lost;
            Diagnostics::log().notice("Cannot initialise AT-SPI (status " + std::to_string(status) +
                                      "); clickable checks use the "
                                      "cursor");
            return false;
        }
        m_bus = dbus_connection_ref(bus);
        m_state = State::ready;
        adoptConnections();
        return true;
    }

    // Works off what arrived since the last query: cache updates, applications that came or
    // went. Library lock held, session ready.
    void pump() {
        for (int round = 0; round < maximumDispatchRounds; ++round) {
            bool dispatched = false;
            for (GMainContext* context : m_contexts) {
                dispatched = g_main_context_iteration(context, FALSE) || dispatched;
            }
            // A reply just dispatched may have opened a connection to an application, on the
            // default context: take it over, so that the next round dispatches it here.
            adoptConnections();
            if (!dispatched) {
                return;
            }
        }
    }

    // Takes every connection off the default context. Library lock held.
    void adoptConnections() {
        if (m_state != State::ready) {
            return;
        }
        m_current = 1 - m_current;
        atspi_set_main_context(m_contexts[m_current]);
    }

    // Once: the default context was another thread's when libatspi was wanted.
    void reportContextInUse() {
        if (!m_reportedContextInUse) {
            m_reportedContextInUse = true;
            Diagnostics::log().notice("Another thread runs the default GLib context; clickable "
                                      "checks use the cursor while it does");
        }
    }

private:
    enum class State { unconnected, ready, lost };

    State m_state = State::unconnected;
    std::chrono::steady_clock::time_point m_nextAttempt{};
    bool m_reportedMissing = false;
    bool m_reportedContextInUse = false;
    GMainContext* m_contexts[2] = {nullptr, nullptr};
    int m_current = 0;
    DBusConnection* m_bus = nullptr;
};

// One use of libatspi: the library lock, and the default GLib context owned by this thread
// for as long, so that no other thread can dispatch a connection libatspi attaches there; on
// the way out every connection is moved off it before the context is given back. Another
// thread running that context (the process's main loop, say) makes libatspi unusable here.
class Use {
public:
    Use() : m_lock(libraryLock()), m_owned(g_main_context_acquire(g_main_context_default()) != 0) {
        if (!m_owned) {
            Session::instance().reportContextInUse();
        }
    }
    ~Use() {
        if (m_owned) {
            Session::instance().adoptConnections();
            g_main_context_release(g_main_context_default());
        }
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    bool usable() const { return m_owned; }

private:
    std::lock_guard<std::mutex> m_lock;
    bool m_owned;
};

std::optional<AtspiRect> screenExtents(AtspiAccessible* accessible) {
    Ref<AtspiComponent> component(atspi_accessible_get_component_iface(accessible));
    if (!component) {
        return std::nullopt;
    }
    ErrorSlot error;
    AtspiRect* rect =
        atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, error.out());
    std::optional<AtspiRect> result;
    if (rect && !error.failed()) {
        result = *rect;
    }
    g_free(rect);
    return result;
}

bool contains(const AtspiRect& rect, int x, int y) {
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

Ref<AtspiAccessible> desktopRoot() {
    return Ref<AtspiAccessible>(atspi_get_desktop(0));
}

// Which top-level frames may hold the point.
struct FrameFilter {
    std::optional<std::int64_t> processId;
    std::optional<std::string> requiredTitle;
    std::optional<std::string> preferredTitle;
};

// The showing frame containing the point that fits the filter best: a frame with the title
// the X server reports first, then the active one, then the first found.
Ref<AtspiAccessible> findFrame(AtspiAccessible* desktop, int x, int y, const FrameFilter& filter) {
    ErrorSlot error;
    const int applications =
        std::min(atspi_accessible_get_child_count(desktop, error.out()), maximumApplications);
    if (error.failed()) {
        return nullptr;
    }
    Ref<AtspiAccessible> best;
    int bestScore = -1;
    for (int a = 0; a < applications; ++a) {
        Ref<AtspiAccessible> application(
            atspi_accessible_get_child_at_index(desktop, a, error.out()));
        if (!application || error.failed()) {
            continue;
        }
        if (filter.processId) {
            const guint pid = atspi_accessible_get_process_id(application.get(), error.out());
            if (error.failed() || static_cast<std::int64_t>(pid) != *filter.processId) {
                continue;
            }
        }
        const int frames = std::min(
            atspi_accessible_get_child_count(application.get(), error.out()), maximumFrames);
        if (error.failed()) {
            continue;
        }
        for (int f = 0; f < frames; ++f) {
            Ref<AtspiAccessible> frame(
                atspi_accessible_get_child_at_index(application.get(), f, error.out()));
            if (!frame || error.failed()) {
                continue;
            }
            Ref<AtspiStateSet> states(atspi_accessible_get_state_set(frame.get()));
            if (!states || !atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING) ||
                !atspi_state_set_contains(states.get(), ATSPI_STATE_VISIBLE)) {
                continue;
            }
            const std::optional<AtspiRect> extents = screenExtents(frame.get());
            if (!extents || !contains(*extents, x, y)) {
                continue;
            }
            int score = atspi_state_set_contains(states.get(), ATSPI_STATE_ACTIVE) ? 1 : 0;
            if (filter.requiredTitle || filter.preferredTitle) {
                const std::string title = take(atspi_accessible_get_name(frame.get(), nullptr));
                if (filter.requiredTitle && title != *filter.requiredTitle) {
                    continue;
                }
                if (filter.preferredTitle && title == *filter.preferredTitle) {
                    score += 2;
                }
            }
            if (score > bestScore) {
                bestScore = score;
                best = std::move(frame);
            }
        }
    }
    return best;
}

// From a frame down to the innermost element at the point; toolkits answer the query with an
// immediate child (GTK) or with the innermost one (Qt), so ask until nothing lies deeper.
Ref<AtspiAccessible> descend(Ref<AtspiAccessible> current, int x, int y) {
    for (int depth = 0; depth < maximumNesting; ++depth) {
        Ref<AtspiComponent> component(atspi_accessible_get_component_iface(current.get()));
        if (!component) {
            break;
        }
        ErrorSlot error;
        Ref<AtspiAccessible> child(atspi_component_get_accessible_at_point(
            component.get(), x, y, ATSPI_COORD_TYPE_SCREEN, error.out()));
        // libatspi hands out one object per remote element, so an element that names itself
        // comes back as the same pointer.
        if (error.failed() || !child || child.get() == current.get()) {
            break;
        }
        current = std::move(child);
    }
    return current;
}

class AtspiElement : public AccessibilityElement {
public:
    // Takes over the reference.
    explicit AtspiElement(AtspiAccessible* accessible) : m_accessible(accessible) {}
    ~AtspiElement() override {
        std::lock_guard lock(libraryLock());
        m_accessible.reset();
    }

    std::optional<std::string> role() override {
        const Use use;
        if (!use.usable()) {
            return std::nullopt;
        }
        ErrorSlot error;
        const AtspiRole role = atspi_accessible_get_role(m_accessible.get(), error.out());
        if (error.failed()) {
            return std::nullopt;
        }
        bool editable = false;
        bool multiLine = false;
        if (ProbeVocabulary::roleDependsOnStates(role)) {
            Ref<AtspiStateSet> states(atspi_accessible_get_state_set(m_accessible.get()));
            editable = states && atspi_state_set_contains(states.get(), ATSPI_STATE_EDITABLE);
            multiLine = states && atspi_state_set_contains(states.get(), ATSPI_STATE_MULTI_LINE);
        }
        if (ProbeVocabulary::mayBeTopLevelWindow(role) && parentIsApplication()) {
            return std::string(ProbeVocabulary::windowRole);
        }
        return ProbeVocabulary::roleName(role, editable, multiLine);
    }

    std::optional<ElementSize> size() override {
        const Use use;
        if (!use.usable()) {
            return std::nullopt;
        }
        const std::optional<AtspiRect> extents = screenExtents(m_accessible.get());
        // Toolkits report -1 for an extent they do not know.
        if (!extents || extents->width < 0 || extents->height < 0) {
            return std::nullopt;
        }
        return ElementSize{static_cast<double>(extents->width),
                           static_cast<double>(extents->height)};
    }

    std::optional<std::vector<std::string>> actionNames() override {
        const Use use;
        if (!use.usable()) {
            return std::nullopt;
        }
        Ref<AtspiAction> action(atspi_accessible_get_action_iface(m_accessible.get()));
        std::vector<std::string> names;
        if (!action) {
            return names;
        }
        ErrorSlot error;
        const int count =
            std::min(atspi_action_get_n_actions(action.get(), error.out()), maximumActions);
        if (error.failed()) {
            return std::nullopt;
        }
        for (int i = 0; i < count; ++i) {
            const std::string name =
                take(atspi_action_get_action_name(action.get(), i, error.out()));
            if (error.failed()) {
                return std::nullopt;
            }
            names.push_back(ProbeVocabulary::actionName(name));
        }
        return names;
    }

    std::shared_ptr<AccessibilityElement> parent() override {
        const Use use;
        if (!use.usable()) {
            return nullptr;
        }
        ErrorSlot error;
        Ref<AtspiAccessible> parent(atspi_accessible_get_parent(m_accessible.get(), error.out()));
        if (error.failed() || !parent) {
            return nullptr;
        }
        // An application is the top of its own tree; the desktop above it is AT-SPI's list of
        // applications, not part of any interface.
        if (parent.get() == desktopRoot().get()) {
            return nullptr;
        }
        return std::make_shared<AtspiElement>(parent.release());
    }

    std::optional<std::int64_t> processId() override {
        const Use use;
        if (!use.usable()) {
            return std::nullopt;
        }
        ErrorSlot error;
        const guint pid = atspi_accessible_get_process_id(m_accessible.get(), error.out());
        if (error.failed()) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(pid);
    }

private:
    // Library lock held.
    bool parentIsApplication() {
        ErrorSlot error;
        Ref<AtspiAccessible> parent(atspi_accessible_get_parent(m_accessible.get(), error.out()));
        if (error.failed() || !parent) {
            return false;
        }
        const AtspiRole role = atspi_accessible_get_role(parent.get(), error.out());
        return !error.failed() && role == ATSPI_ROLE_APPLICATION;
    }

    Ref<AtspiAccessible> m_accessible;
};

int screenCoordinate(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::floor(value), -1e9, 1e9));
}

} // namespace

AtspiAccessibility::AtspiAccessibility(std::string displayName)
    : m_displayName(std::move(displayName)) {}

AtspiAccessibility::~AtspiAccessibility() = default;

void AtspiAccessibility::setMessagingTimeout(float seconds) {
    // One millisecond at least: libatspi reads 0 and below as "wait forever" or "default".
    const double milliseconds = std::isfinite(seconds) ? std::round(seconds * 1000.0) : 0.0;
    const int timeout = static_cast<int>(std::clamp(milliseconds, 1.0, 600000.0));
    std::lock_guard lock(libraryLock());
    // No start-up grace: libatspi would otherwise give an application that appeared in the
    // last 15 s that long to answer.
    atspi_set_timeout(timeout, -1);
}

ElementAtPosition AtspiAccessibility::elementAtPosition(Vec2 point) {
    const Use use;
    Session& session = Session::instance();
    if (!use.usable() || !session.ready()) {
        return {nullptr, AccessibilityError::apiDisabled};
    }
    session.pump();

    if (!m_stackingTried) {
        m_stackingTried = true;
        auto lookup = std::make_unique<X11WindowLookup>(m_displayName);
        if (lookup->isOpen()) {
            m_stacking = std::move(lookup);
        }
    }
    const int x = screenCoordinate(point.x);
    const int y = screenCoordinate(point.y);
    Ref<AtspiAccessible> desktop = desktopRoot();
    if (!desktop) {
        return {nullptr, AccessibilityError::cannotComplete};
    }

    Ref<AtspiAccessible> frame;
    if (m_stacking && m_stacking->isOpen()) {
        const std::optional<X11WindowInfo> onTop = m_stacking->windowAt(point);
        if (!onTop) {
            return {nullptr, AccessibilityError::noValue}; // nothing but the root window
        }
        const std::optional<std::string> title =
            onTop->title.empty() ? std::nullopt : std::optional<std::string>(onTop->title);
        if (onTop->processId) {
            frame = findFrame(desktop.get(), x, y, {onTop->processId, std::nullopt, title});
        }
        // Sandboxed applications reach the bus through a proxy with a process id of its own;
        // their window's title still tells them apart.
        if (!frame && title) {
            frame = findFrame(desktop.get(), x, y, {std::nullopt, title, std::nullopt});
        }
        if (!frame && !onTop->processId && !title) {
            frame = findFrame(desktop.get(), x, y, {});
        }
        // Otherwise the window on top is not one AT-SPI knows: whatever accessible frame lies
        // under it is not what a click would reach.
    } else {
        frame = findFrame(desktop.get(), x, y, {});
    }
    if (!frame) {
        return {nullptr, AccessibilityError::noValue};
    }
    Ref<AtspiAccessible> element = descend(std::move(frame), x, y);
    return {std::make_shared<AtspiElement>(element.release()), AccessibilityError::noValue};
}

std::int64_t AtspiAccessibility::ownProcessId() const {
    return static_cast<std::int64_t>(getpid());
}

std::optional<std::string> AtspiAccessibility::applicationName(std::int64_t processId) {
    const Use use;
    if (!use.usable() || !Session::instance().ready()) {
        return std::nullopt;
    }
    Ref<AtspiAccessible> desktop = desktopRoot();
    if (!desktop) {
        return std::nullopt;
    }
    ErrorSlot error;
    const int applications =
        std::min(atspi_accessible_get_child_count(desktop.get(), error.out()), maximumApplications);
    for (int a = 0; a < applications; ++a) {
        Ref<AtspiAccessible> application(
            atspi_accessible_get_child_at_index(desktop.get(), a, error.out()));
        if (!application || error.failed()) {
            continue;
        }
        const guint pid = atspi_accessible_get_process_id(application.get(), error.out());
        if (error.failed() || static_cast<std::int64_t>(pid) != processId) {
            continue;
        }
        std::string name = take(atspi_accessible_get_name(application.get(), nullptr));
        if (!name.empty()) {
            return name;
        }
    }
    return std::nullopt;
}

} // namespace hovrin
