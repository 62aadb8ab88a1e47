#include "app/Platform/linux/probe/X11OwnWindows.h"

#include <unistd.h>
#include <utility>

namespace hovrin {

X11OwnWindows::X11OwnWindows(std::unique_ptr<X11WindowLookup> lookup)
    : m_lookup(std::move(lookup)) {}

std::unique_ptr<X11OwnWindows> X11OwnWindows::open(const std::string& displayName,
                                                   std::string& error) {
    auto lookup = std::make_unique<X11WindowLookup>(displayName);
    if (!lookup->isOpen()) {
        error = "Cannot open the X display \"" +
                (displayName.empty() ? std::string("$DISPLAY") : displayName) +
                "\" to find this application's windows";
        return nullptr;
    }
    return std::unique_ptr<X11OwnWindows>(new X11OwnWindows(std::move(lookup)));
}

std::optional<OwnWindow> X11OwnWindows::windowAt(Vec2 point) {
    const std::optional<X11WindowInfo> found = m_lookup->windowAt(point);
    if (!found || found->processId != static_cast<std::int64_t>(getpid())) {
        return std::nullopt;
    }
    return OwnWindow{found->title, found->viewable};
}

} // namespace hovrin
