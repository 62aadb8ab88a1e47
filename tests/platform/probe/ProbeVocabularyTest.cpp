#include "app/Platform/linux/probe/ProbeVocabulary.h"

#include "app/Services/ClickableProbe.h"

#include <atspi/atspi-constants.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hovrin {
namespace {

struct RoleCase {
    int role; // not AtspiRole: one case is a number no release defines
    bool editable;
    bool multiLine;
    const char* expected;
};

TEST(ProbeVocabularyTest, ToolkitRolesLandOnTheRolesTheProbeKnows) {
    const std::vector<RoleCase> cases = {
        {ATSPI_ROLE_PUSH_BUTTON, false, false, "AXButton"},
        {ATSPI_ROLE_PAGE_TAB, false, false, "AXRadioButton"}, // tabs are radio buttons on macOS
        {ATSPI_ROLE_PASSWORD_TEXT, false, false, "AXTextField"},
        // Text is a field or an area only where one can type.
        {ATSPI_ROLE_TEXT, true, false, "AXTextField"},
        {ATSPI_ROLE_TEXT, true, true, "AXTextArea"},
        {ATSPI_ROLE_TEXT, false, true, "AXStaticText"},
        {ATSPI_ROLE_DOCUMENT_TEXT, true, true, "AXTextArea"},
        {ATSPI_ROLE_DOCUMENT_TEXT, false, true, "AXWebArea"},
        {ATSPI_ROLE_DOCUMENT_WEB, false, false, "AXWebArea"},
        {ATSPI_ROLE_DIALOG, false, false, "AXWindow"},
        {ATSPI_ROLE_APPLICATION, false, false, "AXApplication"},
        {ATSPI_ROLE_SCROLL_PANE, false, false, "AXScrollArea"},
        {ATSPI_ROLE_MATH_FRACTION, false, false, "AXUnknown"},
        {9999, false, false, "AXUnknown"},
    };
    for (const RoleCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(ProbeVocabulary::roleName(c.role, c.editable, c.multiLine), c.expected)
            << "AT-SPI role " << c.role;
    }
}

TEST(ProbeVocabularyTest, OnlyControlsAndStoppingContainersMatterToTheProbe) {
    // Containers a click on empty space falls into must be neither clickable nor a boundary,
    // so that the search goes on to their parents.
    for (const AtspiRole role : {ATSPI_ROLE_PANEL, ATSPI_ROLE_FILLER, ATSPI_ROLE_LABEL,
                                 ATSPI_ROLE_LIST_ITEM, ATSPI_ROLE_TABLE_CELL, ATSPI_ROLE_IMAGE}) {
        const std::string name = ProbeVocabulary::roleName(role, false, false);
        EXPECT_FALSE(ClickableProbe::isClickableRole(name)) << name;
        EXPECT_FALSE(ClickableProbe::isBoundaryRole(name)) << name;
    }
    EXPECT_TRUE(ClickableProbe::isBoundaryRole(ProbeVocabulary::windowRole));
}

TEST(ProbeVocabularyTest, ClickActionsOfEveryToolkitArePress) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Press", "AXPress"},    // Qt
        {"click", "AXPress"},    // GTK, browsers
        {"activate", "AXPress"}, // GTK menu items and entries
        {"jump", "AXPress"},     // links
        {"Toggle", "AXPress"},   // Qt check boxes
        {"SetFocus", "AXRaise"}, // not a click
        {"ShowMenu", "AXShowMenu"},
        {"show-menu", "AXShowMenu"},
        {"expand or contract", "expand or contract"},
        {"", ""},
    };
    for (const auto& [atspi, expected] : cases) {
        EXPECT_EQ(ProbeVocabulary::actionName(atspi), expected) << '"' << atspi << '"';
    }
}

TEST(ProbeVocabularyTest, CursorNamesGiveTheirKind) {
    const std::vector<std::pair<const char*, CursorKind>> cases = {
        {"hand2", CursorKind::pointingHand},
        {"hand1", CursorKind::pointingHand},
        {"pointer", CursorKind::pointingHand},
        {"pointing_hand", CursorKind::pointingHand},
        {"xterm", CursorKind::iBeam},
        {"text", CursorKind::iBeam},
        {"left_ptr", CursorKind::arrow},
        {"default", CursorKind::arrow},
        {"grab", CursorKind::other},
        {"openhand", CursorKind::other},
        {"", CursorKind::other},
        {"Hand2", CursorKind::other},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(ProbeVocabulary::cursorKind(name), kind) << '"' << name << '"';
    }
}

} // namespace
} // namespace hovrin
