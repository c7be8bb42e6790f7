// The pull-down menu: a framed vertical list of items with the highlighted
// item's description on row 2, chosen by the cursor keys, Enter, the hot
// letter or a click (a click outside leaves it); and the same choice made without a screen from a command's first
// word. Leaves its frame on the screen; the caller redraws what lies below.
#include <cstring>

#include "qenta/ui/menu.h"
#include "qenta/base/text_scan.h"

// The one pull-down shown at a time: its place and its items.
struct PullDownState {
    const int32_t* menu;  // the menu definition being shown
    int count;            // its item count
    int width;            // the first label's length: the inside width
    int top;              // frame row
    int left;             // frame column
};

static PullDownState pullDown;

// Each cursor key arrives from the keypad (character 0) or the grey block
// (character 0xE0).
static bool IsUp(KeyCode key) { return key == KEY_UP || key == KEY_GREY_UP; }
static bool IsDown(KeyCode key) { return key == KEY_DOWN || key == KEY_GREY_DOWN; }

static const char* ItemLabel(const int32_t* menu, int position) {
    return menuItems[menu[position + 1]].label;
}

static char UpperCase(char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// Writes the label of item position (0-based) unpadded, cut at the menu's
// width so that a highlight never runs over the frame.
static void DrawItemLabel(int position, uint8_t attribute) {
    const char* label = ItemLabel(pullDown.menu, position);
    int length = strlen(label);
    if (length > pullDown.width) length = pullDown.width;
    WriteText(label, length, attribute, Pos(pullDown.top + 1 + position, pullDown.left + 1));
}

static void DrawMenuFrame() {
    DrawBox(pullDown.top, pullDown.left, pullDown.top + pullDown.count + 1,
            pullDown.left + pullDown.width + 1, Attr(MENU));
    for (int i = 0; i < pullDown.count; i++) {
        WritePadded(ItemLabel(pullDown.menu, i), pullDown.width, Attr(MENUBUTTON),
                    Pos(pullDown.top + 1 + i, pullDown.left + 1));
    }
}

static void HighlightItem(int position) {
    DrawItemLabel(position, Attr(MENUACTIVE));
    uint8_t descriptionBlank = options.WINDOW == 'B' ? Attr(WINDA) : Attr(MENUBARS);
    FillCells(' ', 77, descriptionBlank, Pos(2, 2));
    const char* description = menuItems[pullDown.menu[position + 1]].description;
    WriteText(description, strlen(description), Attr(MENUBARS), Pos(2, 2));
}

// The first item whose label begins with the letter, or -1.
static int ItemByLetter(char letter) {
    for (int i = 0; i < pullDown.count; i++) {
        if (UpperCase(ItemLabel(pullDown.menu, i)[0]) == letter) return i;
    }
    return -1;
}

static bool IsLeftOrRight(KeyCode key) {
    return key == KEY_LEFT || key == KEY_GREY_LEFT || key == KEY_RIGHT || key == KEY_GREY_RIGHT;
}

// What a left click chose: an item's position, CLICK_OUTSIDE for a cell
// outside the frame, CLICK_NOTHING on the frame itself or for any other
// report (the second press of a double click among them: the first one
// has chosen already).
constexpr int CLICK_NOTHING = -2, CLICK_OUTSIDE = -1;

static int MenuClick() {
    const ScreenState::Mouse& mouse = screenState.mouse;
    if (mouse.event != MOUSE_LEFT) return CLICK_NOTHING;
    int row = mouse.row - pullDown.top, column = mouse.column - pullDown.left;
    if (row < 0 || row > pullDown.count + 1 || column < 0 || column > pullDown.width + 1) return CLICK_OUTSIDE;
    if (row == 0 || row == pullDown.count + 1 || column == 0 || column == pullDown.width + 1) return CLICK_NOTHING;
    return row - 1;
}

// The highlight moves to the chosen item, which the menu returns.
static int ChooseItem(int current, int chosen) {
    DrawItemLabel(current, Attr(MENUBUTTON));
    DrawItemLabel(chosen, Attr(MENUACTIVE));
    return chosen;
}

static int ShowPullDown(CellPosition position, const int32_t* menu, int arrows) {
    pullDown.menu = menu;
    pullDown.count = menu[0];
    pullDown.width = strlen(ItemLabel(menu, 0));
    pullDown.top = position / 80;
    pullDown.left = position % 80;
    DrawMenuFrame();
    int current = 0;
    for (;;) {
        HighlightItem(current);
        ScreenFlush();
        KeyCode key = GetKeyOrClick();
        if (key == KEY_MOUSE) {
            int clicked = MenuClick();
            if (clicked == CLICK_OUTSIDE) return -1;
            if (clicked >= 0) return ChooseItem(current, clicked);
            continue;
        }
        int shown = current;
        char character = static_cast<char>(KeyChar(key));
        if (character == '\r') return current;
        if (key == KEY_ESC || key == KEY_SHIFT_Q || key == KEY_Q) return -1;
        if (IsUp(key)) {
            current = current == 0 ? pullDown.count - 1 : current - 1;
        } else if (IsDown(key)) {
            current = current == pullDown.count - 1 ? 0 : current + 1;
        } else if (IsLeftOrRight(key)) {
            if (arrows) return key;
            ErrorBeep();
        } else {
            char letter = UpperCase(character);
            int found = letter >= 'A' && letter <= 'Z' ? ItemByLetter(letter) : -1;
            if (found >= 0) return ChooseItem(current, found);
            ErrorBeep();
        }
        DrawItemLabel(shown, Attr(MENUBUTTON));
    }
}

int PullDownMenu(CellPosition position, const int32_t* menu, int arrows) {
    OpenOverlay();
    int choice = ShowPullDown(position, menu, arrows);
    CloseOverlay();
    return choice;
}

// True when label begins with the length characters of word, any case; a
// word longer than the label never matches.
static bool LabelBeginsWith(const char* label, const char* word, int length) {
    for (int i = 0; i < length; i++) {
        if (label[i] == 0 || UpperCase(label[i]) != UpperCase(word[i])) return false;
    }
    return true;
}

int MenuChoiceFromText(char** text, const int32_t* menu) {
    char* word = SkipBlanks(*text);
    if (*word == 0) return -1;
    int length = static_cast<int>(SkipWord(word) - word);
    for (int i = 0; i < menu[0]; i++) {
        if (LabelBeginsWith(ItemLabel(menu, i), word, length)) {
            *text = SkipBlanks(word + length);
            return i;
        }
    }
    return -1;
}
