// The main loop: key reading with the shift-state redraws, the dispatch of
// a key to the list keys, the exit keys, the menu bar and the function-key
// and Alt commands, the walk along the bar with the menus open, and the
// selection step that runs before an operation of the bar.
#include "qenta/app/main_loop.h"

#include <cctype>

#include "qenta/app/command_interpreter.h"
#include "qenta/app/list_search.h"
#include "qenta/app/mouse_keys.h"
#include "qenta/app/startup.h"
#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/file_selection.h"
#include "qenta/core/list_display.h"
#include "qenta/core/loader.h"
#include "qenta/ui/message.h"

MainLoopState mainLoop = {.buttons = menuBarButtons, .buttonCount = MENU_BAR_BUTTON_COUNT,
                          .currentButton = 0, .redrawBarPending = false,
                          .shownShiftState = 0};

namespace {

constexpr uint16_t MODE_SHIFT_BITS = 0x43;   // what the marking indicator follows
constexpr uint16_t LABEL_SHIFT_BITS = 0x4F;  // what the label lines follow

const char selectLine1[] =
    "Use \x18 and \x19 to traverse the file list. Spacebar marks and unmarks files.";
const char selectLine2[] =
    "Shift \x18 and Shift \x19 rapidly mark and unmark files.   (enter finishes)";
static_assert(sizeof selectLine2 - 1 == 69);

bool IsLeft(int key) { return key == KEY_LEFT || key == KEY_GREY_LEFT; }
bool IsRight(int key) { return key == KEY_RIGHT || key == KEY_GREY_RIGHT; }
char KeyCharacter(KeyCode key) { return static_cast<char>(KeyChar(key)); }

void DrawBar() {
    DrawMenuBar(mainLoop.buttons, mainLoop.buttonCount);
    SelectButton(mainLoop.buttons, mainLoop.currentButton, mainLoop.currentButton);
}

// After a command or a button: the whole screen as the list now is.
void RedrawAfterCommand() {
    DrawBar();
    RedrawWholeList();
    if (ReportPassedOver()) DrawBar();  // a LISTS or REFRESH load that passed some over
    ShiftCheck();
    ShowMode();
    FlushKbd();
}

KeyCode NextKey() {
    if (screenState.pendingKey != 0) {
        KeyCode key = screenState.pendingKey;
        screenState.pendingKey = 0;
        // An Esc that closed an operation's window is not meant for the loop.
        return key == KEY_ESC ? 0 : key;
    }
    // Keys typed ahead are all acted on, in order; the terminal shows the
    // screen once the keys already waiting have been taken, so a held
    // cursor key shows where it is and stops when it is let go.
    return TranslateKey(WaitKey());
}

// True when the user leaves.
bool EscapeKey() {
    if (options.ESCTOQUIT == 'Y') return true;
    if (options.ESCTOQUIT != 'P') return false;
    Prompt(startup.exitQuestionText, "Exit Varodel Y/N?", 1, 1);
    if (startup.exitQuestionText[0] == 'Y') return true;
    DrawBar();
    return false;
}

// The operation of button b with the chosen variant, after the selection.
void RunButtonOperation(int b, int variant) {
    ButtonHandler handler = mainLoop.buttons[b].handler;
    if (handler == nullptr || SelectFiles() != 0) return;
    char none[1] = "";
    handler(variant, none);
    fileList.sortKey = -1;
}

// Opens the menus from button b on, walking with Left and Right; true when
// the Quit menu's Quit was taken.
bool OpenButtonMenus(int b) {
    for (;;) {
        const MenuBarButton& button = mainLoop.buttons[b];
        const int32_t* menu = menuBarMenus[b];
        int choice = PullDownMenu(MenuBarMenuPosition(button.column), menu, 1);
        if (IsLeft(choice) || IsRight(choice)) {
            DrawMenuBar(mainLoop.buttons, mainLoop.buttonCount);
            RedrawWholeList();
            NavigateButtons(static_cast<KeyCode>(choice));
            b = mainLoop.currentButton;
            continue;
        }
        if (choice < 0 || choice >= menu[0]) return false;
        int item = menu[choice + 1];
        if (item == ITEM_QUIT_PROGRAM) return true;
        if (item == ITEM_QUIT_MENU || item == ITEM_QUIT_OPERATION || !button.active) return false;
        RunButtonOperation(b, choice);
        return false;
    }
}

// True when the user leaves.
bool ChooseButton(int b) {
    if (b == QUIT_BUTTON) return true;
    if (OpenButtonMenus(b)) return true;
    RedrawAfterCommand();
    return false;
}

int HotButton(char character) {
    int letter = toupper(static_cast<unsigned char>(character));
    if (letter == 0) return -1;
    for (int b = 0; b < mainLoop.buttonCount; b++) {
        if (mainLoop.buttons[b].active && mainLoop.buttons[b].hotKey == letter) return b;
    }
    return -1;
}

// Function keys, Alt commands and the bar; true when the user leaves.
bool CommandKey(KeyCode key) {
    int function = RunFunctionKey(key);
    if (function < 0) return true;
    if (function > 0 || AltCommand(key) != 0) {
        RedrawAfterCommand();
        return false;
    }
    if (KeyCharacter(key) == '\r') return ChooseButton(mainLoop.currentButton);
    int b = HotButton(KeyCharacter(key));
    if (b < 0) {
        ErrorBeep();
        return false;
    }
    SelectButton(mainLoop.buttons, mainLoop.currentButton, b);
    mainLoop.currentButton = b;
    return ChooseButton(b);
}

bool OtherKey(KeyCode key) {
    if (key == KEY_ESC) return EscapeKey();
    if (key == KEY_SHIFT_Q || key == KEY_Q) return true;
    if (IsLeft(key) || IsRight(key)) {
        NavigateButtons(key);
        return false;
    }
    if (key == KEY_MARK_LEFT) {
        PrevMode();
        return false;
    }
    if (key == KEY_MARK_RIGHT) {
        NextMode();
        return false;
    }
    if (SearchKey(key, DrawBar)) return false;
    return CommandKey(key);
}

void DrawSelectionBox() {
    uint8_t attribute = Attr(INPUT);
    FillCells(' ', 78, attribute, Pos(1, 1));
    FillCells(' ', 78, attribute, Pos(2, 1));
    DrawBox(0, 0, 3, 79, attribute);
    int length = static_cast<int>(sizeof selectLine1 - 1);
    WriteText(selectLine1, length, attribute, Pos(1, (80 - length) / 2));
    WriteText(selectLine2, static_cast<int>(sizeof selectLine2 - 1), attribute, Pos(2, 2));
}

enum SelectionResult { SELECTION_GOES_ON, SELECTION_FINISHED, SELECTION_ABANDONED };

SelectionResult SelectionStep() {
    KeyCode key = TranslateKey(WaitKey());
    if (key == KEY_MOUSE) key = MouseKey(MOUSE_SELECTION);
    if (HandleListKey(key)) {
        // The reload's title took the rows of the step's instructions.
        if (key == KEY_CTRL_R) DrawSelectionBox();
        return SELECTION_GOES_ON;
    }
    char character = KeyCharacter(key);
    char letter = static_cast<char>(toupper(static_cast<unsigned char>(character)));
    if (IsLeft(key) || key == KEY_MARK_LEFT) {
        PrevMode();
    } else if (IsRight(key) || key == KEY_MARK_RIGHT) {
        NextMode();
    } else if (key == KEY_ESC || key == KEY_F3 || letter == 'Q') {
        return SELECTION_ABANDONED;
    } else if (FunctionKeySlot(key) >= 0) {
        // A QUIT in the slot does not end the program from here.
        RunFunctionKey(key);
        DrawSelectionBox();
        RedrawList(0, 1);
    } else if (character == '\r') {
        return SELECTION_FINISHED;
    } else if (!SearchKey(key, DrawSelectionBox)) {
        if (letter == 'T') listDisplay.markMode = MARK_TOGGLE;
        if (letter == 'M') listDisplay.markMode = MARK_MARK;
        if (letter == 'U') listDisplay.markMode = MARK_UNMARK;
        ShowMode();
    }
    return SELECTION_GOES_ON;
}

}  // namespace

void RedrawWholeList() {
    if (fileList.windowSpan < 0) {
        for (int row = HEADER_ROW; row <= FooterRow(); row++)
            FillCells(' ', video.columns, Attr(DEFAULT), Pos(row, 0));
        return;
    }
    RedrawList(0, 1);
}

KeyCode TranslateKey(KeyCode key) {
    bool marking = ShiftMarkActive();
    switch (KeyScan(key)) {
        case KeyScan(KEY_UP): return marking ? KEY_MARK_UP : KEY_UP;
        case KeyScan(KEY_LEFT): return marking ? KEY_MARK_LEFT : KEY_LEFT;
        case KeyScan(KEY_RIGHT): return marking ? KEY_MARK_RIGHT : KEY_RIGHT;
        case KeyScan(KEY_DOWN): return marking ? KEY_MARK_DOWN : KEY_DOWN;
        case KeyScan(KEY_HOME): return KEY_HOME;
        case KeyScan(KEY_PGUP): return KEY_PGUP;
        case KeyScan(KEY_END): return KEY_END;
        case KeyScan(KEY_PGDN): return KEY_PGDN;
        default: return key;
    }
}

KeyCode WaitKey() {
    KeyCode key = 0;
    while (screenState.waitingForKey) {
        Shifted(&key);
        uint16_t state = screenState.lastShiftState;
        uint16_t shown = mainLoop.shownShiftState;
        mainLoop.shownShiftState = state;
        if ((state & MODE_SHIFT_BITS) != (shown & MODE_SHIFT_BITS)) ShowMode();
        if ((state & LABEL_SHIFT_BITS) != (shown & LABEL_SHIFT_BITS)) ShowLabels(screenState.shiftMode);
    }
    screenState.waitingForKey = true;
    return key;
}

void NavigateButtons(KeyCode key) {
    int previous = mainLoop.currentButton;
    int count = mainLoop.buttonCount;
    int step = IsLeft(key) ? count - 1 : 1;
    mainLoop.currentButton = (previous + step) % count;
    SelectButton(mainLoop.buttons, previous, mainLoop.currentButton);
}

void NextMode() {
    listDisplay.markMode = (listDisplay.markMode + 1) % 3;
    ShowMode();
}

void PrevMode() {
    listDisplay.markMode = (listDisplay.markMode + 2) % 3;
    ShowMode();
}

int RunSelectionStep() {
    if (fileList.lineCount == 0) return 1;
    if (options.MARKBEFORE == 'Y' && fileList.markedCount > 0) {
        RedrawList(0, 1);
        return 0;
    }
    listDisplay.markMode = MARK_TOGGLE;
    DrawSelectionBox();
    RedrawList(0, 1);
    for (;;) {
        SelectionResult result = SelectionStep();
        if (result == SELECTION_ABANDONED) return 1;
        if (result == SELECTION_FINISHED) return fileList.markedCount > 0 ? 0 : 1;
    }
}

void SelectCommand(char*) { SelectFiles(); }

bool DispatchKey(KeyCode key) {
    bool leave = false;
    if (key == KEY_MOUSE) key = MouseKey(MOUSE_MAIN_SCREEN);
    if (key != 0 && !HandleListKey(key)) leave = OtherKey(key);
    if (!leave && mainLoop.redrawBarPending) {
        DrawBar();
        mainLoop.redrawBarPending = false;
    }
    return leave;
}

void MainLoop(MenuBarButton* buttons, int count, int drawList) {
    mainLoop.buttons = buttons;
    mainLoop.buttonCount = count;
    mainLoop.currentButton = 0;
    ClearScreen();
    DrawMenuBar(buttons, count);
    if (drawList) RedrawList(0, 1);
    SelectButton(buttons, 0, 0);
    if (ReportPassedOver()) DrawBar();
    while (!DispatchKey(NextKey())) {
    }
}
