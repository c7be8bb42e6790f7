// The mouse on the in-memory console: clicks on list lines (and below the
// last one), on the buttons of the bar, on menu items and outside an open
// menu, on the function-key labels; the wheel; the double click; nothing in
// questions and fields; the selection step; and the same after a resize to
// a larger, wider screen.
#include "mainloop_fixture.h"

#include "qenta/core/file_selection.h"
#include "qenta/ui/message.h"

namespace {

class MouseKeys : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        RecordButtonOperations();
    }

    // Reads what was scripted as the main loop does; true when it left.
    static bool Dispatch() {
        bool left = false;
        while (!left && MemPendingKeys() > 0) left = DispatchKey(TranslateKey(WaitKey()));
        EXPECT_EQ(0, MemKeyUnderruns());
        return left;
    }
    static void Click(int row, int column) { MemPushMouse(MOUSE_LEFT, row, column); }
    int CursorRow() { return LIST_FIRST_ROW + fileList.cursorLine - fileList.topLine; }
};

TEST_F(MouseKeys, AClickOnALinePutsTheCursorThere) {
    AddFiles(40);
    Click(LIST_FIRST_ROW + 7, 30);
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ(7, fileList.cursorLine);
    EXPECT_EQ(Attr(BANNER), MemCell(LIST_FIRST_ROW + 7, 1).attribute);
    EXPECT_EQ(Attr(DEFAULT), MemCell(LIST_FIRST_ROW, 1).attribute);
    EXPECT_EQ("Line= 8 ", MemRowText(FooterRow(), 0, 8));
    // The window does not move under the pointer: the last row is line 16.
    Click(LIST_FIRST_ROW + 16, 0);
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ(16, fileList.cursorLine);
    EXPECT_EQ(0, fileList.topLine);
    // With CENTERSCROLL the line comes to the middle row, as the keys keep it.
    options.CENTERSCROLL = 'Y';
    Click(LIST_FIRST_ROW + 15, 0);
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ(15, fileList.cursorLine);
    EXPECT_EQ(15 - fileList.windowSpan / 2, fileList.topLine);
    EXPECT_EQ(Attr(BANNER), MemCell(LIST_FIRST_ROW + 8, 1).attribute);
    EXPECT_TRUE(MemBeeps().empty());
    // The one-line moves after it draw what a whole redraw would.
    for (KeyCode key : {KEY_DOWN, KEY_DOWN, KEY_UP}) {
        EXPECT_FALSE(DispatchKey(key));
        std::string stepped = Screen();
        RedrawList(0, 1);
        EXPECT_EQ(stepped, Screen());
    }
    EXPECT_EQ(16, fileList.cursorLine);
}

// Below the last line, on the header, the footer, the frame of the bar and
// with the other buttons nothing happens, and nothing beeps.
TEST_F(MouseKeys, ClicksOnNothingDoNothing) {
    AddFiles(3);
    std::string before = Screen();
    Click(LIST_FIRST_ROW + 3, 10);   // below the last line
    Click(HEADER_ROW, 10);
    Click(FooterRow(), 10);
    Click(0, 10);                    // above the bar
    Click(1, 2);                     // the bar between its corner and Copy
    Click(2, 30);                    // the description
    MemPushMouse(MOUSE_RIGHT, LIST_FIRST_ROW + 2, 10);
    MemPushMouse(MOUSE_MIDDLE, LIST_FIRST_ROW + 2, 10);
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ(before, Screen());
    EXPECT_EQ(0, fileList.cursorLine);
    EXPECT_TRUE(MemBeeps().empty());
    EXPECT_TRUE(operations.empty());
}

TEST_F(MouseKeys, ADoubleClickTogglesTheMarkAsSpaceDoes) {
    AddFiles(10);
    Click(LIST_FIRST_ROW + 4, 20);
    MemPushMouse(MOUSE_LEFT_DOUBLE, LIST_FIRST_ROW + 4, 20);
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ(4, fileList.cursorLine);
    EXPECT_EQ("....M.....", Marks(10));
    EXPECT_EQ(1, fileList.markedCount);
    EXPECT_EQ(options.SETMARK, static_cast<char>(MemCell(LIST_FIRST_ROW + 4, 0).character));
    // Again on another line, and once more on the first: marked, unmarked.
    MemPushMouse(MOUSE_LEFT_DOUBLE, LIST_FIRST_ROW + 6, 20);
    MemPushMouse(MOUSE_LEFT_DOUBLE, LIST_FIRST_ROW + 4, 20);
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ("......M...", Marks(10));
    EXPECT_EQ(4, fileList.cursorLine);
}

TEST_F(MouseKeys, TheWheelMovesThreeLinesAndStopsAtTheEnds) {
    AddFiles(40);
    struct Turn {
        ConsoleMouse event;
        int line;
        int top;
    } turns[] = {
        {MOUSE_WHEEL_DOWN, 3, 0}, {MOUSE_WHEEL_DOWN, 6, 0}, {MOUSE_WHEEL_UP, 3, 0},
        {MOUSE_WHEEL_UP, 0, 0},   {MOUSE_WHEEL_UP, 0, 0},
    };
    for (const Turn& turn : turns) {
        MemPushMouse(turn.event, 10, 10);
        EXPECT_FALSE(Dispatch());
        EXPECT_EQ(turn.line, fileList.cursorLine);
        EXPECT_EQ(Attr(BANNER), MemCell(CursorRow(), 1).attribute);
    }
    // Near the end the window scrolls with it, and the last turn moves one.
    PlaceCursor(37);
    MemPushMouse(MOUSE_WHEEL_DOWN, 10, 10);
    MemPushMouse(MOUSE_WHEEL_DOWN, 10, 10);
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ(39, fileList.cursorLine);
    EXPECT_EQ(23, fileList.topLine);
    EXPECT_EQ(" FILE0039 DAT", MemRowText(LIST_FIRST_ROW + 16, 0, 13));
    EXPECT_TRUE(MemBeeps().empty());
}

TEST_F(MouseKeys, AClickOnAButtonOpensItsMenuAndOneOnAnItemChoosesIt) {
    AddFiles(3);
    const MenuBarButton& erase = menuBarButtons[ERASE_BUTTON];
    // Erase's label, then Secure (the menu's second item), then the
    // selection step: Space and Enter.
    Click(1, erase.column + 2);
    Click(5, erase.column + 1);
    Keys({KEY_SPACE, KEY_ENTER});
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ(ERASE_BUTTON, mainLoop.currentButton);
    EXPECT_EQ("1:1[] ", operations);
    // The blank after a label is the button's too: Move, then a click on
    // the menu's frame (nothing) and on its first item.
    operations.clear();
    const MenuBarButton& move = menuBarButtons[MOVE_BUTTON];
    Click(1, move.column + move.labelLength + 1);
    Click(3, move.column);
    Click(4, move.column + 3);
    Keys({KEY_ENTER});
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ(MOVE_BUTTON, mainLoop.currentButton);
    EXPECT_EQ("2:0[] ", operations);
    EXPECT_TRUE(MemBeeps().empty());
}

TEST_F(MouseKeys, AClickOutsideAnOpenMenuClosesItAsEscDoes) {
    AddFiles(3);
    Click(1, menuBarButtons[COPY_BUTTON].column + 1);
    MemPushMouse(MOUSE_WHEEL_DOWN, 5, 6);   // the wheel does not choose
    Click(LIST_FIRST_ROW + 1, 60);
    EXPECT_FALSE(Dispatch());
    EXPECT_TRUE(operations.empty());
    EXPECT_EQ(0, fileList.cursorLine);  // the click closed the menu, nothing else
    EXPECT_FALSE(MenuFrameAt(menuBarButtons[COPY_BUTTON].column - 1));
    EXPECT_EQ(" FILE0001 DAT", MemRowText(LIST_FIRST_ROW + 1, 0, 13));
    // A pull-down of a command, away from the bar, the same way.
    Click(20, 31);
    EXPECT_EQ(-1, PullDownMenu(Pos(5, 30), markMenu, 0));
    Click(7, 33);
    EXPECT_EQ(1, PullDownMenu(Pos(5, 30), markMenu, 0));
    EXPECT_EQ(Attr(MENUACTIVE), MemCell(7, 31).attribute);
    // Clicked twice quickly, an item is chosen by the first press; the
    // second one meets the menu no more.
    Click(8, 33);
    MemPushMouse(MOUSE_LEFT_DOUBLE, 8, 33);
    EXPECT_EQ(2, PullDownMenu(Pos(5, 30), markMenu, 0));
    EXPECT_EQ(1u, MemPendingKeys());
}

TEST_F(MouseKeys, TheQuitButtonLeavesAsItsLetterDoes) {
    AddFiles(3);
    Click(1, menuBarButtons[QUIT_BUTTON].column + 1);
    EXPECT_TRUE(Dispatch());
}

TEST_F(MouseKeys, AClickOnALabelRunsThatSlot) {
    AddFiles(40);
    strcpy(options.pfCommands[3], "BOTTOM");    // F4, first line
    strcpy(options.pfCommands[6], "TOP");       // F7, second line
    strcpy(options.pfCommands[20 + 7], "PAGEUP");  // Ctrl+F8
    const int labels = video.listSpan + 7;
    Click(labels, 3 * 16 + 5);
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ(39, fileList.cursorLine);
    Click(labels + 1, 16 + 15);
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ(0, fileList.cursorLine);
    // With Ctrl held the Ctrl labels are shown: the click runs their slot.
    PlaceCursor(30);
    screenState.shiftMode = 4;
    Click(labels + 1, 2 * 16);
    EXPECT_FALSE(Dispatch());
    EXPECT_LT(fileList.cursorLine, 30);
    // Past the five labels of a line nothing runs.
    screenState.shiftMode = 0;
    Click(labels, 5 * 16);
    int line = fileList.cursorLine;
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ(line, fileList.cursorLine);
}

// A question and a line field read no clicks: the answer is what was typed.
TEST_F(MouseKeys, QuestionsAndFieldsTakeNoClicks) {
    AddFiles(3);
    char answer[264];
    Click(1, 40);
    MemPushMouse(MOUSE_LEFT_DOUBLE, LIST_FIRST_ROW + 1, 5);
    Keys({Letter('a'), Letter('b')});
    Click(2, 3);
    MemPushMouse(MOUSE_WHEEL_UP, 2, 5);
    Keys({KEY_ENTER});
    EXPECT_EQ(1, Prompt(answer, "Name?", 12, 0));
    EXPECT_STREQ("ab ", answer);
    Click(2, 3);
    Keys({Letter('y')});
    EXPECT_EQ(1, Prompt(answer, "Sure Y/N?", 1, 1));
    EXPECT_STREQ("Y", answer);
    Click(2, 3);
    Keys({KEY_ESC});
    MessageBox("Press a key");
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_EQ(0, fileList.cursorLine);
    EXPECT_EQ("...", Marks(3));
}

// In the selection step a click moves the cursor and a double click
// marks; the bar is covered, so a click there does nothing; the F3 label
// abandons the step as F3 does.
TEST_F(MouseKeys, TheSelectionStepTakesClicksOnLinesAndLabels) {
    AddFiles(5);
    Click(1, menuBarButtons[ERASE_BUTTON].column + 1);
    MemPushMouse(MOUSE_LEFT_DOUBLE, LIST_FIRST_ROW + 3, 9);
    MemPushMouse(MOUSE_WHEEL_DOWN, LIST_FIRST_ROW, 9);
    Keys({KEY_ENTER});
    EXPECT_EQ(0, SelectFiles());
    EXPECT_EQ("...M.", Marks(5));
    EXPECT_EQ(4, fileList.cursorLine);
    EXPECT_EQ(0, mainLoop.currentButton);
    Click(video.listSpan + 7, 2 * 16 + 3);
    EXPECT_EQ(1, SelectFiles());
    EXPECT_EQ(0u, MemPendingKeys());
}

// After the terminal grew to 120 x 40 the clicks find the new rows: a
// line far down the longer window, a cell in the wide columns, the label
// lines at the new bottom.
TEST_F(MouseKeys, ClicksFollowTheScreenAfterAResize) {
    AddFiles(60);
    strcpy(options.pfCommands[3], "BOTTOM");
    MemConsoleResize(120, 40);
    MemConsoleSignalResize();
    Click(LIST_FIRST_ROW + 28, 110);
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ(120, video.columns);
    EXPECT_EQ(28, fileList.cursorLine);
    EXPECT_EQ(Attr(BANNER), MemCell(LIST_FIRST_ROW + 28, 110).attribute);
    EXPECT_EQ("Line= 29", MemRowText(37, 0, 8));
    Click(38, 3 * 16 + 1);
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ(59, fileList.cursorLine);
    Click(1, menuBarButtons[MOVE_BUTTON].column + 1);
    Keys({KEY_ESC});
    EXPECT_FALSE(Dispatch());
    EXPECT_EQ(MOVE_BUTTON, mainLoop.currentButton);
}

}  // namespace
