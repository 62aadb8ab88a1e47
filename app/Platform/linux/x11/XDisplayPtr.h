#pragma once

#include <memory>

// Xlib's display type, declared here so headers need not pull in Xlib and its macros.
struct _XDisplay;

namespace hovrin {

struct XDisplayCloser {
    void operator()(_XDisplay* display) const;
};

// One connection to the X server, closed when the last owner lets go.
using XDisplayPtr = std::unique_ptr<_XDisplay, XDisplayCloser>;

} // namespace hovrin
