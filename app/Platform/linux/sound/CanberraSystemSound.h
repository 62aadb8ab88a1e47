#pragma once

#include "app/Platform/SystemSound.h"

struct ca_context;

namespace hovrin {

// Event sounds through libcanberra from the freedesktop sound theme. The connection to the
// sound server is made on the first sound, so a process that never plays one pays nothing.
class CanberraSystemSound : public SystemSound {
public:
    static constexpr const char* themeName = "freedesktop";

    CanberraSystemSound() = default;
    ~CanberraSystemSound() override;
    CanberraSystemSound(const CanberraSystemSound&) = delete;
    CanberraSystemSound& operator=(const CanberraSystemSound&) = delete;

    void play(std::string_view eventId) override;

private:
    ca_context* m_context = nullptr;
    bool m_failed = false;
};

} // namespace hovrin
