/*
 * Checks the process-wide log route, from loggers through the installed sink to stored entries or
 * written lines. The fixture tests swap the sink that Diagnostics holds and read back what
 * arrived, so each must leave that shared state as it found it. The StderrLogSink tests bypass
 * Diagnostics: they write to a temporary file and compare its whole text. Two tests run four
 * writer threads, one against sink swaps and one against a single shared sink, and join them
 * before reading any result.
 */
#include "app/Platform/Diagnostics.h"

#include "app/Platform/linux/base/StderrLogSink.h"
#include "app/Platform/sim/CapturingLogSink.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace hovrin {
namespace {

// Installs a capturing sink for one test and puts the previous sink back afterwards.
class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = Diagnostics::setSink(m_sink); }
    // Runs even after a failed ASSERT, so a test that stops early or leaves another sink installed
    // does not affect the next one.
    void TearDown() override { Diagnostics::setSink(m_previous); }

    std::shared_ptr<CapturingLogSink> m_sink = std::make_shared<CapturingLogSink>();

private:
    // Holds a reference, so the earlier sink stays alive while it is not installed.
    std::shared_ptr<LogSink> m_previous;
};

TEST_F(DiagnosticsTest, EachLevelReachesTheSinkWithItsCategory) {
    Diagnostics::log().debug("d");
    Diagnostics::log().info("i");
    Diagnostics::log().notice("n");
    Diagnostics::log().error("e");
    Diagnostics::log().fault("f");
    Diagnostics::systemLog().notice("plain");
    Logger("motion").error("custom");

    const auto entries = m_sink->entries();
    // An ASSERT, because the checks below index up to entries[6] and must not run on a shorter
    // list.
    ASSERT_EQ(entries.size(), 7u);
    const LogLevel levels[] = {LogLevel::debug, LogLevel::info, LogLevel::notice, LogLevel::error,
                               LogLevel::fault};
    const char* messages[] = {"d", "i", "n", "e", "f"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(entries[i].level, levels[i]);
        EXPECT_EQ(entries[i].category, "app");
        EXPECT_EQ(entries[i].message, messages[i]);
    }
    // The system logger's entry carries an empty category, not "app".
    EXPECT_EQ(entries[5].category, "");
    EXPECT_EQ(entries[5].level, LogLevel::notice);
    EXPECT_EQ(entries[6].category, "motion");
    EXPECT_EQ(entries[6].message, "custom");
}

TEST_F(DiagnosticsTest, SetSinkReturnsThePreviousSinkAndNullRestoresTheDefault) {
    auto second = std::make_shared<CapturingLogSink>();
    EXPECT_EQ(Diagnostics::setSink(second), m_sink);
    Diagnostics::log().notice("to second");
    EXPECT_FALSE(m_sink->contains("to second"));
    EXPECT_TRUE(second->contains("to second"));

    EXPECT_EQ(Diagnostics::setSink(nullptr), second);
    const auto defaultSink = Diagnostics::sink();
    ASSERT_NE(defaultSink, nullptr);
    EXPECT_NE(defaultSink, second);
    // The default is made once; restoring it again gives the same object.
    Diagnostics::setSink(m_sink);
    EXPECT_EQ(Diagnostics::setSink(nullptr), m_sink);
    EXPECT_EQ(Diagnostics::sink(), defaultSink);
    // Puts the fixture's sink back and shows that the second null led to the same default object.
    EXPECT_EQ(Diagnostics::setSink(m_sink), defaultSink);
}

TEST_F(DiagnosticsTest, CapturingSinkQueriesAndClear) {
    Diagnostics::log().notice("Motion source started on port 5555");
    Diagnostics::log().notice("Motion source stopped");
    Diagnostics::log().error("Dropped datagram of 12 bytes");

    EXPECT_EQ(m_sink->lines(),
              (std::vector<std::string>{"Motion source started on port 5555",
                                        "Motion source stopped", "Dropped datagram of 12 bytes"}));
    EXPECT_TRUE(m_sink->contains("port 5555"));
    EXPECT_FALSE(m_sink->contains("port 5556"));
    EXPECT_EQ(m_sink->count("Motion source"), 2u);
    EXPECT_EQ(m_sink->count("datagram"), 1u);
    m_sink->clear();
    EXPECT_TRUE(m_sink->lines().empty());
    EXPECT_EQ(m_sink->count(""), 0u);
}

// A line may land in either sink, depending on which is installed when it is written, so only the
// sum is fixed: 4 threads of 500 lines give 2000.
TEST_F(DiagnosticsTest, LoggingFromManyThreadsWhileTheSinkIsSwappedLosesNothing) {
    auto other = std::make_shared<CapturingLogSink>();
    constexpr int threads = 4;
    constexpr int perThread = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([] {
            for (int i = 0; i < perThread; ++i) {
                Diagnostics::log().info("line");
            }
        });
    }
    for (int swap = 0; swap < 200; ++swap) {
        // The cast gives both branches a common type; even swaps install `other`, odd ones the
        // fixture's sink.
        Diagnostics::setSink(swap % 2 == 0 ? std::shared_ptr<LogSink>(other) : m_sink);
    }
    // Joining first means that no write is still under way when the two counts are added.
    for (auto& writer : writers) {
        writer.join();
    }
    Diagnostics::setSink(m_sink);
    EXPECT_EQ(m_sink->count("line") + other->count("line"),
              static_cast<std::size_t>(threads * perThread));
}

// Rewinds first, since writing leaves the position at the end and a stream needs repositioning
// between writing and reading. Appending exactly `count` bytes keeps a short last chunk from
// adding stale buffer content.
std::string readAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[256];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, count);
    }
    return text;
}

TEST(StderrLogSink, WritesOneLinePerMessageWithCategoryAndLevel) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        // The scope ends the sink before the file is read; the file itself stays open for
        // readAll() and fclose().
        StderrLogSink sink(file);
        sink.write(LogLevel::notice, "app", "Headphone motion started");
        sink.write(LogLevel::error, "app", "100% done: %s"); // no format expansion
        // With an empty category the brackets go too, giving "hovrin debug: plain".
        sink.write(LogLevel::debug, "", "plain");
        sink.write(LogLevel::fault, "x11", "gone");
        // An empty message still makes a line, which keeps the space after the colon.
        sink.write(LogLevel::info, "app", "");
    }
    EXPECT_EQ(readAll(file), "hovrin[app] notice: Headphone motion started\n"
                             "hovrin[app] error: 100% done: %s\n"
                             "hovrin debug: plain\n"
                             "hovrin[x11] fault: gone\n"
                             "hovrin[app] info: \n");
    std::fclose(file);
}

TEST(StderrLogSink, LinesFromSeveralThreadsNeverInterleave) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::string payload(300, 'x');
    {
        StderrLogSink sink(file);
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t) {
            // Capturing by reference works because the joins come before `sink` leaves its scope.
            writers.emplace_back([&] {
                for (int i = 0; i < 200; ++i) {
                    sink.write(LogLevel::info, "app", payload);
                }
            });
        }
        for (auto& writer : writers) {
            writer.join();
        }
    }
    const std::string text = readAll(file);
    // Closed before the assertions, which would return early on failure and leave it open.
    std::fclose(file);
    const std::string expectedLine = "hovrin[app] info: " + payload + "\n";
    // A line is 18 characters of prefix, 300 of payload and a newline, 319 in all, and 4 × 200
    // writes make 800 of them.
    ASSERT_EQ(text.size(), expectedLine.size() * 800);
    for (std::size_t offset = 0; offset < text.size(); offset += expectedLine.size()) {
        // Steps by whole lines, so a single split or mixed line shows as a mismatch at its offset.
        ASSERT_EQ(text.compare(offset, expectedLine.size(), expectedLine), 0) << "at " << offset;
    }
}

} // namespace
} // namespace hovrin
