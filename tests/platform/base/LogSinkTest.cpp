/*
 * Checks what the log sinks deliver and that logging does not block the program. The journal tests
 * bind a datagram socket of their own in a scratch directory and give its path to JournalLogSink,
 * so entries cross a real Unix socket. Datagrams stay queued there until a test takes them, and a
 * small parser splits each into names and values for comparison. The last test looks at which sink
 * Diagnostics chooses by default.
 */
#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/base/JournalLogSink.h"
#include "app/Platform/linux/base/StderrLogSink.h"
#include "support/ScratchDirectory.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace hovrin {
namespace {

// The numbers behind these constants appear as text in the entries checked below: notice is "5"
// and error is "3".
TEST(JournalLogSink, PriorityFollowsTheLevel) {
    EXPECT_EQ(JournalLogSink::priority(LogLevel::debug), LOG_DEBUG);
    EXPECT_EQ(JournalLogSink::priority(LogLevel::info), LOG_INFO);
    EXPECT_EQ(JournalLogSink::priority(LogLevel::notice), LOG_NOTICE);
    EXPECT_EQ(JournalLogSink::priority(LogLevel::error), LOG_ERR);
    EXPECT_EQ(JournalLogSink::priority(LogLevel::fault), LOG_CRIT);
}

// A journal socket of the test's own that reads nothing until told to, so its queue fills as
// a stuck journald's would.
class StuckJournal {
public:
    StuckJournal() : m_fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = this->path();
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        // A constructor cannot use the ASSERT macros, so the outcome is stored and each test
        // asserts bound() first.
        m_bound = m_fd >= 0 &&
                  ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~StuckJournal() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would close the same descriptor a second time.
    StuckJournal(const StuckJournal&) = delete;
    StuckJournal& operator=(const StuckJournal&) = delete;

    bool bound() const { return m_bound; }
    std::string path() const { return (m_scratch.path() / "socket").string(); }

    // The next queued datagram, or nothing when the queue is empty.
    std::optional<std::string> take() {
        // A longer datagram would be cut to this size. MSG_DONTWAIT makes an empty queue return an
        // error at once, which becomes nullopt.
        std::string buffer(64 * 1024, '\0');
        const ssize_t got = ::recv(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (got < 0) {
            return std::nullopt;
        }
        buffer.resize(static_cast<std::size_t>(got));
        return buffer;
    }

private:
    // Declared before m_fd, so the directory exists when the constructor asks for path(), and it
    // goes away only after the destructor has closed the socket.
    test::ScratchDirectory m_scratch{"hovrin-journal"};
    int m_fd;
    bool m_bound = false;
};

// Fields of a native-protocol entry, in order.
std::vector<std::pair<std::string, std::string>> fields(const std::string& entry) {
    // Each field is its name, a newline, the value's length in eight bytes, the value and a
    // newline. For MESSAGE with "plain", the newline is at 7, the value starts at 16 and the next
    // field at 22. Malformed input records a failure and returns the fields read so far.
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t at = 0;
    while (at < entry.size()) {
        const std::size_t newline = entry.find('\n', at);
        if (newline == std::string::npos || newline + 9 > entry.size()) {
            ADD_FAILURE() << "truncated field at " << at;
            break;
        }
        // The length is little-endian, so the loop starts from the last byte: 2c 01 followed by
        // six zeros gives 300.
        std::uint64_t size = 0;
        for (int i = 7; i >= 0; --i) {
            size = size << 8 |
                   static_cast<unsigned char>(entry[newline + 1 + static_cast<std::size_t>(i)]);
        }
        const std::size_t value = newline + 9;
        // The size check comes first, so the closing byte is looked up only inside the entry.
        if (value + size + 1 > entry.size() || entry[value + size] != '\n') {
            ADD_FAILURE() << "bad length at " << at;
            break;
        }
        out.emplace_back(entry.substr(at, newline - at), entry.substr(value, size));
        at = value + size + 1;
    }
    return out;
}

TEST(JournalLogSink, EachLineIsOneEntryWithItsFieldsAndAnyBytes) {
    StuckJournal journal;
    ASSERT_TRUE(journal.bound());
    JournalLogSink sink(journal.path());
    // Percent signs would be altered if the text were used as a format, and the newline would
    // split a line-based entry in two.
    sink.write(LogLevel::notice, "app", "100% %s %n\nsecond line");
    // An empty category leaves the HOVRIN_CATEGORY field out altogether.
    sink.write(LogLevel::error, "", "plain");
    using Fields = std::vector<std::pair<std::string, std::string>>;
    const auto first = journal.take();
    ASSERT_TRUE(first);
    EXPECT_EQ(fields(*first), (Fields{{"MESSAGE", "100% %s %n\nsecond line"},
                                      {"PRIORITY", "5"},
                                      {"SYSLOG_IDENTIFIER", "hovrin"},
                                      {"HOVRIN_CATEGORY", "app"}}));
    const auto second = journal.take();
    ASSERT_TRUE(second);
    EXPECT_EQ(fields(*second),
              (Fields{{"MESSAGE", "plain"}, {"PRIORITY", "3"}, {"SYSLOG_IDENTIFIER", "hovrin"}}));
    EXPECT_FALSE(journal.take());
}

TEST(JournalLogSink, AStuckOrMissingJournalNeverHoldsTheWriterUp) {
    StuckJournal journal;
    ASSERT_TRUE(journal.bound());
    // Far more lines than the socket queues: a writer that waited for room would wait forever.
    constexpr int lines = 5000;
    // The second path has no socket behind it, so sends fail outright instead of meeting a full
    // queue.
    for (const std::string& path : {journal.path(), journal.path() + "-missing"}) {
        SCOPED_TRACE(path);
        JournalLogSink sink(path);
        std::atomic<int> written{0};
        std::thread writer([&] {
            for (int i = 0; i < lines; ++i) {
                sink.write(LogLevel::notice, "app", "hovrin journal sink test");
                ++written;
            }
        });
        // A bound for a hang, not a speed figure: each write is a single non-blocking send.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (written < lines && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(written, lines) << "the writer was held up by the journal";
        // Unsticks a writer that waits, so the thread can be joined.
        while (written < lines) {
            // Reached with work to do only after the deadline has passed: emptying the queue makes
            // room for a writer that is waiting.
            while (journal.take()) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The thread uses locals of this round by reference, and destroying a thread that was not
        // joined ends the process.
        writer.join();
    }
    int queued = 0;
    while (journal.take()) {
        ++queued;
    }
    EXPECT_GT(queued, 0);
    // Fewer entries than lines written means the surplus was dropped, so the writer did meet a
    // full queue.
    EXPECT_LT(queued, lines) << "the queue never filled, so nothing was shown";
}

TEST(Diagnostics, DefaultSinkIsTheJournalWhenPresentElseStderr) {
    // A null sink brings back the default, which is what the next line fetches.
    Diagnostics::setSink(nullptr);
    const auto sink = Diagnostics::sink();
    if (JournalLogSink::journalAvailable()) {
        EXPECT_NE(dynamic_cast<JournalLogSink*>(sink.get()), nullptr);
    } else {
        EXPECT_NE(dynamic_cast<StderrLogSink*>(sink.get()), nullptr);
    }
}

} // namespace
} // namespace hovrin
