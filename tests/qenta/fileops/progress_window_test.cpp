// The progress window's cells in both widths, read back as a picture of
// characters and one of attribute roles, and its numbers.
#include "copy_fixture.h"

namespace {

class ProgressWindow : public CopyTest {
protected:
    void SetUp() override {
        CopyTest::SetUp();
        for (int r = 0; r < ATTR_ROLE_COUNT; r++) options.colourAttributes[r] = 0x20 + r;
        VideoInit();
        for (int row = 0; row < 25; row++) FillCells('x', 80, 0x07, Pos(row, 0));
        fsService.countryInfo.thousandsSeparator = '.';
        // Four marked entries: the total the window shows.
        for (int i = 0; i < 4; i++) {
            FindRecord record{};
            record.nameLength = uint8_t(snprintf(record.name, sizeof record.name, "F%d.TXT", i));
            char* slot = nullptr;
            ASSERT_TRUE(AddEntry("C:\\", &record, &slot));
            MarkEntry(i);
        }
    }
    // Rows 6 to 20, columns 26 to 51: the characters (the tube's glyphs as
    // | and its mercury as #, blank inside), and the roles (b THERMB,
    // t THERM, m MERCURY, . what was there before).
    static std::vector<std::string> Cells() {
        std::vector<std::string> rows;
        for (int row = 6; row <= 20; row++) {
            std::string text;
            for (int column = 26; column <= 51; column++) {
                uint8_t c = MemCell(row, column).character;
                text += c == 219 || c == 220 ? '#' : c >= 0x80 ? '|' : char(c);
            }
            rows.push_back(text);
        }
        return rows;
    }
    static std::vector<std::string> Roles() {
        std::vector<std::string> rows;
        for (int row = 6; row <= 20; row++) {
            std::string text;
            for (int column = 26; column <= 51; column++) {
                uint8_t a = MemCell(row, column).attribute;
                text += a == Attr(THERMB) ? 'b' : a == Attr(THERM) ? 't' : a == Attr(MERCURY) ? 'm' : '.';
            }
            rows.push_back(text);
        }
        return rows;
    }
};

TEST_F(ProgressWindow, WithTheDiskPart) {
    DrawProgressWindow(2000000000, 4, true, 4);
    UpdateProgress(2, 4, 500000000, Attr(THERMB), 2000000000, true);
    // Files: 2 of 4 is 11 half-rows; disk: 1.5 of 2 GB used is 16. The
    // numbers end before the window's edge: the disk size has 13
    // characters and the free space 11, and both step to whole K.
    EXPECT_EQ(Cells(), (std::vector<std::string>{
                           "x          D:            x",
                           "x |||     ||| Free Space x",
                           "x | |     | | 488.281K   x",
                           "x | |     | |            x",
                           "x | |     | | Disk Size  x",
                           "x |#|     | | 1.953.125K x",
                           "x |#|     | |            x",
                           "x |#|     |#|            x",
                           "x |#|     |#|            x",
                           "x |#|     |#| Total Filesx",
                           "x |#|     |#| 4          x",
                           "x |#|     |#|            x",
                           "x |#|     |#| Processed  x",
                           "x |||     ||| 2          x",
                           "x Disk   Files           x",
                       }));
    EXPECT_EQ(Roles()[10], ".btmtbbbbbtmtbbbbbbbbbbbb.");  // row 16: both have mercury
    EXPECT_EQ(Roles()[6], ".btmtbbbbbtttbbbbbbbbbbbb.");   // row 12: the disk's only
    EXPECT_EQ(Roles()[0], ".bbbbbbbbbbbbbbbbbbbbbbbb.");
}

TEST_F(ProgressWindow, WithoutTheDiskPart) {
    DrawProgressWindow(2000000000, 4, false, 4);
    UpdateProgress(0, 0, 500000000, Attr(THERMB), 2000000000, false);
    EXPECT_EQ(Cells(), (std::vector<std::string>{
                           "xxxxxxx                  x",
                           "xxxxxxx   |||            x",
                           "xxxxxxx   | |            x",
                           "xxxxxxx   | |            x",
                           "xxxxxxx   | |            x",
                           "xxxxxxx   | |            x",
                           "xxxxxxx   | |            x",
                           "xxxxxxx   | |            x",
                           "xxxxxxx   | |            x",
                           "xxxxxxx   | | Total Filesx",
                           "xxxxxxx   | | 4          x",
                           "xxxxxxx   | |            x",
                           "xxxxxxx   | | Processed  x",
                           "xxxxxxx   ||| 0          x",
                           "xxxxxxx  Files           x",
                       }));
}

TEST_F(ProgressWindow, NumbersTooLongForTheirCellsStepToUnits) {
    uint64_t tera = uint64_t(4) << 40;  // 4,398,046,511,104: 17 characters
    DrawProgressWindow(tera, 3, true, 4);
    UpdateProgress(0, 4, tera - 1, Attr(THERMB), tera, true);
    EXPECT_EQ(MemRowText(11, 40, 11), "4.194.304M ");
    EXPECT_EQ(MemRowText(8, 40, 11), "4.194.303M ");
}

// A resize in the middle of a run: the main screen at the new size and the
// window over it with the figures it last showed, at the next file; once
// the run is over (the bar drawn again) a resize draws no window.
TEST_F(ProgressWindow, AResizeDuringARunDrawsTheWindowAgainWithItsFigures) {
    screenHooks.redrawAll = RedrawMainScreen;
    ASSERT_TRUE(AllocRowTexts(30));
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    DrawProgressWindow(2000000000, 4, true, 4);
    UpdateProgress(1, 4, 500000000, Attr(THERMB), 2000000000, true);
    MemConsoleResize(100, 30);
    MemConsoleSignalResize();
    UpdateProgress(2, 4, 400000000, Attr(THERMB), 2000000000, true);
    EXPECT_EQ(video.rows, 30);
    EXPECT_EQ(MemRowText(27, 0, 8), "Line= 1 ");  // the footer of the new screen
    EXPECT_EQ(MemRowText(15, 40, 11), "Total Files");
    EXPECT_EQ(MemRowText(16, 40, 2), "4 ");
    EXPECT_EQ(MemRowText(19, 40, 2), "2 ");
    EXPECT_EQ(MemRowText(8, 40, 10), "390.625K  ");
    EXPECT_EQ(MemRowText(10, 40, 9), "Disk Size");
    EXPECT_EQ(MemCell(12, 27).attribute, Attr(THERMB));

    DrawCurrentMenuBar();
    MemConsoleResize(80, 25);
    MemConsoleSignalResize();
    TakeResize();
    EXPECT_EQ(video.rows, 25);
    EXPECT_EQ(MemRowText(15, 40, 11).find("Total"), std::string::npos);
}

TEST_F(ProgressWindow, TheWatchShowsThePercentageAndAsksBeforeItStops) {
    fileProgress.quietMs = 0;
    fileProgress.intervalMs = 0;
    BeginFileProgress(true);
    EXPECT_TRUE(hostCopyProgress(50, 200));
    EXPECT_EQ(MemRowText(12, 40, 9), "This File");
    EXPECT_EQ(MemRowText(13, 40, 4), " 25%");
    PushKeys({KEY_ESC, Key('n')});
    EXPECT_TRUE(hostCopyProgress(100, 200));
    EXPECT_FALSE(FileProgressStopped());
    PushKeys({Key('q'), KEY_ESC, Key('y')});  // a key that is no Esc is passed over
    EXPECT_FALSE(hostCopyProgress(150, 200));
    EXPECT_TRUE(FileProgressStopped());
    EndFileProgress();
    EXPECT_EQ(hostCopyProgress, nullptr);
    EXPECT_EQ(MemRowText(13, 40, 4), "    ");

    // A copy that ends within the quiet time shows nothing and reads no key.
    fileProgress.quietMs = INT_MAX;
    BeginFileProgress(false);
    PushKeys({KEY_ESC});
    EXPECT_TRUE(hostCopyProgress(1, 2));
    EXPECT_EQ(MemPendingKeys(), 1u);
    EXPECT_EQ(MemRowText(2, 75, 4).find('%'), std::string::npos);
    EndFileProgress();
    GetKey();
}

}  // namespace
