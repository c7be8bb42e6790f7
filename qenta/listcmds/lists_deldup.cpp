// LISTS DELDUP: the lines that name a file already named on an earlier line
// leave the display. Lines are sorted by name and path with their display
// position as the last key, so the lines of one file stand together with
// the earliest first; every later one of them goes.
//
// A file is its real name and its directory: two entries whose 8.3 records
// agree but whose host names differ (two long names cut alike, or names
// that differ only in letter case, which Linux keeps apart) are two files
// and both stay.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "qenta/core/file_list.h"
#include "qenta/listcmds/lists.h"

namespace {

// One line as the sort sees it: the record's 16 bytes as two words in
// byte order, so that most comparisons touch nothing but the item itself.
struct DupItem {
    uint64_t record[2];  // the NameRecord, big-endian words
    const char* name;    // the long name, or null: the record then says it all
    const char* path;    // the entry's directory path string
    int32_t line;
};

uint64_t BigEndianWord(const char* bytes) {
    uint64_t word = 0;
    for (int i = 0; i < 8; i++) word = word << 8 | static_cast<unsigned char>(bytes[i]);
    return word;
}

int CompareNames(const DupItem& a, const DupItem& b) {
    if ((a.name == nullptr) != (b.name == nullptr)) return a.name == nullptr ? -1 : 1;
    if (a.name != nullptr) return strcmp(a.name, b.name);
    if (a.record[0] != b.record[0]) return a.record[0] < b.record[0] ? -1 : 1;
    if (a.record[1] != b.record[1]) return a.record[1] < b.record[1] ? -1 : 1;
    return 0;
}

int ComparePaths(const DupItem& a, const DupItem& b) {
    return a.path == b.path ? 0 : strcmp(a.path, b.path);
}

bool ItemLess(const DupItem& a, const DupItem& b) {
    int names = CompareNames(a, b);
    if (names != 0) return names < 0;
    int paths = ComparePaths(a, b);
    if (paths != 0) return paths < 0;
    return a.line < b.line;
}

}  // namespace

void RemoveDuplicates() {
    int count = fileList.lineCount;
    DupItem* items = static_cast<DupItem*>(AllocOrReport(static_cast<size_t>(count + 1) * sizeof(DupItem)));
    if (items == nullptr) return;  // reported; the list stays as it was
    bool* duplicate = static_cast<bool*>(AllocOrReport(static_cast<size_t>(count) + 1));
    if (duplicate == nullptr) {
        free(items);
        return;
    }
    memset(duplicate, 0, static_cast<size_t>(count) + 1);
    for (int line = 0; line < count; line++) {
        int32_t entry = fileList.order[line];
        const char* record = NameRecordOf(entry)->text;
        items[line] = {{BigEndianWord(record), BigEndianWord(record + 8)},
                       fileList.longNames[entry], fileList.paths[entry], line};
    }
    std::sort(items, items + count, ItemLess);
    for (int i = 1; i < count; i++) {
        if (CompareNames(items[i - 1], items[i]) == 0 && ComparePaths(items[i - 1], items[i]) == 0)
            duplicate[items[i].line] = true;
    }
    int kept = 0;
    for (int line = 0; line < count; line++) {
        if (!duplicate[line]) fileList.order[kept++] = fileList.order[line];
    }
    free(duplicate);
    free(items);
    SetLineCount(kept);
}
