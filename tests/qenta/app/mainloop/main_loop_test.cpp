// The main loop on the in-memory console: the way out (Esc by ESCTOQUIT, Q,
// the Quit button and its menu), the hot letters and the walk along the bar
// with the menus open, the operation run after the selection step, the
// selection step itself with MARKBEFORE, the keys handed over by an
// operation, keys typed ahead (each acted on, dropped after a command) and
// the shift-state redraws.
#include "mainloop_fixture.h"

#include "qenta/app/startup.h"
#include "qenta/config/profile_compiler.h"
#include "qenta/core/file_selection.h"
#include "qenta/core/loader.h"

namespace {

class MainLoopKeys : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        RecordButtonOperations();
    }
    // The scripted keys all read, and none asked for beyond them.
    static void ExpectKeysUsed() {
        EXPECT_EQ(0u, MemPendingKeys());
        EXPECT_EQ(0, MemKeyUnderruns());
    }
};

TEST_F(MainLoopKeys, EscFollowsEscToQuit) {
    struct EscCase {
        char escToQuit;
        KeyCode answer;  // 0: no question is asked
        bool leaves;
    };
    const EscCase cases[] = {
        {'Y', 0, true},
        {'P', Letter('n'), false},
        {'P', KEY_ESC, false},
        {'P', Letter('y'), true},
        {'P', Letter('Y'), true},
        {'N', 0, false},
    };
    AddFiles(3);
    for (const EscCase& c : cases) {
        SCOPED_TRACE(c.escToQuit);
        options.ESCTOQUIT = c.escToQuit;
        if (c.answer != 0) MemPushKey(c.answer);
        EXPECT_EQ(c.leaves, DispatchKey(KEY_ESC));
        ExpectKeysUsed();
        if (c.answer != 0 && c.leaves) {
            EXPECT_NE(std::string::npos, MemRowText(1).find("Exit Varodel Y/N?"));
        }
        if (c.answer != 0 && !c.leaves) {
            // The question is gone: the bar is back with Copy selected.
            EXPECT_EQ(" Copy ", MemRowText(1, 4, 6));
            EXPECT_EQ(Attr(BUTTONACTIVE), MemCell(1, 5).attribute);
        }
    }
}

TEST_F(MainLoopKeys, QLeavesAtOnce) {
    AddFiles(3);
    options.ESCTOQUIT = 'P';
    EXPECT_TRUE(DispatchKey(0x1051));
    EXPECT_TRUE(DispatchKey(0x1071));
    ExpectKeysUsed();
    EXPECT_TRUE(MemBeeps().empty());
}

struct BarCase {
    const char* name;
    std::vector<KeyCode> keys;
    const char* marks;       // marks before, on a 3-line list
    char markBefore;
    const char* operations;  // the operation calls, "" for none
    bool leaves;
};

// c, e, m, a, r, s are the hot letters; menu items by Up, Down and Enter;
// the selection step's keys follow the menu's.
const BarCase barCases[] = {
    {"Copy Normal", {Letter('c'), KEY_ENTER, KEY_SPACE, KEY_ENTER}, "...", 'N', "0:0[] ", false},
    {"lower and upper case", {Letter('C'), KEY_DOWN, KEY_ENTER, KEY_SPACE, KEY_ENTER}, "...", 'N',
     "0:1[] ", false},
    {"Erase by letter", {Letter('e'), KEY_DOWN, KEY_ENTER, KEY_SPACE, KEY_ENTER}, "...", 'N',
     "1:1[] ", false},
    {"Subcopy Update", {Letter('s'), KEY_UP, KEY_UP, KEY_ENTER, KEY_SPACE, KEY_ENTER}, "...", 'N',
     "5:5[] ", false},
    {"menu Quit item", {Letter('c'), KEY_UP, KEY_ENTER}, "M..", 'N', "", false},
    {"menu closed with Esc", {Letter('a'), KEY_ESC}, "M..", 'N', "", false},
    {"selection abandoned", {Letter('r'), KEY_ENTER, KEY_SPACE, KEY_ESC}, "...", 'N', "", false},
    {"selection without marks", {Letter('m'), KEY_ENTER, KEY_ENTER}, "...", 'N', "", false},
    {"MARKBEFORE with marks", {Letter('m'), KEY_DOWN, KEY_ENTER}, ".M.", 'Y', "2:1[] ", false},
    {"MARKBEFORE without marks", {Letter('m'), KEY_ENTER, KEY_SPACE, KEY_ENTER}, "...", 'Y',
     "2:0[] ", false},
    {"Right walks to Erase", {Letter('c'), KEY_RIGHT, KEY_ENTER, KEY_SPACE, KEY_ENTER}, "...", 'N',
     "1:0[] ", false},
    {"two steps to Move", {Letter('c'), KEY_RIGHT, 0x4DE0, KEY_DOWN, KEY_ENTER, KEY_SPACE, KEY_ENTER},
     "...", 'N', "2:1[] ", false},
    {"Left from Copy to Quit", {Letter('c'), KEY_LEFT, KEY_DOWN, KEY_ENTER}, "...", 'N', "", true},
    {"Quit menu Continue", {Letter('c'), 0x4BE0, KEY_ENTER}, "...", 'N', "", false},
    {"Q leaves the Quit menu", {Letter('c'), KEY_LEFT, Letter('q')}, "...", 'N', "", false},
    {"Right from Quit to Copy", {Letter('s'), KEY_RIGHT, KEY_RIGHT, KEY_ENTER, KEY_SPACE, KEY_ENTER},
     "...", 'N', "0:0[] ", false},
    {"Enter opens the highlighted button", {KEY_RIGHT, KEY_ENTER, KEY_ENTER, KEY_SPACE, KEY_ENTER},
     "...", 'N', "1:0[] ", false},
    {"Enter on Quit leaves", {KEY_LEFT, KEY_ENTER}, "...", 'N', "", true},
};

TEST_F(MainLoopKeys, ButtonsOpenTheirMenusAndRunTheOperation) {
    for (const BarCase& c : barCases) {
        SCOPED_TRACE(c.name);
        NewList(3);
        mainLoop.currentButton = 0;
        operations.clear();
        options.MARKBEFORE = c.markBefore;
        SetMarks(c.marks);
        fileList.sortKey = 4;
        for (KeyCode key : c.keys) MemPushKey(key);
        // The loop reads the keys the menus and the selection step leave;
        // it flushes the rest after a button.
        bool left = false;
        while (!left && MemPendingKeys() > 0) left = DispatchKey(TranslateKey(WaitKey()));
        EXPECT_EQ(c.leaves, left);
        EXPECT_EQ(c.operations, operations);
        // An operation that ran drops the remembered sort.
        EXPECT_EQ(operations.empty() ? 4 : -1, fileList.sortKey);
        EXPECT_EQ(0, MemKeyUnderruns());
        EXPECT_EQ(0, ErrorBeeps());
    }
}

TEST_F(MainLoopKeys, HotLettersPickTheButton) {
    struct HotCase {
        KeyCode key;
        int button;
    };
    const HotCase cases[] = {{Letter('e'), 1}, {Letter('M'), 2}, {Letter('a'), 3},
                             {Letter('R'), 4}, {Letter('s'), 5}, {Letter('c'), 0}};
    AddFiles(3);
    for (const HotCase& c : cases) {
        MemPushKey(KEY_ESC);  // closes the menu
        EXPECT_FALSE(DispatchKey(c.key));
        EXPECT_EQ(c.button, mainLoop.currentButton);
        EXPECT_EQ(Attr(BUTTONACTIVE), MemCell(1, menuBarButtons[c.button].column + 1).attribute);
        ExpectKeysUsed();
    }
    EXPECT_TRUE(MemBeeps().empty());
}

TEST_F(MainLoopKeys, UnknownKeysBeepAndChangeNothing) {
    AddFiles(3);
    std::string before = Screen();
    for (KeyCode key : {Letter('z'), Letter('Z'), KeyCode(0x8500), KeyCode(0x5200), KeyCode(0x2C1A)}) {
        EXPECT_FALSE(DispatchKey(key));
    }
    EXPECT_EQ(5, ErrorBeeps());
    EXPECT_EQ(before, Screen());
    EXPECT_EQ(0, mainLoop.currentButton);
    EXPECT_EQ(0, fileList.cursorLine);
}

TEST_F(MainLoopKeys, ArrowsWalkTheBarAndShiftArrowsTheModes) {
    AddFiles(3);
    EXPECT_FALSE(DispatchKey(KEY_LEFT));
    EXPECT_EQ(QUIT_BUTTON, mainLoop.currentButton);
    EXPECT_EQ(Attr(BUTTONACTIVE), MemCell(1, menuBarButtons[QUIT_BUTTON].column + 1).attribute);
    EXPECT_EQ(Attr(BUTTONCURRENT), MemCell(1, menuBarButtons[0].column + 1).attribute);
    EXPECT_FALSE(DispatchKey(0x4DE0));
    EXPECT_EQ(0, mainLoop.currentButton);
    EXPECT_FALSE(DispatchKey(KEY_RIGHT));
    EXPECT_EQ(1, mainLoop.currentButton);
    // Shift held: the arrows change the marking mode, and the footer says so.
    for (auto [key, mode] : {std::pair{KeyCode(0x4B00), MARK_UNMARK}, {KeyCode(0x4B00), MARK_MARK},
                             {KeyCode(0x4D00), MARK_UNMARK}, {KeyCode(0x4D00), MARK_TOGGLE}}) {
        MemPushKey(key, SHIFT_LEFT);
        EXPECT_FALSE(DispatchKey(TranslateKey(WaitKey())));
        EXPECT_EQ(mode, listDisplay.markMode);
    }
    EXPECT_EQ("*Toggle   Mark   Unmark", MemRowText(FooterRow(), 29, 23));
    EXPECT_EQ(1, mainLoop.currentButton);
}

TEST_F(MainLoopKeys, FunctionKeysRunTheirSlotsAndQuit) {
    AddFiles(30);
    strcpy(options.pfCommands[1], "BOTTOM");  // F2
    EXPECT_FALSE(DispatchKey(KEY_F2));
    EXPECT_EQ(29, fileList.cursorLine);
    EXPECT_EQ("Line= 30", MemRowText(FooterRow(), 0, 8));
    EXPECT_EQ(Attr(BANNER), MemCell(LIST_FIRST_ROW + 16, 1).attribute);
    // The default F3 slot says QUIT: the loop is left without a question.
    options.ESCTOQUIT = 'P';
    EXPECT_TRUE(DispatchKey(KEY_F3));
    ExpectKeysUsed();
}

TEST_F(MainLoopKeys, CtrlRRedrawsTheBarAfterTheKey) {
    AddFiles(3);
    FillCells('x', 80, 0x07, Pos(1, 0));
    EXPECT_FALSE(DispatchKey(KEY_CTRL_R));
    EXPECT_FALSE(mainLoop.redrawBarPending);
    EXPECT_EQ(" Copy ", MemRowText(1, 4, 6));
}

TEST_F(MainLoopKeys, SelectionShowsItsInstructions) {
    AddFiles(3);
    MemPushKey(KEY_ESC);
    EXPECT_EQ(1, SelectFiles());
    std::string line1 =
        "Use \x18 and \x19 to traverse the file list. Spacebar marks and unmarks files.";
    std::string line2 = "Shift \x18 and Shift \x19 rapidly mark and unmark files.   (enter finishes)";
    EXPECT_EQ(std::string(3, ' ') + line1 + std::string(3, ' '), MemRowText(1, 1, 78));
    EXPECT_EQ(" " + line2 + std::string(8, ' '), MemRowText(2, 1, 78));
    for (int column = 0; column < 80; column++) {
        EXPECT_EQ(Attr(INPUT), MemCell(1, column).attribute);
        EXPECT_EQ(Attr(INPUT), MemCell(2, column).attribute);
    }
    EXPECT_EQ(0xC9, MemCell(0, 0).character);
    EXPECT_EQ(0xBC, MemCell(3, 79).character);
}

struct SelectKey {
    KeyCode key;
    uint16_t shiftState;
};

struct SelectCase {
    const char* name;
    std::vector<SelectKey> keys;
    const char* marksBefore;
    int result;
    const char* marksAfter;
    int mode;  // markMode at the end
};

const SelectCase selectCases[] = {
    {"Enter without marks", {{KEY_ENTER, 0}}, "....", 1, "....", MARK_TOGGLE},
    {"Space then Enter", {{KEY_SPACE, 0}, {KEY_ENTER, 0}}, "....", 0, "M...", MARK_TOGGLE},
    {"Enter with earlier marks", {{KEY_ENTER, 0}}, "..M.", 0, "..M.", MARK_TOGGLE},
    {"Esc whatever is marked", {{KEY_SPACE, 0}, {KEY_ESC, 0}}, "....", 1, "M...", MARK_TOGGLE},
    {"q abandons", {{KEY_SPACE, 0}, {Letter('q'), 0}}, "....", 1, "M...", MARK_TOGGLE},
    {"Q abandons", {{Letter('Q'), 0}}, ".M..", 1, ".M..", MARK_TOGGLE},
    {"F3 abandons", {{KEY_F3, 0}}, ".M..", 1, ".M..", MARK_TOGGLE},
    {"Mark mode by letter",
     {{Letter('m'), 0}, {KEY_DOWN, SHIFT_LEFT}, {KEY_DOWN, SHIFT_LEFT}, {KEY_ENTER, 0}}, ".M..", 0,
     "MM..", MARK_MARK},
    {"Unmark mode by letter",
     {{Letter('U'), 0}, {KEY_DOWN, SHIFT_LEFT}, {KEY_DOWN, SHIFT_LEFT}, {KEY_ENTER, 0}}, "MMM.", 0,
     "..M.", MARK_UNMARK},
    {"Toggle again", {{Letter('m'), 0}, {Letter('t'), 0}, {KEY_DOWN, SHIFT_LEFT}, {KEY_ENTER, 0}},
     "M...", 1, "....", MARK_TOGGLE},
    {"Right and Left choose the mode",
     {{KEY_RIGHT, 0}, {0x4DE0, 0}, {KEY_LEFT, 0}, {KEY_ENTER, 0}}, "....", 1, "....", MARK_MARK},
    {"shifted Left", {{KEY_LEFT, SHIFT_LEFT}, {KEY_ENTER, 0}}, "....", 1, "....", MARK_UNMARK},
    {"list keys move", {{KEY_END, 0}, {KEY_SPACE, 0}, {KEY_HOME, 0}, {KEY_ENTER, 0}}, "....", 0,
     "...M", MARK_TOGGLE},
    {"QUIT in a slot goes on", {{KEY_F2, 0}, {KEY_SPACE, 0}, {KEY_ENTER, 0}}, "....", 0, "M...",
     MARK_TOGGLE},
    {"other keys do nothing", {{Letter('x'), 0}, {KeyCode(0x8500), 0}, {KEY_ENTER, 0}}, "....", 1,
     "....", MARK_TOGGLE},
};

TEST_F(MainLoopKeys, SelectionStepMarksAndEnds) {
    for (const SelectCase& c : selectCases) {
        SCOPED_TRACE(c.name);
        NewList(4);
        SetMarks(c.marksBefore);
        strcpy(options.pfCommands[1], "QUIT");
        listDisplay.markMode = MARK_UNMARK;  // the step starts in Toggle whatever was before
        for (const SelectKey& k : c.keys) MemPushKey(k.key, k.shiftState);
        EXPECT_EQ(c.result, SelectFiles());
        EXPECT_EQ(c.marksAfter, Marks(4));
        EXPECT_EQ(c.mode, listDisplay.markMode);
        ExpectKeysUsed();
    }
}

// A command run from the selection step leaves the step's screen as the
// list now stands: the moved cursor bar, and the instructions over what a
// menu of the command drew on the top rows.
TEST_F(MainLoopKeys, SelectionScreenIsRedrawnAfterAFunctionKey) {
    AddFiles(30);
    strcpy(options.pfCommands[1], "BOTTOM");  // F2; F4 is MARK with its menu
    Keys({KEY_F2, 0x3E00, KEY_ESC, KEY_ENTER});
    EXPECT_EQ(1, SelectFiles());
    ExpectKeysUsed();
    EXPECT_EQ(29, fileList.cursorLine);
    EXPECT_EQ(Attr(BANNER), MemCell(LIST_FIRST_ROW + 16, 1).attribute);
    EXPECT_EQ(Attr(DEFAULT), MemCell(LIST_FIRST_ROW, 1).attribute);
    EXPECT_NE(std::string::npos, MemRowText(2).find("(enter finishes)"));
}

TEST_F(MainLoopKeys, SelectionOfAnEmptyListReadsNothing) {
    fileList.windowSpan = ComputeWindowSpan(0);
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(1, SelectFiles());
    EXPECT_EQ(1u, MemPendingKeys());
    // With MARKBEFORE 'Y' and marks the step is skipped and reads nothing.
    NewList(3);
    SetMarks(".M.");
    options.MARKBEFORE = 'Y';
    listDisplay.markMode = MARK_MARK;
    EXPECT_EQ(0, SelectFiles());
    EXPECT_EQ(1u, MemPendingKeys());
    EXPECT_EQ(MARK_MARK, listDisplay.markMode);
}

// An empty list draws nothing in the window, so the loop's redraw after a
// menu or a command must not leave their frames standing there.
TEST_F(MainLoopKeys, EmptyListWindowIsClearedAfterAMenuAndACommand) {
    fileList.windowSpan = ComputeWindowSpan(0);
    ClearScreen();
    DrawMenuBar(menuBarButtons, MENU_BAR_BUTTON_COUNT);
    SelectButton(menuBarButtons, 0, 0);
    auto expectBlankWindow = [] {
        for (int row = HEADER_ROW; row < FooterRow(); row++) {
            EXPECT_EQ(std::string(80, ' '), MemRowText(row)) << "row " << row;
            EXPECT_EQ(Attr(DEFAULT), MemCell(row, 40).attribute) << "row " << row;
        }
    };
    // The Attribute menu, walked to from Move, is the longest of the bar.
    Keys({Letter('m'), KEY_RIGHT, KEY_ESC});
    EXPECT_FALSE(DispatchKey(TranslateKey(WaitKey())));
    ExpectKeysUsed();
    expectBlankWindow();
    // F4 is MARK: its menu stands in the window until Esc closes it.
    Keys({0x3E00, KEY_ESC});
    EXPECT_FALSE(DispatchKey(TranslateKey(WaitKey())));
    ExpectKeysUsed();
    expectBlankWindow();
}

using MainLoopRun = MainLoopKeys;

TEST_F(MainLoopRun, DrawsTheScreenAndLeavesOnQ) {
    AddFiles(3);
    ClearScreen();
    MemPushKey(Letter('q'));
    MainLoop(menuBarButtons, MENU_BAR_BUTTON_COUNT, 1);
    EXPECT_EQ(" FILE0000 DAT", MemRowText(LIST_FIRST_ROW, 0, 13));
    EXPECT_EQ(Attr(BUTTONACTIVE), MemCell(1, 5).attribute);
    EXPECT_EQ("Copy marked files", MemRowText(2, 2, 17));
    ExpectKeysUsed();
    // Without drawList the window stays empty until a key draws it.
    ClearScreen();
    MemPushKey(Letter('q'));
    MainLoop(menuBarButtons, MENU_BAR_BUTTON_COUNT, 0);
    EXPECT_EQ(std::string(80, ' '), MemRowText(LIST_FIRST_ROW));
}

TEST_F(MainLoopRun, DirectoriesPassedOverAreToldOverTheDrawnListThenTheBarComesBack) {
    AddFiles(3);
    ClearScreen();
    loader.passedOver = 2;
    strcpy(loader.firstPassedOver, "C:\\ETC\\SSL\\PRIVATE");
    Keys({KEY_ENTER, Letter('q')});
    MainLoop(menuBarButtons, MENU_BAR_BUTTON_COUNT, 1);
    ASSERT_EQ(2u, MemKeyScreens().size());
    const std::string& told = MemKeyScreens()[0];
    EXPECT_NE(std::string::npos, told.find("2 directories passed over"));
    EXPECT_NE(std::string::npos, told.find("C:\\ETC\\SSL\\PRIVATE"));
    EXPECT_NE(std::string::npos, told.find(" FILE0000 DAT"));  // the list is already there
    EXPECT_EQ("Copy marked files", MemRowText(2, 2, 17));
    EXPECT_EQ(0, loader.passedOver);
    ExpectKeysUsed();
}

// Keys typed together (a paste, fast typing, a slow link) reach the loop
// one after the other: every one of them acts, and the screen shows the end.
TEST_F(MainLoopRun, KeysTypedTogetherAreEachActedOnInOrder) {
    AddFiles(10);
    Keys({KEY_DOWN, KEY_SPACE, KEY_DOWN, KEY_SPACE, KEY_DOWN, KEY_SPACE, KEY_DOWN, KEY_DOWN, KEY_UP});
    MainLoop(menuBarButtons, MENU_BAR_BUTTON_COUNT, 1);
    EXPECT_EQ(4, fileList.cursorLine);
    EXPECT_EQ(3, fileList.markedCount);
    for (int line = 0; line < 10; line++) {
        SCOPED_TRACE(line);
        bool marked = line >= 1 && line <= 3;
        EXPECT_EQ(marked, IsMarked(fileList.order[line]));
        EXPECT_EQ(marked ? options.SETMARK : ' ', MemCell(LIST_FIRST_ROW + line, 0).character);
        EXPECT_EQ(Attr(line == 4 ? BANNER : DEFAULT), MemCell(LIST_FIRST_ROW + line, 1).attribute);
    }
    EXPECT_EQ("Line= 5 ", MemRowText(FooterRow(), 0, 8));
    EXPECT_EQ("M= 3", MemRowText(FooterRow(), 56, 4));
    // Esc from the emptied queue left (ESCTOQUIT 'Y'): no key was dropped.
    EXPECT_EQ(1, MemKeyUnderruns());
}

// After a command has run, what was typed meanwhile is dropped, so that no
// key meant for a question of the command acts on the list.
TEST_F(MainLoopRun, KeysTypedAheadOfACommandThatRanAreDropped) {
    AddFiles(10);
    strcpy(options.pfCommands[1], "BOTTOM");  // F2
    Keys({KEY_DOWN, KEY_F2, KEY_UP, KEY_UP});
    MainLoop(menuBarButtons, MENU_BAR_BUTTON_COUNT, 1);
    EXPECT_EQ(9, fileList.cursorLine);
    EXPECT_EQ(1, MemKeyUnderruns());
}

TEST_F(MainLoopRun, HandedOverKeyActsFirstAndEscFromItIsDropped) {
    AddFiles(10);
    screenState.pendingKey = KEY_DOWN;
    MainLoop(menuBarButtons, MENU_BAR_BUTTON_COUNT, 1);
    EXPECT_EQ(1, fileList.cursorLine);
    EXPECT_EQ(0, screenState.pendingKey);
    // A handed-over Esc asks nothing and beeps nothing.
    options.ESCTOQUIT = 'P';
    screenState.pendingKey = KEY_ESC;
    MemPushKey(Letter('q'));
    MainLoop(menuBarButtons, MENU_BAR_BUTTON_COUNT, 1);
    EXPECT_EQ(0, screenState.pendingKey);
    EXPECT_TRUE(MemBeeps().empty());
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_EQ(1, MemKeyUnderruns());  // the first run's way out
}

TEST_F(MainLoopRun, ShiftKeysRedrawTheIndicatorAndTheLabels) {
    AddFiles(3);
    ShowLabels(0);
    std::string plain = MemRowText(23) + MemRowText(24);
    std::string shifted = std::string(options.pfLabels[2], 80) + std::string(options.pfLabels[3], 80);
    MemPushShift(SHIFT_LEFT);
    MemPushKey(Letter('x'), SHIFT_LEFT);
    EXPECT_EQ(Letter('x'), WaitKey());
    EXPECT_EQ(shifted, MemRowText(23) + MemRowText(24));
    EXPECT_EQ(Attr(POWER), MemCell(FooterRow(), 29).attribute);
    EXPECT_TRUE(screenState.waitingForKey);
    // Let go: the plain labels and the indicator without POWER come back.
    MemPushShift(0);
    MemPushKey(Letter('y'));
    EXPECT_EQ(Letter('y'), WaitKey());
    EXPECT_EQ(plain, MemRowText(23) + MemRowText(24));
    EXPECT_EQ(Attr(FOOTING), MemCell(FooterRow(), 29).attribute);
}

// Profiles keep the case of the commands in their slots: command words,
// variant words and direction letters written in lower case act as their
// upper-case forms, which blocks compiled before hold.
TEST_F(MainLoopKeys, SlotCommandsActTheSameInEitherCase) {
    struct Case {
        const char* upper;
        const char* lower;
        KeyCode key;
    } cases[] = {
        {"PF2 \"End\" BOTTOM", "PF2 \"End\" bottom", KEY_F2},
        {"PF5C \"Size\" SORT SIZE D", "PF5C \"Size\" sort size d", KeyCtrlF(5)},
        {"PF1A \"All\" MARK MARK~PAGEDOWN", "PF1A \"All\" mark mark~pagedown", KeyAltF(1)},
        {"PF3A \"Inv\" MARK INV", "PF3A \"Inv\" Mark Inv", KeyAltF(3)},
    };
    auto state = [&] {
        return std::to_string(fileList.cursorLine) + " " + std::to_string(fileList.sizes[fileList.order[0]]) +
               " " + Marks(30);
    };
    for (const Case& c : cases) {
        std::string results[2];
        for (int form = 0; form < 2; form++) {
            NewList(30);
            SetMarks("MM.M");
            std::string before = state();
            EXPECT_EQ(ApplyProfileLine(form == 0 ? c.upper : c.lower), "");
            EXPECT_FALSE(DispatchKey(c.key));
            results[form] = state();
            EXPECT_NE(results[form], before) << (form == 0 ? c.upper : c.lower) << " did nothing";
        }
        EXPECT_EQ(results[0], results[1]) << c.lower;
    }
}

}  // namespace
