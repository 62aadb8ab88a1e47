#pragma once

#include "app/Platform/Displays.h"
#include "app/Platform/MainLoop.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace hovrin {

// A display configuration the test writes: the list, a failing query, a change notice.
class ScriptedDisplays : public Displays {
public:
    // The change notice is posted through `loop`, as the real backend does.
    explicit ScriptedDisplays(MainLoop& loop);
    ~ScriptedDisplays() override;

    std::optional<std::vector<Rect>> activeDisplayBounds() override;
    Rect mainDisplayBounds() override { return m_main; }
    std::optional<Rect> primaryScreenFrame() override { return m_primaryScreen; }
    void setChangeHandler(std::function<void()> handler) override;

    void setDisplays(std::vector<Rect> displays) { m_displays = std::move(displays); }
    void setQueryFails(bool fails) { m_queryFails = fails; }
    void setMainDisplay(Rect bounds) { m_main = bounds; }
    void setPrimaryScreenFrame(std::optional<Rect> frame) { m_primaryScreen = frame; }
    // Posts the change notice; the handler runs when the loop runs posted work.
    void fireChange();
    // How often the display list was asked for.
    int queryCount() const { return m_queryCount; }

private:
    MainLoop& m_loop;
    std::vector<Rect> m_displays;
    bool m_queryFails = false;
    Rect m_main{0, 0, 1440, 900};
    std::optional<Rect> m_primaryScreen = Rect{0, 0, 1440, 900};
    int m_queryCount = 0;
    // Shared with posted notices so a notice that outlives this object does nothing.
    std::shared_ptr<std::function<void()>> m_handler;
};

} // namespace hovrin
