// The file list's storage: creation, growth in steps of FILE_LIST_STEP,
// emptying, the 16-byte name records in blocks of 8, the path strings shared
// by the entries of one directory search, and the real host names of entries
// whose record cannot rebuild them. What the marks mean, how lines are
// ordered and how the view moves belong to their own files.
#include "qenta/core/file_list.h"

#include <cstdlib>
#include <cstring>

#include "qenta/config/options_block.h"
#include "qenta/core/entry_attrib.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"

FileList fileList = {
    .nameBlocks = nullptr, .paths = nullptr, .longNames = nullptr, .dirs = nullptr, .marks = nullptr,
    .attributes = nullptr, .dates = nullptr, .times = nullptr, .sizes = nullptr,
    .order = nullptr, .sortScratch = nullptr,
    .capacity = 0, .entryCount = 0, .lineCount = 0, .fileCount = 0, .markedCount = 0,
    .markedSize = 0, .sortKey = -1,
    .cursorLine = 0, .topLine = 0, .bottomLine = 0, .windowSpan = -1,
};

// The real host names live in large chunks that are freed with the list, so
// an entry with a long name costs its bytes and not an allocator header.
struct NameChunk {
    NameChunk* next;  // the chunk filled before this one
    size_t used;      // bytes of text taken
    char text[1];     // NAME_CHUNK_TEXT bytes in fact
};
constexpr size_t NAME_CHUNK_TEXT = 64 * 1024;

struct LongNameStore {
    NameChunk* newest;  // the chunk that takes the next name; null when none
};
static LongNameStore longNameStore = {.newest = nullptr};

// A block of 8 name records, blank-filled so that an unused record reads
// as an empty name.
static NameRecord* NewNameBlock() {
    NameRecord* block = static_cast<NameRecord*>(AllocOrReport(8 * sizeof(NameRecord)));
    if (block != nullptr) memset(block, ' ', 8 * sizeof(NameRecord));
    return block;
}

template <typename T>
static bool AllocColumn(T** column, int slots) {
    *column = static_cast<T*>(AllocOrReport(static_cast<size_t>(slots) * sizeof(T)));
    return *column != nullptr;
}

static void FreeColumns() {
    free(fileList.nameBlocks);
    free(fileList.paths);
    free(fileList.longNames);
    free(fileList.dirs);
    free(fileList.marks);
    free(fileList.attributes);
    free(fileList.times);
    free(fileList.dates);
    free(fileList.sizes);
    free(fileList.order);
    free(fileList.sortScratch);
    fileList.nameBlocks = nullptr;
    fileList.paths = nullptr;
    fileList.longNames = nullptr;
    fileList.dirs = nullptr;
    fileList.marks = nullptr;
    fileList.attributes = nullptr;
    fileList.times = nullptr;
    fileList.dates = nullptr;
    fileList.sizes = nullptr;
    fileList.order = nullptr;
    fileList.sortScratch = nullptr;
}

static void FreeLongNames() {
    while (longNameStore.newest != nullptr) {
        NameChunk* older = longNameStore.newest->next;
        free(longNameStore.newest);
        longNameStore.newest = older;
    }
}

static bool AllocColumns(int slots) {
    return AllocColumn(&fileList.nameBlocks, slots / 8 + 1) &&
           AllocColumn(&fileList.paths, slots + 1) &&
           AllocColumn(&fileList.longNames, slots) && AllocColumn(&fileList.dirs, slots) &&
           AllocColumn(&fileList.marks, slots) &&
           AllocColumn(&fileList.attributes, slots) && AllocColumn(&fileList.times, slots) &&
           AllocColumn(&fileList.dates, slots) && AllocColumn(&fileList.sizes, slots) &&
           AllocColumn(&fileList.order, slots) && AllocColumn(&fileList.sortScratch, slots);
}

bool CreateFileList() {
    fileList.entryCount = 0;
    fileList.lineCount = 0;
    fileList.fileCount = 0;
    fileList.capacity = FILE_LIST_STEP;
    bool done = AllocColumns(FILE_LIST_STEP);
    if (done) {
        fileList.paths[0] = nullptr;
        fileList.nameBlocks[0] = NewNameBlock();
        done = fileList.nameBlocks[0] != nullptr;
    }
    if (!done) {
        // Whatever was obtained goes back: a later CreateFileList starts clean.
        if (fileList.nameBlocks != nullptr) fileList.nameBlocks[0] = nullptr;
        FreeColumns();
        fileList.capacity = 0;
        fileList.windowSpan = -1;
        ReportNoMemory();
        return false;
    }
    fileList.nameBlocks[1] = nullptr;
    return true;
}

static void FreeNameBlocks() {
    for (int b = 0; b <= fileList.capacity / 8 && fileList.nameBlocks[b] != nullptr; b++)
        free(fileList.nameBlocks[b]);
}

static int ComparePointers(const void* a, const void* b) {
    uintptr_t x = reinterpret_cast<uintptr_t>(*static_cast<char* const*>(a));
    uintptr_t y = reinterpret_cast<uintptr_t>(*static_cast<char* const*>(b));
    return x < y ? -1 : x > y ? 1 : 0;
}

// Each distinct pointer of a shared column once (the first count entries).
// The pointers are sorted in a copy, so a list of many directories is not
// scanned once per directory; without memory for the copy the scan looks
// back for an earlier occurrence instead.
static void FreeShared(void* const* column, int count) {
    void** sorted = static_cast<void**>(malloc(static_cast<size_t>(count + 1) * sizeof(void*)));
    if (sorted != nullptr) {
        memcpy(sorted, column, static_cast<size_t>(count) * sizeof(void*));
        qsort(sorted, count, sizeof(void*), ComparePointers);
        for (int i = 0; i < count; i++)
            if (i == 0 || sorted[i] != sorted[i - 1]) free(sorted[i]);
        free(sorted);
        return;
    }
    for (int e = 0; e < count; e++) {
        bool seen = false;
        for (int earlier = e - 1; earlier >= 0 && !seen; earlier--) seen = column[earlier] == column[e];
        if (!seen) free(column[e]);
    }
}

static void FreePathStrings() {
    int count = 0;
    while (count < fileList.entryCount && fileList.paths[count] != nullptr) count++;
    FreeShared(reinterpret_cast<void* const*>(fileList.paths), count);
    FreeShared(reinterpret_cast<void* const*>(fileList.dirs), count);
}

void ClearFileList() {
    if (fileList.capacity == 0) return;
    FreeNameBlocks();
    FreePathStrings();
    FreeLongNames();
    FreeColumns();
    // The directories kept open for the entries' operations go with them.
    ListedDirsRelease();
    fileList.capacity = 0;
    fileList.entryCount = 0;
    fileList.lineCount = 0;
    fileList.fileCount = 0;
    fileList.markedCount = 0;
    fileList.markedSize = 0;
    fileList.windowSpan = -1;
    ResetView();
}

bool ShareDirPath(const char* dirPath, char** dirPathSlot) {
    if (*dirPathSlot != nullptr) return true;
    size_t length = strlen(dirPath);
    size_t size = (length + 2 + 15) / 16 * 16;
    char* shared = static_cast<char*>(AllocOrReport(size));
    if (shared == nullptr) return false;
    memset(shared, ' ', size);
    shared[size - 1] = 0;
    memcpy(shared, dirPath, length);
    shared[length] = '\\';
    shared[length + 1] = 0;
    *dirPathSlot = shared;
    return true;
}

NameRecord* NameRecordOf(int entry) { return &fileList.nameBlocks[entry / 8][entry % 8]; }

void SetNameRecord(const char* fileName, int entry) {
    char* record = NameRecordOf(entry)->text;
    memset(record, ' ', 14);
    const char* p = fileName;
    if (strcmp(p, ".") == 0 || strcmp(p, "..") == 0) {
        record[0] = '.';
        record[1] = '.';
        p += strlen(p);
    } else {
        // Leading dots belong to the name (`...`, `..notes`): only the
        // name `..` is the parent.
        size_t leadingDots = strspn(p, ".");
        for (size_t i = 0; i < 8 && *p != 0 && (*p != '.' || i < leadingDots); i++)
            record[i] = *p++;
    }
    if (*p != 0) {
        p++;
        for (int i = 9; i < 14 && *p != 0; i++) record[i] = *p++;
    }
    record[14] = 0;
}

// The file name as the record gives it back: name, a dot, extension, each
// without trailing blanks.
static char* RecordFileName(char* buffer, const char* record) {
    int nameEnd = 8;
    while (nameEnd > 0 && record[nameEnd - 1] == ' ') nameEnd--;
    int extEnd = 9 + static_cast<int>(strnlen(record + 9, 5));
    while (extEnd > 9 && record[extEnd - 1] == ' ') extEnd--;
    memcpy(buffer, record, nameEnd);
    buffer[nameEnd] = '.';
    memcpy(buffer + nameEnd + 1, record + 9, extEnd - 9);
    buffer[nameEnd + 1 + extEnd - 9] = 0;
    return buffer;
}

char* EntryRecordName(char* buffer, int entry) {
    return RecordFileName(buffer, NameRecordOf(entry)->text);
}

char* EntryFileName(char* buffer, int entry) {
    if (fileList.longNames[entry] != nullptr) {
        strcpy(buffer, fileList.longNames[entry]);
        return buffer;
    }
    return EntryRecordName(buffer, entry);
}

bool IsParentEntry(int entry) {
    char name[MAX_NAME_LENGTH + 1];
    return strcmp(EntryFileName(name, entry), "..") == 0;
}

char* EntryFullName(char* buffer, int entry) {
    size_t length = strlen(fileList.paths[entry]);
    memcpy(buffer, fileList.paths[entry], length);
    EntryFileName(buffer + length, entry);
    return buffer + length;
}

// A copy of name in the long-name store; null after the shortage was reported.
static char* KeepLongName(const char* name) {
    size_t size = strlen(name) + 1;
    NameChunk* chunk = longNameStore.newest;
    if (chunk == nullptr || chunk->used + size > NAME_CHUNK_TEXT) {
        chunk = static_cast<NameChunk*>(AllocOrReport(sizeof(NameChunk) + NAME_CHUNK_TEXT));
        if (chunk == nullptr) return nullptr;
        chunk->next = longNameStore.newest;
        chunk->used = 0;
        longNameStore.newest = chunk;
    }
    char* copy = chunk->text + chunk->used;
    memcpy(copy, name, size);
    chunk->used += size;
    return copy;
}

// The real name beside the record when the record would give back another
// name (cut, a name without extension, the parent entry): every operation
// must reach the file that was listed. False after the shortage was reported.
static bool KeepNameIfCut(const char* fileName, int entry) {
    char rebuilt[16];
    fileList.longNames[entry] = nullptr;
    if (strcmp(RecordFileName(rebuilt, NameRecordOf(entry)->text), fileName) == 0) return true;
    fileList.longNames[entry] = KeepLongName(fileName);
    return fileList.longNames[entry] != nullptr;
}

bool SetEntryName(const char* fileName, int entry) {
    SetNameRecord(fileName, entry);
    return KeepNameIfCut(fileName, entry);
}

// Everything per entry resized for capacity + FILE_LIST_STEP, in a fixed
// order; on a failure the arrays that were resized keep their contents and
// the capacity stays, so the list is as it was.
static bool GrowColumns() {
    size_t slots = static_cast<size_t>(fileList.capacity) + FILE_LIST_STEP;
    return GrowArray(reinterpret_cast<void**>(&fileList.nameBlocks),
                     (slots / 8 + 1) * sizeof(NameRecord*)) &&
           GrowArray(reinterpret_cast<void**>(&fileList.paths), (slots + 1) * sizeof(char*)) &&
           GrowArray(reinterpret_cast<void**>(&fileList.marks), slots) &&
           GrowArray(reinterpret_cast<void**>(&fileList.attributes), slots * 4) &&
           GrowArray(reinterpret_cast<void**>(&fileList.times), slots * 4) &&
           GrowArray(reinterpret_cast<void**>(&fileList.dates), slots * 4) &&
           GrowArray(reinterpret_cast<void**>(&fileList.sizes), slots * 8) &&
           GrowArray(reinterpret_cast<void**>(&fileList.order), slots * 4) &&
           GrowArray(reinterpret_cast<void**>(&fileList.sortScratch), slots * 4) &&
           GrowArray(reinterpret_cast<void**>(&fileList.longNames), slots * sizeof(char*)) &&
           GrowArray(reinterpret_cast<void**>(&fileList.dirs), slots * sizeof(ListedDir*));
}

// The block for entry e when an earlier AddEntry could not obtain it.
static bool EnsureNameBlock(int e) {
    if (fileList.nameBlocks[e / 8] != nullptr) return true;
    fileList.nameBlocks[e / 8] = NewNameBlock();
    if (fileList.nameBlocks[e / 8] == nullptr) return false;
    fileList.nameBlocks[e / 8 + 1] = nullptr;
    return true;
}

// Undoes what AddEntry stored for an entry it could not count.
static void DropUncounted(int e, char** dirPathSlot, bool freshPath) {
    fileList.paths[e] = nullptr;
    if (freshPath) {
        free(*dirPathSlot);
        *dirPathSlot = nullptr;
    }
}

bool AddEntry(const char* dirPath, const FindRecord* findRecord, char** dirPathSlot) {
    if (fileList.capacity == 0) return false;
    fileList.dirs[fileList.entryCount] = nullptr;
    int e = fileList.entryCount;
    if (!EnsureNameBlock(e)) return false;
    bool freshPath = *dirPathSlot == nullptr;
    if (!ShareDirPath(dirPath, dirPathSlot)) return false;
    SetNameRecord(findRecord->name, e);
    fileList.order[fileList.lineCount] = e;
    fileList.paths[e] = *dirPathSlot;
    fileList.paths[e + 1] = nullptr;
    fileList.sizes[e] = findRecord->size;
    fileList.attributes[e] = findRecord->attributes;
    fileList.dates[e] = findRecord->date;
    fileList.times[e] = findRecord->time;
    fileList.marks[e] = ' ';
    // The long name is taken before the growth, so a failure of either
    // leaves the entry uncounted and the list as it was.
    if (!KeepNameIfCut(findRecord->name, e) ||
        (e + 1 == fileList.capacity && !GrowColumns())) {
        DropUncounted(e, dirPathSlot, freshPath);
        return false;
    }
    if (e + 1 == fileList.capacity) {
        fileList.capacity += FILE_LIST_STEP;
        fileList.paths[e + 1] = nullptr;
    }
    fileList.entryCount = e + 1;
    fileList.lineCount++;
    if ((findRecord->attributes & FILE_DIRECTORY) == 0) fileList.fileCount++;
    if (fileList.entryCount % 8 == 0) {
        fileList.nameBlocks[fileList.entryCount / 8] = nullptr;
        if (!EnsureNameBlock(fileList.entryCount)) return false;
    }
    return true;
}

ListedDir* NewListedDir(const char* hostDir, const DirIdentity& id) {
    size_t length = strlen(hostDir);
    ListedDir* dir = static_cast<ListedDir*>(AllocOrReport(sizeof(ListedDir) + length));
    if (dir == nullptr) return nullptr;
    dir->id = id;
    memcpy(dir->hostPath, hostDir, length + 1);
    return dir;
}

bool AddFoundEntry(const char* dirPath, const char* hostDir, const DirIdentity& id,
                   const FindRecord* findRecord, DirSlot* slot) {
    if (fileList.capacity == 0) return false;
    bool freshDir = slot->dir == nullptr;
    if (freshDir) slot->dir = NewListedDir(hostDir, id);
    if (slot->dir == nullptr) return false;
    int e = fileList.entryCount;
    if (!AddEntry(dirPath, findRecord, &slot->path)) {
        if (freshDir) {
            free(slot->dir);
            slot->dir = nullptr;
        }
        return false;
    }
    fileList.dirs[e] = slot->dir;
    return true;
}

bool EntryListedFile(int entry, ListedFile* file, char* nameBuffer) {
    const ListedDir* dir = fileList.dirs[entry];
    if (dir == nullptr) return false;
    file->dirHost = dir->hostPath;
    file->dir = dir->id;
    file->name = EntryFileName(nameBuffer, entry);
    return true;
}

int IsFileEntry(int entry) { return (fileList.attributes[entry] & FILE_DIRECTORY) == 0 ? 1 : 0; }

int IsMarked(int entry) {
    return fileList.marks[entry] == static_cast<uint8_t>(options.SETMARK) ? 1 : 0;
}

uint32_t EntryAttrib(int entry) {
    if (!EntryAttributesRead(entry)) ReadEntryAttributes(&entry, 1);
    return fileList.attributes[entry] & 0xFF;
}
uint64_t EntrySize(int entry) { return fileList.sizes[entry]; }
uint32_t EntryDate(int entry) { return fileList.dates[entry]; }
uint32_t EntryTime(int entry) { return fileList.times[entry]; }

int ComputeWindowSpan(int lineCount) {
    int span = video.listSpan > 0 ? video.listSpan : 16;
    if (lineCount == 0) return -1;
    return lineCount - 1 <= span ? lineCount - 1 : span;
}

void ResetView() {
    fileList.cursorLine = 0;
    fileList.topLine = 0;
    fileList.bottomLine = fileList.windowSpan;
}
