#pragma once

#include "app/Platform/OwnWindows.h"
#include "app/Platform/Rect.h"

#include <cstddef>
#include <vector>

namespace hovrin {

// This application's windows as a test lays them out: rectangles in global top-left
// coordinates, later ones on top. A point outside all of them is another application's.
class ScriptedOwnWindows : public OwnWindows {
public:
    void add(const Rect& frame, OwnWindow window);
    void clear();

    std::optional<OwnWindow> windowAt(Vec2 point) override;

    std::size_t lookups() const { return m_lookups; }

private:
    struct Placed {
        Rect frame;
        OwnWindow window;
    };

    std::vector<Placed> m_windows;
    std::size_t m_lookups = 0;
};

} // namespace hovrin
