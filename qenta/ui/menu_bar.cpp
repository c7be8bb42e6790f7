// The menu bar: the layout of the seven file-operation buttons on row 1 of
// the message area, its drawing in the three WINDOW styles, and the
// highlight of the selected button with its description on row 2. What a
// button runs is the main loop's business.
#include <cstring>

#include "qenta/base/fatal_exit.h"
#include "qenta/platform/host_stream.h"
#include "qenta/ui/menu.h"

// The bar that start-up laid out, so that a full-screen redraw after a child
// program can draw it again without knowing where it came from.
struct MenuBarState {
    MenuBarButton* buttons;  // the buttons last laid out or drawn; null before
    int count;               // their number
};

static MenuBarState menuBar = {.buttons = nullptr, .count = 0};

// The room on row 1 between the corner cells; every button takes its label
// plus a blank on either side.
constexpr int BAR_WIDTH = 78;

// The bar is laid out with the full screen already up: leave it first, or
// the message would be written into the screen that the exit then clears.
[[noreturn]] static void LayoutFailure(const char* message) {
    ScreenClose();
    HostPrintError(message);
    ExitProgram(-1);
}

static char FirstCapital(const char* label) {
    for (const char* c = label; *c != 0; c++) {
        if (*c >= 'A' && *c <= 'Z') return *c;
    }
    return 0;
}

void LayoutMenuBar(MenuBarButton* buttons, int count) {
    int sum = 0;
    for (int b = 0; b < count; b++) {
        MenuBarButton& button = buttons[b];
        button.labelLength = strlen(button.label);
        button.descriptionLength = strlen(button.description);
        sum += button.labelLength + 2;
        if (sum > BAR_WIDTH || button.descriptionLength > BAR_WIDTH)
            LayoutFailure("Button Strings too long.\n");
        if (button.hotKey == 0) button.hotKey = FirstCapital(button.label);
        if (button.hotKey == 0) LayoutFailure("No key_stroke cap letter.\n");
    }
    int gap = (80 - sum) / (count + 1);
    for (int b = 0; b < count; b++) {
        buttons[b].column = b == 0 ? gap + 1
                                   : buttons[b - 1].column + buttons[b - 1].labelLength + 2 + gap;
    }
    menuBar.buttons = buttons;
    menuBar.count = count;
}

// Clears the message area around rows 1 and 2 for the unframed styles.
static void BlankUnframedArea() {
    uint8_t blank = Attr(DEFAULT);
    FillCells(' ', 80, blank, Pos(0, 0));
    FillCells(' ', 1, blank, Pos(1, 0));
    FillCells(' ', 1, blank, Pos(1, 79));
    FillCells(' ', 1, blank, Pos(2, 0));
    FillCells(' ', 1, blank, Pos(2, 79));
    FillCells(' ', 80, blank, Pos(3, 0));
}

void DrawMenuBar(MenuBarButton* buttons, int count) {
    char style = options.WINDOW;
    FillCells(' ', BAR_WIDTH, Attr(DEFAULT), Pos(1, 1));
    FillCells(' ', BAR_WIDTH, Attr(DEFAULT), Pos(2, 1));
    if (style == 'A' || style == 'C') BlankUnframedArea();
    if (style == 'B') FillCells(' ', BAR_WIDTH, Attr(WINDA), Pos(1, 1));
    for (int b = 0; b < count; b++) {
        WriteText(buttons[b].label, buttons[b].labelLength, Attr(BUTTONCURRENT),
                  Pos(1, buttons[b].column + 1));
    }
    if (style == 'C') {
        FillCells(' ', 80, Attr(MENUBARS), Pos(0, 0));
        FillCells(' ', 80, Attr(MENUBARS), Pos(2, 0));
    }
    if (style == 'B') DrawBox(0, 0, 3, 79, Attr(WINDA));
    ShowLabels(screenState.shiftMode);
    if (screenHooks.showShiftMark != nullptr) screenHooks.showShiftMark();
    menuBar.buttons = buttons;
    menuBar.count = count;
    OverlayBarDrawn();
}

void DrawCurrentMenuBar() {
    if (menuBar.buttons != nullptr) DrawMenuBar(menuBar.buttons, menuBar.count);
}

void DrawButton(MenuBarButton* buttons, int b, uint8_t attribute) {
    const MenuBarButton& button = buttons[b];
    FillCells(' ', 1, attribute, Pos(1, button.column));
    WriteText(button.label, button.labelLength, attribute, Pos(1, button.column + 1));
    FillCells(' ', 1, attribute, Pos(1, button.column + 1 + button.labelLength));
}

void SelectButton(MenuBarButton* buttons, int previous, int current) {
    DrawButton(buttons, previous, Attr(BUTTONCURRENT));
    DrawButton(buttons, current, Attr(BUTTONACTIVE));
    const MenuBarButton& button = buttons[current];
    int length = button.descriptionLength;
    int offset = 0;
    if (options.WINDOW == 'C') {
        FillCells(' ', 80, Attr(MENUBARS), Pos(0, 0));
        FillCells(' ', 80, Attr(MENUBARS), Pos(3, 0));
        offset = (77 - length) / 2;
    }
    FillCells(' ', BAR_WIDTH, Attr(MENUBARS), Pos(2, 1));
    WriteText(button.description, length, Attr(MENUBARS), Pos(2, 2 + offset));
}
