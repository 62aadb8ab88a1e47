/*
 * Decides whether a screen point lies over something clickable, using the application's own
 * windows, the accessibility elements of other programs and the shape of the cursor. check()
 * settles a point over an own window on the main thread. For other points it queues a walk from
 * the element up through its parents and posts the verdict back to the main loop, where the cursor
 * is read only if the walk was undecided. describe() makes a similar walk, but waits for it and
 * returns text.
 */
#include "app/Services/ClickableProbe.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hovrin {

namespace {

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& set, std::string_view value) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

// An action list that cannot be read counts the same as an empty one: no press.
bool offersPress(AccessibilityElement& element) {
    const std::optional<std::vector<std::string>> actions = element.actionNames();
    return actions && std::find(actions->begin(), actions->end(), ClickableProbe::pressAction) !=
                          actions->end();
}

// Why no element came back, in the words of the Linux desktop's accessibility bus, AT-SPI,
// which answers these queries.
std::string_view noElementReason(AccessibilityError error) {
    // There is no default case; plain failure and a value outside the enumeration both reach the
    // general text at the end.
    switch (error) {
    case AccessibilityError::noValue:
        return "AT-SPI has no accessible at this point";
    case AccessibilityError::apiDisabled:
        return "the AT-SPI bus is not reachable";
    case AccessibilityError::cannotComplete:
        return "AT-SPI could not complete the query";
    case AccessibilityError::illegalArgument:
        return "AT-SPI refused the point";
    case AccessibilityError::failure:
        break;
    }
    return "the AT-SPI query failed";
}

} // namespace

ClickableProbe::ClickableProbe(MainLoop& loop, OwnWindows& windows, SystemCursor& cursor,
                               SystemWideAccessibility& accessibility)
    : m_loop(loop), m_windows(windows), m_cursor(cursor), m_accessibility(accessibility) {}

ClickableProbe::~ClickableProbe() = default;

bool ClickableProbe::isClickableRole(std::string_view role) {
    return contains(clickableRoles, role);
}

bool ClickableProbe::isBoundaryRole(std::string_view role) {
    return contains(boundaryRoles, role);
}

// The limits are inclusive, and the area is a limit of its own: 450 by 200 gives exactly 90000 and
// passes, while 500 by 200 fits both sides but fails with 100000. An element without a readable
// size is not compact.
bool ClickableProbe::isCompact(AccessibilityElement& element) {
    const std::optional<ElementSize> size = element.size();
    // Written so that a NaN fails every comparison and counts as not compact.
    return size && size->width <= compactMaxWidth && size->height <= compactMaxHeight &&
           size->width * size->height <= compactMaxArea;
}

void ClickableProbe::check(Vec2 point, std::function<void(bool)> completion) {
    std::weak_ptr<int> alive = m_alive;
    if (const std::optional<OwnWindow> window = m_windows.windowAt(point)) {
        // Our own windows are never asked through the Accessibility interface.
        const bool answer = isInteractive(*window);
        m_loop.post([alive, answer, completion = std::move(completion)] {
            if (!alive.expired()) {
                completion(answer);
            }
        });
        return;
    }
    // The job can use `this` because m_queue is destroyed before the members the job touches. The
    // step it posts to the main loop has no such cover, so it tests the weak token before anything
    // else.
    m_queue.async([this, alive, point, completion = std::move(completion)]() mutable {
        const std::optional<bool> verdict = accessibilityVerdict(point);
        m_loop.post([this, alive, verdict, completion = std::move(completion)] {
            if (alive.expired()) {
                return;
            }
            // The cursor is read here, on the main thread, when the elements did not decide.
            completion(verdict ? *verdict : cursorLooksClickable());
        });
    });
}

// A listed title settles the answer only while the window is visible; otherwise the cursor
// decides.
bool ClickableProbe::isInteractive(const OwnWindow& window) {
    if (window.visible && contains(ownWindowTitles, window.title)) {
        return true;
    }
    return cursorLooksClickable();
}

// An unreadable cursor is an empty optional, which never equals pointingHand, so it counts as not
// clickable.
bool ClickableProbe::cursorLooksClickable() {
    const std::optional<CursorKind> kind = m_cursor.current();
    return kind == CursorKind::pointingHand;
}

// Two cases are left to the cursor: no element at the point, and an element of this very process.
// Once the walk below starts, the answer is true or false, even when the parents run out.
std::optional<bool> ClickableProbe::accessibilityVerdict(Vec2 point) {
    m_accessibility.setMessagingTimeout(messagingTimeout);
    std::shared_ptr<AccessibilityElement> element =
        m_accessibility.elementAtPosition(point).element;
    if (!element) {
        return std::nullopt;
    }
    if (element->processId() == m_accessibility.ownProcessId()) {
        return std::nullopt;
    }
    // Roles are tested before the press action, so a small scroll area that offers a press still
    // ends the walk with no. For a group without a press inside a button, level 0 decides nothing
    // and level 1 returns true.
    for (int level = 0; level < searchDepth; ++level) {
        const std::string role = element->role().value_or("");
        if (isBoundaryRole(role)) {
            return false;
        }
        if (isClickableRole(role)) {
            return true;
        }
        // A pressable element too large to be a control goes on to its parent.
        if (level < pressDepth && offersPress(*element) && isCompact(*element)) {
            return true;
        }
        if (level + 1 == searchDepth) {
            break; // the answer is no whatever the parent is; spare the application a request
        }
        element = element->parent();
        if (!element) {
            return false;
        }
    }
    return false;
}

std::string ClickableProbe::describe(Vec2 point) {
    if (const std::optional<OwnWindow> window = m_windows.windowAt(point)) {
        return "Hovrin: own window (" + window->title + "); AT-SPI not asked";
    }
    return m_queue.sync([this, point] { return describeElements(point); });
}

std::string ClickableProbe::describeElements(Vec2 point) {
    m_accessibility.setMessagingTimeout(messagingTimeout);
    const ElementAtPosition found = m_accessibility.elementAtPosition(point);
    std::shared_ptr<AccessibilityElement> element = found.element;
    if (!element) {
        return "no element (" + std::string(noElementReason(found.error)) + ")";
    }
    // As on macOS, an unreadable process id reads as 0.
    const std::int64_t pid = element->processId().value_or(0);
    std::string text =
        m_accessibility.applicationName(pid).value_or("pid " + std::to_string(pid)) + ": ";
    // Unlike the verdict, this walk does not stop at a deciding role, so the line also shows what
    // lies above it, as in "pid 42: AXGroup < AXButton[press] < AXWindow".
    for (int index = 0; index < describeDepth && element; ++index) {
        if (index > 0) {
            text += " < ";
        }
        text += element->role().value_or("?");
        if (offersPress(*element)) {
            text += isCompact(*element) ? "[press]" : "[press,large]";
        }
        if (index + 1 < describeDepth) {
            element = element->parent();
        }
    }
    return text;
}

} // namespace hovrin
