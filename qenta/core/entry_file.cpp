// The reference an operation takes for a list entry.
#include "qenta/core/entry_file.h"

FileRef EntryRef(int entry, EntryFile* file) {
    EntryFullName(file->path, entry);
    file->found = EntryListedFile(entry, &file->listed, file->name);
    return FileRef(file->path, file->found ? &file->listed : nullptr);
}

void EndEntryRun() {
    ListedDirsRelease();
}
