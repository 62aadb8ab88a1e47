#include "core/CrashRedaction.h"

#include <array>
#include <string>

namespace hovrin {

namespace {

using nlohmann::json;

// Members of the event that may carry personal data, free text or paths. "contexts" is the
// native form of the context, "logentry" the structured form of the message.
constexpr std::array<const char*, 15> removedEventMembers{
    "user",        "request",     "contexts",    "extra",    "tags",
    "modules",     "breadcrumbs", "message",     "logentry", "errors",
    "transaction", "server_name", "fingerprint", "logger",   "attachments"};

// Everything of a frame that names a file, a function or holds memory: what remains are its
// addresses.
constexpr std::array<const char*, 12> removedFrameMembers{
    "filename", "abs_path",     "function",    "raw_function", "symbol", "module",
    "package",  "context_line", "pre_context", "post_context", "vars",   "lineno"};

// The values of an interface that the service writes either as a list or as {"values": list}.
json* valuesOf(json& event, const char* member) {
    const auto it = event.find(member);
    if (it == event.end())
        return nullptr;
    if (it->is_array())
        return &*it;
    if (it->is_object()) {
        const auto values = it->find("values");
        if (values != it->end() && values->is_array())
            return &*values;
    }
    return nullptr;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

void CrashRedaction::scrubStacktrace(json& stacktrace) {
    if (!stacktrace.is_object())
        return;
    stacktrace["registers"] = json::object();
    const auto frames = stacktrace.find("frames");
    if (frames == stacktrace.end() || !frames->is_array())
        return;
    for (json& frame : *frames) {
        if (!frame.is_object())
            continue;
        for (const char* member : removedFrameMembers)
            frame.erase(member);
        frame.erase("colno");
    }
}

json& CrashRedaction::scrub(json& event) {
    if (!event.is_object())
        return event;
    for (const char* member : removedEventMembers)
        event.erase(member);

    if (const auto it = event.find("stacktrace"); it != event.end())
        scrubStacktrace(*it);

    if (json* threads = valuesOf(event, "threads")) {
        for (json& thread : *threads) {
            if (!thread.is_object())
                continue;
            thread.erase("name");
            if (const auto it = thread.find("stacktrace"); it != thread.end())
                scrubStacktrace(*it);
        }
    }

    if (json* exceptions = valuesOf(event, "exception")) {
        for (json& exception : *exceptions) {
            if (!exception.is_object())
                continue;
            exception.erase("value");
            exception["type"] = "NativeCrash";
            exception.erase("module");
            exception.erase("mechanism");
            if (const auto it = exception.find("stacktrace"); it != exception.end())
                scrubStacktrace(*it);
        }
    }

    const auto debugMeta = event.find("debug_meta");
    if (debugMeta != event.end() && debugMeta->is_object()) {
        const auto images = debugMeta->find("images");
        if (images != debugMeta->end() && images->is_array()) {
            const std::string own = "/" + std::string(executableName);
            for (json& image : *images) {
                if (!image.is_object())
                    continue;
                const auto file = image.find("code_file");
                const bool ours = file != image.end() && file->is_string() &&
                                  endsWith(file->get_ref<const std::string&>(), own);
                image["code_file"] = ours ? "Hovrin" : "system-library";
                // A path to the debug file, not an identifier.
                image.erase("debug_file");
            }
        }
    }
    return event;
}

} // namespace hovrin
