// The main screen on the in-memory console: snapshots of the header, file
// lines and footer; the marking-mode indicator and the label lines; the
// one-line cursor step, which must leave exactly the screen a full redraw
// would draw while rewriting only the rows that changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "tests/support/console_memory.h"
#include "tests/support/fixture_base.h"
#include "qenta/ui/screen.h"
#include "tests/support/state_reset.h"

namespace {

constexpr uint32_t PackDate(int year, int month, int day) {
    return day | month << 5 | (year - 1980) << 9;
}
constexpr uint32_t PackTime(int hour, int minute) { return minute << 5 | hour << 11; }

// Colour attribute defaults of the options block.
constexpr uint8_t A_DEFAULT = 0x07, A_HEADER = 0x03, A_FOOTING = 0x03, A_MARKFILES = 0x0E,
                  A_BANNER = 0x71, A_POWER = 0xF0;

const std::string BLANK_ROW(80, ' ');

inline const OptionOverride LIST_SCREEN_OPTIONS[] = {{&OptionsBlock::CENTERSCROLL, 'N'}};

class ListScreen : public QentaTest {
protected:
    ListScreen() : QentaTest({.options = LIST_SCREEN_OPTIONS}) {}

    void SetUp() override {
        QentaTest::SetUp();
        ASSERT_TRUE(CreateFileList());
        fsService.countryInfo.dateFormat = '1';
        fsService.countryInfo.dateSeparator = '.';
        fsService.countryInfo.timeFormat = '1';
        fsService.countryInfo.timeSeparator = ':';
        fsService.countryInfo.thousandsSeparator = ',';
    }

    void Install(int rows) {
        MemConsoleInstall(80, rows, true);
        VideoInit();
    }

    void AddFile(const char* dir, const char* name, uint64_t size, uint32_t attributes,
                 uint32_t date, uint32_t time, uint8_t mark = ' ') {
        FindRecord record{};
        record.date = date;
        record.time = time;
        record.size = size;
        record.attributes = attributes;
        record.nameLength = static_cast<uint8_t>(strlen(name));
        strcpy(record.name, name);
        char* pathSlot = nullptr;
        ASSERT_TRUE(AddEntry(dir, &record, &pathSlot));
        fileList.marks[fileList.entryCount - 1] = mark;
    }

    // n files FILE0000.DAT ... with size = line number, for the movement tests.
    void AddNumbered(int n) {
        for (int i = 0; i < n; i++) {
            char name[16];
            snprintf(name, sizeof name, "FILE%04d.DAT", i);
            AddFile("C:\\NUM", name, static_cast<uint64_t>(i), 0x20, PackDate(2020, 2, 29),
                    PackTime(9, 15));
        }
        ShowFromTop();
    }

    void ShowFromTop() {
        fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
        ResetView();
    }

    // What the screen holds: characters and attributes of rows 0 .. H - 1.
    std::vector<std::string> Grid() {
        std::vector<std::string> grid;
        for (int row = 0; row < video.rows; row++) {
            std::string attributes;
            for (int column = 0; column < 80; column++)
                attributes += static_cast<char>(MemCell(row, column).attribute);
            grid.push_back(MemRowText(row, 0, 80));
            grid.push_back(attributes);
        }
        return grid;
    }

    void ExpectRows(int firstRow, const std::vector<std::string>& expected) {
        for (size_t i = 0; i < expected.size(); i++)
            EXPECT_EQ(expected[i], MemRowText(firstRow + static_cast<int>(i), 0, 80))
                << "row " << firstRow + i;
    }

    std::string RowAttributes(int row, int column, int count) {
        std::string attributes;
        for (int c = column; c < column + count; c++)
            attributes += static_cast<char>(MemCell(row, c).attribute);
        return attributes;
    }

    // The window row the cursor bar is drawn on, found on the screen.
    int BannerRow() {
        int found = -1;
        for (int row = 0; row <= video.listSpan; row++) {
            if (MemCell(LIST_FIRST_ROW + row, 1).attribute == A_BANNER) {
                EXPECT_EQ(-1, found) << "two cursor bars";
                found = row;
            }
        }
        return found;
    }

};

TEST_F(ListScreen, FullRedrawOfASmallListIsTheSnapshot) {
    AddFile("C:\\DATA", "CONFIG.SYS", 1234, 0x20, PackDate(1986, 12, 31), PackTime(13, 5));
    AddFile("C:\\DATA", "SUB", 0, 0x10, PackDate(2004, 3, 5), PackTime(8, 0));
    AddFile("C:\\DATA", "..", 0, 0x10, PackDate(2004, 3, 5), PackTime(8, 0));
    AddFile("C:\\DATA", "README", 0, 0x27, PackDate(2000, 1, 1), PackTime(0, 0),
            static_cast<uint8_t>(options.SETMARK));
    AddFile("C:\\DATA", "OLD.TXT", 5, 0x20, PackDate(2001, 1, 1), PackTime(0, 0), '*');
    AddFile("C:\\DATA", "BIG.ISO", 5000000000ull, 0x20, PackDate(2024, 6, 15), PackTime(23, 59));
    ShowFromTop();
    fileList.markedCount = 2;
    fileList.markedSize = 1234567;

    RedrawList(0, 1);

    ExpectRows(4, {
        " Filename Ext  Fullpath                            Size     Date     Time   Attr",
        " CONFIG   SYS  C:\\DATA\\                               1234 31.12.86 13:05   A---",
        " SUB           C:\\DATA\\                            <-DIR->  5.03.4   8:00   ----",
        " ..            C:\\DATA\\                           <PARENT>  5.03.4   8:00   ----",
        "\x10README        C:\\DATA\\                                  0  1.01.0   0:00   ASHR",
        "*OLD      TXT  C:\\DATA\\                                     has been erased     ",
        " BIG      ISO  C:\\DATA\\                           4882812K 15.06.24 23:59   A---",
    });
    for (int row = 11; row <= 21; row++)
        EXPECT_EQ(BLANK_ROW, MemRowText(row, 0, 80)) << "row " << row;
    ExpectRows(22, {
        "Line= 1    Size= 1,234,567   *Toggle   Mark   Unmark    M= 2      Files= 4      ",
    });

    EXPECT_EQ(std::string(80, A_HEADER), RowAttributes(4, 0, 80));
    EXPECT_EQ(std::string(1, A_MARKFILES) + std::string(79, A_BANNER), RowAttributes(5, 0, 80));
    for (int row = 6; row <= 10; row++)
        EXPECT_EQ(std::string(1, A_MARKFILES) + std::string(79, A_DEFAULT),
                  RowAttributes(row, 0, 80));
    EXPECT_EQ(std::string(80, A_FOOTING), RowAttributes(22, 0, 80));
}

// On a terminal wider than 80 columns the name column takes a third of the
// extra width and the Fullpath column the rest: the header, the file lines,
// the erased line and the blank rows follow; the footer and the bar stay on
// the 80-column grid. A step of the cursor draws what a full redraw draws.
TEST_F(ListScreen, WideTerminalSharesTheExtraColumnsBetweenNameAndFullpath) {
    MemConsoleInstall(120, 25, true);
    VideoInit();
    std::string deep = "C:\\" + std::string(57, 'D');  // 60 characters, the list adds a backslash
    AddFile(deep.c_str(), "CONFIG.SYS", 1234, 0x20, PackDate(1986, 12, 31), PackTime(13, 5));
    AddFile("C:\\DATA", "OLD.TXT", 5, 0x20, PackDate(2001, 1, 1), PackTime(0, 0), '*');
    std::string deeper = "C:\\" + std::string(80, 'E');  // longer than the 61 columns
    AddFile(deeper.c_str(), "X.Y", 7, 0x20, PackDate(2001, 1, 1), PackTime(0, 0));
    ShowFromTop();
    RedrawList(0, 1);
    const std::string nameGap(13, ' '), pathGap(27, ' ');
    const std::string header =
        " Filename Ext  Fullpath                            Size     Date     Time   Attr";
    EXPECT_EQ(header.substr(0, 15) + nameGap + header.substr(15, 34) + pathGap + header.substr(49),
              MemRowText(4, 0, 120));
    EXPECT_EQ(" CONFIG   SYS  " + nameGap + deep + "\\" + "     1234 31.12.86 13:05   A---",
              MemRowText(5, 0, 120));
    EXPECT_EQ("*OLD      TXT  " + nameGap + "C:\\DATA\\" + std::string(53, ' ') +
                  "           has been erased     ",
              MemRowText(6, 0, 120));
    EXPECT_EQ(deeper.substr(0, 61) + "        7", MemRowText(7, 28, 70));
    EXPECT_EQ(std::string(120, ' '), MemRowText(8, 0, 120));
    EXPECT_EQ(std::string(120 - 1, static_cast<char>(A_BANNER)), RowAttributes(5, 1, 119));
    EXPECT_EQ("Line= 1    Size= 0    ", MemRowText(22, 0, 22));
    EXPECT_EQ(std::string(40, ' '), MemRowText(22, 80, 40));

    std::vector<std::string> lines;
    RedrawList(1, 0);
    for (int row = 5; row <= 7; row++) lines.push_back(MemRowText(row, 0, 120));
    RedrawList(0, 1);
    for (int row = 5; row <= 7; row++) EXPECT_EQ(lines[row - 5], MemRowText(row, 0, 120));
    EXPECT_EQ(A_BANNER, MemCell(6, 100).attribute);
}

TEST_F(ListScreen, LongPathIsCutAtItsColumnsAndTwelveHourClockShows) {
    fsService.countryInfo.timeFormat = '0';
    fsService.countryInfo.dateFormat = '0';
    fsService.countryInfo.dateSeparator = '/';
    std::string longPath = "C:\\" + std::string(300, 'P');  // longer than any scratch buffer
    AddFile(longPath.c_str(), "A.B", 7, 0x01, PackDate(2004, 3, 5), PackTime(0, 5));
    ShowFromTop();
    RedrawList(0, 0);
    EXPECT_EQ(" A        B    C:\\" + std::string(31, 'P') +
                  "        7  3/05/4  12:05am ---R",
              MemRowText(5, 0, 80));
}

TEST_F(ListScreen, EmptyListDrawsNothing) {
    ShowFromTop();
    ASSERT_EQ(-1, fileList.windowSpan);
    FillCells('x', 80 * 25, 0x11, Pos(0, 0));
    RedrawList(0, 1);
    ShowMode();
    for (int row = 0; row < 25; row++)
        EXPECT_EQ(std::string(80, 'x'), MemRowText(row, 0, 80)) << "row " << row;
}

TEST_F(ListScreen, ShortListBlanksTheRestOfTheWindow) {
    AddNumbered(3);
    FillCells('x', 80 * 25, 0x11, Pos(0, 0));
    RedrawList(0, 0);
    for (int row = 5; row <= 7; row++)
        EXPECT_EQ("FILE", MemRowText(row, 1, 4)) << "row " << row;
    for (int row = 8; row <= 21; row++) {
        EXPECT_EQ(BLANK_ROW, MemRowText(row, 0, 80)) << "row " << row;
        EXPECT_EQ(std::string(80, A_DEFAULT), RowAttributes(row, 0, 80));
    }
    // Without full the header and the footer template stay as they were.
    EXPECT_EQ(std::string(80, 'x'), MemRowText(4, 0, 80));
    EXPECT_EQ("xxxxxx", MemRowText(22, 0, 6));
    EXPECT_EQ("1   x", MemRowText(22, 6, 5));
}

TEST_F(ListScreen, FooterCountsThatDoNotFitAreScaledNotCut) {
    AddNumbered(3);
    RedrawList(0, 1);
    fileList.cursorLine = 12344;  // only the footer is drawn below
    fileList.markedCount = 10000;
    fileList.markedSize = 100000000000ull;
    ShowFooterCounts();
    EXPECT_EQ("Line= 12k  Size= 97,656,250K *Toggle   Mark   Unmark    M= 10k    Files= 3      ",
              MemRowText(22, 0, 80));
}

TEST_F(ListScreen, ModeIndicatorAndShiftMark) {
    AddNumbered(3);
    RedrawList(0, 1);
    const char* modes[] = {
        "*Toggle   Mark   Unmark",
        " Toggle  *Mark   Unmark",
        " Toggle   Mark  *Unmark",
    };
    for (int mode = 0; mode < 3; mode++) {
        listDisplay.markMode = mode;
        ShowMode();
        EXPECT_EQ(modes[mode], MemRowText(22, 29, 23));
        EXPECT_EQ(std::string(23, A_FOOTING), RowAttributes(22, 29, 23));
    }

    struct {
        int shift;
        char listCheck;
        bool active;
    } cases[] = {
        {0, 'Y', false}, {3, 'Y', true},  {3, 'C', true},  {64, 'Y', false},
        {64, 'C', true}, {67, 'Y', true}, {67, 'C', false}, {4, 'Y', false}, {8, 'C', false},
    };
    for (const auto& c : cases) {
        screenState.shiftMode = c.shift;
        options.LISTCHECK = c.listCheck;
        EXPECT_EQ(c.active, ShiftMarkActive()) << c.shift << " " << c.listCheck;
    }

    // Shift held: the mode's word in POWER, an asterisk and six characters.
    screenState.shiftMode = 3;
    options.LISTCHECK = 'Y';
    const char* powered[] = {"*Toggle", "*Mark  ", "*Unmark"};
    const int offsets[] = {0, 9, 16};
    for (int mode = 0; mode < 3; mode++) {
        listDisplay.markMode = mode;
        ShowMode();
        EXPECT_EQ(powered[mode], MemRowText(22, 29 + offsets[mode], 7));
        EXPECT_EQ(std::string(7, A_POWER), RowAttributes(22, 29 + offsets[mode], 7));
        EXPECT_EQ(std::string(23 - 7, A_FOOTING),
                  RowAttributes(22, 29, offsets[mode]) +
                      RowAttributes(22, 36 + offsets[mode], 16 - offsets[mode]));
    }
}

TEST_F(ListScreen, LabelLinesFollowTheShiftState) {
    struct {
        int shift;
        int pair;
    } cases[] = {
        {0, 0}, {1, 1}, {3, 1}, {67, 1}, {4, 2}, {0x0C, 2}, {8, 3}, {64, 0},
    };
    for (const auto& c : cases) {
        ShowLabels(c.shift);
        EXPECT_EQ(std::string(options.pfLabels[2 * c.pair], 80), MemRowText(23, 0, 80))
            << "shift " << c.shift;
        EXPECT_EQ(std::string(options.pfLabels[2 * c.pair + 1], 80), MemRowText(24, 0, 80));
    }
    ShowLabels(0);
    EXPECT_EQ("F1= Help        F2= TQB         F3= Quit        F4= Mark        F5= Lists       ",
              MemRowText(23, 0, 80));
    EXPECT_EQ(std::string(80, 0x07), RowAttributes(24, 0, 80));

    Install(50);  // the labels move with a taller screen
    ShowLabels(8);
    EXPECT_EQ(std::string(options.pfLabels[7], 80), MemRowText(49, 0, 80));
}

// Every one-line step must leave exactly what a full redraw of the same view
// draws, on window heights even and odd, with and without CENTERSCROLL.
TEST_F(ListScreen, EveryStepLeavesTheScreenAFullRedrawWouldDraw) {
    for (int rows : {25, 26, 50}) {
        for (char center : {'N', 'Y'}) {
            SCOPED_TRACE(testing::Message() << rows << " rows, CENTERSCROLL " << center);
            Install(rows);
            ClearFileList();
            ASSERT_TRUE(CreateFileList());
            options.CENTERSCROLL = center;
            AddNumbered(70);
            RedrawList(0, 1);
            for (int step = 0; step < 2 * 69; step++) {
                RedrawList(step < 69 ? 1 : -1, 0);
                std::vector<std::string> stepped = Grid();
                int row = BannerRow();
                ASSERT_EQ(fileList.cursorLine - fileList.topLine, row) << "step " << step;
                RedrawList(0, 0);
                ASSERT_EQ(Grid(), stepped) << "step " << step;
            }
            EXPECT_EQ(0, fileList.cursorLine);
        }
    }
}

TEST_F(ListScreen, CenterScrollKeepsTheBarOnTheMiddleRowUntilTheEndIsInView) {
    options.CENTERSCROLL = 'Y';
    AddNumbered(40);
    RedrawList(0, 1);
    std::vector<int> barRows;
    for (int step = 0; step < 39; step++) {
        RedrawList(1, 0);
        barRows.push_back(BannerRow());
    }
    // Rows 1..8 while the window stands, 8 while the lines scroll under the
    // bar (top 1..23), then down to the last row once line 39 is in view.
    for (int step = 0; step < 8; step++)
        EXPECT_EQ(step + 1, barRows[step]);
    for (int step = 8; step < 31; step++)
        EXPECT_EQ(8, barRows[step]) << "step " << step;
    EXPECT_EQ(16, barRows[38]);
    EXPECT_EQ(23, fileList.topLine);
    EXPECT_EQ("Line= 40  ", MemRowText(22, 0, 10));
}

TEST_F(ListScreen, StepRewritesOnlyTheRowsThatChanged) {
    AddNumbered(40);
    RedrawList(0, 1);
    // A sentinel on a row the step has no business with.
    WriteText("#", 1, 0x07, Pos(15, 40));
    RedrawList(1, 0);
    EXPECT_EQ("#", MemRowText(15, 40, 1));
    EXPECT_EQ(1, BannerRow());

    // On the last row a step down scrolls the rows: the sentinel moves up
    // with its row instead of being drawn over.
    for (int step = 0; step < 15; step++)
        RedrawList(1, 0);
    ASSERT_EQ(16, BannerRow());
    ASSERT_EQ(0, fileList.topLine);
    WriteText("#", 1, 0x07, Pos(15, 40));
    // The texts of the rows that stay are shifted, not formatted again: a
    // size changed behind the display's back still shows the cached text.
    fileList.sizes[fileList.order[10]] = 777;
    RedrawList(1, 0);
    EXPECT_EQ(1, fileList.topLine);
    EXPECT_EQ("#", MemRowText(14, 40, 1));
    EXPECT_EQ("       10", std::string(listDisplay.rowTexts[9], 9));
    EXPECT_EQ("FILE0017", MemRowText(21, 1, 8));  // the line that scrolled in
    EXPECT_EQ(16, BannerRow());

    // At the top row a step up scrolls the other way.
    for (int step = 0; step < 16; step++)
        RedrawList(-1, 0);
    ASSERT_EQ(0, BannerRow());
    WriteText("#", 1, 0x07, Pos(12, 40));
    RedrawList(-1, 0);
    EXPECT_EQ(0, fileList.topLine);
    EXPECT_EQ("#", MemRowText(13, 40, 1));
    EXPECT_EQ("FILE0000", MemRowText(5, 1, 8));
}

TEST_F(ListScreen, ATallerScreenAfterStartUpGrowsTheRowCache) {
    AddNumbered(60);
    free(listDisplay.rowTexts);  // back to the cache start-up allocates
    listDisplay.rowTexts = nullptr;
    listDisplay.slotCount = 0;
    ASSERT_TRUE(AllocRowTexts(25));
    RedrawList(0, 1);
    Install(50);  // a child program left the terminal at 50 rows
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    fileList.bottomLine = fileList.topLine + fileList.windowSpan;
    RedrawList(0, 1);
    EXPECT_GE(listDisplay.slotCount, 50);
    EXPECT_EQ("FILE0041", MemRowText(46, 1, 8));
    EXPECT_EQ("       41", MemRowText(46, 49, 9));
    EXPECT_EQ("Line= 1 ", MemRowText(47, 0, 8));
}

// At the end of a long list a taller screen must show more lines above, not
// rows past the last line (whose order slots hold no entry).
TEST_F(ListScreen, ATallerScreenAtTheEndOfTheListShowsOnlyLinesThatExist) {
    AddNumbered(60);
    fileList.topLine = 43;
    fileList.bottomLine = 59;
    fileList.cursorLine = 50;
    for (int slot = 60; slot < fileList.capacity; slot++)
        fileList.order[slot] = 0x7FFFFFF;  // what an unused slot may hold
    RedrawList(0, 1);
    MemConsoleResize(80, 50);
    RedrawScreen();
    ASSERT_EQ(41, fileList.windowSpan);
    EXPECT_EQ(18, fileList.topLine);
    EXPECT_EQ(59, fileList.bottomLine);
    EXPECT_EQ(50, fileList.cursorLine);
    for (int row = 0; row <= 41; row++) {
        char name[16];
        snprintf(name, sizeof name, "FILE%04d", 18 + row);
        EXPECT_EQ(name, MemRowText(LIST_FIRST_ROW + row, 1, 8)) << "row " << row;
    }
    EXPECT_EQ(32, BannerRow());
    EXPECT_EQ("Line= 51  ", MemRowText(47, 0, 10));
}

TEST_F(ListScreen, ACacheThatCannotGrowDrawsNothingFromIt) {
    AddNumbered(60);
    free(listDisplay.rowTexts);
    listDisplay.rowTexts = nullptr;
    listDisplay.slotCount = 0;
    ASSERT_TRUE(AllocRowTexts(25));
    RedrawList(0, 1);
    Install(50);
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    fileList.bottomLine = fileList.topLine + fileList.windowSpan;
    FillCells('x', 80 * 50, 0x11, Pos(0, 0));
    allocator.allocationsBeforeFailure = 0;
    MemPushKey(0x1C0D);  // the key the shortage message waits for
    RedrawList(0, 1);
    allocator.allocationsBeforeFailure = -1;
    EXPECT_NE(std::string::npos, MemRowText(1, 0, 80).find("Request canceled"));
    // The 25 slots of the old cache hold no text for rows 25 to 41.
    for (int row = LIST_FIRST_ROW; row < 50; row++)
        EXPECT_EQ(std::string(80, 'x'), MemRowText(row, 0, 80)) << "row " << row;
    EXPECT_EQ(25, listDisplay.slotCount);

    RedrawList(0, 1);  // memory again: the cache grows and the window is drawn
    EXPECT_EQ("       41", MemRowText(46, 49, 9));
}

}  // namespace
