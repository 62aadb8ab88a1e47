#include "core/CrashRedaction.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace hovrin {
namespace {

using nlohmann::json;

json frame(const char* address) {
    return {{"instruction_addr", address},
            {"symbol_addr", "0x1000"},
            {"image_addr", "0x400000"},
            {"function", "secretFunction"},
            {"raw_function", "secretFunction(int)"},
            {"symbol", "_Z14secretFunctioni"},
            {"filename", "/home/alice/src/secret.cpp"},
            {"abs_path", "/home/alice/src/secret.cpp"},
            {"module", "secret"},
            {"package", "/home/alice/bin/hovrin"},
            {"lineno", 12},
            {"colno", 3},
            {"context_line", "int x = *p;"},
            {"pre_context", {"a"}},
            {"post_context", {"b"}},
            {"vars", {{"password", "hunter2"}}}};
}

json stacktrace() {
    return {{"frames", {frame("0x401234"), frame("0x405678")}},
            {"registers", {{"rip", "0x401234"}, {"rdi", "0x7ffc0000beef"}}},
            {"instruction_addr_adjustment", "all_but_first"}};
}

// An event with every member the service knows filled with something personal.
json fixture() {
    return {
        {"event_id", "0123456789abcdef0123456789abcdef"},
        {"timestamp", 1798299007},
        {"platform", "native"},
        {"level", "fatal"},
        {"release", "hovrin@1.0"},
        {"user", {{"id", "alice"}, {"ip_address", "10.0.0.2"}, {"username", "alice"}}},
        {"request", {{"url", "https://example.com/?token=1"}}},
        {"contexts", {{"os", {{"name", "Linux"}, {"kernel_version", "alice-laptop"}}}}},
        {"extra", {{"home", "/home/alice"}}},
        {"tags", {{"host", "alice-laptop"}}},
        {"modules", {{"libsecret", "1.0"}}},
        {"breadcrumbs", {{"values", {{{"message", "opened /home/alice/notes.txt"}}}}}},
        {"message", {{"formatted", "user alice crashed"}}},
        {"logentry", {{"formatted", "user alice crashed"}}},
        {"errors", {{{"type", "x"}, {"name", "/home/alice"}}}},
        {"transaction", "/home/alice"},
        {"server_name", "alice-laptop"},
        {"fingerprint", {"alice"}},
        {"logger", "alice"},
        {"stacktrace", stacktrace()},
        {"threads",
         {{"values",
           {{{"id", 1},
             {"name", "alice's thread"},
             {"crashed", true},
             {"stacktrace", stacktrace()}},
            {{"id", 2}, {"name", "worker"}}}}}},
        {"exception",
         {{"values",
           {{{"type", "SIGSEGV"},
             {"value", "Segfault reading /home/alice/file"},
             {"module", "hovrin"},
             {"thread_id", 1},
             {"mechanism", {{"type", "signalhandler"}, {"meta", {{"signal", {{"number", 11}}}}}}},
             {"stacktrace", stacktrace()}}}}}},
        {"debug_meta",
         {{"images",
           {{{"type", "elf"},
             {"code_file", "/home/alice/Hovrin.app/bin/hovrin"},
             {"debug_file", "/home/alice/Hovrin.app/bin/hovrin.debug"},
             {"code_id", "b5381a457906d279073822a5ceb24c4bfef94ddb"},
             {"debug_id", "451a38b5-0679-79d2-0738-22a5ceb24c4b"},
             {"image_addr", "0x400000"},
             {"image_size", 65536}},
            {{"type", "elf"},
             {"code_file", "/usr/lib/x86_64-linux-gnu/libc.so.6"},
             {"code_id", "aa"},
             {"image_addr", "0x7f0000000000"}},
            {{"type", "elf"}, {"code_file", "/home/alice/hovrin-tools/libhovrin.so"}},
            {{"type", "elf"}, {"image_addr", "0x1"}}}}}}};
}

// Every string anywhere in `value`.
void forEachString(const json& value, const std::function<void(const std::string&)>& visit) {
    if (value.is_string())
        visit(value.get<std::string>());
    if (value.is_object())
        for (const auto& [key, member] : value.items()) {
            visit(key);
            forEachString(member, visit);
        }
    if (value.is_array())
        for (const json& member : value)
            forEachString(member, visit);
}

TEST(CrashRedaction, KeepsOnlyAddressesAndBinaryIdentifiers) {
    json event = fixture();
    CrashRedaction::scrub(event);

    const json redactedStack = {
        {"frames",
         {{{"instruction_addr", "0x401234"}, {"symbol_addr", "0x1000"}, {"image_addr", "0x400000"}},
          {{"instruction_addr", "0x405678"},
           {"symbol_addr", "0x1000"},
           {"image_addr", "0x400000"}}}},
        {"registers", json::object()},
        {"instruction_addr_adjustment", "all_but_first"}};
    const json expected = {
        {"event_id", "0123456789abcdef0123456789abcdef"},
        {"timestamp", 1798299007},
        {"platform", "native"},
        {"level", "fatal"},
        {"release", "hovrin@1.0"},
        {"stacktrace", redactedStack},
        {"threads",
         {{"values",
           {{{"id", 1}, {"crashed", true}, {"stacktrace", redactedStack}}, {{"id", 2}}}}}},
        {"exception",
         {{"values",
           {{{"type", "NativeCrash"}, {"thread_id", 1}, {"stacktrace", redactedStack}}}}}},
        {"debug_meta",
         {{"images",
           {{{"type", "elf"},
             {"code_file", "Hovrin"},
             {"code_id", "b5381a457906d279073822a5ceb24c4bfef94ddb"},
             {"debug_id", "451a38b5-0679-79d2-0738-22a5ceb24c4b"},
             {"image_addr", "0x400000"},
             {"image_size", 65536}},
            {{"type", "elf"},
             {"code_file", "system-library"},
             {"code_id", "aa"},
             {"image_addr", "0x7f0000000000"}},
            {{"type", "elf"}, {"code_file", "system-library"}},
            {{"type", "elf"}, {"image_addr", "0x1"}, {"code_file", "system-library"}}}}}}};
    EXPECT_EQ(event, expected);

    forEachString(event, [](const std::string& text) {
        EXPECT_EQ(text.find("alice"), std::string::npos) << text;
        EXPECT_EQ(text.find("/home"), std::string::npos) << text;
    });
}

TEST(CrashRedaction, SkipsWhatIsMissingOrOfAnotherShape) {
    const json cases[] = {
        json::object(),
        json::array({1, 2}),
        {{"exception", json::array({{{"type", "X"}, {"value", "v"}}})}},
        {{"threads", "not a list"},
         {"debug_meta", {{"images", 3}}},
         {"stacktrace", {{"frames", 1}}}},
        {{"exception", {{"values", {7, nullptr}}}}},
    };
    for (json event : cases) {
        const json before = event;
        EXPECT_NO_THROW(CrashRedaction::scrub(event)) << before.dump();
    }
    json bare = {{"exception", json::array({{{"type", "X"}, {"value", "v"}}})}};
    CrashRedaction::scrub(bare);
    EXPECT_EQ(bare, (json{{"exception", json::array({{{"type", "NativeCrash"}}})}}))
        << "the list form of the interface is redacted too";
}

} // namespace
} // namespace hovrin
