// Orders the lines of the file list: the nine sort keys with their
// comparators, the SORT command with its menus, the default sort after a
// load, the progress window (its thermometer is qenta/ui/thermometer.h),
// and the count of marked directories that LISTS SPACE needs. Sorting permutes `order` only; entry
// data, marks and the view stay where they are.
#pragma once

#include <cstdint>

// Key numbers: positions in the SORT field menu and indexes of the tables.
enum SortKey : int {
    SORT_FULLNAME = 0, SORT_NAME, SORT_EXTENSION, SORT_PATH, SORT_SIZE,
    SORT_MARKED, SORT_ATTRIBUTE, SORT_DATE, SORT_TREE, SORT_UNSORT, SORT_QUIT,
    SORT_COMPARED_KEYS = SORT_UNSORT  // keys with a comparator
};

// What the sort keeps between its calls.
struct SortState {
    // +1 ascending, -1 descending; set before each sort, read by the comparators.
    int SortDirection;
};
extern SortState sortState;

// Takes two pointers to entry numbers (int32_t); negative, 0 or positive.
using SortComparator = int (*)(const void* first, const void* second);

int CompareFullname(const void* first, const void* second);
int CompareName(const void* first, const void* second);
int CompareExtension(const void* first, const void* second);
int ComparePath(const void* first, const void* second);
int CompareSize(const void* first, const void* second);
int CompareMarked(const void* first, const void* second);
int CompareAttribute(const void* first, const void* second);
int CompareDate(const void* first, const void* second);
int CompareTree(const void* first, const void* second);

// By key number; the names are what the progress window shows, and their
// first letters are the key letters of SortSpec and of the /S option.
extern const SortComparator sortComparators[SORT_COMPARED_KEYS];
extern const char* const sortKeyNames[SORT_UNSORT + 1];

// A line's key taken out of its entry, so that the sort of a long list
// compares records that lie side by side instead of fetching two entries
// from all over the list for every comparison. The key words are arranged so
// that ascending order of the words is the comparator's key order, direction
// included; Path gives its string, which is compared by bytes.
struct SortKeyRule {
    SortComparator compare;  // the comparator it stands for
    void (*extract)(int32_t entry, int direction, uint64_t key[2]);
    int words;         // key words used: 2 for Fullname, else 1
    bool text;         // key[0] is a path string
    bool directedTie;  // the direction turns the tie-break round too (Date)
};

// By key number, for the keys with a comparator.
extern const SortKeyRule sortKeyRules[SORT_COMPARED_KEYS];
// Whether the keyed sort can order the lines by this comparator: the name
// keys hold 8 + 5 bytes, so lines with a real name longer than that are
// sorted by the comparator itself.
bool NameKeysFit(SortComparator compare, const int32_t* order, int count);
// The bytes of two texts: the first difference, unsigned; shorter is smaller.
int ByteDifference(const char* first, const char* second);

// Sorts the first count elements of order (entry numbers, elementSize 4)
// with compare, showing the progress window when THERMO is 'Y' (" Sorting"
// only with titleFlag). False when the work space could not be had (the
// shortage was reported) and order is unchanged.
bool SortLines(int32_t* order, int count, int elementSize, SortComparator compare,
               const char* name, int titleFlag);
// Puts the lines back in load order (entry number), ascending or descending.
void UnsortLines(int direction);

// The SORT command: key and direction from the argument words or the menus.
void SortCommand(char* argument);
// The sort that SortSpec asks for, after a load.
void ApplySortSpec();
// The number of different directories among the marked entries.
int CountMarkedDirectories();
