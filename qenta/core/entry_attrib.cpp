// Reading the attribute bits the load left unread: the entries asked for are
// taken in runs that share a directory, so each run costs one directory
// lookup and one attribute read per name, relative to the open directory.
#include "qenta/core/entry_attrib.h"

#include <cstring>

#include "qenta/core/entry_file.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"

namespace {

constexpr int ATTRIB_BATCH = 64;  // names read with the directory opened once
constexpr uint32_t READ_LATER_BITS = FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED | ATTRIB_UNREAD;

// One run being gathered: entries of one directory, their names.
struct AttribBatch {
    const char* dirPath;  // the shared directory path of every entry in it
    int count;
    int32_t entries[ATTRIB_BATCH];
    char names[ATTRIB_BATCH][MAX_NAME_LENGTH + 1];
};
AttribBatch attribBatch;

// The directory as the file-system services take it: "C:\DIR", or "C:\"
// for a root, without the shared path's closing backslash.
void DirOfPath(const char* sharedPath, char* out) {
    size_t length = strlen(sharedPath);
    if (length > 3 && sharedPath[length - 1] == '\\') length--;
    memcpy(out, sharedPath, length);
    out[length] = '\0';
}

void ReadBatch() {
    AttribBatch& batch = attribBatch;
    if (batch.count == 0) return;
    char dir[FULL_NAME_SIZE];
    DirOfPath(batch.dirPath, dir);
    const char* names[ATTRIB_BATCH];
    uint32_t bits[ATTRIB_BATCH];
    for (int i = 0; i < batch.count; i++) names[i] = batch.names[i];
    // Entries found by a search are read where they were found.
    const ListedDir* found = fileList.dirs[batch.entries[0]];
    if (found != nullptr) {
        ListedDirAttributes(ListedFile{found->hostPath, found->id, ""}, names, batch.count, bits);
    } else {
        DirAttributes(dir, names, batch.count, bits);
    }
    EndEntryRun();
    for (int i = 0; i < batch.count; i++) {
        uint32_t& word = fileList.attributes[batch.entries[i]];
        word = (word & ~READ_LATER_BITS) | (bits[i] & (FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED));
    }
    batch.count = 0;
}

void AddToBatch(int32_t entry) {
    AttribBatch& batch = attribBatch;
    if (batch.count == ATTRIB_BATCH || (batch.count > 0 && batch.dirPath != fileList.paths[entry]))
        ReadBatch();
    batch.dirPath = fileList.paths[entry];
    batch.entries[batch.count] = entry;
    EntryFileName(batch.names[batch.count], entry);
    batch.count++;
}

}  // namespace

bool EntryAttributesRead(int entry) {
    return (fileList.attributes[entry] & ATTRIB_UNREAD) == 0;
}

void ReadEntryAttributes(const int32_t* entries, int count) {
    for (int i = 0; i < count; i++) {
        if (!EntryAttributesRead(entries[i])) AddToBatch(entries[i]);
    }
    ReadBatch();
}

void ReadLineAttributes(int firstLine, int count) {
    if (firstLine < 0) firstLine = 0;
    if (count > fileList.lineCount - firstLine) count = fileList.lineCount - firstLine;
    if (count > 0) ReadEntryAttributes(fileList.order + firstLine, count);
}
