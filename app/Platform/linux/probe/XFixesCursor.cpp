#include "app/Platform/linux/probe/XFixesCursor.h"

#include "app/Platform/linux/probe/ProbeVocabulary.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace hovrin {

namespace {

// A vanished server must not end the process from inside Xlib: returning leaves the connection
// marked dead, and the cursor reads as none from then on.
void keepRunning(Display*, void*) {}

} // namespace

std::unique_ptr<XFixesCursor> XFixesCursor::open(const std::string& displayName,
                                                 std::string& error) {
    const std::string shown = displayName.empty() ? std::string("$DISPLAY") : displayName;
    XInitThreads();
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display) {
        error = "Cannot open the X display \"" + shown + "\" to read the cursor";
        return nullptr;
    }
    XSetIOErrorExitHandler(display, keepRunning, nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Cursor names came with version 2; the client must announce its version before any
    // other request of the extension.
    if (!XFixesQueryExtension(display, &eventBase, &errorBase) ||
        !XFixesQueryVersion(display, &major, &minor) || major < 2) {
        XCloseDisplay(display);
        error = "The X display \"" + shown + "\" has no XFixes 2, which reading the cursor needs";
        return nullptr;
    }
    return std::unique_ptr<XFixesCursor>(new XFixesCursor(display));
}

XFixesCursor::~XFixesCursor() {
    XCloseDisplay(m_display);
}

std::optional<CursorKind> XFixesCursor::current() {
    XFixesCursorImage* image = XFixesGetCursorImage(m_display);
    if (!image) {
        return std::nullopt;
    }
    const CursorKind kind = ProbeVocabulary::cursorKind(image->name ? image->name : "");
    XFree(image);
    return kind;
}

} // namespace hovrin
