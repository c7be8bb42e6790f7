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

struct DupItem {
    const char* name;  // the long name, or null: the record then says it all
    const char* path;  // the entry's directory path string
    int32_t entry;
    int32_t line;
};

// The record of entry, for the entries without a long name.
const char* RecordText(int32_t entry) { return NameRecordOf(entry)->text; }

int CompareNames(const DupItem& a, const DupItem& b) {
    if ((a.name == nullptr) != (b.name == nullptr)) return a.name == nullptr ? -1 : 1;
    if (a.name != nullptr) return strcmp(a.name, b.name);
    return memcmp(RecordText(a.entry), RecordText(b.entry), sizeof(NameRecord));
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
        items[line] = {fileList.longNames[entry], fileList.paths[entry], entry, line};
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
