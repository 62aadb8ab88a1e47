#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;

namespace hovrin::test {

// What a screen reader or switch access sees of one application on the accessibility bus, and
// what it can do there: elements found by name and role, their actions, states and values.
// libatspi's connection belongs to the process, so one process reads one desktop.
class ScreenReader {
public:
    // An element's box on the screen, in pixels.
    struct Extents {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // States a screen reader announces or acts on, beyond checked and showing.
    enum class State { Enabled, Sensitive, Selectable, Visible };

    // A value's bounds and the step assistive technology moves it by.
    struct Range {
        double minimum = 0;
        double maximum = 0;
        double step = 0;
    };

    // One element of the tree; keeps its libatspi object alive.
    class Element {
    public:
        explicit Element(AtspiAccessible* accessible);
        ~Element();
        Element(const Element&);
        Element& operator=(Element other) noexcept;

        std::string name() const;
        std::string description() const;
        // libatspi's role name: "push button", "check box", "slider", "frame" ...
        std::string role() const;
        std::vector<std::string> actions() const;
        // Runs the action of that name; false when it has none or the call failed.
        bool act(const std::string& action) const;
        bool checked() const;
        bool showing() const;
        bool has(State state) const;
        std::optional<double> value() const;
        bool setValue(double value) const;
        std::optional<Range> range() const;
        // Where it lies on the screen, for a pointer aimed at it; none without a component.
        std::optional<Extents> extents() const;
        std::vector<Element> children() const;

    private:
        friend class ScreenReader;
        AtspiAccessible* m_accessible;
    };

    // Connects to the accessibility bus of DBUS_SESSION_BUS_ADDRESS; call once per process.
    static bool connect();

    // The application of that process on the bus, once it is there (within `timeout`).
    static std::optional<Element> application(int pid, std::chrono::milliseconds timeout);
    // The process ids of the applications the desktop lists now, for a failure's message.
    static std::vector<int> applicationProcesses();
    // Every element under `root` (itself included), depth first, bounded.
    static std::vector<Element> all(const Element& root);
    // The first element under `root` with that name and role.
    static std::optional<Element> find(const Element& root, const std::string& name,
                                       const std::string& role);

    // Runs pending bus traffic, then polls `done` for at most `timeout`.
    static bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);
};

} // namespace hovrin::test
