// Menus: the shared table of menu items, the menu definitions built from it,
// the menu bar of file-operation buttons at the top of the screen, the framed
// pull-down menu and the choice of a menu item by a command's first word.
// What a choice does belongs to the caller; this file only names the choice.
#pragma once

#include <cstdint>

#include "qenta/ui/screen.h"

// One entry of the item table. The label's first character is its hot
// letter; the first label of a menu sets the menu's width, which is why some
// labels carry trailing blanks.
struct MenuItem {
    const char* label;        // hot letter first, NUL-terminated
    const char* description;  // at most 77 characters, shown on row 2
};

constexpr int MENU_ITEM_COUNT = 68;
extern const MenuItem menuItems[MENU_ITEM_COUNT];

// Item numbers that callers test for "no operation".
constexpr int ITEM_QUIT_MENU = 35;       // "Quit"     Quit menu.
constexpr int ITEM_QUIT_OPERATION = 47;  // "Quit"     Quit menu, don't continue operation
constexpr int ITEM_QUIT_PROGRAM = 56;    // "Quit  "   Quit Varodel, return to OS/2

// A menu definition: menu[0] is the item count n, menu[1..n] the item
// numbers in display order. A choice p (0-based) names item menu[p + 1].
using MenuDef = const int32_t*;

// The menu-bar pull-downs, one record of eight numbers per button in button
// order (count, items, -1 in the unused slots), so button b's menu is
// record b.
constexpr int MENU_BAR_RECORD_SIZE = 8;
constexpr int MENU_BAR_BUTTON_COUNT = 7;
extern const int32_t menuBarMenus[MENU_BAR_BUTTON_COUNT][MENU_BAR_RECORD_SIZE];

extern const MenuDef copyMenu;       // Normal Date Append Change Update Quit
extern const MenuDef eraseMenu;      // Normal Secure Quit
extern const MenuDef moveMenu;       // Normal Replace Quit
extern const MenuDef attributeMenu;  // Archive Hidden Readonly System Every Date Quit
extern const MenuDef renameMenu;     // Normal Filename Extension Quit
extern const MenuDef subcopyMenu;    // Normal Date Backup Restore Change Update Quit
extern const MenuDef quitMenu;       // Continue Quit

// The other menus, each shown by the command or operation that owns it.
extern const int32_t sortFieldMenu[];       // row 5, column 30
extern const int32_t sortDirectionMenu[];   // row 7 + chosen field, column 32
extern const int32_t markMenu[];            // row 5, column 30
extern const int32_t listsMenu[];           // row 5, column 30
extern const int32_t setClearMenu[];        // under the Attribute button
extern const int32_t eraseConfirmMenu[];    // under the Erase button
extern const int32_t readOnlyEraseMenu[];   // marked file read-only, erase: Bypass Force Quit
extern const int32_t readOnlyMoveMenu[];    // marked file read-only, move: Bypass Force Quit
extern const int32_t targetExistsMenu[];    // move target exists: Bypass Force Quit
extern const int32_t targetReadOnlyMenu[];  // target read-only: Bypass Force Quit
extern const int32_t targetFullMenu[];      // target will not fit: Retry Continue Quit
extern const int32_t criticalFormatMenu[];  // critical error with Format: Continue Retry Format Quit
extern const int32_t criticalMenu[];        // critical error: Continue Retry Quit

// The operation behind a button: called with the chosen item's position in
// the button's menu and the argument text (empty from the menu bar).
using ButtonHandler = void (*)(int variant, char* argument);

struct MenuBarButton {
    const char* label;           // the button's text
    uint32_t labelLength;        // set by LayoutMenuBar
    const char* description;     // shown on row 2 while the button is selected
    uint32_t descriptionLength;  // set by LayoutMenuBar
    char hotKey;                 // 0 in the table; LayoutMenuBar sets the first capital
    int32_t active;              // 1 when the button runs an operation; 0 for Quit
    ButtonHandler handler;       // the operation's entry; none for Quit
    uint32_t column;             // blank here, label from column + 1, blank after it
};

enum ButtonIndex : int {
    COPY_BUTTON = 0, ERASE_BUTTON, MOVE_BUTTON, ATTRIBUTE_BUTTON,
    RENAME_BUTTON, SUBCOPY_BUTTON, QUIT_BUTTON
};

// The seven buttons of the menu bar, in bar order. Start-up fills in the
// handlers of the operations; Quit has none.
extern MenuBarButton menuBarButtons[MENU_BAR_BUTTON_COUNT];

// Sets label and description lengths, hot keys and columns. Ends the
// program with exit code -1 when the labels do not fit or a label has no
// capital letter.
void LayoutMenuBar(MenuBarButton* buttons, int count);
// Draws rows 0-3 in the WINDOW style (A, B or C) with every label, then the
// function-key label lines and the shift-marking indicator.
void DrawMenuBar(MenuBarButton* buttons, int count);
// Draws the bar last laid out or drawn (the redraw after a child program).
void DrawCurrentMenuBar();
// Blank, label, blank on row 1 at the button's column, in one attribute.
void DrawButton(MenuBarButton* buttons, int b, uint8_t attribute);
// Moves the highlight from previous to current and shows its description.
void SelectButton(MenuBarButton* buttons, int previous, int current);

// Shows menu with its frame's top-left corner at position and returns the
// chosen item's position (0 for the first), -1 when the user left the menu,
// or, when arrows is non-zero, the KeyCode of a Left or Right key.
int PullDownMenu(CellPosition position, const int32_t* menu, int arrows);
// The menu bar's pull-downs hang one column left of the button column.
constexpr CellPosition MenuBarMenuPosition(uint32_t buttonColumn) {
    return buttonColumn + 239;
}

// Picks the item of menu whose label begins with the first word of *text
// (any letter case). On a match advances *text past the word and the blanks
// after it and returns the item's position; otherwise -1, *text unchanged.
int MenuChoiceFromText(char** text, const int32_t* menu);
