#include "app/Platform/Diagnostics.h"

#include "app/Platform/linux/base/JournalLogSink.h"
#include "app/Platform/linux/base/StderrLogSink.h"

#include <mutex>
#include <utility>

namespace hovrin {

namespace {

std::shared_ptr<LogSink> makeDefaultSink() {
    if (JournalLogSink::journalAvailable()) {
        return std::make_shared<JournalLogSink>();
    }
    return std::make_shared<StderrLogSink>();
}

// The mutex guards `sink`, which is never null; `defaultSink` is set once, before the slot is
// shared, and stays as the fallback.
struct SinkSlot {
    std::mutex mutex;
    std::shared_ptr<LogSink> sink;
    std::shared_ptr<LogSink> defaultSink;
};

SinkSlot& slot() {
    // Never destroyed: threads and static destructors may still log during shutdown.
    static SinkSlot* const instance = [] {
        auto* created = new SinkSlot;
        created->defaultSink = makeDefaultSink();
        created->sink = created->defaultSink;
        return created;
    }();
    return *instance;
}

} // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return "debug";
    case LogLevel::info:
        return "info";
    case LogLevel::notice:
        return "notice";
    case LogLevel::error:
        return "error";
    case LogLevel::fault:
        return "fault";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "notice";
}

void Logger::write(LogLevel level, std::string_view message) const {
    // The sink is copied out so a slow write never holds the lock and a concurrent setSink()
    // cannot destroy the sink mid-write.
    Diagnostics::sink()->write(level, m_category, message);
}

const Logger& Diagnostics::log() {
    static const Logger logger("app");
    return logger;
}

const Logger& Diagnostics::systemLog() {
    static const Logger logger("");
    return logger;
}

std::shared_ptr<LogSink> Diagnostics::sink() {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    return s.sink;
}

std::shared_ptr<LogSink> Diagnostics::setSink(std::shared_ptr<LogSink> sink) {
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    // Null means going back to the default sink.
    if (!sink) {
        sink = s.defaultSink;
    }
    // The caller gets the previous sink and can restore it later; if dropped instead, it is
    // released after the lock.
    return std::exchange(s.sink, std::move(sink));
}

} // namespace hovrin
