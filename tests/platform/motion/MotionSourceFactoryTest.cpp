/*
 * Checks how the text of the motion source setting becomes a source of head motion.
 * parseMotionSourceChoice splits the text into a kind, a port, a path and a problem.
 * makeMotionSource gives a UDP, replay or empty source for it; when the text or the trace is
 * unusable, it gives the empty source and logs one error. makeMotionSourceFromEnvironment does the
 * same with the text of HOVRIN_MOTION_SOURCE. The tests tell the sources apart by dynamic_cast and
 * read the log through a capturing sink.
 */
#include "app/Platform/linux/motion/MotionSourceFactory.h"

#include "MotionTestSupport.h"
#include "app/Platform/Diagnostics.h"
#include "app/Platform/linux/motion/NoMotionSource.h"
#include "app/Platform/linux/motion/ReplayMotionSource.h"
#include "app/Platform/linux/motion/UdpMotionSource.h"
#include "app/Platform/sim/CapturingLogSink.h"
#include "core/TraceFormat.h"
#include "support/ScratchDirectory.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hovrin {
namespace {

using test::ScratchDirectory;
using Kind = MotionSourceChoice::Kind;

// Covers the text alone: trace.csv need not exist for its case to pass. Whether a trace can be
// replayed shows in the makeMotionSource tests below.
TEST(MotionSourceChoice, ReadsEveryFormOfTheSetting) {
    struct Case {
        const char* value;
        Kind kind;
        std::uint16_t port;
        const char* path;
        const char* problemPart; // empty: the value is usable
    };
    // An explicit "none" and an unusable value both give Kind::none, so only `problem` tells them
    // apart. The ports 1 and 65535 are accepted while 0 and 65536 are refused, and a number too
    // long for any integer type is reported as out of range, not as a non-number. The path is
    // everything after the first colon, so a:b.csv keeps its own colon.
    const Case cases[] = {
        {"", Kind::udp, 4242, "", ""},
        {"udp", Kind::udp, 4242, "", ""},
        {"udp:5000", Kind::udp, 5000, "", ""},
        {"udp:1", Kind::udp, 1, "", ""},
        {"udp:65535", Kind::udp, 65535, "", ""},
        {"udp:abc", Kind::none, 0, "", "\"abc\" is not a port number"},
        {"udp:", Kind::none, 0, "", "not a port number"},
        {"udp:50x", Kind::none, 0, "", "not a port number"},
        {"udp:-1", Kind::none, 0, "", "not a port number"},
        {"udp: 5000", Kind::none, 0, "", "not a port number"},
        {"udp:0", Kind::none, 0, "", "outside 1 to 65535"},
        {"udp:65536", Kind::none, 0, "", "outside 1 to 65535"},
        {"udp:70000", Kind::none, 0, "", "outside 1 to 65535"},
        {"udp:99999999999999999999999", Kind::none, 0, "", "outside 1 to 65535"},
        {"replay:trace.csv", Kind::replay, 0, "trace.csv", ""},
        {"replay:/some where/a:b.csv", Kind::replay, 0, "/some where/a:b.csv", ""},
        {"replay:", Kind::none, 0, "", "needs a trace file path"},
        {"none", Kind::none, 0, "", ""},
        {"garbage", Kind::none, 0, "", "\"garbage\" is not understood"},
        {"UDP", Kind::none, 0, "", "not understood"},
        {"none:1", Kind::none, 0, "", "not understood"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const MotionSourceChoice choice = parseMotionSourceChoice(c.value);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.port, c.port);
        EXPECT_EQ(choice.path, c.path);
        // Usable values need a comparison of their own, because find() with an empty part succeeds
        // at position 0 of any text.
        if (*c.problemPart == '\0') {
            EXPECT_EQ(choice.problem, "");
        } else {
            EXPECT_NE(choice.problem.find(c.problemPart), std::string::npos) << choice.problem;
        }
    }
}

// Puts a capturing sink in place of the process-wide one for each test and restores the old one
// afterwards, so that log lines can be checked without leaking into other tests.
class MotionSourceFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { m_previousSink = Diagnostics::setSink(m_log); }
    void TearDown() override { Diagnostics::setSink(m_previousSink); }

    // The level, the variable's name and `part` must all be in the same entry; matches spread over
    // several lines do not count.
    bool errorLogged(const std::string& part) const {
        for (const auto& entry : m_log->entries()) {
            if (entry.level == LogLevel::error &&
                entry.message.find("HOVRIN_MOTION_SOURCE") != std::string::npos &&
                entry.message.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<CapturingLogSink> m_log = std::make_shared<CapturingLogSink>();
    std::shared_ptr<LogSink> m_previousSink;
    ManualMainLoop m_loop;
};

TEST_F(MotionSourceFactoryTest, UnusableValuesGiveNoneWithALogLine) {
    ScratchDirectory dir;
    const auto malformed = dir.write("bad.csv", "timestamp,yaw,pitch,roll\n1,2,3\n");
    const auto headerOnly = dir.write("empty.csv", "timestamp,yaw,pitch,roll\n");
    const auto backwards = dir.write("back.csv", "timestamp,yaw,pitch,roll\n2,0,0,0\n1,0,0,0\n");
    // The length has to be given: the data starts with a zero byte, at which a plain C string
    // would end and leave the file empty.
    const auto binary = dir.write("noise.bin", std::string("\x00\x01\xff\x7f", 4));
    const std::string missing = (dir.path() / "missing.csv").string();
    // Neither may be read: a FIFO without a writer blocks, /dev/zero never ends.
    const std::string fifo = (dir.path() / "fifo.csv").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // One byte past the limit, sparse, so it costs no disk.
    const auto huge = dir.write("huge.csv", "timestamp,yaw,pitch,roll\n");
    std::filesystem::resize_file(huge, maxTraceBytes + 1);
    struct Case {
        std::string value;
        std::string logPart;
    };
    // The first four values fail on their text alone. The others are well formed and fail on what
    // the path leads to, either before it is read or at a certain line of its content.
    const Case cases[] = {
        {"garbage", "\"garbage\" is not understood"},
        {"udp:abc", "\"abc\" is not a port number"},
        {"udp:70000", "outside 1 to 65535"},
        {"replay:", "needs a trace file path"},
        {"replay:" + missing, missing + "\": No such file or directory"},
        {"replay:" + dir.path().string(), "not a regular file"},
        {"replay:" + fifo, "not a regular file"},
        {"replay:/dev/zero", "\"/dev/zero\": it is not a regular file"},
        {"replay:" + huge.string(), "larger than 64 MB"},
        {"replay:" + malformed.string(), "line 2"},
        {"replay:" + headerOnly.string(), "no samples"},
        // A replay keeps the trace's pace, so it refuses what the trace tool accepts.
        {"replay:" + backwards.string(), "line 3: the timestamp \"1\" goes backwards"},
        {"replay:" + binary.string(), "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The sink is shared by all the cases, so without this the count of one entry would fail
        // from the second case on, and an earlier error could satisfy a later check.
        m_log->clear();
        const auto source = makeMotionSource(m_loop, c.value);
        ASSERT_NE(source, nullptr);
        EXPECT_NE(dynamic_cast<NoMotionSource*>(source.get()), nullptr);
        EXPECT_TRUE(errorLogged(c.logPart)) << (m_log->lines().empty() ? "" : m_log->lines()[0]);
        EXPECT_TRUE(errorLogged("head motion is off"));
        // This also rules out the ordinary "Head motion source: none" line, which is kept for a
        // deliberate "none".
        EXPECT_EQ(m_log->entries().size(), 1u) << "one line says why";
    }
}

// Choosing "none" is not an error. The source reports itself as authorized but unavailable, so a
// caller has to look at availability and not at the authorization alone.
TEST_F(MotionSourceFactoryTest, NoneIsUnavailableAndStartsNothing) {
    const auto source = makeMotionSource(m_loop, "none");
    ASSERT_NE(dynamic_cast<NoMotionSource*>(source.get()), nullptr);
    EXPECT_TRUE(m_log->contains("Head motion source: none"));
    EXPECT_FALSE(source->isDeviceMotionAvailable());
    EXPECT_EQ(source->authorizationStatus(), MotionAuthorizationStatus::authorized);
    bool called = false;
    source->startDeviceMotionUpdates([&](const auto&, const auto&) { called = true; });
    // Moves the manual loop's clock on by five seconds, so that a source which had scheduled
    // samples in spite of everything would deliver them here.
    m_loop.advance(5.0);
    EXPECT_FALSE(source->isDeviceMotionActive());
    EXPECT_FALSE(called);
}

TEST_F(MotionSourceFactoryTest, AValidTraceGivesAReplaySource) {
    ScratchDirectory dir;
    const auto path = dir.write("ok.csv", "timestamp,yaw,pitch,roll\n0,0,0,0\n0.01,0,0,0\n");
    const auto source = makeMotionSource(m_loop, "replay:" + path.string());
    // A view into the object that `source` owns, so it is valid only as long as `source` is.
    const auto* replay = dynamic_cast<ReplayMotionSource*>(source.get());
    ASSERT_NE(replay, nullptr);
    // The header is not a sample, which leaves the rows at 0 and 0.01.
    EXPECT_EQ(replay->sampleCount(), 2u);
    EXPECT_TRUE(m_log->contains("Head motion source: replay of"));
}

// The bound is the trace tool's too: a trace that fills it is replayed.
TEST_F(MotionSourceFactoryTest, ATraceAtTheBoundGivesAReplaySource) {
    ScratchDirectory dir;
    std::string trace = "timestamp,yaw,pitch,roll\n0,0,0,0\n0.01,0,0,0\n";
    // Fills the file with line breaks to exactly maxTraceBytes. Blank lines add no samples, so the
    // count stays 2. Together with the refused file of maxTraceBytes + 1 this pins the bound as
    // inclusive.
    trace.append(maxTraceBytes - trace.size(), '\n');
    const auto path = dir.write("full.csv", trace);
    const auto source = makeMotionSource(m_loop, "replay:" + path.string());
    const auto* replay = dynamic_cast<ReplayMotionSource*>(source.get());
    ASSERT_NE(replay, nullptr) << (m_log->lines().empty() ? "" : m_log->lines()[0]);
    EXPECT_EQ(replay->sampleCount(), 2u);
}

// Finds a port that was free a moment ago. Another process could take it in between, which
// would show as a listen error below rather than as a wrong kind of source.
std::uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // The port stays 0, which asks the system to pick a free one when the socket is bound.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // getsockname needs the size of the buffer on entry; it then fills in the port that was
    // picked.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The address holds the port in network byte order, while the setting and port() use the
    // host's.
    return ntohs(address.sin_port);
}

TEST_F(MotionSourceFactoryTest, AnExplicitPortGivesAUdpSourceOnIt) {
    const std::uint16_t port = freePort();
    const auto source = makeMotionSource(m_loop, "udp:" + std::to_string(port));
    const auto* udp = dynamic_cast<UdpMotionSource*>(source.get());
    ASSERT_NE(udp, nullptr);
    EXPECT_EQ(udp->port(), port);
    // Checked apart from the port, since a source of the right kind can exist without having been
    // able to listen.
    EXPECT_FALSE(udp->listenError());
    EXPECT_TRUE(m_log->contains("Head motion source: UDP on 127.0.0.1:" + std::to_string(port)));
    EXPECT_TRUE(udp->isDeviceMotionAvailable());
}

TEST_F(MotionSourceFactoryTest, TheEnvironmentVariableChoosesTheSource) {
    ::setenv("HOVRIN_MOTION_SOURCE", "none", 1);
    // The source is a temporary that lives until the end of this statement, so its pointer is
    // compared here and not kept.
    EXPECT_NE(dynamic_cast<NoMotionSource*>(makeMotionSourceFromEnvironment(m_loop).get()),
              nullptr);
    ::setenv("HOVRIN_MOTION_SOURCE", "udp:0", 1);
    EXPECT_NE(dynamic_cast<NoMotionSource*>(makeMotionSourceFromEnvironment(m_loop).get()),
              nullptr);
    // Shows that the variable's text gets the same checks as a value passed directly; the first
    // source, from "none", would have come out the same if the text had been ignored.
    EXPECT_TRUE(errorLogged("outside 1 to 65535"));
    ::unsetenv("HOVRIN_MOTION_SOURCE");
}

} // namespace
} // namespace hovrin
