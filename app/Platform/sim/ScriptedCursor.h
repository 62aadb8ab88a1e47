#pragma once

#include "app/Platform/SystemCursor.h"

#include <mutex>
#include <thread>
#include <vector>

namespace hovrin {

// A system cursor a test sets; it remembers which threads read it.
class ScriptedCursor : public SystemCursor {
public:
    explicit ScriptedCursor(std::optional<CursorKind> kind = CursorKind::arrow) : m_kind(kind) {}

    void set(std::optional<CursorKind> kind);
    std::optional<CursorKind> current() override;

    std::vector<std::thread::id> readers() const;

private:
    mutable std::mutex m_mutex;
    std::optional<CursorKind> m_kind;
    std::vector<std::thread::id> m_readers;
};

} // namespace hovrin
