#include "app/Platform/linux/JournalLogSink.h"

#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <syslog.h>
#include <systemd/sd-daemon.h>
#include <systemd/sd-journal.h>

namespace hovrin {

namespace {
constexpr const char* journalSocket = "/run/systemd/journal/socket";

iovec field(const std::string& text) {
    return iovec{const_cast<char*>(text.data()), text.size()};
}
} // namespace

bool JournalLogSink::journalAvailable() {
    if (sd_booted() > 0) {
        return true;
    }
    struct stat info {};
    return ::stat(journalSocket, &info) == 0 && S_ISSOCK(info.st_mode);
}

int JournalLogSink::priority(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return LOG_DEBUG;
    case LogLevel::info:
        return LOG_INFO;
    case LogLevel::notice:
        return LOG_NOTICE;
    case LogLevel::error:
        return LOG_ERR;
    case LogLevel::fault:
        return LOG_CRIT;
    }
    // Reached only by a value outside the enumerators.
    return LOG_NOTICE;
}

void JournalLogSink::write(LogLevel level, std::string_view category, std::string_view message) {
    // sd_journal_sendv rather than sd_journal_send: the message may hold '%' and need not be
    // NUL-terminated. A missing journal makes it return an error at once; logging has nowhere
    // better to report that, so it is ignored.
    const std::string messageField = "MESSAGE=" + std::string(message);
    const std::string priorityField = "PRIORITY=" + std::to_string(priority(level));
    const std::string identifierField = "SYSLOG_IDENTIFIER=hovrin";
    const std::string categoryField = "HOVRIN_CATEGORY=" + std::string(category);
    iovec fields[4] = {field(messageField), field(priorityField), field(identifierField),
                       field(categoryField)};
    const int count = category.empty() ? 3 : 4;
    (void)sd_journal_sendv(fields, count);
}

} // namespace hovrin
