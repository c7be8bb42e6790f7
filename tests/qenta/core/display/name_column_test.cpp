// The name column of the list on the in-memory console: names the record
// holds whole show as always, other names as their own characters, cut in
// the middle with `~` so that the names of one directory stay distinct; the
// cursor line shows its whole name over the path; wide terminals give the
// column more cells.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/platform/host_text.h"
#include "qenta/ui/screen.h"
#include "tests/support/console_memory.h"
#include "tests/support/state_reset.h"

namespace {

class NameColumn : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        if (!HostTextLocale("C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale here";
        ASSERT_TRUE(CreateFileList());
        fsService.countryInfo.dateFormat = '1';
        fsService.countryInfo.dateSeparator = '.';
        fsService.countryInfo.timeSeparator = ':';
    }
    void TearDown() override {
        HostTextLocale("C");
        ResetGlobalState();
    }

    // The names as one directory search adds them: one shared path.
    void AddDirectory(const char* dir, const std::vector<std::string>& names) {
        char* pathSlot = nullptr;
        for (const std::string& name : names) {
            FindRecord record{};
            record.attributes = 0x20;
            record.nameLength = static_cast<uint8_t>(name.size());
            strcpy(record.name, name.c_str());
            ASSERT_TRUE(AddEntry(dir, &record, &pathSlot));
        }
    }

    void Show(int columns) {
        MemConsoleInstall(columns, 25, true);
        VideoInit();
        fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
        ResetView();
        RedrawList(0, 1);
    }

    static std::string NameCells(int line, int width) { return MemRowUtf8(LIST_FIRST_ROW + line, 1, width); }
};

// Names of one directory that the record's cut made look alike: each shows
// as its own characters, and no two lines read the same.
TEST_F(NameColumn, LongNamesOfOneDirectoryShowDistinct) {
    const std::vector<std::string> names = {
        "README",   "abcdefghijk.txt",    "abcdefghXjk.txt", "abcdefgh jk.txt",
        "copyright", "changelog.Debian.gz", "changelog.Debian.amd64.gz", "CONFIG.SYS"};
    AddDirectory("C:\\DOC", names);
    Show(80);
    struct {
        int line;
        const char* shown;
    } expected[] = {
        {0, "README        "},  // the cursor line: its whole name fits
        // The balanced cut in 13 cells, abcdef~jk.txt, reads the same for
        // all three: they move on together to the next split. The last
        // cell stays blank before the path.
        {1, "abcde~ijk.txt "},
        {2, "abcde~Xjk.txt "},
        {3, "abcde~ jk.txt "},
        {4, "copyright     "},
        {5, "change~ian.gz "},
        {6, "change~d64.gz "},
        {7, "CONFIG   SYS  "},  // 8.3: the record's two columns, as always
    };
    for (const auto& e : expected) EXPECT_EQ(e.shown, NameCells(e.line, 14)) << "line " << e.line;
    std::set<std::string> seen;
    for (int line = 0; line < static_cast<int>(names.size()); line++) {
        std::string shown = NameCells(line, 14);
        EXPECT_TRUE(seen.insert(shown).second) << "line " << line << " repeats " << shown;
        EXPECT_EQ("C:\\DOC\\", MemRowText(LIST_FIRST_ROW + line, 15, 7)) << "line " << line;
        EXPECT_EQ("        0", MemRowText(LIST_FIRST_ROW + line, 49, 9)) << "line " << line;
    }
    // Every cut keeps the extension in view.
    for (int line = 1; line <= 3; line++) EXPECT_EQ(".txt ", NameCells(line, 14).substr(9)) << line;
}

// The cursor line shows a cut name whole over the path column, the path in
// what is left; the line it leaves shows the cut again. A name longer than
// both columns is cut in its middle there too.
TEST_F(NameColumn, CursorLineShowsTheWholeName) {
    const std::string longer = "a-name-that-runs-on-for-a-while.tar.gz";  // 38 cells
    const std::string longest(60, 'x');
    AddDirectory("C:\\DATA\\SUB", {longer, "B.TXT", longest + ".c"});
    Show(80);
    EXPECT_EQ(longer + " C:\\DATA\\S", MemRowText(LIST_FIRST_ROW, 1, 48));
    EXPECT_EQ("        0", MemRowText(LIST_FIRST_ROW, 49, 9));
    RedrawList(1, 0);
    EXPECT_EQ("a-name~tar.gz ", NameCells(0, 14));
    EXPECT_EQ("C:\\DATA\\SUB\\", MemRowText(LIST_FIRST_ROW, 15, 12));
    RedrawList(1, 0);
    EXPECT_EQ(std::string(24, 'x') + "~" + std::string(21, 'x') + ".c", MemRowText(LIST_FIRST_ROW + 2, 1, 48));
    EXPECT_EQ("        0", MemRowText(LIST_FIRST_ROW + 2, 49, 9));
}

// A double-width character at either end of the cut is left out whole, the
// cell it would have split stays blank.
TEST_F(NameColumn, CutFallsBetweenDoubleWidthCharacters) {
    std::string cjk;
    for (int i = 0; i < 9; i++) cjk += i % 3 == 0 ? "日" : i % 3 == 1 ? "本" : "語";
    AddDirectory("C:\\J", {"A.TXT", cjk + ".txt"});
    Show(80);
    // 12 cells around the `~`: the end keeps 6 (語.txt), the start has 6,
    // three characters; the last cell is blank.
    EXPECT_EQ("日本語~語.txt ", NameCells(1, 14));
    EXPECT_EQ(MemCell(LIST_FIRST_ROW + 1, 7).character, '~');
    // One more character at the start would split a cell: 5 cells show two.
    AddDirectory("C:\\K", {"B.TXT", "x" + cjk + ".txt"});
    Show(80);
    EXPECT_EQ("x日本~語.txt  ", NameCells(3, 14));
    EXPECT_EQ("C:\\J\\", MemRowText(LIST_FIRST_ROW + 1, 15, 5));
}

// At 120 columns the name column has 27 cells: the names cut at 80 fit.
TEST_F(NameColumn, WideTerminalShowsLongerNamesWhole) {
    AddDirectory("C:\\DOC", {"CONFIG.SYS", "changelog.Debian.amd64.gz", "abcdefghijk.txt"});
    Show(120);
    EXPECT_EQ("CONFIG   SYS" + std::string(15, ' '), NameCells(0, 27));
    EXPECT_EQ("changelog.Debian.amd64.gz  ", NameCells(1, 27));
    EXPECT_EQ("abcdefghijk.txt" + std::string(12, ' '), NameCells(2, 27));
    EXPECT_EQ("C:\\DOC\\", MemRowText(LIST_FIRST_ROW + 1, 28, 7));
    EXPECT_EQ("        0", MemRowText(LIST_FIRST_ROW + 1, 89, 9));
}

}  // namespace
