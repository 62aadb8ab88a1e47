#pragma once

#include "app/Platform/SystemCursor.h"

#include <memory>
#include <string>

struct _XDisplay;

namespace hovrin {

// The cursor the X server shows now, by the name XFixes reports for it (themes and toolkits
// name their cursors, "hand2", "pointer", "xterm", ...); ProbeVocabulary turns the name into a
// kind. An unnamed cursor is of kind `other`.
class XFixesCursor : public SystemCursor {
public:
    // Null, with `error` set, when the display cannot be opened or has no XFixes 2.
    static std::unique_ptr<XFixesCursor> open(const std::string& displayName, std::string& error);
    ~XFixesCursor() override;

    XFixesCursor(const XFixesCursor&) = delete;
    XFixesCursor& operator=(const XFixesCursor&) = delete;

    std::optional<CursorKind> current() override;

private:
    explicit XFixesCursor(_XDisplay* display) : m_display(display) {}

    _XDisplay* m_display;
};

} // namespace hovrin
