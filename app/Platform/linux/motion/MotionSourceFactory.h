#pragma once

#include "app/Platform/HeadphoneMotionManager.h"
#include "app/Platform/MainLoop.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace hovrin {

// What a HOVRIN_MOTION_SOURCE value asks for: `udp[:PORT]` (the default, port 4242),
// `replay:PATH` or `none`.
struct MotionSourceChoice {
    enum class Kind { udp, replay, none };

    Kind kind = Kind::none;
    std::uint16_t port = 0; // udp
    std::string path;       // replay
    // Set when the value could not be used; the kind is then none.
    std::string problem;
};

// Pure: reads the value without touching the network or the file system. An empty value is the
// default.
MotionSourceChoice parseMotionSourceChoice(std::string_view value);

// The source the value asks for, falling back to none with a log line when the value, the port
// or the trace file cannot be used. Never throws for a bad value.
std::unique_ptr<HeadphoneMotionManager> makeMotionSource(MainLoop& loop, std::string_view value);

// The same for the environment variable HOVRIN_MOTION_SOURCE (unset is the default).
std::unique_ptr<HeadphoneMotionManager> makeMotionSourceFromEnvironment(MainLoop& loop);

} // namespace hovrin
