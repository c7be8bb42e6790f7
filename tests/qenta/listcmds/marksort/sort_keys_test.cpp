// The nine sort keys in both directions on a small list whose ties show the
// tie-break, and the same sorts on larger lists (random, already sorted,
// reversed) against an independent stable sort of the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "marksort_fixture.h"
#include "qenta/listcmds/sort.h"

namespace {

class SortKeys : public MarkSortTest {
protected:
    // Ties everywhere: B.TXT and B.DOC by name, the DOC and TXT pairs by
    // extension, sizes 0 and 10 twice, three equal dates and times, two
    // searches for each directory text.
    void AddSmallList() {
        AddFiles({
            {"B.TXT", 10, FILE_ARCHIVED, '.', PackDate(2020, 1, 2), 0, "C:\\X"},
            {"A.DOC", 0, 0, 'M', PackDate(2020, 1, 1), PackTime(10, 0), "C:\\Y"},
            {"B.DOC", 10, FILE_READONLY, 'S', PackDate(2020, 1, 2), 0, "C:\\X"},
            {"AB.TXT", 5, FILE_ARCHIVED | FILE_READONLY, '*', PackDate(2020, 1, 1), PackTime(9, 0),
             "C:\\Y"},
            {"SUB", 0, FILE_DIRECTORY, '.', PackDate(2020, 1, 2), 0, "C:\\X"},
            {"a.txt", 3ull << 30, FILE_ARCHIVED, '.', PackDate(2019, 12, 31), 0, "C:\\X"},
        });
    }
    void SetOrder(const std::string& lines) {
        for (size_t l = 0; l < lines.size(); l++) fileList.order[l] = lines[l] - '0';
    }
};

struct KeyCase {
    const char* command;  // the SORT argument
    const char* before;   // the display order before
    const char* after;
};

class SortKeyTable : public SortKeys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SortKeyTable, OrdersTheLines) {
    AddSmallList();
    SetOrder(GetParam().before);
    fileList.cursorLine = 2;
    std::string marks = States();
    char argument[32];
    strcpy(argument, GetParam().command);
    SortCommand(argument);
    EXPECT_EQ(Order(), GetParam().after) << GetParam().command << " from " << GetParam().before;
    // Only the order moves: marks stay with their entries, the cursor on its line.
    EXPECT_EQ(States(), marks);
    EXPECT_EQ(fileList.cursorLine, 2);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKeyBothWays, SortKeyTable,
    ::testing::Values(
        // Fullname: B.DOC before B.TXT; upper case before lower case.
        KeyCase{"FULL A", "012345", "132045"}, KeyCase{"FULL D", "012345", "540231"},
        // Name: A before AB (blank before B); B.TXT and B.DOC tie and keep
        // their previous order, ascending and descending.
        KeyCase{"NAME A", "012345", "130245"}, KeyCase{"NAME D", "012345", "540231"},
        KeyCase{"NAME A", "543210", "132045"}, KeyCase{"NAME D", "543210", "542031"},
        KeyCase{"EXT A", "012345", "412035"}, KeyCase{"EXT D", "012345", "503124"},
        // Path: by text, whichever search gave the string.
        KeyCase{"PATH A", "012345", "024513"}, KeyCase{"PATH D", "012345", "130245"},
        // Size: a 3 GiB file is the largest.
        KeyCase{"SIZE A", "012345", "143025"}, KeyCase{"SIZE D", "012345", "502314"},
        // Marked: SETMARK 16, blank 32, '*' 42, SAFECHAR 241, unsigned.
        KeyCase{"MARK A", "012345", "104532"}, KeyCase{"MARK D", "012345", "230451"},
        KeyCase{"ATTR A", "012345", "124053"}, KeyCase{"ATTR D", "012345", "305421"},
        // Date: descending reverses the three equal dates and times as well.
        KeyCase{"DATE A", "012345", "531024"}, KeyCase{"DATE D", "012345", "420135"},
        KeyCase{"DATE A", "543210", "531420"}, KeyCase{"DATE D", "543210", "024135"},
        KeyCase{"TREE A", "012345", "012354"}, KeyCase{"TREE D", "012345", "401235"},
        KeyCase{"UNSORT A", "315042", "012345"}, KeyCase{"UNSORT D", "315042", "543210"}));

// The keys of the independent sort: what each key compares, as numbers or
// byte strings, without the tie-break.
struct OracleKey {
    std::string text;
    uint64_t number;
    bool operator<(const OracleKey& o) const {
        return text != o.text ? text < o.text : number < o.number;
    }
};

OracleKey KeyOf(int key, int e) {
    const char* record = NameRecordOf(e)->text;
    switch (key) {
    case SORT_FULLNAME: return {record, 0};
    case SORT_NAME: return {std::string(record, strcspn(record, " ")), 0};
    case SORT_EXTENSION: return {record + 8, 0};
    case SORT_PATH: return {fileList.paths[e], 0};
    case SORT_SIZE: return {"", fileList.sizes[e]};
    case SORT_MARKED: return {"", fileList.marks[e]};
    case SORT_ATTRIBUTE: return {"", fileList.attributes[e] & 0xFF};
    case SORT_DATE: return {"", uint64_t(fileList.dates[e]) << 32 | fileList.times[e]};
    default: return {"", fileList.attributes[e] & FILE_DIRECTORY};
    }
}

// Stable by key in the direction; Date descending is the exact reverse of
// Date ascending.
std::vector<int32_t> Expected(int key, int direction, std::vector<int32_t> lines) {
    bool reverseAll = key == SORT_DATE && direction < 0;
    int keyDirection = reverseAll ? 1 : direction;
    std::stable_sort(lines.begin(), lines.end(), [&](int32_t a, int32_t b) {
        return keyDirection > 0 ? KeyOf(key, a) < KeyOf(key, b) : KeyOf(key, b) < KeyOf(key, a);
    });
    if (reverseAll) std::reverse(lines.begin(), lines.end());
    return lines;
}

class SortAtScale : public SortKeys {
protected:
    // Few distinct values per key, so that most comparisons are ties.
    void AddRandomList(int n) {
        std::mt19937 random(1234);
        const char* dirs[] = {"C:\\A", "C:\\B", "D:\\A"};
        const char letters[] = "ABab_~";
        for (int i = 0; i < n; i++) {
            char name[16];
            int length = 1 + random() % 3;
            for (int c = 0; c < length; c++) name[c] = letters[random() % 6];
            name[length] = '.';
            name[length + 1] = letters[random() % 6];
            name[length + 2] = 0;
            const char* marks = ".MS*";
            uint32_t attributes = random() % 8 == 0 ? FILE_DIRECTORY : (random() % 4) * FILE_HIDDEN;
            AddFile({strdupa(name), uint64_t(random() % 4) << (random() % 2 ? 33 : 0), attributes,
                     marks[random() % 4], PackDate(2020, 1, 1 + random() % 3),
                     PackTime(random() % 2, 0), dirs[random() % 3]});
        }
        std::vector<int32_t> lines(n);
        for (int i = 0; i < n; i++) lines[i] = i;
        std::shuffle(lines.begin(), lines.end(), random);
        Load(lines);
    }
    static std::vector<int32_t> Lines() {
        return std::vector<int32_t>(fileList.order, fileList.order + fileList.lineCount);
    }
    static void Load(const std::vector<int32_t>& lines) {
        std::copy(lines.begin(), lines.end(), fileList.order);
    }
    static void Sort(int key, int direction) {
        sortState.SortDirection = direction;
        ASSERT_TRUE(SortLines(fileList.order, fileList.lineCount, 4, sortComparators[key],
                              sortKeyNames[key], 1));
    }
};

TEST_F(SortAtScale, EveryKeyMatchesAStableSortFromRandomSortedAndReversedOrders) {
    AddRandomList(3000);
    for (int key = 0; key < SORT_COMPARED_KEYS; key++) {
        for (int direction : {1, -1}) {
            std::vector<int32_t> before = Lines();
            std::vector<int32_t> expected = Expected(key, direction, before);
            Sort(key, direction);
            ASSERT_EQ(Lines(), expected) << sortKeyNames[key] << " " << direction << " random";
            // Once more on its own result: already sorted.
            Sort(key, direction);
            ASSERT_EQ(Lines(), Expected(key, direction, expected)) << sortKeyNames[key] << " sorted";
            std::vector<int32_t> reversed(expected.rbegin(), expected.rend());
            Load(reversed);
            Sort(key, direction);
            ASSERT_EQ(Lines(), Expected(key, direction, reversed)) << sortKeyNames[key] << " reversed";
            Load(before);
        }
    }
}

TEST_F(SortAtScale, ListsLongerThanACacheBlockMatchAStableSort) {
    AddRandomList(20000);
    for (int key : {SORT_FULLNAME, SORT_NAME, SORT_PATH, SORT_DATE}) {
        for (int direction : {1, -1}) {
            std::vector<int32_t> expected = Expected(key, direction, Lines());
            Sort(key, direction);
            ASSERT_EQ(Lines(), expected) << sortKeyNames[key] << " " << direction;
        }
    }
}

// Any comparator that is not one of the nine goes through the comparator
// itself; both ways must give the same lines.
int wrappedKey = 0;
int WrappedComparator(const void* first, const void* second) {
    return sortComparators[wrappedKey](first, second);
}

TEST_F(SortAtScale, AnyComparatorSortsAsTheKeyedSortDoes) {
    AddRandomList(10000);
    for (wrappedKey = 0; wrappedKey < SORT_COMPARED_KEYS; wrappedKey++) {
        for (int direction : {1, -1}) {
            std::vector<int32_t> before = Lines();
            Sort(wrappedKey, direction);
            std::vector<int32_t> keyed = Lines();
            Load(before);
            sortState.SortDirection = direction;
            ASSERT_TRUE(SortLines(fileList.order, fileList.lineCount, 4, WrappedComparator, "", 1));
            ASSERT_EQ(Lines(), keyed) << sortKeyNames[wrappedKey] << " " << direction;
        }
    }
}

TEST_F(SortAtScale, AnEntryShownTwiceIsSortedLikeTheOthers) {
    AddRandomList(50);
    std::vector<int32_t> lines = Lines();
    lines[10] = lines[20];
    lines[30] = lines[20];
    Load(lines);
    std::vector<int32_t> expected = Expected(SORT_NAME, 1, lines);
    Sort(SORT_NAME, 1);
    EXPECT_EQ(Lines(), expected);
}

TEST_F(SortAtScale, SuccessiveSortsBuildAMultiKeyOrder) {
    AddRandomList(2000);
    Sort(SORT_NAME, 1);
    Sort(SORT_EXTENSION, -1);
    std::vector<int32_t> lines = Lines();
    for (size_t l = 1; l < lines.size(); l++) {
        OracleKey extA = KeyOf(SORT_EXTENSION, lines[l - 1]), extB = KeyOf(SORT_EXTENSION, lines[l]);
        ASSERT_FALSE(extA < extB) << l;
        if (!(extB < extA)) {
            ASSERT_FALSE(KeyOf(SORT_NAME, lines[l]) < KeyOf(SORT_NAME, lines[l - 1])) << l;
        }
    }
}

TEST_F(SortAtScale, UnsortAfterLinesWereTakenOutShowsTheRemainingLinesInLoadOrder) {
    AddRandomList(12);
    // As LISTS leaves it after removing lines: five lines of twelve entries.
    const int32_t kept[] = {9, 3, 11, 0, 5};
    std::copy(std::begin(kept), std::end(kept), fileList.order);
    fileList.lineCount = 5;
    UnsortLines(1);
    EXPECT_EQ(Lines(), (std::vector<int32_t>{0, 3, 5, 9, 11}));
    UnsortLines(-1);
    EXPECT_EQ(Lines(), (std::vector<int32_t>{11, 9, 5, 3, 0}));
}

// Names the record cannot hold sort by their real names: the part before
// the last dot for Name, what follows it for Extension, both for Fullname,
// among the record names as their records would. Under the record's cut
// abcdefghijk and abcdefghXjk, and the two changelogs, would tie.
struct RealNameCase {
    const char* command;
    const char* after;
};

class RealNameSort : public SortKeys, public ::testing::WithParamInterface<RealNameCase> {};

TEST_P(RealNameSort, TakesTheRealNames) {
    AddFiles({
        {"abcdefghijk.txt"},            // 0
        {"abcdefghXjk.txt"},            // 1
        {"changelog.Debian.amd64.gz"},  // 2
        {"changelog.Debian.gz"},        // 3
        {"copyright"},                  // 4
        {"README.md"},                  // 5: the record holds it
        {"abcdefgh.tx"},                // 6: so does it
    });
    char argument[32];
    strcpy(argument, GetParam().command);
    SortCommand(argument);
    EXPECT_EQ(Order(), GetParam().after) << GetParam().command;
}

INSTANTIATE_TEST_SUITE_P(
    NameAndExtension, RealNameSort,
    ::testing::Values(RealNameCase{"NAME A", "5610324"}, RealNameCase{"NAME D", "4230165"},
                      // No extension first, then gz, md, tx, txt.
                      RealNameCase{"EXT A", "4235601"}, RealNameCase{"FULL A", "5610324"}));

}  // namespace
