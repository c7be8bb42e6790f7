// The SORT command as the user drives it (argument words, the two menus,
// the stay rule and the repeat skip), what it records in RefreshString and
// SortSpec, the default sort after a load, and the count of marked
// directories.
#include <gtest/gtest.h>

#include <string>

#include "marksort_fixture.h"
#include "qenta/listcmds/sort.h"

namespace {

class SortCommandTest : public MarkSortTest {
protected:
    // Names and extensions chosen so that NAME A then EXT D gives an order
    // that neither sort alone gives.
    void AddFourFiles() {
        AddFiles({{"B.X"}, {"A.Y"}, {"A.X"}, {"B.Y"}});
    }
    static void Sort(const char* words) {
        char argument[128];
        strcpy(argument, words);
        SortCommand(argument);
    }
    static bool FieldMenuShown() { return MemRowText(6, 31, 10) == "Fullname  "; }
    static bool DirectionMenuShownFor(int key) { return MemRowText(8 + key, 33, 8) == "Ascend  "; }
};

TEST_F(SortCommandTest, TwoPairsSortTwiceRecordBothAndShowTheFieldMenu) {
    AddFourFiles();
    strcpy(listSource.RefreshString, "C:\\ ");
    Keys({KEY_ESC});
    Sort("NAME A EXT D");
    EXPECT_EQ(Order(), "1320");  // A.Y B.Y A.X B.X
    EXPECT_STREQ(listSource.RefreshString, "C:\\ /SNAED ");
    EXPECT_STREQ(listSource.SortSpec, "NAED");
    EXPECT_EQ(fileList.sortKey, SORT_EXTENSION);
    EXPECT_TRUE(FieldMenuShown());
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

TEST_F(SortCommandTest, OnePairSortsOnceWithoutAMenu) {
    AddFourFiles();
    Sort("NAME A");
    EXPECT_EQ(Order(), "1203");
    EXPECT_STREQ(listSource.RefreshString, "/SNA ");
    EXPECT_STREQ(listSource.SortSpec, "NA");
    EXPECT_FALSE(FieldMenuShown());
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

TEST_F(SortCommandTest, WordsThatNameNoKeyOrDirectionEndWithoutSorting) {
    AddFourFiles();
    strcpy(listSource.SortSpec, "DD");
    for (const char* words : {"NAME X", "NAMES A", "FOO", "QUIT A", "NAME QUIT"}) {
        Sort(words);
        EXPECT_EQ(Order(), "0123") << words;
        EXPECT_STREQ(listSource.RefreshString, "") << words;
        EXPECT_STREQ(listSource.SortSpec, "DD") << words;
        EXPECT_EQ(fileList.sortKey, -1) << words;
    }
    EXPECT_FALSE(FieldMenuShown());
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

TEST_F(SortCommandTest, MenusChooseKeyAndDirectionBesideTheKey) {
    AddFourFiles();
    Keys({Letter('e'), KEY_DOWN, KEY_ENTER});  // Extension, Descend
    Sort("");
    EXPECT_EQ(Order(), "1302");  // the Y files first, each pair in load order
    EXPECT_TRUE(FieldMenuShown());
    EXPECT_TRUE(DirectionMenuShownFor(SORT_EXTENSION));
    EXPECT_STREQ(listSource.SortSpec, "ED");
    EXPECT_EQ(MemPendingKeys(), 0u);
}

TEST_F(SortCommandTest, AKeyWordWithoutADirectionAsksForTheDirectionOnly) {
    AddFourFiles();
    Keys({KEY_DOWN, KEY_ENTER});  // Descend
    Sort("EXT");
    EXPECT_EQ(Order(), "1302");
    EXPECT_FALSE(FieldMenuShown());
    EXPECT_TRUE(DirectionMenuShownFor(SORT_EXTENSION));
    EXPECT_STREQ(listSource.SortSpec, "ED");
    EXPECT_EQ(MemPendingKeys(), 0u);
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

TEST_F(SortCommandTest, LeavingEitherMenuSortsNothing) {
    AddFourFiles();
    for (std::initializer_list<KeyCode> keys :
         {std::initializer_list<KeyCode>{KEY_ESC}, {Letter('n'), KEY_ESC},
          {Letter('n'), Letter('q')}, {Letter('q')}}) {
        Keys(keys);
        Sort("");
        EXPECT_EQ(Order(), "0123");
        EXPECT_STREQ(listSource.SortSpec, "");
        EXPECT_EQ(MemPendingKeys(), 0u);
    }
    // Quit is the eleventh item of the field menu, chosen with the cursor.
    for (int i = 0; i < 10; i++) MemPushKey(KEY_DOWN);
    Keys({KEY_ENTER});
    Sort("");
    EXPECT_EQ(Order(), "0123");
    EXPECT_EQ(MemPendingKeys(), 0u);
}

TEST_F(SortCommandTest, MenuToStayRepeatsAndSkipsARepeatedPairExceptMarked) {
    options.MENUTOSTAY = 'Y';
    AddFourFiles();
    // Name A twice: the second is neither sorted nor recorded; Marked A
    // twice: both are; then Esc.
    Keys({Letter('n'), KEY_ENTER, Letter('n'), KEY_ENTER, Letter('m'), KEY_ENTER,
          Letter('m'), KEY_ENTER, KEY_ESC});
    Sort("");
    EXPECT_STREQ(listSource.RefreshString, "/SNAMAMA ");
    EXPECT_STREQ(listSource.SortSpec, "NAMAMA");
    EXPECT_EQ(MemPendingKeys(), 0u);
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

TEST_F(SortCommandTest, EverySortCommandSortsAgainAndRecordsItsOwnOption) {
    AddFourFiles();
    Sort("NAME A");
    Sort("NAME A");
    Sort("UNSORT D");
    EXPECT_EQ(Order(), "3210");
    EXPECT_STREQ(listSource.RefreshString, "/SNA /SNA /SUD ");
    EXPECT_STREQ(listSource.SortSpec, "UD");
}

TEST_F(SortCommandTest, RecordsNeverOverrunTheirBuffers) {
    AddFourFiles();
    // A full RefreshString that ends with a sort option: the new sort
    // takes its place, and pairs that no longer fit are left out.
    // Room for the sources and "/SDD " and nothing more.
    const size_t sourcesLength = REFRESH_STRING_MAX + 1 - 5;
    std::string sources;
    while (sources.size() < sourcesLength) sources += "C:\\DIR ";
    sources.resize(sourcesLength);
    sources[sourcesLength - 1] = ' ';
    strcpy(listSource.RefreshString, (sources + "/SDD ").c_str());
    Keys({KEY_ESC});
    Sort("NAME A EXT D");
    EXPECT_EQ(std::string(listSource.RefreshString), sources + "/SNA ");
    // Without a sort option at its end nothing is recorded there.
    strcpy(listSource.RefreshString, (sources + "E: ").c_str());
    Sort("SIZE D");
    EXPECT_EQ(std::string(listSource.RefreshString), sources + "E: ");
    EXPECT_STREQ(listSource.SortSpec, "SD");
    // Eight pairs: SortSpec keeps the seven that fit.
    listSource.RefreshString[0] = 0;
    Keys({KEY_ESC});
    Sort("NAME A EXT A NAME A EXT A NAME A EXT A NAME A EXT A");
    EXPECT_STREQ(listSource.SortSpec, "NAEANAEANAEANA");
    EXPECT_STREQ(listSource.RefreshString, "/SNAEANAEANAEANAEA ");
}

TEST_F(SortCommandTest, AShortageOfMemoryIsReportedAndNothingIsSortedOrRecorded) {
    AddFourFiles();
    strcpy(listSource.SortSpec, "DD");
    allocator.allocationsBeforeFailure = 0;
    Keys({KEY_ENTER});
    Sort("NAME A");
    allocator.allocationsBeforeFailure = -1;
    EXPECT_EQ(Order(), "0123");
    EXPECT_STREQ(listSource.SortSpec, "DD");
    EXPECT_STREQ(listSource.RefreshString, "");
    EXPECT_EQ(fileList.sortKey, -1);
    EXPECT_NE(MemRowText(2).find("Not enough memory"), std::string::npos);
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

TEST_F(SortCommandTest, AnEmptyListShowsTheMenusAndSortsNothing) {
    Keys({Letter('u'), KEY_ENTER});
    Sort("");
    EXPECT_TRUE(FieldMenuShown());
    EXPECT_EQ(fileList.lineCount, 0);
    Sort("NAME A");
    EXPECT_EQ(fileList.lineCount, 0);
    EXPECT_STREQ(listSource.SortSpec, "NA");
}

struct SortSpecCase {
    const char* sortSpec;
    const char* order;
    int sortKey;
    int direction;  // SortDirection afterwards, from +1
};

class ApplySortSpecTable : public SortCommandTest, public ::testing::WithParamInterface<SortSpecCase> {};

TEST_P(ApplySortSpecTable, AppliesThePairsUntilOneIsUnknown) {
    AddFiles({{"B.X", 1, 0, '.', PackDate(2020, 1, 1)}, {"A.Y", 2, 0, '.', PackDate(2021, 1, 1)},
              {"A.X", 3, 0, '.', PackDate(2020, 1, 1)}, {"B.Y", 4, 0, '.', PackDate(2022, 1, 1)}});
    const SortSpecCase& c = GetParam();
    strcpy(listSource.SortSpec, c.sortSpec);
    sortState.SortDirection = 1;
    ApplySortSpec();
    EXPECT_EQ(Order(), c.order) << c.sortSpec;
    EXPECT_EQ(fileList.sortKey, c.sortKey) << c.sortSpec;
    EXPECT_EQ(sortState.SortDirection, c.direction) << c.sortSpec;
    EXPECT_STREQ(listSource.SortSpec, c.sortSpec);
}

// A pair's direction is in force before its key letter is looked up, so XD
// leaves the direction descending.
INSTANTIATE_TEST_SUITE_P(
    SortSpecs, ApplySortSpecTable,
    ::testing::Values(SortSpecCase{"", "0123", -1, 1}, SortSpecCase{"DD", "3120", SORT_DATE, -1},
                      SortSpecCase{"XA", "0123", -1, 1}, SortSpecCase{"XD", "0123", -1, -1},
                      SortSpecCase{"NX", "0123", -1, 1}, SortSpecCase{"NAQ", "1203", SORT_NAME, 1},
                      SortSpecCase{"NAED", "1320", SORT_EXTENSION, -1},
                      SortSpecCase{"UA", "0123", -1, 1}, SortSpecCase{"SDNA", "2130", SORT_NAME, 1},
                      SortSpecCase{"na", "0123", -1, 1}));

TEST_F(SortCommandTest, DefaultSortingNoticeFromTwoHundredAndFiftyOneLines) {
    for (int lines : {250, 251}) {
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        NewSearch();
        MemConsoleInstall(80, 25, true);
        VideoInit();
        for (int i = 0; i < lines; i++) {
            char name[16];
            snprintf(name, sizeof name, "F%03d.DAT", lines - i);
            AddFile({strdupa(name)});
        }
        strcpy(listSource.SortSpec, "NA");
        ApplySortSpec();
        EXPECT_EQ(fileList.order[0], lines - 1) << lines;
        bool shown = MemRowText(1).find("Default sorting in progress") != std::string::npos;
        EXPECT_EQ(shown, lines == 251) << lines;
    }
}

TEST_F(SortCommandTest, CountMarkedDirectoriesCountsSearchesAndRestoresTheOrder) {
    AddFiles({{"A1.TXT", 1, 0, 'M', 0, 0, "C:\\A"}, {"A2.TXT", 1, 0, 'M', 0, 0, "C:\\A"},
              {"B1.TXT", 1, 0, '.', 0, 0, "C:\\B"}, {"C1.TXT", 1, 0, 'M', 0, 0, "C:\\C"}});
    NewSearch();  // the same directory text from a second search counts again
    AddFiles({{"A3.TXT", 1, 0, 'M', 0, 0, "C:\\A"}, {"C2.TXT", 1, 0, 'S', 0, 0, "C:\\C"}});
    // The two searches of C:\A interleave in this order: A1, A3, A2.
    const int32_t shown[] = {5, 3, 0, 4, 2, 1};
    std::copy(std::begin(shown), std::end(shown), fileList.order);
    sortState.SortDirection = -1;
    EXPECT_EQ(CountMarkedDirectories(), 3);  // C:\A twice, C:\C
    EXPECT_EQ(Order(), "530421");
    EXPECT_EQ(sortState.SortDirection, 1);
    for (int e = 0; e < fileList.entryCount; e++) fileList.marks[e] = ' ';
    EXPECT_EQ(CountMarkedDirectories(), 0);
}

TEST_F(SortCommandTest, CountMarkedDirectoriesReportsAShortageAndCountsNothing) {
    AddFiles({{"A.TXT", 1, 0, 'M'}});
    allocator.allocationsBeforeFailure = 0;
    Keys({KEY_ENTER, KEY_ENTER});
    int count = CountMarkedDirectories();
    allocator.allocationsBeforeFailure = -1;
    EXPECT_EQ(count, 0);
    EXPECT_NE(MemRowText(2).find("Not enough memory"), std::string::npos);
    EXPECT_EQ(Order(), "0");
}

}  // namespace
