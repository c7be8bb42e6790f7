// The SORT command, the default sort after a load, the line sort itself with
// its progress window, Unsort and the count of marked directories. The
// comparators order the lines completely (equal keys fall back on the
// previous line), so the result does not depend on the algorithm: a bottom-up
// merge sort keeps every order in O(n log n), already sorted and reversed
// lists included, where a first-element pivot would take quadratic time. For
// the nine keys the sort runs on records that carry the key itself (see
// SortKeyRule), so that a list of a million lines is not sorted at the speed
// of main memory fetching two entries for every comparison.
#include "qenta/listcmds/sort.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "qenta/base/text_scan.h"
#include "qenta/config/options_block.h"
#include "qenta/core/entry_attrib.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_source.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"
#include "qenta/ui/thermometer.h"

namespace {

// The sort in progress.
struct SortRun {
    bool progress;    // the progress window is up (THERMO 'Y')
    uint64_t done;    // elements placed by the merges so far
    uint64_t total;   // elements all passes together place
    int shownLevel;   // thermometer half-rows last drawn, -1 for none
};
SortRun sortRun;

constexpr int WINDOW_TOP = 6, WINDOW_BOTTOM = 20, WINDOW_LEFT = 18, WINDOW_WIDTH = 10;
constexpr int THERMOMETER_COLUMN = 20;
constexpr int DEFAULT_SORT_NOTICE_LINES = 250;

void ShowSortWindow(const char* name, int titleFlag) {
    uint8_t attribute = Attr(THERMB);
    for (int row = WINDOW_TOP; row <= WINDOW_BOTTOM; row++)
        FillCells(' ', WINDOW_WIDTH, attribute, Pos(row, WINDOW_LEFT));
    if (titleFlag) WriteText(" Sorting", 8, attribute, Pos(WINDOW_TOP, WINDOW_LEFT));
    int length = static_cast<int>(strlen(name));
    if (length > WINDOW_WIDTH - 1) length = WINDOW_WIDTH - 1;
    WriteText(name, length, attribute, Pos(WINDOW_BOTTOM, WINDOW_LEFT + 1));
    ScreenFlush();
}

// Redraws the thermometer only when its level changes, so that a large sort
// spends its time sorting.
void ProgressStep(int placed) {
    sortRun.done += static_cast<uint64_t>(placed);
    if (!sortRun.progress || sortRun.total == 0) return;
    int level = static_cast<int>(sortRun.done * 22 / sortRun.total);
    if (level == sortRun.shownLevel) return;
    sortRun.shownLevel = level;
    DrawThermometer(sortRun.done, sortRun.total, THERMOMETER_COLUMN);
    ScreenFlush();
}

// Merges the sorted runs from[low, middle) and from[middle, high) into to.
// Runs already in order, or in reverse, are block copies.
template <typename T, typename Less>
void MergeRuns(const T* from, T* to, int low, int middle, int high, const Less& less) {
    if (middle >= high || !less(from[middle], from[middle - 1])) {
        std::copy(from + low, from + high, to + low);
    } else if (less(from[high - 1], from[low])) {
        std::copy(from + middle, from + high, to + low);
        std::copy(from + low, from + middle, to + low + (high - middle));
    } else {
        int left = low, right = middle, out = low;
        // Without a branch on the comparison, which on mixed runs no
        // predictor can guess.
        while (left < middle && right < high) {
            bool takeRight = less(from[right], from[left]);
            const T* pick = takeRight ? from + right : from + left;
            to[out++] = *pick;
            right += takeRight;
            left += !takeRight;
        }
        while (left < middle) to[out++] = from[left++];
        while (right < high) to[out++] = from[right++];
    }
    ProgressStep(high - low);
}

int PassCount(int count) {
    int passes = 0;
    for (int width = 1; width < count; width *= 2) passes++;
    return passes;
}

// Items a block holds: a block and its share of the buffer stay in a core's
// cache while its short runs are merged.
constexpr int CACHE_BLOCK = 8192;

// One pass of merges of width over [begin, end).
template <typename T, typename Less>
void MergePass(const T* from, T* to, int begin, int end, int width, const Less& less) {
    for (int low = begin; low < end; low += 2 * width) {
        int middle = low + width < end ? low + width : end;
        int high = low + 2 * width < end ? low + 2 * width : end;
        MergeRuns(from, to, low, middle, high, less);
    }
}

// Bottom-up passes between data and buffer; the result ends in data. The
// short passes run block by block, so that only the long ones go through
// main memory.
template <typename T, typename Less>
void MergeSort(T* data, T* buffer, int count, const Less& less) {
    sortRun.total = static_cast<uint64_t>(count) * static_cast<uint64_t>(PassCount(count));
    T* from = data;
    T* to = buffer;
    for (int block = 0; block < count; block += CACHE_BLOCK) {
        int end = block + CACHE_BLOCK < count ? block + CACHE_BLOCK : count;
        from = data;
        to = buffer;
        // Every block takes the same number of passes, so all end on one side.
        for (int width = 1; width < CACHE_BLOCK && width < count; width *= 2) {
            MergePass(from, to, block, end, width, less);
            std::swap(from, to);
        }
    }
    for (int width = CACHE_BLOCK; width < count; width *= 2) {
        MergePass(from, to, 0, count, width, less);
        std::swap(from, to);
    }
    if (from != data) std::copy(from, from + count, data);
}

// The records of the keyed sort: the key words, the line before the sort
// (turned round where the direction applies to it) and the entry.
struct OneWordItem {
    uint64_t high;
    uint32_t tie;
    int32_t entry;
};
struct TwoWordItem {
    uint64_t high;
    uint64_t low;
    uint32_t tie;
    int32_t entry;
};

void SetWords(OneWordItem& item, const uint64_t key[2]) { item.high = key[0]; }
void SetWords(TwoWordItem& item, const uint64_t key[2]) {
    item.high = key[0];
    item.low = key[1];
}

// Keys, then the tie-break, all ascending: the extraction has arranged
// the direction into them.
struct WordsLess {
    bool operator()(const OneWordItem& a, const OneWordItem& b) const {
        return a.high != b.high ? a.high < b.high : a.tie < b.tie;
    }
    bool operator()(const TwoWordItem& a, const TwoWordItem& b) const {
        if (a.high != b.high) return a.high < b.high;
        return a.low != b.low ? a.low < b.low : a.tie < b.tie;
    }
};

struct TextLess {
    int direction;
    bool operator()(const OneWordItem& a, const OneWordItem& b) const {
        if (a.high != b.high) {
            int difference = ByteDifference(reinterpret_cast<const char*>(a.high),
                                            reinterpret_cast<const char*>(b.high));
            if (difference != 0) return difference * direction < 0;
        }
        return a.tie < b.tie;
    }
};

const SortKeyRule* RuleOf(SortComparator compare) {
    for (const SortKeyRule& rule : sortKeyRules)
        if (rule.compare == compare) return &rule;
    return nullptr;
}

template <typename Item>
void FillItem(Item& item, const SortKeyRule& rule, int32_t entry, uint32_t line, bool turnTie) {
    uint64_t key[2];
    rule.extract(entry, sortState.SortDirection, key);
    SetWords(item, key);
    item.tie = turnTie ? ~line : line;
    item.entry = entry;
}

// The items in entry order, each with the line it stands on, so that the
// entries are read front to back however the lines are ordered; false when
// order holds an entry twice or one that is not there.
template <typename Item>
bool ExtractByEntry(const int32_t* order, int count, const SortKeyRule& rule, bool turnTie, Item* items) {
    int32_t* lineOf = fileList.sortScratch;
    int entries = fileList.entryCount;
    for (int entry = 0; entry < entries; entry++) lineOf[entry] = -1;
    for (int line = 0; line < count; line++) {
        int32_t entry = order[line];
        if (entry < 0 || entry >= entries || lineOf[entry] >= 0) return false;
        lineOf[entry] = line;
    }
    int n = 0;
    for (int entry = 0; entry < entries; entry++) {
        if (lineOf[entry] >= 0) FillItem(items[n++], rule, entry, static_cast<uint32_t>(lineOf[entry]), turnTie);
    }
    return n == count;
}

// The sort by one of the nine keys: the keys are taken out once, so that the
// passes read and write neighbouring records only. The items' order before
// the sort does not matter: key and line order them completely.
template <typename Item, typename Less>
bool SortItems(int32_t* order, int count, const SortKeyRule& rule, const Less& less) {
    Item* items = static_cast<Item*>(AllocOrReport(2 * static_cast<size_t>(count) * sizeof(Item)));
    if (items == nullptr) return false;
    bool turnTie = rule.directedTie && sortState.SortDirection < 0;
    if (!ExtractByEntry(order, count, rule, turnTie, items)) {
        for (int line = 0; line < count; line++) {
            fileList.sortScratch[order[line]] = line;
            FillItem(items[line], rule, order[line], static_cast<uint32_t>(line), turnTie);
        }
    }
    MergeSort(items, items + count, count, less);
    for (int line = 0; line < count; line++) order[line] = items[line].entry;
    free(items);
    return true;
}

bool SortByRule(int32_t* order, int count, const SortKeyRule& rule) {
    if (rule.text) return SortItems<OneWordItem>(order, count, rule, TextLess{sortState.SortDirection});
    if (rule.words == 2) return SortItems<TwoWordItem>(order, count, rule, WordsLess{});
    return SortItems<OneWordItem>(order, count, rule, WordsLess{});
}

// Any other comparator, on the entry numbers themselves.
bool SortByComparator(int32_t* order, int count, SortComparator compare) {
    int32_t* buffer = static_cast<int32_t*>(AllocOrReport(static_cast<size_t>(count) * sizeof(int32_t)));
    if (buffer == nullptr) return false;
    MergeSort(order, buffer, count, [compare](int32_t a, int32_t b) { return compare(&a, &b) < 0; });
    free(buffer);
    return true;
}

}  // namespace

bool SortLines(int32_t* order, int count, int elementSize, SortComparator compare, const char* name,
               int titleFlag) {
    if (elementSize != static_cast<int>(sizeof(int32_t))) return false;
    for (int line = 0; line < count; line++) fileList.sortScratch[order[line]] = line;
    sortRun = SortRun{options.THERMO == 'Y', 0, 0, -1};
    if (sortRun.progress) ShowSortWindow(name, titleFlag);
    if (count < 2) return true;
    // One directory at a time before the sort, not one file at a time in it.
    if (compare == sortComparators[SORT_ATTRIBUTE]) ReadEntryAttributes(order, count);
    const SortKeyRule* rule = NameKeysFit(compare, order, count) ? RuleOf(compare) : nullptr;
    return rule != nullptr ? SortByRule(order, count, *rule) : SortByComparator(order, count, compare);
}

// Load order is entry order; only the entries on the lines are put back, so
// lines that LISTS took out of the display stay out.
void UnsortLines(int direction) {
    int entries = fileList.entryCount;
    int32_t* counts = fileList.sortScratch;
    for (int entry = 0; entry < entries; entry++) counts[entry] = 0;
    for (int line = 0; line < fileList.lineCount; line++) counts[fileList.order[line]]++;
    int line = 0;
    for (int step = 0; step < entries; step++) {
        int entry = direction >= 0 ? step : entries - 1 - step;
        for (int32_t n = counts[entry]; n > 0; n--) fileList.order[line++] = entry;
    }
}

namespace {

// What this SORT command has written into RefreshString and SortSpec.
struct SortRecording {
    bool started;       // the first pair is recorded
    bool refreshOpen;   // RefreshString ends with this command's /S text
    bool sortSpecOpen;  // SortSpec still takes pairs
};

constexpr size_t REFRESH_CAPACITY = REFRESH_STRING_MAX + 1;  // with the trailing blank

// Only the last /S of a source string counts, so a /S text at the end of a
// full RefreshString can make room for the new one.
bool DropTrailingSortOption() {
    size_t length = strlen(listSource.RefreshString);
    if (length < 2) return false;
    size_t start = length - 1;  // the blank after the last token
    while (start > 0 && listSource.RefreshString[start - 1] != ' ') start--;
    if (listSource.RefreshString[start] != '/' || listSource.RefreshString[start + 1] != 'S') return false;
    listSource.RefreshString[start] = 0;
    return true;
}

void RecordRefresh(SortRecording* recording, char letter, char direction) {
    char pair[4] = {letter, direction, ' ', 0};
    size_t length = strlen(listSource.RefreshString);
    if (!recording->started) {
        while (length + 5 > REFRESH_CAPACITY && DropTrailingSortOption()) length = strlen(listSource.RefreshString);
        recording->refreshOpen = length + 5 <= REFRESH_CAPACITY;
        if (recording->refreshOpen) {
            strcat(listSource.RefreshString, "/S");
            strcat(listSource.RefreshString, pair);
        }
        return;
    }
    if (!recording->refreshOpen) return;
    if (length + 2 > REFRESH_CAPACITY) {
        recording->refreshOpen = false;
        return;
    }
    listSource.RefreshString[length - 1] = 0;
    strcat(listSource.RefreshString, pair);
}

void RecordSortSpec(SortRecording* recording, char letter, char direction) {
    if (!recording->started) {
        listSource.SortSpec[0] = 0;
        recording->sortSpecOpen = true;
    }
    size_t length = strlen(listSource.SortSpec);
    if (!recording->sortSpecOpen || length + 2 > SORT_SPEC_MAX) {
        recording->sortSpecOpen = false;
        return;
    }
    listSource.SortSpec[length] = letter;
    listSource.SortSpec[length + 1] = direction;
    listSource.SortSpec[length + 2] = 0;
}

void RecordSortPair(SortRecording* recording, int key, int direction) {
    char letter = sortKeyNames[key][0];
    char directionLetter = direction > 0 ? 'A' : 'D';
    RecordRefresh(recording, letter, directionLetter);
    RecordSortSpec(recording, letter, directionLetter);
    recording->started = true;
}

int ChooseSortKey(char** text) {
    if (HasText(*text)) return MenuChoiceFromText(text, sortFieldMenu);
    return PullDownMenu(Pos(5, 30), sortFieldMenu, 0);
}

// +1, -1, or 0 when no direction was chosen.
int ChooseSortDirection(char** text, int key) {
    int choice = HasText(*text) ? MenuChoiceFromText(text, sortDirectionMenu)
                                : PullDownMenu(Pos(7 + key, 32), sortDirectionMenu, 0);
    if (choice == 0) return 1;
    if (choice == 1) return -1;
    return 0;
}

bool SortByKey(int key) {
    if (key == SORT_UNSORT) {
        if (fileList.lineCount > 0) UnsortLines(sortState.SortDirection);
        return true;
    }
    return SortLines(fileList.order, fileList.lineCount, 4, sortComparators[key], sortKeyNames[key], 1);
}

}  // namespace

void SortCommand(char* argument) {
    static char noText[] = "";
    char* text = argument != nullptr ? argument : noText;
    bool stay = options.MENUTOSTAY == 'Y';
    int previousDirection = 0;
    SortRecording recording{};
    do {
        int key = ChooseSortKey(&text);
        if (key < 0 || key >= SORT_QUIT) return;
        int direction = ChooseSortDirection(&text, key);
        if (direction == 0) return;
        sortState.SortDirection = direction;
        bool repeated = key != SORT_MARKED && key == fileList.sortKey && direction == previousDirection;
        if (!repeated) {
            if (!SortByKey(key)) return;
            fileList.sortKey = key;
            RecordSortPair(&recording, key, direction);
        }
        previousDirection = sortState.SortDirection;
        if (HasText(text)) stay = true;
    } while (stay);
}

namespace {

int KeyOfLetter(char letter) {
    for (int key = 0; key < SORT_COMPARED_KEYS; key++)
        if (sortKeyNames[key][0] == letter) return key;
    return -1;
}

void ShowDefaultSortNotice() {
    uint8_t input = Attr(INPUT);
    FillCells(' ', 78, input, Pos(2, 1));
    DrawBox(0, 0, 3, 79, input);
    ShowTitle("Default sorting in progress");
    ScreenFlush();
}

}  // namespace

void ApplySortSpec() {
    if (listSource.SortSpec[0] == 0) return;
    if (fileList.lineCount > DEFAULT_SORT_NOTICE_LINES) ShowDefaultSortNotice();
    for (const char* pair = listSource.SortSpec; pair[0] != 0; pair += 2) {
        int direction = pair[1] == 'A' ? 1 : (pair[1] == 'D' ? -1 : 0);
        if (direction == 0) return;
        sortState.SortDirection = direction;
        int key = KeyOfLetter(pair[0]);
        if (key < 0) return;
        if (!SortLines(fileList.order, fileList.lineCount, 4, sortComparators[key], sortKeyNames[key], 1))
            return;
        fileList.sortKey = key;
    }
}

namespace {

// Orders the lines by the path string itself, so that all entries of one
// directory search are adjacent. Sorted by path text instead, entries of two
// searches of one directory would interleave after a sort by another key,
// and each change between the two strings would count once more.
int ComparePathString(const void* first, const void* second) {
    int32_t a = *static_cast<const int32_t*>(first);
    int32_t b = *static_cast<const int32_t*>(second);
    uintptr_t pathA = reinterpret_cast<uintptr_t>(fileList.paths[a]);
    uintptr_t pathB = reinterpret_cast<uintptr_t>(fileList.paths[b]);
    if (pathA != pathB) return pathA > pathB ? 1 : -1;
    int32_t lineA = fileList.sortScratch[a], lineB = fileList.sortScratch[b];
    return lineA > lineB ? 1 : (lineA < lineB ? -1 : 0);
}

}  // namespace

int CountMarkedDirectories() {
    size_t bytes = static_cast<size_t>(fileList.capacity) * sizeof(int32_t);
    int32_t* saved = static_cast<int32_t*>(AllocOrReport(bytes));
    if (saved == nullptr) {
        ReportNoMemory();
        return 0;
    }
    memcpy(saved, fileList.order, bytes);
    sortState.SortDirection = 1;
    int count = 0;
    if (SortLines(fileList.order, fileList.lineCount, 4, ComparePathString, "working", 0)) {
        // Two searches of one directory give two strings and count twice.
        const char* previous = nullptr;
        for (int line = 0; line < fileList.lineCount; line++) {
            int entry = fileList.order[line];
            if (!IsMarked(entry)) continue;
            if (fileList.paths[entry] != previous) count++;
            previous = fileList.paths[entry];
        }
    }
    memcpy(fileList.order, saved, bytes);
    free(saved);
    return count;
}
