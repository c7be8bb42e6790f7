// The thermometer tube at its levels, and the sort's progress window around
// it, read back from the in-memory console as pictures of characters and
// attribute roles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marksort_fixture.h"
#include "qenta/listcmds/sort.h"
#include "qenta/ui/thermometer.h"

namespace {

class Thermometer : public MarkSortTest {
protected:
    void SetUp() override {
        MarkSortTest::SetUp();
        for (int r = 0; r < ATTR_ROLE_COUNT; r++) options.colourAttributes[r] = 0x20 + r;
        VideoInit();
        for (int row = 0; row < 25; row++) FillCells('x', 80, 0x07, Pos(row, 0));
    }
    // Rows 7 to 19 of the three tube columns: the characters by code, and
    // the roles t THERM, m MERCURY.
    static std::vector<std::string> Tube(int column) {
        std::vector<std::string> rows;
        for (int row = 7; row <= 19; row++) {
            std::string cells;
            for (int c = column; c < column + 3; c++) {
                MemoryCell cell = MemCell(row, c);
                cells += std::to_string(cell.character);
                cells += cell.attribute == Attr(THERM) ? 't' : (cell.attribute == Attr(MERCURY) ? 'm' : '?');
                cells += ' ';
            }
            rows.push_back(cells);
        }
        return rows;
    }
    // The expected tube with full rows, and a half row above them.
    static std::vector<std::string> Picture(int full, bool half) {
        std::vector<std::string> rows(13);
        rows[0] = "218t 196t 191t ";
        for (int i = 0; i < 11; i++) {
            int fromBottom = 10 - i;
            std::string& row = rows[1 + i];
            if (fromBottom < full) row = "195t 219m 179t ";
            else if (fromBottom == full && half) row = "195t 220m 179t ";
            else row = "195t 32t 179t ";
        }
        rows[12] = "192t 223t 217t ";
        return rows;
    }
};

TEST_F(Thermometer, FillsFromTheBottomInHalfRows) {
    struct Case {
        uint64_t value, maximum;
        int full;
        bool half;
    };
    for (Case c : {Case{0, 10, 0, false}, Case{1, 22, 0, true}, Case{11, 22, 5, true},
                   Case{21, 22, 10, true}, Case{22, 22, 11, false}, Case{99, 22, 11, false},
                   Case{5, 0, 0, false}, Case{1, 3, 3, true},
                   Case{1ull << 62, 1ull << 63, 5, true},
                   // Just under two half-rows of a byte count near 2^64.
                   Case{1ull << 60, 22 * (1ull << 59) + 21, 0, true}}) {
        DrawThermometer(c.value, c.maximum, 36);
        EXPECT_EQ(Tube(36), Picture(c.full, c.half)) << c.value << "/" << c.maximum;
    }
    // Nothing outside the three columns and the thirteen rows.
    EXPECT_EQ(MemRowText(6, 30, 20), std::string(20, 'x'));
    EXPECT_EQ(MemRowText(20, 30, 20), std::string(20, 'x'));
    EXPECT_EQ(MemRowText(12, 35, 1), "x");
    EXPECT_EQ(MemRowText(12, 39, 1), "x");
}

class SortProgress : public Thermometer {
protected:
    void AddLines(int n) {
        for (int i = 0; i < n; i++) {
            char name[16];
            snprintf(name, sizeof name, "F%03d.DAT", n - i);
            AddFile({strdupa(name)});
        }
    }
    // Rows 6 to 20 of the block, columns 18 to 27, as roles: b THERMB,
    // t/m the tube.
    static std::string BlockRoles(int row) {
        std::string roles;
        for (int c = 18; c < 28; c++) {
            uint8_t a = MemCell(row, c).attribute;
            roles += a == Attr(THERMB) ? 'b' : (a == Attr(THERM) ? 't' : (a == Attr(MERCURY) ? 'm' : '?'));
        }
        return roles;
    }
};

TEST_F(SortProgress, WindowShowsTitleNameAndAFullTubeAtTheEnd) {
    options.THERMO = 'Y';
    AddLines(40);
    char argument[] = "NAME A";
    SortCommand(argument);
    EXPECT_EQ(MemRowText(6, 17, 12), "x Sorting  x");
    EXPECT_EQ(MemRowText(20, 17, 12), "x Name     x");
    EXPECT_EQ(BlockRoles(6), "bbbbbbbbbb");
    EXPECT_EQ(BlockRoles(7), "bbtttbbbbb");
    EXPECT_EQ(BlockRoles(12), "bbtmtbbbbb");
    EXPECT_EQ(BlockRoles(20), "bbbbbbbbbb");
    EXPECT_EQ(Tube(20), Picture(11, false));
    EXPECT_EQ(MemRowText(5, 18, 10), std::string(10, 'x'));
    EXPECT_EQ(MemRowText(21, 18, 10), std::string(10, 'x'));
}

TEST_F(SortProgress, CountingDirectoriesShowsNoTitle) {
    options.THERMO = 'Y';
    AddLines(3);
    CountMarkedDirectories();
    EXPECT_EQ(MemRowText(6, 18, 10), std::string(10, ' '));
    EXPECT_EQ(MemRowText(20, 18, 10), " working  ");
}

TEST_F(SortProgress, NoWindowWithoutThermo) {
    options.THERMO = 'N';
    AddLines(40);
    char argument[] = "NAME A";
    SortCommand(argument);
    EXPECT_EQ(fileList.order[0], 39);
    for (int row = 6; row <= 20; row++) EXPECT_EQ(MemRowText(row), std::string(80, 'x')) << row;
}

}  // namespace
