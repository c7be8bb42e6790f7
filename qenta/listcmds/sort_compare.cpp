// The nine sort comparators and the tables indexed by key number. Each takes
// two pointers to entry numbers. Equal keys fall back on the lines the two
// entries stood on before the sort (sortScratch), so every comparator orders
// the lines completely and equal keys keep their previous order; only Date
// turns that tie-break round as well in a descending sort.
#include <cstdint>

#include "qenta/core/file_list.h"
#include "qenta/listcmds/sort.h"

namespace {

int32_t EntryAt(const void* slot) { return *static_cast<const int32_t*>(slot); }

int TieBreak(int32_t first, int32_t second) {
    int32_t a = fileList.sortScratch[first];
    int32_t b = fileList.sortScratch[second];
    return a > b ? 1 : (a < b ? -1 : 0);
}

int Directed(int keyResult, int32_t first, int32_t second) {
    return keyResult != 0 ? keyResult * SortDirection : TieBreak(first, second);
}

template <typename T>
int Sign(T a, T b) {
    return a > b ? 1 : (a < b ? -1 : 0);
}

// The first differing byte decides, unsigned; a text that ends first is smaller.
int ByteDifference(const char* first, const char* second) {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(first);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(second);
    while (*a != 0 && *a == *b) {
        a++;
        b++;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

// The name part ends at its first blank: names equal up to a blank are equal.
int NameDifference(const char* first, const char* second) {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(first);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(second);
    while (*a == *b && *a != 0 && *a != ' ') {
        a++;
        b++;
    }
    return Sign(*a, *b);
}

const char* RecordText(int32_t entry) { return NameRecordOf(entry)->text; }

constexpr int EXTENSION_OFFSET = 8;  // the blank before the extension

}  // namespace

int SortDirection = 1;

int CompareFullname(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    return Directed(ByteDifference(RecordText(a), RecordText(b)), a, b);
}

int CompareName(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    return Directed(NameDifference(RecordText(a), RecordText(b)), a, b);
}

int CompareExtension(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    return Directed(ByteDifference(RecordText(a) + EXTENSION_OFFSET, RecordText(b) + EXTENSION_OFFSET),
                    a, b);
}

int ComparePath(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    const char* pathA = fileList.paths[a];
    const char* pathB = fileList.paths[b];
    // Entries of one directory search share the string.
    int difference = pathA == pathB ? 0 : ByteDifference(pathA, pathB);
    return Directed(difference, a, b);
}

// The whole 64-bit size: a size cut to 32 signed bits would put files of
// 2 GiB and more among the smallest.
int CompareSize(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    return Directed(Sign(fileList.sizes[a], fileList.sizes[b]), a, b);
}

int CompareMarked(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    return Directed(Sign(fileList.marks[a], fileList.marks[b]), a, b);
}

int CompareAttribute(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    return Directed(Sign(fileList.attributes[a] & 0xFF, fileList.attributes[b] & 0xFF), a, b);
}

// The direction applies to the tie-break too: equal dates and times come out
// in reverse of their previous order in a descending sort.
int CompareDate(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    int result = Sign(fileList.dates[a], fileList.dates[b]);
    if (result == 0) result = Sign(fileList.times[a], fileList.times[b]);
    if (result == 0) result = TieBreak(a, b);
    return result * SortDirection;
}

int CompareTree(const void* first, const void* second) {
    int32_t a = EntryAt(first), b = EntryAt(second);
    return Directed(Sign(fileList.attributes[a] & FILE_DIRECTORY, fileList.attributes[b] & FILE_DIRECTORY),
                    a, b);
}

const SortComparator sortComparators[SORT_COMPARED_KEYS] = {
    CompareFullname, CompareName, CompareExtension, ComparePath, CompareSize,
    CompareMarked, CompareAttribute, CompareDate, CompareTree,
};

const char* const sortKeyNames[SORT_UNSORT + 1] = {
    "Fullname", "Name", "Extension", "Path", "Size",
    "Marked", "Attribute", "Date", "Tree", "Unsort",
};
