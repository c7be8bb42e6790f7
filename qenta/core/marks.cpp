// The counted marks: each change here moves markedCount and markedSize with
// the mark byte.
#include "qenta/core/marks.h"

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"

void MarkEntry(int entry) {
    fileList.marks[entry] = static_cast<uint8_t>(options.SETMARK);
    fileList.markedCount++;
    fileList.markedSize += EntrySize(entry);
}

void UncountEntry(int entry) {
    fileList.markedCount--;
    fileList.markedSize -= EntrySize(entry);
}

void SafeMarkDone(int entry) {
    if (options.SAFEMARK != 'Y' || !IsMarked(entry)) return;
    fileList.marks[entry] = static_cast<uint8_t>(options.SAFECHAR);
    UncountEntry(entry);
}
