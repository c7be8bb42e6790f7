// The SORT command, the default sort after a load, the line sort itself with
// its progress window, Unsort and the count of marked directories. The
// comparators order the lines completely (equal keys fall back on the
// previous line), so the result does not depend on the algorithm: a bottom-up
// merge sort keeps every order in O(n log n), already sorted and reversed
// lists included, where a first-element pivot would take quadratic time.
#include "qenta/listcmds/sort.h"

#include <cstdlib>
#include <cstring>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/startup.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"

namespace {

// The sort in progress.
struct SortRun {
    SortComparator compare;  // comparator of the running SortLines
    bool progress;           // the progress window is up (THERMO 'Y')
    uint64_t done;           // elements placed by the merges so far
    uint64_t total;          // elements all passes together place
    int shownLevel;          // thermometer half-rows last drawn, -1 for none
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

int Compare(const int32_t* first, const int32_t* second) { return sortRun.compare(first, second); }

// Merges the sorted runs from[low, middle) and from[middle, high) into to.
// Runs already in order, or in reverse, are block copies.
void MergeRuns(const int32_t* from, int32_t* to, int low, int middle, int high) {
    size_t leftBytes = static_cast<size_t>(middle - low) * sizeof(int32_t);
    size_t rightBytes = static_cast<size_t>(high - middle) * sizeof(int32_t);
    if (middle >= high || Compare(&from[middle - 1], &from[middle]) <= 0) {
        memcpy(to + low, from + low, leftBytes + rightBytes);
    } else if (Compare(&from[high - 1], &from[low]) < 0) {
        memcpy(to + low, from + middle, rightBytes);
        memcpy(to + low + (high - middle), from + low, leftBytes);
    } else {
        int left = low, right = middle, out = low;
        while (left < middle && right < high)
            to[out++] = Compare(&from[left], &from[right]) <= 0 ? from[left++] : from[right++];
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

// Bottom-up passes between order and buffer; the result ends in order.
void MergeSort(int32_t* order, int32_t* buffer, int count) {
    int32_t* from = order;
    int32_t* to = buffer;
    for (int width = 1; width < count; width *= 2) {
        for (int low = 0; low < count; low += 2 * width) {
            int middle = low + width < count ? low + width : count;
            int high = low + 2 * width < count ? low + 2 * width : count;
            MergeRuns(from, to, low, middle, high);
        }
        int32_t* swap = from;
        from = to;
        to = swap;
    }
    if (from != order) memcpy(order, from, static_cast<size_t>(count) * sizeof(int32_t));
}

bool HasText(const char* text) {
    if (text == nullptr) return false;
    while (*text == ' ') text++;
    return *text != 0;
}

}  // namespace

bool SortLines(int32_t* order, int count, int elementSize, SortComparator compare, const char* name,
               int titleFlag) {
    if (elementSize != static_cast<int>(sizeof(int32_t))) return false;
    for (int line = 0; line < count; line++) fileList.sortScratch[order[line]] = line;
    sortRun = SortRun{compare, options.THERMO == 'Y', 0, 0, -1};
    if (sortRun.progress) ShowSortWindow(name, titleFlag);
    if (count < 2) return true;
    int32_t* buffer = static_cast<int32_t*>(AllocOrReport(static_cast<size_t>(count) * sizeof(int32_t)));
    if (buffer == nullptr) return false;
    sortRun.total = static_cast<uint64_t>(count) * static_cast<uint64_t>(PassCount(count));
    MergeSort(order, buffer, count);
    free(buffer);
    return true;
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
    bool started;      // the first pair is recorded
    bool refreshOpen;  // RefreshString ends with this command's /S text
    bool specOpen;     // SortSpec still takes pairs
};

constexpr size_t REFRESH_CAPACITY = REFRESH_STRING_MAX + 1;  // with the trailing blank

// Only the last /S of a source string counts, so a /S text at the end of a
// full RefreshString can make room for the new one.
bool DropTrailingSortOption() {
    size_t length = strlen(RefreshString);
    if (length < 2) return false;
    size_t start = length - 1;  // the blank after the last token
    while (start > 0 && RefreshString[start - 1] != ' ') start--;
    if (RefreshString[start] != '/' || RefreshString[start + 1] != 'S') return false;
    RefreshString[start] = 0;
    return true;
}

void RecordRefresh(SortRecording* recording, char letter, char direction) {
    char pair[4] = {letter, direction, ' ', 0};
    size_t length = strlen(RefreshString);
    if (!recording->started) {
        while (length + 5 > REFRESH_CAPACITY && DropTrailingSortOption()) length = strlen(RefreshString);
        recording->refreshOpen = length + 5 <= REFRESH_CAPACITY;
        if (recording->refreshOpen) {
            strcat(RefreshString, "/S");
            strcat(RefreshString, pair);
        }
        return;
    }
    if (!recording->refreshOpen) return;
    if (length + 2 > REFRESH_CAPACITY) {
        recording->refreshOpen = false;
        return;
    }
    RefreshString[length - 1] = 0;
    strcat(RefreshString, pair);
}

void RecordSpec(SortRecording* recording, char letter, char direction) {
    if (!recording->started) {
        SortSpec[0] = 0;
        recording->specOpen = true;
    }
    size_t length = strlen(SortSpec);
    if (!recording->specOpen || length + 2 > SORT_SPEC_MAX) {
        recording->specOpen = false;
        return;
    }
    SortSpec[length] = letter;
    SortSpec[length + 1] = direction;
    SortSpec[length + 2] = 0;
}

void RecordSortPair(SortRecording* recording, int key, int direction) {
    char letter = sortKeyNames[key][0];
    char directionLetter = direction > 0 ? 'A' : 'D';
    RecordRefresh(recording, letter, directionLetter);
    RecordSpec(recording, letter, directionLetter);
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
        if (fileList.lineCount > 0) UnsortLines(SortDirection);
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
        SortDirection = direction;
        bool repeated = key != SORT_MARKED && key == fileList.sortKey && direction == previousDirection;
        if (!repeated) {
            if (!SortByKey(key)) return;
            fileList.sortKey = key;
            RecordSortPair(&recording, key, direction);
        }
        previousDirection = SortDirection;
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
    if (SortSpec[0] == 0) return;
    if (fileList.lineCount > DEFAULT_SORT_NOTICE_LINES) ShowDefaultSortNotice();
    for (const char* pair = SortSpec; pair[0] != 0; pair += 2) {
        int direction = pair[1] == 'A' ? 1 : (pair[1] == 'D' ? -1 : 0);
        if (direction == 0) return;
        int key = KeyOfLetter(pair[0]);
        if (key < 0) return;
        SortDirection = direction;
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
    SortDirection = 1;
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
