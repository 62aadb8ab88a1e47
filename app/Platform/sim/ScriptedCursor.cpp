/*
 * One mutex guards both the cursor kind and the reader log, so the test may change or inspect them
 * while another thread reads.
 */
#include "app/Platform/sim/ScriptedCursor.h"

namespace hovrin {

void ScriptedCursor::set(std::optional<CursorKind> kind) {
    std::lock_guard lock(m_mutex);
    m_kind = kind;
}

std::optional<CursorKind> ScriptedCursor::current() {
    std::lock_guard lock(m_mutex);
    // One entry per read, so a thread that reads twice appears twice.
    m_readers.push_back(std::this_thread::get_id());
    return m_kind;
}

std::vector<std::thread::id> ScriptedCursor::readers() const {
    std::lock_guard lock(m_mutex);
    return m_readers;
}

} // namespace hovrin
