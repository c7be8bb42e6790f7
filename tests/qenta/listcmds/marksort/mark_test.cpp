// Marking: the transitions of the marking keys, every variant of the MARK
// command by word and by menu, SAFEMARK put aside and brought back, the mark
// an operation leaves on a handled file, and the counters after each change.
#include <gtest/gtest.h>

#include "marksort_fixture.h"
#include "qenta/listcmds/mark.h"

namespace {

// Tests build a list with AddFiles, whose state letters become mark bytes and opening counters,
// run the marking code on the global fileList, and read the bytes back through States as letters
// in entry order. Letters and bytes are matched through SETMARK and SAFECHAR, so changing those
// options while a list holds marks would make it read back differently. Keys for a menu have to be
// queued before MarkCommand runs; the keys left over and the underrun count then show how far it
// read. ExpectCountersAgree recounts from the marks, so a state changed without its counter is
// caught.
class Marking : public MarkSortTest {
protected:
    // One entry of each kind, each with its attribute bits and a size of its
    // own power of two, so a wrong counter names the entry.
    void AddMixedList() {
        // The opening states read ".MS*..S", and only B.TXT is counted: one file, size 2. SUB has
        // all four attribute bits, so a variant that forgot to pass over directories would mark
        // it.
        AddFiles({
            {"A.TXT", 1, FILE_ARCHIVED, '.'},
            {"B.TXT", 2, FILE_HIDDEN, 'M'},
            {"C.TXT", 4, FILE_READONLY, 'S'},
            {"D.TXT", 8, FILE_ARCHIVED | FILE_SYSTEM, '*'},
            {"SUB", 0, FILE_DIRECTORY | FILE_ARCHIVED | FILE_HIDDEN | FILE_READONLY | FILE_SYSTEM, '.'},
            {"E.TXT", 16, FILE_SYSTEM, '.'},
            {"F.TXT", 32, FILE_ARCHIVED, 'S'},
        });
    }
    // One cell, up and left of the first item's text at row 6, column 31, stands for the whole
    // menu. It still holds the menu after MarkCommand has returned.
    static bool MenuShown() { return MemCell(5, 30).character != ' '; }
};

struct Transition {
    int mode;
    char before;
    char after;
};

class MarkAtCursorTable : public Marking, public ::testing::WithParamInterface<Transition> {};

TEST_P(MarkAtCursorTable, FollowsTheTransitionTable) {
    const Transition& t = GetParam();
    // FILE (entry 1) is shown on line 0: the entry is taken through order.
    AddFiles({{"OTHER.DAT", 1000, 0, 'M'}, {"FILE.DAT", 100, 0, t.before}});
    fileList.order[0] = 1;
    fileList.order[1] = 0;
    fileList.cursorLine = 0;
    MarkAtCursor(t.mode);
    EXPECT_EQ(States(), std::string("M") + t.after);
    ExpectCountersAgree();
}

// A safe-marked file toggles to marked, not to unmarked, and an erased one keeps its '*' in all
// three modes.
INSTANTIATE_TEST_SUITE_P(
    AllModesAndStates, MarkAtCursorTable,
    ::testing::Values(Transition{MARK_TOGGLE, '.', 'M'}, Transition{MARK_TOGGLE, 'M', '.'},
                      Transition{MARK_TOGGLE, 'S', 'M'}, Transition{MARK_TOGGLE, '*', '*'},
                      Transition{MARK_MARK, '.', 'M'}, Transition{MARK_MARK, 'M', 'M'},
                      Transition{MARK_MARK, 'S', 'M'}, Transition{MARK_MARK, '*', '*'},
                      Transition{MARK_UNMARK, '.', '.'}, Transition{MARK_UNMARK, 'M', '.'},
                      Transition{MARK_UNMARK, 'S', '.'}, Transition{MARK_UNMARK, '*', '*'}));

TEST_F(Marking, MarkAtCursorLeavesDirectoriesAndEmptyListsAlone) {
    MarkAtCursor(MARK_TOGGLE);  // empty list
    EXPECT_EQ(fileList.markedCount, 0);
    AddFiles({{"SUB", 0, FILE_DIRECTORY}});
    for (int mode : {MARK_TOGGLE, MARK_MARK, MARK_UNMARK}) MarkAtCursor(mode);
    EXPECT_EQ(States(), ".");
    EXPECT_EQ(fileList.markedCount, 0);
}

TEST_F(Marking, CountersFollowToggleAndCarryLargeSizes) {
    // Cut to 32 bits, this size would be 1073741824, so both the sum and the later subtraction
    // need the full width.
    const uint64_t big = 5ull << 30;  // more than 32 bits hold
    AddFiles({{"BIG.IMG", big}, {"SMALL.TXT", 10}});
    fileList.cursorLine = 0;
    MarkAtCursor(MARK_TOGGLE);
    fileList.cursorLine = 1;
    MarkAtCursor(MARK_TOGGLE);
    EXPECT_EQ(fileList.markedCount, 2);
    EXPECT_EQ(fileList.markedSize, big + 10);
    fileList.cursorLine = 0;
    MarkAtCursor(MARK_TOGGLE);
    EXPECT_EQ(fileList.markedCount, 1);
    EXPECT_EQ(fileList.markedSize, 10u);
}

struct Variant {
    const char* word;
    const char* after;  // states of the mixed list: ".MS*..S" before
};

class MarkWords : public Marking, public ::testing::WithParamInterface<Variant> {};

TEST_P(MarkWords, RunOnceWithoutTheMenu) {
    options.MENUTOSTAY = 'Y';  // a named variant runs once all the same
    AddMixedList();
    // A value other than the -1 expected below, so that the reset is seen even for HID and Q,
    // which change no state.
    fileList.sortKey = 3;
    char argument[32];
    strcpy(argument, GetParam().word);
    MarkCommand(argument);
    EXPECT_EQ(States(), GetParam().after) << GetParam().word;
    ExpectCountersAgree();
    EXPECT_FALSE(MenuShown());
    // No key was queued, so a menu waiting for one would count as an underrun.
    EXPECT_EQ(MemKeyUnderruns(), 0);
    EXPECT_EQ(fileList.sortKey, -1);
}

// Attribute variants only add marks: ARCH marks A and F, while B keeps its mark without having the
// bit. HID changes nothing, as B is marked already and SUB is a directory. INV leaves safe marks
// alone, unlike the toggle at the cursor, whereas MARK and CLEAR replace them.
INSTANTIATE_TEST_SUITE_P(
    EveryVariant, MarkWords,
    ::testing::Values(Variant{"MARK", "MMM*.MM"}, Variant{"CLEAR", "...*..."},
                      Variant{"clear", "...*..."}, Variant{"INV", "M.S*.MS"},
                      Variant{"ARCH", "MMS*..M"}, Variant{"HID", ".MS*..S"},
                      Variant{"REA", ".MM*..S"}, Variant{"SYS", ".MS*.MS"},
                      Variant{"P", ".SS*..S"}, Variant{"GET", ".MM*..M"},
                      Variant{"Q", ".MS*..S"}, Variant{"INVERSE AND MORE", "M.S*.MS"}));

TEST_F(Marking, EveryVariantOnAnEmptyListLeavesZeroCounters) {
    for (const char* word : {"MARK", "CLEAR", "INV", "ARCH", "PUT", "GET"}) {
        char argument[16];
        strcpy(argument, word);
        MarkCommand(argument);
        EXPECT_EQ(fileList.markedCount, 0) << word;
        EXPECT_EQ(fileList.markedSize, 0u) << word;
    }
}

TEST_F(Marking, AWordThatNamesNoVariantShowsTheMenu) {
    AddMixedList();
    Keys({KEY_ESC});
    char argument[] = "CLEARALL";
    MarkCommand(argument);
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(MemRowText(6, 31, 12), "Mark all    ");
    EXPECT_EQ(States(), ".MS*..S");
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

TEST_F(Marking, TheMenuRunsTheVariantChosenWithTheCursor) {
    AddMixedList();
    // Two steps down from the first item reach Inverse. A second round of the menu would take the
    // 'c' and leave "...*...".
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER, Letter('c')});
    char argument[] = "";
    MarkCommand(argument);
    EXPECT_EQ(States(), "M.S*.MS");  // Inverse, and not the Clear after it
    EXPECT_EQ(MemPendingKeys(), 1u);
    ExpectCountersAgree();
}

TEST_F(Marking, MenuToStayShowsTheMenuUntilQuitOrEscape) {
    options.MENUTOSTAY = 'Y';
    AddFiles({{"A.TXT", 1, 0, 'M'}, {"B.TXT", 2, 0, '.'}, {"C.TXT", 4, 0, 'M'}});
    // Put, Inverse, Get, then Esc; the key after Esc is left for the list.
    Keys({Letter('p'), Letter('i'), Letter('g'), KEY_ESC, Letter('c')});
    char argument[] = "";
    MarkCommand(argument);
    EXPECT_EQ(States(), "MMM");
    EXPECT_EQ(MemPendingKeys(), 1u);
    ExpectCountersAgree();
    // Takes the leftover 'c' off the queue; otherwise the next menu would read it first and clear
    // the marks before Put could set them aside.
    GetKey();

    // Quit ends it as well.
    Keys({Letter('p'), Letter('q'), Letter('g')});
    MarkCommand(argument);
    EXPECT_EQ(States(), "SSS");
    EXPECT_EQ(MemPendingKeys(), 1u);
}

TEST_F(Marking, WithoutMenuToStayTheMenuRunsOnce) {
    AddFiles({{"A.TXT", 1, 0, 'M'}});
    // The fixture sets MENUTOSTAY to 'N', so the 'g' stays queued; if it ran, the state would be
    // "M" again.
    Keys({Letter('p'), Letter('g')});
    char argument[] = "";
    MarkCommand(argument);
    EXPECT_EQ(States(), "S");
    EXPECT_EQ(MemPendingKeys(), 1u);
}

TEST_F(Marking, PutThenGetGivesBackTheMarksAndKeepsNewOnes) {
    AddFiles({{"A.TXT", 1, 0, 'M'}, {"B.TXT", 2, 0, '.'}, {"C.TXT", 4, 0, 'M'},
              {"D.TXT", 8, 0, '.'}, {"E.TXT", 16, 0, '*'}});
    PutSafeMarks();
    EXPECT_EQ(States(), "S.S.*");
    EXPECT_EQ(fileList.markedCount, 0);
    EXPECT_EQ(fileList.markedSize, 0u);
    fileList.cursorLine = 3;
    MarkAtCursor(MARK_TOGGLE);
    GetSafeMarks();
    EXPECT_EQ(States(), "M.MM*");
    EXPECT_EQ(fileList.markedCount, 3);
    // A, C and D give 1 + 4 + 8; Get adds to the mark made in between instead of replacing it.
    EXPECT_EQ(fileList.markedSize, 13u);
}

TEST_F(Marking, SafeMarkDoneFollowsTheSafemarkOption) {
    struct Case {
        char option;
        char before;
        char after;
    };
    for (Case c : {Case{'Y', 'M', 'S'}, Case{'N', 'M', 'M'}, Case{'Y', '.', '.'},
                   Case{'Y', 'S', 'S'}, Case{'Y', '*', '*'}}) {
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        // Each case uses the same directory, so without this AddFile would pass on the path slot
        // kept from the list just cleared.
        NewSearch();
        options.SAFEMARK = c.option;
        AddFiles({{"DONE.TXT", 7, 0, c.before}});
        SafeMarkDone(0);
        EXPECT_EQ(States(), std::string(1, c.after)) << c.option << c.before;
        ExpectCountersAgree();
    }
}

TEST_F(Marking, MarkCharactersComeFromTheOptions) {
    options.SETMARK = '#';
    options.SAFECHAR = '+';
    AddFiles({{"A.TXT", 1}, {"B.TXT", 2}});
    char argument[] = "MARK";
    MarkCommand(argument);
    // Compared as a raw byte, because States would turn it back into a letter through the same
    // option.
    EXPECT_EQ(fileList.marks[0], '#');
    SafeMarkDone(1);
    EXPECT_EQ(fileList.marks[1], '+');
    // MARK counted two files of size 3 together; safe-marking B.TXT takes its 2 off again.
    EXPECT_EQ(fileList.markedCount, 1);
    EXPECT_EQ(fileList.markedSize, 1u);
}

}  // namespace
