// The list keys and the window movements: each key's effect on the cursor,
// the window and the marks; the refused moves at the ends; rapid Shift
// marking in each mode; paging and the placing of the window on a line with
// and without CENTERSCROLL.
#include "mainloop_fixture.h"

namespace {

using ListKeys = MainLoopTest;

struct KeyCase {
    const char* name;
    KeyCode key;
    int lines;        // length of the list
    int startLine;    // cursor before the key
    int cursor;       // cursor after it
    int top;          // topLine after it
    int scrollBeeps;  // 1 for a refused move
};

// A 40-line list shows lines 0-16 on a 25-row screen (W = 16).
const KeyCase keyCases[] = {
    {"Down", KEY_DOWN, 40, 0, 1, 0, 0},
    {"grey Down", 0x50E0, 40, 3, 4, 0, 0},
    {"Down scrolls at the last row", KEY_DOWN, 40, 16, 17, 1, 0},
    {"Down on the last line", KEY_DOWN, 40, 39, 39, 23, 1},
    {"Up", KEY_UP, 40, 5, 4, 0, 0},
    {"grey Up", 0x48E0, 40, 5, 4, 0, 0},
    {"Up on line 0", KEY_UP, 40, 0, 0, 0, 1},
    {"Home", KEY_HOME, 40, 30, 0, 0, 0},
    {"grey Home", 0x47E0, 40, 30, 0, 0, 0},
    {"End", KEY_END, 40, 2, 39, 23, 0},
    {"grey End", 0x4FE0, 40, 2, 39, 23, 0},
    // A page from the window edge: the cursor keeps its window row.
    {"PgDn", KEY_PGDN, 40, 0, 16, 16, 0},
    {"PgDn near the end", 0x51E0, 40, 20, 36, 20, 0},
    {"PgDn on the last line", KEY_PGDN, 40, 39, 39, 23, 1},
    {"PgUp", KEY_PGUP, 40, 39, 23, 7, 0},
    {"PgUp at the top", 0x49E0, 40, 5, 0, 0, 0},
    {"PgUp on line 0", KEY_PGUP, 40, 0, 0, 0, 1},
    // A list shorter than the window: the page keys go to its ends.
    {"PgDn in 3 lines", KEY_PGDN, 3, 0, 2, 0, 0},
    {"PgUp in 3 lines", KEY_PGUP, 3, 2, 0, 0, 0},
    {"End in 3 lines", KEY_END, 3, 0, 2, 0, 0},
};

TEST_F(ListKeys, EachKeyMovesTheCursorAndTheWindow) {
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.name);
        NewList(c.lines);
        PlaceCursor(c.startLine);
        EXPECT_TRUE(HandleListKey(c.key));
        EXPECT_EQ(c.cursor, fileList.cursorLine);
        EXPECT_EQ(c.top, fileList.topLine);
        EXPECT_EQ(fileList.topLine + fileList.windowSpan, fileList.bottomLine);
        EXPECT_EQ(c.scrollBeeps, ScrollBeeps());
        // The bar is drawn where the cursor now is.
        EXPECT_EQ(Attr(BANNER), MemCell(LIST_FIRST_ROW + c.cursor - c.top, 1).attribute);
    }
}

TEST_F(ListKeys, RefusedMoveLeavesTheScreenUntouched) {
    AddFiles(5);
    std::string before = Screen();
    EXPECT_TRUE(HandleListKey(KEY_UP));
    EXPECT_EQ(before, Screen());
    PlaceCursor(4);
    before = Screen();
    EXPECT_TRUE(HandleListKey(KEY_DOWN));
    EXPECT_EQ(before, Screen());
    options.SCROLLBEEP = 'N';
    EXPECT_TRUE(HandleListKey(KEY_DOWN));
    EXPECT_EQ(1, ScrollBeeps());
}

TEST_F(ListKeys, OtherKeysAreNotListKeys) {
    AddFiles(5);
    for (KeyCode key : {KEY_ENTER, KEY_ESC, KEY_LEFT, KEY_RIGHT, Letter('c'), KEY_F3, KeyCode(0x4B34),
                        KeyCode(0x5200), KeyCode(0)})
        EXPECT_FALSE(HandleListKey(key)) << std::hex << key;
    EXPECT_EQ(0, fileList.cursorLine);
}

TEST_F(ListKeys, SpaceTogglesAndCtrlMGetsTheSafeMarks) {
    AddFiles(4);
    SetMarks(".S.S");
    EXPECT_TRUE(HandleListKey(KEY_SPACE));
    EXPECT_EQ("MS.S", Marks(4));
    EXPECT_EQ(uint8_t(options.SETMARK), MemCell(LIST_FIRST_ROW, 0).character);
    EXPECT_EQ("M= 1    ", MemRowText(FooterRow(), 56, 8));
    EXPECT_TRUE(HandleListKey(KEY_SPACE));
    EXPECT_EQ(".S.S", Marks(4));
    EXPECT_TRUE(HandleListKey(KEY_CTRL_M));
    EXPECT_EQ(".M.M", Marks(4));
    EXPECT_EQ(2, fileList.markedCount);
    EXPECT_EQ(4u, fileList.markedSize);
    EXPECT_EQ(uint8_t(options.SETMARK), MemCell(LIST_FIRST_ROW + 3, 0).character);
}

TEST_F(ListKeys, CtrlRRefreshesAndAsksForTheBar) {
    AddFiles(3);
    EXPECT_TRUE(HandleListKey(KEY_CTRL_R));
    EXPECT_TRUE(mainLoop.redrawBarPending);
}

// Five Shift+Down presses from line 0 act on the five lines the cursor
// leaves, by the marking mode, and not on the line it arrives on.
TEST_F(ListKeys, ShiftDownMarksTheLinesTheCursorLeaves) {
    struct ModeCase {
        int mode;
        const char* before;
        const char* after;
    };
    const ModeCase cases[] = {
        {MARK_MARK, "..S....", "MMMMM.."},
        {MARK_TOGGLE, "M.S.M.M", ".MMM..M"},
        {MARK_UNMARK, "MMS.MMM", ".....MM"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.before);
        NewList(7);
        SetMarks(c.before);
        listDisplay.markMode = c.mode;
        for (int i = 0; i < 5; i++) {
            MemPushKey(KEY_DOWN, SHIFT_LEFT);
            EXPECT_FALSE(DispatchKey(TranslateKey(WaitKey())));
        }
        EXPECT_EQ(c.after, Marks(7));
        EXPECT_EQ(5, fileList.cursorLine);
        int marked = 0;
        for (const char* m = c.after; *m; m++) marked += *m == 'M';
        EXPECT_EQ(marked, fileList.markedCount);
        // The screen shows the new marks of the lines that were left.
        for (int line = 0; line < 5; line++)
            EXPECT_EQ(fileList.marks[fileList.order[line]], MemCell(LIST_FIRST_ROW + line, 0).character);
    }
}

TEST_F(ListKeys, ShiftUpMarksAndAMarkOnTheFirstLineIsShown) {
    AddFiles(4);
    PlaceCursor(2);
    listDisplay.markMode = MARK_MARK;
    MemPushKey(KEY_UP, SHIFT_LEFT);
    MemPushKey(KEY_UP, SHIFT_LEFT);
    MemPushKey(KEY_UP, SHIFT_LEFT);
    for (int i = 0; i < 3; i++) DispatchKey(TranslateKey(WaitKey()));
    EXPECT_EQ("MMM.", Marks(4));
    EXPECT_EQ(0, fileList.cursorLine);
    EXPECT_EQ(1, ScrollBeeps());
    EXPECT_EQ(uint8_t(options.SETMARK), MemCell(LIST_FIRST_ROW, 0).character);
    EXPECT_EQ("M= 3    ", MemRowText(FooterRow(), 56, 8));
}

// Shift marking follows LISTCHECK: Caps Lock alone marks only with 'C',
// Shift with Caps Lock only without it.
TEST_F(ListKeys, CapsLockMarksAsListCheckSays) {
    struct CapsCase {
        char listCheck;
        uint16_t state;
        bool marks;
    };
    const CapsCase cases[] = {
        {'C', CAPS_LOCK, true}, {'N', CAPS_LOCK, false},
        {'N', CAPS_LOCK | SHIFT_LEFT, true}, {'C', CAPS_LOCK | SHIFT_LEFT, false},
    };
    for (const CapsCase& c : cases) {
        SCOPED_TRACE(c.state);
        NewList(3);
        options.LISTCHECK = c.listCheck;
        listDisplay.markMode = MARK_MARK;
        MemPushKey(0x50E0, c.state);
        DispatchKey(TranslateKey(WaitKey()));
        EXPECT_EQ(1, fileList.cursorLine);
        EXPECT_EQ(c.marks ? "M.." : "...", Marks(3));
    }
}

TEST_F(ListKeys, TranslateKeyFoldsArrowsAndPagingKeys) {
    struct TranslateCase {
        KeyCode key;
        KeyCode plain;
        KeyCode shifted;
    };
    // Keypad digits with Num Lock and the grey block act as the arrows.
    const TranslateCase cases[] = {
        {0x48E0, 0x4800, 0x4838}, {0x4838, 0x4800, 0x4838}, {0x4B00, 0x4B00, 0x4B34},
        {0x4DE0, 0x4D00, 0x4D36}, {0x5032, 0x5000, 0x5032}, {0x47E0, 0x4700, 0x4700},
        {0x4937, 0x4900, 0x4900}, {0x4FE0, 0x4F00, 0x4F00}, {0x51E0, 0x5100, 0x5100},
        {0x1C0D, 0x1C0D, 0x1C0D}, {0x53E0, 0x53E0, 0x53E0}, {0x3B00, 0x3B00, 0x3B00},
    };
    for (const TranslateCase& c : cases) {
        screenState.shiftMode = 0;
        EXPECT_EQ(c.plain, TranslateKey(c.key)) << std::hex << c.key;
        screenState.shiftMode = 3;
        EXPECT_EQ(c.shifted, TranslateKey(c.key)) << std::hex << c.key;
    }
}

using WindowMoves = MainLoopTest;

// Whatever line is asked for, the window ends up whole and holds the cursor.
void ExpectSaneView() {
    const FileList& list = fileList;
    EXPECT_GE(list.topLine, 0);
    EXPECT_EQ(list.topLine + list.windowSpan, list.bottomLine);
    EXPECT_LE(list.bottomLine, list.lineCount - 1);
    EXPECT_GE(list.cursorLine, list.topLine);
    EXPECT_LE(list.cursorLine, list.bottomLine);
}

TEST_F(WindowMoves, ShowFromLineStartsTheWindowAtTheLine) {
    struct ShowCase {
        char centerScroll;
        int line;
        int top;
        int cursor;
    };
    const ShowCase cases[] = {
        {'N', 30, 30, 38},   // the line heads the window, the cursor in the middle
        {'N', 0, 0, 8},      // at the top the window stays and the cursor is centred
        {'N', 99, 83, 91},   // the end of the list
        {'Y', 30, 22, 30},   // with centring the line is on the middle row
        {'Y', 5, 2, 10},
        {'Y', 99, 83, 99},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.line);
        NewList(100);
        options.CENTERSCROLL = c.centerScroll;
        ShowFromLine(c.line);
        EXPECT_EQ(c.top, fileList.topLine);
        EXPECT_EQ(c.cursor, fileList.cursorLine);
        ExpectSaneView();
    }
}

TEST_F(WindowMoves, ShowFromLineKeepsTheViewWholeForEveryLine) {
    for (char centerScroll : {'N', 'Y'}) {
        for (int lines : {1, 3, 17, 18, 40}) {
            NewList(lines);
            options.CENTERSCROLL = centerScroll;
            for (int line = 0; line <= lines; line++) {
                SCOPED_TRACE(testing::Message() << centerScroll << " " << lines << " " << line);
                ShowFromLine(line);
                ExpectSaneView();
            }
        }
    }
}

TEST_F(WindowMoves, PagesWithCenterScroll) {
    AddFiles(100);
    options.CENTERSCROLL = 'Y';
    PageDownCommand(nullptr);
    // The cursor runs down to the middle row, then the window follows it.
    EXPECT_EQ(16, fileList.cursorLine);
    EXPECT_EQ(8, fileList.topLine);
    PageDownCommand(nullptr);
    EXPECT_EQ(32, fileList.cursorLine);
    EXPECT_EQ(24, fileList.topLine);
    PageUpCommand(nullptr);
    EXPECT_EQ(16, fileList.cursorLine);
    EXPECT_EQ(8, fileList.topLine);
    BottomCommand(nullptr);
    PageUpCommand(nullptr);
    EXPECT_EQ(83, fileList.cursorLine);
    EXPECT_EQ(75, fileList.topLine);
    ExpectSaneView();
}

TEST_F(WindowMoves, PageMoveRebuildsTheRowTexts) {
    AddFiles(40);
    EXPECT_TRUE(HandleListKey(KEY_PGDN));
    EXPECT_EQ(16, listDisplay.lastTop);
    // Window row 0 now shows line 16 (size 16), row 16 line 32.
    EXPECT_EQ("FILE0016 DAT", MemRowText(LIST_FIRST_ROW, 1, 12));
    EXPECT_EQ("       32", MemRowText(LIST_FIRST_ROW + 16, 49, 9));
}

TEST_F(WindowMoves, EmptyListMovesNothing) {
    fileList.windowSpan = ComputeWindowSpan(0);
    for (KeyCode key : {KEY_HOME, KEY_END, KEY_PGUP, KEY_PGDN, KEY_UP, KEY_DOWN, KEY_SPACE})
        EXPECT_TRUE(HandleListKey(key));
    ShowFromLine(3);
    EXPECT_EQ(0, fileList.cursorLine);
    EXPECT_EQ(0, fileList.topLine);
    EXPECT_EQ(0, fileList.markedCount);
}

}  // namespace
