// The one list of files the whole program works on, stored column-wise by
// entry number, with the display order that maps lines to entries. Entries are
// never removed one by one: only `order` is rebuilt.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qenta/base/memory.h"
#include "qenta/platform/find_record.h"
#include "qenta/platform/listed_file.h"

// 8-character name, a blank, 5-character extension, NUL, one spare byte.
struct NameRecord {
    char text[16];
};

// A directory as the search or the list file that added entries of it found
// it; shared by those entries as their path string is.
struct ListedDir {
    DirIdentity id;   // device and inode then
    char hostPath[1]; // its host path, NUL-terminated (allocated to its length)
};

// What the entries of one directory share while they are added.
struct DirSlot {
    char* path;      // the OS/2 path string; null until the first entry
    ListedDir* dir;  // the directory found; null until the first entry
};

constexpr int FILE_LIST_STEP = 512;  // growth step of the per-entry arrays
constexpr int FULL_NAME_SIZE = 520;  // a path of 259 and a host name of 255, with room

struct FileList {
    NameRecord** nameBlocks;  // blocks of 8 records; capacity / 8 + 1 slots
    char** paths;             // shared directory path, ends in '\'; capacity + 1 slots
    char** longNames;         // the real host name where the record cannot rebuild it, else null
    ListedDir** dirs;         // the directory the entry was found in; null for an entry made up
    uint8_t* marks;           // mark byte: ' ', SETMARK, SAFECHAR or '*'
    uint32_t* attributes;     // FILE_* bits as the file system reports them
    uint32_t* dates;          // packed last-write date
    uint32_t* times;          // packed last-write time
    uint64_t* sizes;          // bytes of data
    int32_t* order;           // line -> entry
    int32_t* sortScratch;     // work space of SORT only

    int32_t capacity;      // slots in the per-entry arrays
    int32_t entryCount;    // entries stored
    int32_t lineCount;     // lines in order
    int32_t fileCount;     // lines whose entry is not a directory
    int32_t markedCount;   // entries in the marked state
    uint64_t markedSize;   // sum of the sizes of the marked entries
    int32_t sortKey;       // key of the last sort, -1 for none

    // View state, owned by the display and the main loop.
    int32_t cursorLine;  // where the cursor bar stands
    int32_t topLine;     // line on the first row of the list window
    int32_t bottomLine;  // line on the last used row of the list window
    int32_t windowSpan;  // lines the window shows, minus one; -1 when empty
};

extern FileList fileList;

bool CreateFileList();
void ClearFileList();
bool AddEntry(const char* dirPath, const FindRecord* findRecord, char** dirPathSlot);
// AddEntry for an entry found in the host directory hostDir of identity id:
// every operation reaches it there by its exact name.
bool AddFoundEntry(const char* dirPath, const char* hostDir, const DirIdentity& id,
                   const FindRecord* findRecord, DirSlot* slot);
bool ShareDirPath(const char* dirPath, char** dirPathSlot);
// A shared record of a found directory; null after the shortage was reported.
ListedDir* NewListedDir(const char* hostDir, const DirIdentity& id);
// The entry as the listed file it is (file.name in nameBuffer, at least
// MAX_NAME_LENGTH + 1 bytes); false for an entry without a found directory,
// which is then reached by its OS/2 path.
bool EntryListedFile(int entry, ListedFile* file, char* nameBuffer);
void SetNameRecord(const char* fileName, int entry);
NameRecord* NameRecordOf(int entry);
// The entry's new name after a rename: the record, and the real name beside
// it where the record cannot rebuild it. False after a shortage was reported
// (the record is set, the entry then shows the cut name).
bool SetEntryName(const char* fileName, int entry);
char* EntryFileName(char* buffer, int entry);
char* EntryFullName(char* buffer, int entry);
// The entry named exactly `..`, shown as <PARENT>.
bool IsParentEntry(int entry);
int IsFileEntry(int entry);
int IsMarked(int entry);
uint32_t EntryAttrib(int entry);
uint64_t EntrySize(int entry);
uint32_t EntryDate(int entry);
uint32_t EntryTime(int entry);

// The window span rule: lineCount - 1 while the lines fit, else the screen
// rows - 9; -1 for an empty list.
int ComputeWindowSpan(int lineCount);
// Loading and LISTS move the view to the top after the lines changed.
void ResetView();
// The file name as the record gives it back (README. for README, ... for
// the parent entry, cut names cut): the display and sort form. EntryFileName
// gives the real name instead wherever the two differ.
char* EntryRecordName(char* buffer, int entry);
