#pragma once

// The build passes these in, so no path of a particular machine is written in the sources.
#ifndef HOVRIN_TRACE_PATH
#error "HOVRIN_TRACE_PATH must name the hovrin-trace binary"
#endif
#ifndef MAKE_DEMO_TRACE_PATH
#error "MAKE_DEMO_TRACE_PATH must name the make-demo-trace binary"
#endif
#ifndef DEMO_TRACE_CSV_PATH
#error "DEMO_TRACE_CSV_PATH must name share/demo-trace.csv"
#endif

namespace hovrin::test {

inline constexpr const char* hovrinTracePath = HOVRIN_TRACE_PATH;
inline constexpr const char* makeDemoTracePath = MAKE_DEMO_TRACE_PATH;
inline constexpr const char* demoTraceCsvPath = DEMO_TRACE_CSV_PATH;

} // namespace hovrin::test
