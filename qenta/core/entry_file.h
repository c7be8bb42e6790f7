// A list entry as the file operations name it: its OS/2 full name, which the
// user is shown, and, for an entry that a search or a list file found, the
// listed file by which every call reaches exactly that name in that
// directory (fs_service.h, FileRef).
#pragma once

#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"

struct EntryFile {
    char path[FULL_NAME_SIZE];       // EntryFullName
    char name[MAX_NAME_LENGTH + 1];  // the exact host name
    ListedFile listed;               // valid when found
    bool found;                      // the entry has a found directory
};

// Fills file for entry and answers the reference that reaches it; the
// reference points into file, which must outlive it.
FileRef EntryRef(int entry, EntryFile* file);

// Ends a run of an operation over entries: the directories it kept open
// are let go, so that none stays held between operations (a medium could
// not be unmounted while the program holds one of its directories).
void EndEntryRun();
