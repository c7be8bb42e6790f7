// The screen and keyboard services on the memory console: what the drawing
// calls leave in the cells, how the key readers treat shift reports, and the
// video set-up with its fatal exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "tests/support/console_memory.h"
#include "tests/support/fixture_base.h"
#include "qenta/ui/screen.h"
#include "tests/support/state_reset.h"

namespace {

// Base for the tests that draw or read keys on a screen of 80 by 25. They usually paint all cells
// first, make one call, and then compare both the cells it should change and the neighbours it
// should not.
class ScreenTest : public QentaTest {
protected:

    // Fills the whole screen with one cell so that a test sees what a call
    // left alone.
    void Paint(uint8_t character, uint8_t attribute) {
        // One run from cell 0 covers the screen, since FillCells goes on from the end of a row to
        // the next.
        FillCells(character, video.cellCount, attribute, 0);
    }

};

std::string Repeat(char c, int n) { return std::string(n, c); }
// Takes int values so that codes above 0x7F, such as 0xC9, can be listed without a cast, and it
// keeps zero bytes, which a C string would end at.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// The characters expected for one setting of SHADOWBOXES. Opposite edges have fields of their own
// because they differ in the 'Y' set.
struct BoxCase {
    char shadowBoxes;
    int topLeft, topRight, bottomLeft, bottomRight, top, bottom, left, right;
};

class DrawBoxTest : public ScreenTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(DrawBoxTest, DrawsOnlyTheFrameOfTheMessageArea) {
    const BoxCase& c = GetParam();
    options.SHADOWBOXES = c.shadowBoxes;
    Paint('x', 0x07);
    // Both corners belong to the box: rows 0 to 3 and columns 0 to 79, which leaves 80 - 2 = 78
    // cells between the corners.
    DrawBox(0, 0, 3, 79, 0x1E);

    EXPECT_EQ(MemRowText(0), Bytes({c.topLeft}) + Repeat(static_cast<char>(c.top), 78) + Bytes({c.topRight}));
    for (int row = 1; row <= 2; row++)
        EXPECT_EQ(MemRowText(row), Bytes({c.left}) + Repeat('x', 78) + Bytes({c.right})) << "row " << row;
    EXPECT_EQ(MemRowText(3),
              Bytes({c.bottomLeft}) + Repeat(static_cast<char>(c.bottom), 78) + Bytes({c.bottomRight}));
    EXPECT_EQ(MemRowText(4), Repeat('x', 80));
    // The frame takes the attribute, the inside keeps its own.
    EXPECT_EQ(MemCell(0, 0).attribute, 0x1E);
    EXPECT_EQ(MemCell(2, 79).attribute, 0x1E);
    EXPECT_EQ(MemCell(1, 1).attribute, 0x07);
}

// With 'N' the opposite edges are equal, so only the 'Y' case would show top and bottom, or left
// and right, being swapped.
INSTANTIATE_TEST_SUITE_P(BothSets, DrawBoxTest,
                         ::testing::Values(BoxCase{'N', 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xCD, 0xBA, 0xBA},
                                           BoxCase{'Y', 0xDA, 0xB7, 0xC0, 0xDB, 0xC4, 0xDC, 0xB3, 0xDB}));

TEST_F(ScreenTest, DrawBoxInsideTheScreenLeavesItsSurroundings) {
    options.SHADOWBOXES = 'N';
    Paint('.', 0x07);
    DrawBox(5, 10, 7, 13, 0x70);
    // Six cells from column 9 take in the box at 10 to 13 and one neighbour on each side.
    EXPECT_EQ(MemRowText(5, 9, 6), Bytes({'.', 0xC9, 0xCD, 0xCD, 0xBB, '.'}));
    EXPECT_EQ(MemRowText(6, 9, 6), Bytes({'.', 0xBA, '.', '.', 0xBA, '.'}));
    EXPECT_EQ(MemRowText(7, 9, 6), Bytes({'.', 0xC8, 0xCD, 0xCD, 0xBC, '.'}));
    EXPECT_EQ(MemRowText(8, 9, 6), "......");
}

TEST_F(ScreenTest, WritePaddedPadsOrCutsToTheWidth) {
    struct Case {
        const char* text;
        int width;
        const char* expected;  // the cells from column 10 on, up to 8 of them
    } cases[] = {
        {"ab", 5, "ab   ---"},
        {"abcdef", 3, "abc-----"},
        {"", 2, "  ------"},
        {"abc", 0, "--------"},
        {"abc", -4, "--------"},
        {"a text far longer than the width", 6, "a text--"},
    };
    for (const Case& c : cases) {
        // Painted anew for each case, or cells written by the case before would pass for untouched
        // ones.
        Paint('-', 0x07);
        WritePadded(c.text, c.width, 0x4F, Pos(3, 10));
        EXPECT_EQ(MemRowText(3, 10, 8), c.expected) << c.text << " width " << c.width;
        if (c.width > 0) {
            EXPECT_EQ(MemCell(3, 10 + c.width - 1).attribute, 0x4F);
        }
        // The first cell after the field keeps its attribute: column 15 for a width of 5. A width
        // of zero or less writes nothing, so there it is column 10 itself.
        EXPECT_EQ(MemCell(3, 10 + (c.width > 0 ? c.width : 0)).attribute, 0x07);
    }
}

TEST_F(ScreenTest, WritePaddedWithoutItsBufferReportsAndWritesNothing) {
    Paint('-', 0x07);
    MemPushKey(0x1C0D);
    // Zero makes the very next allocation fail, and -1 below switches the failure off again, so
    // both stand directly around the call.
    allocator.allocationsBeforeFailure = 0;
    // Row 10 keeps the field clear of the report, which appears on row 1.
    WritePadded("ab", 5, 0x4F, Pos(10, 10));
    allocator.allocationsBeforeFailure = -1;
    EXPECT_EQ(MemRowText(10, 10, 5), "-----");
    EXPECT_NE(MemRowText(1).find("Request canceled"), std::string::npos);
    EXPECT_EQ(MemPendingKeys(), 0u);  // the report waited for its key
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

TEST_F(ScreenTest, WriteTextTakesALengthAndClipsAtTheRightEdge) {
    Paint('.', 0x07);
    // The length decides and not the zero byte: 3 + 1 + 3 = 7 cells are written.
    WriteText("abc\0def", 7, 0x1F, Pos(2, 0));
    EXPECT_EQ(MemRowText(2, 0, 8), Bytes({'a', 'b', 'c', 0, 'd', 'e', 'f', '.'}));
    WriteText("wxyz", 4, 0x1F, Pos(2, 78));
    EXPECT_EQ(MemRowText(2, 78, 2), "wx");
    // Unlike FillCells, the text does not run on into the next row.
    EXPECT_EQ(MemRowText(3, 0, 2), "..");
}

TEST_F(ScreenTest, FillCellsWrapsOntoTheNextRowAndStopsAtTheScreenEnd) {
    Paint('.', 0x07);
    FillCells('#', 5, 0x2A, Pos(0, 78));
    EXPECT_EQ(MemRowText(0, 76, 4), "..##");
    EXPECT_EQ(MemRowText(1, 0, 4), "###.");
    EXPECT_EQ(MemCell(1, 2).attribute, 0x2A);
    // This starts at cell 24 * 80 + 78 = 1998 of 2000, so two cells are written and the other
    // eight are dropped.
    FillCells('#', 10, 0x2A, Pos(24, 78));
    EXPECT_EQ(MemRowText(24, 76, 4), "..##");
}

TEST_F(ScreenTest, ScrollListMovesOnlyTheListRows) {
    // Rows 5 to H - 4 scroll; the header above and the footer below stay.
    for (int row = 0; row < 25; row++) FillCells(static_cast<uint8_t>('A' + row), 80, 0x07, Pos(row, 0));
    options.colourAttributes[DEFAULT] = 0x1B;
    // Rows 6 to 21 move up by one. F on row 5 is lost and row 21 is left blank on DEFAULT.
    ScrollList(1);
    EXPECT_EQ(MemCell(4, 0).character, 'E');
    EXPECT_EQ(MemCell(5, 0).character, 'G');
    EXPECT_EQ(MemCell(20, 79).character, 'V');
    EXPECT_EQ(MemRowText(21), Repeat(' ', 80));
    EXPECT_EQ(MemCell(21, 0).attribute, 0x1B);
    EXPECT_EQ(MemCell(22, 0).character, 'W');

    // Moving back does not bring F back: row 5 comes up blank, so filling the opened row is left
    // to the caller.
    ScrollList(-1);
    EXPECT_EQ(MemRowText(5), Repeat(' ', 80));
    EXPECT_EQ(MemCell(6, 0).character, 'G');
    EXPECT_EQ(MemCell(21, 0).character, 'V');
    EXPECT_EQ(MemCell(22, 0).character, 'W');
    EXPECT_EQ(MemCell(4, 0).character, 'E');
}

TEST_F(ScreenTest, ClearScreenBlanksEveryCellOnDefault) {
    Paint('z', 0x4E);
    options.colourAttributes[DEFAULT] = 0x17;
    ClearScreen();
    for (int row = 0; row < 25; row++) EXPECT_EQ(MemRowText(row), Repeat(' ', 80));
    EXPECT_EQ(MemCell(24, 79).attribute, 0x17);
}

// Either of the bits 0x01 and 0x02 gives 3, while 0x04 gives 4 and 0x08 gives 8. Two of these
// groups together give 0, as 0x06 does. 0x40 adds 64 to 0 or 3, so 0x41 gives 67, but changes
// nothing beside 0x04 or 0x08. Bits 0x10 and 0x20 and the high byte are ignored: 0x0124 gives 4.
TEST(ShiftModeOf, NamesTheShiftKeysHeld) {
    struct Case {
        uint16_t state;
        int mode;
    } cases[] = {
        {0x00, 0},  {0x01, 3},  {0x02, 3},  {0x03, 3},  {0x04, 4},   {0x44, 4},  {0x08, 8},
        {0x48, 8},  {0x40, 64}, {0x41, 67}, {0x42, 67}, {0x43, 67},  {0x06, 0},  {0x0C, 0},
        {0x0A, 0},  {0x10, 0},  {0x20, 0},  {0x30, 0},  {0x0302, 3}, {0x0124, 4}, {0x4C, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ShiftModeOf(c.state), c.mode) << std::hex << c.state;
}

TEST_F(ScreenTest, GetKeySkipsShiftReportsAndEmptyRecords) {
    MemPushShift(0x02);
    MemPushShift(0x00);
    // The second argument is the shift state that comes with the key. GetKey returns the key code
    // unchanged whatever that state is.
    MemPushKey(0x1E61, 0x00);
    MemPushKey(0x50E0, 0x02);
    EXPECT_EQ(GetKey(), 0x1E61);
    EXPECT_EQ(GetKey(), 0x50E0);
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

// The memory console answers instead of blocking, so a test that reads one key too many ends, and
// the count gives it away.
TEST_F(ScreenTest, AKeyReadOnAnEmptyQueueIsEscAndCounted) {
    EXPECT_EQ(GetKey(), 0x011B);
    EXPECT_EQ(MemKeyUnderruns(), 1);
}

TEST_F(ScreenTest, ShiftedFollowsTheShiftStateAndStoresOnlyCharacters) {
    KeyCode key = 0;
    // Shifted clears this flag when it hands over a key, so it has to be set first for the
    // difference between a shift report and a key to show.
    screenState.waitingForKey = true;
    MemPushShift(0x02);
    EXPECT_EQ(Shifted(&key), 3);
    EXPECT_EQ(screenState.shiftMode, 3);
    EXPECT_TRUE(screenState.waitingForKey);
    EXPECT_EQ(key, 0);

    MemPushKey(0x5000, 0x02);
    EXPECT_EQ(Shifted(&key), 3);
    EXPECT_FALSE(screenState.waitingForKey);
    EXPECT_EQ(key, 0x5000);

    MemPushShift(0x00);
    EXPECT_EQ(Shifted(&key), 0);
    screenState.waitingForKey = true;
}

TEST_F(ScreenTest, ShiftCheckDropsAPendingKeyAndDrawsTheLabelsForTheState) {
    snprintf(options.pfLabels[2], PF_LABEL_LINE_SIZE, "%s", "SHIFT LABELS ONE");
    snprintf(options.pfLabels[3], PF_LABEL_LINE_SIZE, "%s", "SHIFT LABELS TWO");
    MemPushKey(0x1F73, 0x01);
    ShiftCheck();
    EXPECT_EQ(MemPendingKeys(), 0u);
    EXPECT_EQ(screenState.shiftMode, 3);
    EXPECT_EQ(MemRowText(23, 0, 16), "SHIFT LABELS ONE");
    EXPECT_EQ(MemRowText(24, 0, 16), "SHIFT LABELS TWO");
    // Nothing pending: the state of the last record stands.
    ShiftCheck();
    EXPECT_EQ(screenState.shiftMode, 3);
    // The second call found the queue empty and did not read from it, or an underrun would be
    // counted.
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

TEST_F(ScreenTest, BeepsAreTheTerminalBellAndNeverStandardOutput) {
    options.SCROLLBEEP = 'Y';
    ScrollBeep();
    ErrorBeep();
    options.SCROLLBEEP = 'N';
    ScrollBeep();
    ErrorBeep();
    // Two calls of each kind give three beeps, because SCROLLBEEP set to 'N' silences ScrollBeep
    // but not ErrorBeep. This is an ASSERT since the lines below index the list.
    ASSERT_EQ(MemBeeps().size(), 3u);
    EXPECT_EQ(MemBeeps()[0].frequency, 200);
    EXPECT_EQ(MemBeeps()[0].milliseconds, 100);
    EXPECT_EQ(MemBeeps()[1].frequency, 0);
    EXPECT_EQ(MemBeeps()[2].frequency, 0);
    EXPECT_EQ(MemStdout(), "");
}

TEST_F(ScreenTest, CursorShapesAndTheRefusedPosition) {
    SetCursor(Pos(2, 3), 0x0607, 0, 0);
    EXPECT_EQ(MemCursorRow(), 2);
    EXPECT_EQ(MemCursorColumn(), 3);
    EXPECT_EQ(MemCursorShape(), 0x0607);
    EXPECT_TRUE(MemCursorVisible());
    // Row 30 is off a 25-row screen: the shape is taken, the position not.
    SetCursor(Pos(30, 5), 0x0306, 0, 0);
    EXPECT_EQ(MemCursorRow(), 2);
    EXPECT_EQ(MemCursorColumn(), 3);
    EXPECT_EQ(MemCursorShape(), 0x0306);
    HideCursor();
    EXPECT_FALSE(MemCursorVisible());
    // Hiding also replaces the shape, so whoever shows the cursor again has to set its shape too.
    EXPECT_EQ(MemCursorShape(), 0x0001);
}

TEST_F(ScreenTest, RestoreCursorPutsTheStartUpShapeBack) {
    SetCursor(Pos(1, 1), 0x0B0C, 0, 0);
    SaveCursor();
    // 0xFFFF as the third argument hides the cursor, which gives RestoreCursor both a shape and
    // the visibility to bring back.
    SetCursor(Pos(4, 4), 0x0306, 0xFFFF, 0);
    EXPECT_FALSE(MemCursorVisible());
    RestoreCursor();
    EXPECT_EQ(MemCursorShape(), 0x0B0C);
    EXPECT_TRUE(MemCursorVisible());
    EXPECT_EQ(MemCursorRow(), 4);  // the saved position is never put back
}

TEST(VideoInit, ColourAndMonoPickTheirHalvesOfTheOptionsBlock) {
    ResetGlobalState();
    MemConsoleInstall(80, 25, true);
    VideoInit();
    EXPECT_TRUE(video.colour);
    // The pointers themselves are compared: video refers to the options block and holds no copy,
    // so a colour changed later in the options counts without another VideoInit.
    EXPECT_EQ(video.attributes, options.colourAttributes);
    EXPECT_EQ(video.cursors, options.colourCursors);

    MemConsoleInstall(80, 25, false);
    VideoInit();
    EXPECT_FALSE(video.colour);
    EXPECT_EQ(video.attributes, options.monoAttributes);
    EXPECT_EQ(video.cursors, options.monoCursors);
    EXPECT_EQ(Attr(INPUT), options.monoAttributes[INPUT]);
}

TEST(VideoInit, TakesTheSizeOfTheScreen) {
    ResetGlobalState();
    MemConsoleInstall(80, 50, true);
    VideoInit();
    EXPECT_EQ(video.columns, 80);
    EXPECT_EQ(video.rows, 50);
    // The list gets the rows less 9, so 50 - 9 = 41, and further down 43 - 9 = 34.
    EXPECT_EQ(video.listSpan, 41);
    EXPECT_EQ(video.cellCount, 4000);

    MemConsoleResize(132, 43);  // a later set-up sees the new size
    VideoInit();
    EXPECT_EQ(video.columns, 132);
    EXPECT_EQ(video.listSpan, 34);
}

// The fatal exit prints through the console; the memory console's record is
// copied to stderr at exit so that the death test can see it.
void VideoInitOn(int columns, int rows, bool noTerminal, bool noMemory = false) {
    MemConsoleInstall(columns, rows, true);
    MemConsoleSetNoTerminal(noTerminal);
    MemConsoleSetNoMemory(noMemory);
    // Registered before VideoInit, because that call may end the process itself.
    atexit([] { fputs(MemStdout().c_str(), stderr); });
    VideoInit();
    // Reached only when VideoInit returns, so exit code 0 stands for a screen that was accepted.
    exit(0);
}

// Each case runs in a process of its own, which the exit ends without ending the test run. 24 rows
// and 79 columns are each one short of the minimum, and 80 by 25 just meets it. The empty pattern
// matches whatever is printed, so that case rests on the exit code alone.
TEST(VideoInitDeathTest, TooSmallOrNoTerminalEndsWithTheMinimumMessage) {
    const char* message = "QENTA requires a minimum of an\n80 column by 25 row display.\n";
    EXPECT_EXIT(VideoInitOn(80, 24, false), ::testing::ExitedWithCode(1), message);
    EXPECT_EXIT(VideoInitOn(79, 25, false), ::testing::ExitedWithCode(1), message);
    EXPECT_EXIT(VideoInitOn(80, 25, true), ::testing::ExitedWithCode(1), message);
    EXPECT_EXIT(VideoInitOn(80, 25, false), ::testing::ExitedWithCode(0), "");
    // Memory that ran out while the terminal was set up is no small screen.
    EXPECT_EXIT(VideoInitOn(80, 25, false, true), ::testing::ExitedWithCode(1),
                "^Not enough memory to start QENTA.\n$");
}

}  // namespace
