#include "core/CrashReport.h"

#include <csignal>
#include <gtest/gtest.h>

namespace hovrin {
namespace {

using nlohmann::json;

CrashReport sample() {
    CrashReport report;
    report.time = 1'798'299'007;
    report.signal = SIGSEGV;
    report.code = 1;
    report.faultAddress = 0;
    report.threadId = 4242;
    report.registers = {{"rip", 0x55550000'1234}, {"rsp", 0x7ffc'0000'0010}};
    report.frames = {0x55550000'1234, 0x55550000'2000, 0x7f00'0000'3000};
    report.images = {{0x55550000'0000, 0x10000, "b5381a457906d279073822a5ceb24c4bfef94ddb",
                      "/home/someone/My Apps/Hovrin.app/bin/hovrin"},
                     {0x7f00'0000'0000, 0x200000, "", "/usr/lib/x86_64-linux-gnu/libc.so.6"}};
    return report;
}

TEST(CrashReport, TextRoundTripsAndAnyCutOffCopyIsRefused) {
    const CrashReport report = sample();
    const std::string text = report.text();
    EXPECT_EQ(CrashReport::parse(text), report);
    for (std::size_t size = 0; size < text.size(); ++size)
        ASSERT_FALSE(CrashReport::parse(text.substr(0, size)).has_value()) << "cut at " << size;
}

TEST(CrashReport, DamagedReportsAreRefused) {
    const std::string good = sample().text();
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"other header", replaced("hovrin-crash 1", "hovrin-crash 2")},
        {"no signal", replaced("signal 11\n", "")},
        {"frame not hex", replaced("frame 0x555500001234", "frame 555500001234")},
        {"frame overflows", replaced("frame 0x555500001234", "frame 0x1555500001234ffff")},
        {"image without path", replaced(" /usr/lib/x86_64-linux-gnu/libc.so.6", "")},
        {"upper-case build id", replaced("b5381a45", "B5381A45")},
        {"unknown line", replaced("end\n", "note hello\nend\n")},
        {"text after the end", good + "frame 0x1\n"},
        {"binary junk", std::string("\0\xff\x01", 3)},
        {"empty", ""},
    };
    for (const auto& [name, text] : cases)
        EXPECT_FALSE(CrashReport::parse(text).has_value()) << name;

    std::string tooMany = good;
    std::string frames;
    for (std::size_t i = 0; i <= CrashReport::maxFrames; ++i)
        frames += "frame 0x1\n";
    tooMany.insert(tooMany.find("frame "), frames);
    EXPECT_FALSE(CrashReport::parse(tooMany).has_value()) << "more frames than any stack";
}

TEST(CrashReport, EventCarriesTheSignalFramesAndDebugImages) {
    const json event = sample().event("0123456789abcdef0123456789abcdef", "hovrin@1.2.0");
    EXPECT_EQ(event.at("platform"), "native");
    EXPECT_EQ(event.at("level"), "fatal");
    EXPECT_EQ(event.at("release"), "hovrin@1.2.0");
    const json& exception = event.at("exception").at("values").at(0);
    EXPECT_EQ(exception.at("type"), "SIGSEGV");
    EXPECT_EQ(exception.at("mechanism").at("type"), "signalhandler");
    EXPECT_EQ(exception.at("mechanism").at("meta").at("signal").at("number"), SIGSEGV);
    const json frames = exception.at("stacktrace").at("frames");
    EXPECT_EQ(frames, json::parse(R"([{"instruction_addr":"0x7f0000003000"},
                                      {"instruction_addr":"0x555500002000"},
                                      {"instruction_addr":"0x555500001234"}])"))
        << "outermost first, the crashing frame last";
    const json images = event.at("debug_meta").at("images");
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].at("code_id"), "b5381a457906d279073822a5ceb24c4bfef94ddb");
    EXPECT_EQ(images[0].at("debug_id"), "451a38b5-0679-79d2-0738-22a5ceb24c4b");
    EXPECT_EQ(images[0].at("image_addr"), "0x555500000000");
    EXPECT_EQ(images[0].at("type"), "elf");
    EXPECT_FALSE(images[1].contains("debug_id")) << "no build id, no identifiers";
}

TEST(CrashReport, DebugIdsFromBuildIds) {
    const std::pair<const char*, const char*> cases[] = {
        {"b5381a457906d279073822a5ceb24c4bfef94ddb", "451a38b5-0679-79d2-0738-22a5ceb24c4b"},
        // Short ids (8 bytes) are padded with zeros.
        {"0102030405060708", "04030201-0605-0807-0000-000000000000"},
        {"", ""},
        {"abc", ""},
    };
    for (const auto& [buildId, debugId] : cases)
        EXPECT_EQ(debugIdFromBuildId(buildId), debugId) << buildId;
}

TEST(CrashReport, EnvelopeHasAHeaderAnItemHeaderAndTheEvent) {
    const json event = sample().event("0123456789abcdef0123456789abcdef", "");
    const std::string envelope = crashEnvelope(event, "2026-12-26T15:30:07Z");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < envelope.size();) {
        const auto end = envelope.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(envelope.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(json::parse(lines[0]).at("event_id"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(json::parse(lines[1]).at("type"), "event");
    EXPECT_EQ(json::parse(lines[1]).at("length"), lines[2].size());
    EXPECT_EQ(json::parse(lines[2]), event);
}

} // namespace
} // namespace hovrin
