#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/JournalLogSink.h"
#include "app/Platform/linux/StderrLogSink.h"

#include <gtest/gtest.h>
#include <syslog.h>

namespace hovrin {
namespace {

TEST(JournalLogSink, PriorityFollowsTheLevel) {
    EXPECT_EQ(JournalLogSink::priority(LogLevel::debug), LOG_DEBUG);
    EXPECT_EQ(JournalLogSink::priority(LogLevel::info), LOG_INFO);
    EXPECT_EQ(JournalLogSink::priority(LogLevel::notice), LOG_NOTICE);
    EXPECT_EQ(JournalLogSink::priority(LogLevel::error), LOG_ERR);
    EXPECT_EQ(JournalLogSink::priority(LogLevel::fault), LOG_CRIT);
}

TEST(JournalLogSink, WritingWithoutAJournalReturnsAtOnce) {
    // Here there is usually no journal socket; sending must fail quietly, not block or crash.
    // Where a journal exists these lines simply land in it.
    if (!JournalLogSink::journalAvailable()) {
        std::cout << "[  NOTE    ] no systemd journal here: checking the missing-socket path\n";
    }
    JournalLogSink sink;
    for (int i = 0; i < 100; ++i) {
        sink.write(LogLevel::notice, "app", "hovrin journal sink test: 100% %s %n");
        sink.write(LogLevel::error, "", "hovrin journal sink test, plain log");
    }
    SUCCEED();
}

TEST(Diagnostics, DefaultSinkIsTheJournalWhenPresentElseStderr) {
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
