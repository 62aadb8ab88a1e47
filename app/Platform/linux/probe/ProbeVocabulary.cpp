#include "app/Platform/linux/probe/ProbeVocabulary.h"

#include <algorithm>
#include <atspi/atspi-constants.h>
#include <cctype>
#include <iterator>

namespace hovrin {

namespace {

struct RoleEntry {
    AtspiRole role;
    std::string_view name;
};

// Roles a click acts on keep the name the macOS role of the same control has, so that the
// probe's role sets apply unchanged; containers that end the search (windows, documents,
// scroll areas) likewise. Menus (the popup, not its items) and list rows have no clickable
// role on macOS either: their press action, if any, decides.
constexpr RoleEntry roleTable[] = {
    {ATSPI_ROLE_PUSH_BUTTON, "AXButton"},
    {ATSPI_ROLE_PUSH_BUTTON_MENU, "AXMenuButton"},
    {ATSPI_ROLE_TOGGLE_BUTTON, "AXCheckBox"},
    {ATSPI_ROLE_CHECK_BOX, "AXCheckBox"},
    {ATSPI_ROLE_RADIO_BUTTON, "AXRadioButton"},
    {ATSPI_ROLE_PAGE_TAB, "AXRadioButton"},
    {ATSPI_ROLE_LINK, "AXLink"},
    {ATSPI_ROLE_MENU_ITEM, "AXMenuItem"},
    {ATSPI_ROLE_CHECK_MENU_ITEM, "AXMenuItem"},
    {ATSPI_ROLE_RADIO_MENU_ITEM, "AXMenuItem"},
    {ATSPI_ROLE_TEAROFF_MENU_ITEM, "AXMenuItem"},
    {ATSPI_ROLE_MENU, "AXMenu"},
    {ATSPI_ROLE_POPUP_MENU, "AXMenu"},
    {ATSPI_ROLE_MENU_BAR, "AXMenuBar"},
    {ATSPI_ROLE_COMBO_BOX, "AXComboBox"},
    {ATSPI_ROLE_ENTRY, "AXTextField"},
    {ATSPI_ROLE_PASSWORD_TEXT, "AXTextField"},
    {ATSPI_ROLE_EDITBAR, "AXTextField"},
    {ATSPI_ROLE_SPIN_BUTTON, "AXTextField"},
    {ATSPI_ROLE_TERMINAL, "AXTextArea"},
    {ATSPI_ROLE_FRAME, "AXWindow"},
    {ATSPI_ROLE_WINDOW, "AXWindow"},
    {ATSPI_ROLE_DIALOG, "AXWindow"},
    {ATSPI_ROLE_ALERT, "AXWindow"},
    {ATSPI_ROLE_FILE_CHOOSER, "AXWindow"},
    {ATSPI_ROLE_COLOR_CHOOSER, "AXWindow"},
    {ATSPI_ROLE_FONT_CHOOSER, "AXWindow"},
    {ATSPI_ROLE_INTERNAL_FRAME, "AXWindow"},
    {ATSPI_ROLE_DESKTOP_FRAME, "AXWindow"},
    {ATSPI_ROLE_INPUT_METHOD_WINDOW, "AXWindow"},
    {ATSPI_ROLE_APPLICATION, "AXApplication"},
    {ATSPI_ROLE_DOCUMENT_WEB, "AXWebArea"},
    {ATSPI_ROLE_DOCUMENT_FRAME, "AXWebArea"},
    {ATSPI_ROLE_HTML_CONTAINER, "AXWebArea"},
    {ATSPI_ROLE_SCROLL_PANE, "AXScrollArea"},
    {ATSPI_ROLE_SCROLL_BAR, "AXScrollBar"},
    {ATSPI_ROLE_SLIDER, "AXSlider"},
    {ATSPI_ROLE_DIAL, "AXSlider"},
    {ATSPI_ROLE_PROGRESS_BAR, "AXProgressIndicator"},
    {ATSPI_ROLE_LEVEL_BAR, "AXLevelIndicator"},
    {ATSPI_ROLE_SPLIT_PANE, "AXSplitGroup"},
    {ATSPI_ROLE_SEPARATOR, "AXSplitter"},
    {ATSPI_ROLE_TOOL_BAR, "AXToolbar"},
    {ATSPI_ROLE_TOOL_TIP, "AXHelpTag"},
    {ATSPI_ROLE_PAGE_TAB_LIST, "AXTabGroup"},
    {ATSPI_ROLE_LIST, "AXList"},
    {ATSPI_ROLE_LIST_BOX, "AXList"},
    {ATSPI_ROLE_LIST_ITEM, "AXRow"},
    {ATSPI_ROLE_TREE, "AXOutline"},
    {ATSPI_ROLE_TREE_ITEM, "AXRow"},
    {ATSPI_ROLE_TREE_TABLE, "AXOutline"},
    {ATSPI_ROLE_TABLE, "AXTable"},
    {ATSPI_ROLE_TABLE_ROW, "AXRow"},
    {ATSPI_ROLE_TABLE_CELL, "AXCell"},
    {ATSPI_ROLE_COLUMN_HEADER, "AXCell"},
    {ATSPI_ROLE_ROW_HEADER, "AXCell"},
    {ATSPI_ROLE_TABLE_COLUMN_HEADER, "AXCell"},
    {ATSPI_ROLE_TABLE_ROW_HEADER, "AXCell"},
    {ATSPI_ROLE_LABEL, "AXStaticText"},
    {ATSPI_ROLE_STATIC, "AXStaticText"},
    {ATSPI_ROLE_CAPTION, "AXStaticText"},
    {ATSPI_ROLE_HEADING, "AXHeading"},
    {ATSPI_ROLE_PARAGRAPH, "AXStaticText"},
    {ATSPI_ROLE_ACCELERATOR_LABEL, "AXStaticText"},
    {ATSPI_ROLE_IMAGE, "AXImage"},
    {ATSPI_ROLE_ICON, "AXImage"},
    {ATSPI_ROLE_DESKTOP_ICON, "AXImage"},
    {ATSPI_ROLE_ANIMATION, "AXImage"},
    {ATSPI_ROLE_PANEL, "AXGroup"},
    {ATSPI_ROLE_FILLER, "AXGroup"},
    {ATSPI_ROLE_SECTION, "AXGroup"},
    {ATSPI_ROLE_GROUPING, "AXGroup"},
    {ATSPI_ROLE_FORM, "AXGroup"},
    {ATSPI_ROLE_BLOCK_QUOTE, "AXGroup"},
    {ATSPI_ROLE_ARTICLE, "AXGroup"},
    {ATSPI_ROLE_LANDMARK, "AXGroup"},
    {ATSPI_ROLE_HEADER, "AXGroup"},
    {ATSPI_ROLE_FOOTER, "AXGroup"},
    {ATSPI_ROLE_STATUS_BAR, "AXGroup"},
    {ATSPI_ROLE_INFO_BAR, "AXGroup"},
    {ATSPI_ROLE_NOTIFICATION, "AXGroup"},
    {ATSPI_ROLE_VIEWPORT, "AXGroup"},
    {ATSPI_ROLE_ROOT_PANE, "AXGroup"},
    {ATSPI_ROLE_LAYERED_PANE, "AXGroup"},
    {ATSPI_ROLE_GLASS_PANE, "AXGroup"},
    {ATSPI_ROLE_OPTION_PANE, "AXGroup"},
    {ATSPI_ROLE_DIRECTORY_PANE, "AXGroup"},
    {ATSPI_ROLE_EMBEDDED, "AXGroup"},
    {ATSPI_ROLE_CANVAS, "AXGroup"},
    {ATSPI_ROLE_DRAWING_AREA, "AXGroup"},
    {ATSPI_ROLE_CHART, "AXGroup"},
    {ATSPI_ROLE_CALENDAR, "AXGroup"},
    {ATSPI_ROLE_DATE_EDITOR, "AXGroup"},
    {ATSPI_ROLE_IMAGE_MAP, "AXGroup"},
    {ATSPI_ROLE_AUDIO, "AXGroup"},
    {ATSPI_ROLE_VIDEO, "AXGroup"},
};

// Text and documents: a role of their own only when the user can type in them.
std::string textRole(AtspiRole role, bool editable, bool multiLine) {
    switch (role) {
    case ATSPI_ROLE_TEXT:
        if (!editable) {
            return "AXStaticText";
        }
        return multiLine ? "AXTextArea" : "AXTextField";
    default: // the office documents
        return editable ? "AXTextArea" : "AXWebArea";
    }
}

struct ActionEntry {
    std::string_view atspi; // lower case, without blanks, hyphens or underscores
    std::string_view name;
};

// What toolkits call the action a click performs: Qt "Press", GTK "click" and "activate",
// browsers "click", "press" and "jump" (links), and the toggling and opening forms.
constexpr ActionEntry actionTable[] = {
    {"press", "AXPress"},       {"click", "AXPress"},        {"activate", "AXPress"},
    {"jump", "AXPress"},        {"toggle", "AXPress"},       {"check", "AXPress"},
    {"uncheck", "AXPress"},     {"open", "AXPress"},         {"switch", "AXPress"},
    {"showmenu", "AXShowMenu"}, {"increase", "AXIncrement"}, {"decrease", "AXDecrement"},
    {"setfocus", "AXRaise"},
};

struct CursorEntry {
    std::string_view name;
    CursorKind kind;
};

// Names from the X core cursor font, the freedesktop cursor theme names (the CSS ones) and the
// hashes themes use for the same shapes.
constexpr CursorEntry cursorTable[] = {
    {"hand1", CursorKind::pointingHand},
    {"hand2", CursorKind::pointingHand},
    {"hand", CursorKind::pointingHand},
    {"pointer", CursorKind::pointingHand},
    {"pointing_hand", CursorKind::pointingHand},
    {"e29285e634086352946a0e7090d73106", CursorKind::pointingHand},
    {"9d800788f1b08800ae810202380a0822", CursorKind::pointingHand},
    {"xterm", CursorKind::iBeam},
    {"text", CursorKind::iBeam},
    {"ibeam", CursorKind::iBeam},
    {"vertical-text", CursorKind::iBeam},
    {"left_ptr", CursorKind::arrow},
    {"default", CursorKind::arrow},
    {"arrow", CursorKind::arrow},
    {"top_left_arrow", CursorKind::arrow},
};

} // namespace

bool ProbeVocabulary::roleDependsOnStates(int atspiRole) {
    switch (atspiRole) {
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_DOCUMENT_SPREADSHEET:
    case ATSPI_ROLE_DOCUMENT_PRESENTATION:
    case ATSPI_ROLE_DOCUMENT_EMAIL:
        return true;
    default:
        return false;
    }
}

bool ProbeVocabulary::mayBeTopLevelWindow(int atspiRole) {
    switch (atspiRole) {
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_UNKNOWN:
    case ATSPI_ROLE_INVALID:
    case ATSPI_ROLE_REDUNDANT_OBJECT:
        return true;
    default:
        return false;
    }
}

std::string ProbeVocabulary::roleName(int atspiRole, bool editable, bool multiLine) {
    if (roleDependsOnStates(atspiRole)) {
        return textRole(static_cast<AtspiRole>(atspiRole), editable, multiLine);
    }
    const auto found =
        std::find_if(std::begin(roleTable), std::end(roleTable),
                     [&](const RoleEntry& entry) { return entry.role == atspiRole; });
    return std::string(found == std::end(roleTable) ? "AXUnknown" : found->name);
}

std::string ProbeVocabulary::actionName(std::string_view atspiAction) {
    std::string key;
    for (const char c : atspiAction) {
        if (c != ' ' && c != '-' && c != '_') {
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    const auto found = std::find_if(std::begin(actionTable), std::end(actionTable),
                                    [&](const ActionEntry& entry) { return entry.atspi == key; });
    return std::string(found == std::end(actionTable) ? atspiAction : found->name);
}

CursorKind ProbeVocabulary::cursorKind(std::string_view cursorName) {
    const auto found =
        std::find_if(std::begin(cursorTable), std::end(cursorTable),
                     [&](const CursorEntry& entry) { return entry.name == cursorName; });
    return found == std::end(cursorTable) ? CursorKind::other : found->kind;
}

} // namespace hovrin
