/*
 * Turns each log line into one datagram and sends it to a Unix socket. write() has entry() build
 * the datagram, which maps the level through priority() and frames the fields through
 * appendField(). The constructor opens the socket but never connects it; each send names the path
 * again, so a journal that comes back is reached without reopening.
 */
#include "app/Platform/linux/base/JournalLogSink.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <syslog.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>
#include <utility>

namespace hovrin {

namespace {

// A datagram larger than this is refused by the kernel's default socket limits; the journal
// takes bigger entries only through a passed file descriptor, which no log line here needs.
constexpr std::size_t largestMessage = 48 * 1024;

void appendField(std::string& out, std::string_view name, std::string_view value) {
    out.append(name);
    out.push_back('\n');
    // Lowest byte first whatever the machine's own order: 300 is 0x12c, so it goes out as 0x2c,
    // 0x01 and six zero bytes.
    std::uint64_t size = value.size();
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>(size & 0xff));
        size >>= 8;
    }
    out.append(value);
    out.push_back('\n');
}

} // namespace

JournalLogSink::JournalLogSink(std::string socketPath)
    : m_socketPath(std::move(socketPath)),
      m_socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}

JournalLogSink::~JournalLogSink() {
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

bool JournalLogSink::journalAvailable() {
    // A negative result is an error, not a yes; it falls through to the socket check like zero.
    if (sd_booted() > 0) {
        return true;
    }
    struct stat info {};
    return ::stat(defaultSocket, &info) == 0 && S_ISSOCK(info.st_mode);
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
    return LOG_NOTICE;
}

std::string JournalLogSink::entry(LogLevel level, std::string_view category,
                                  std::string_view message) {
    std::string out;
    // Counted in bytes: a message over 49152 loses its tail, a shorter one passes whole.
    appendField(out, "MESSAGE", message.substr(0, largestMessage));
    appendField(out, "PRIORITY", std::to_string(priority(level)));
    appendField(out, "SYSLOG_IDENTIFIER", "hovrin");
    if (!category.empty()) {
        appendField(out, "HOVRIN_CATEGORY", category);
    }
    return out;
}

void JournalLogSink::write(LogLevel level, std::string_view category, std::string_view message) {
    sockaddr_un address{};
    // The path must leave room for its final zero: with Linux's 108-byte sun_path, 107 characters
    // fit and 108 drop the line.
    if (m_socket < 0 || m_socketPath.size() >= sizeof address.sun_path) {
        return;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
    const std::string datagram = entry(level, category, message);
    // Logging has nowhere better to report its own failure, so a refused send is dropped.
    (void)::sendto(m_socket, datagram.data(), datagram.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                   reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

} // namespace hovrin
