// What a click, a double click or a turn of the wheel does on the main
// screen. Positions are the screen's own: the list window from
// LIST_FIRST_ROW over the whole width, the buttons on row 1 of the
// 80-column grid, the two label lines at the bottom, five labels of 16
// columns on each. They follow the screen's size as the drawing does, so a
// resized terminal needs nothing more.
#include "qenta/app/mouse_keys.h"

#include "qenta/app/main_loop.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/core/window_moves.h"
#include "qenta/listcmds/mark.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/screen.h"

namespace {

constexpr int BUTTON_ROW = 1;
constexpr int LABEL_FIELD = 16;       // columns of one label
constexpr int LABELS_PER_LINE = 5;    // F1-F5 on the first line, F6-F10 on the second
constexpr int WHEEL_LINES = 3;

// The line of the list shown on a screen row, -1 for none (a row outside
// the window, or below the last line).
int LineAtRow(int row) {
    const FileList& list = fileList;
    if (list.windowSpan < 0 || row < LIST_FIRST_ROW || row > LIST_FIRST_ROW + list.windowSpan) return -1;
    int line = list.topLine + row - LIST_FIRST_ROW;
    return line < list.lineCount ? line : -1;
}

void ClickLine(int line, bool toggle) {
    PlaceCursorOn(line);
    if (toggle) MarkAtCursor(MARK_TOGGLE);
    RedrawList(0, 0);
}

// Up to three one-line moves, fewer at an end of the list, which the wheel
// meets without the scroll beep.
void Wheel(int step) {
    for (int i = 0; i < WHEEL_LINES; i++) {
        bool atEnd = step < 0 ? fileList.cursorLine <= 0 : fileList.cursorLine >= fileList.lineCount - 1;
        if (fileList.windowSpan < 0 || atEnd) return;
        RedrawList(step, 0);
    }
}

// The button under a column of the bar's row: its blank, label and blank.
int ButtonAt(int column) {
    for (int b = 0; b < mainLoop.buttonCount; b++) {
        const MenuBarButton& button = mainLoop.buttons[b];
        int first = static_cast<int>(button.column);
        if (column >= first && column <= first + static_cast<int>(button.labelLength) + 1) return b;
    }
    return -1;
}

// The key of a button's hot letter: the main loop compares only its
// character. The Quit button's letter leaves the program at once, as
// choosing that button does.
KeyCode ButtonKey(int b) {
    if (b == QUIT_BUTTON) return KEY_SHIFT_Q;
    return MakeKey(0, static_cast<uint8_t>(mainLoop.buttons[b].hotKey));
}

// The function key whose label is under the cell, in the labels shown now.
KeyCode LabelKey(int row, int column) {
    int firstRow = video.listSpan + 7;
    if (row < firstRow || row > firstRow + 1 || column >= LABEL_FIELD * LABELS_PER_LINE) return 0;
    int n = (row - firstRow) * LABELS_PER_LINE + column / LABEL_FIELD + 1;
    switch (LabelPair(screenState.shiftMode)) {
        case 1: return KeyShiftF(n);
        case 2: return KeyCtrlF(n);
        case 3: return KeyAltF(n);
        default: return KeyF(n);
    }
}

KeyCode LeftClick(MouseContext context, int row, int column, bool twice) {
    int line = LineAtRow(row);
    if (line >= 0) {
        ClickLine(line, twice);
        return 0;
    }
    // Elsewhere the first press of a double click has done what a click
    // does; the second would undo it (close the menu it opened, say).
    if (twice) return 0;
    if (row == BUTTON_ROW && context == MOUSE_MAIN_SCREEN) {
        int b = ButtonAt(column);
        return b >= 0 ? ButtonKey(b) : 0;
    }
    return LabelKey(row, column);
}

}  // namespace

KeyCode MouseKey(MouseContext context) {
    const ScreenState::Mouse& mouse = screenState.mouse;
    switch (mouse.event) {
        case MOUSE_LEFT: return LeftClick(context, mouse.row, mouse.column, false);
        case MOUSE_LEFT_DOUBLE: return LeftClick(context, mouse.row, mouse.column, true);
        case MOUSE_WHEEL_UP: Wheel(-1); return 0;
        case MOUSE_WHEEL_DOWN: Wheel(+1); return 0;
        default: return 0;
    }
}
