// Loading the file list from a source string: blank-separated path tokens,
// @list names and options. A path token multiplies out drive letters,
// directories, names and extensions; each full path is made absolute, split
// into a directory and a name pattern and searched, with or without its
// subdirectories. Talks to the file system only through fs_service.h and the
// layer's current-directory calls.
#pragma once

#include <cstdint>

constexpr int SOURCE_PIECE_MAX = 259;  // one source piece
// A built path may use the whole OS/2 path length: deep Linux trees reach
// it, and a path that the file system takes should be loaded.
constexpr int BUILT_PATH_MAX = 259;    // a path built from a piece
constexpr int PATH_BUFFER_SIZE = 264;  // the buffers MakeFullPath works in, with room for a *

// The loader's state between the calls of one load.
struct LoaderState {
    char searchPattern[PATH_BUFFER_SIZE];  // "\*.EXE" and the like; empty: every name
    bool changeToFlag;  // the next full path built also becomes the current directory
    // The reader of @list files, ReadListFile unless a test puts another in:
    // non-zero when the named list was read.
    int (*listFileReader)(const char* listName);
    // Directories that a load passed over, as find does: unreadable ones, and
    // ones too deep for an OS/2 search name. Counted until ReportPassedOver
    // has told the user.
    int passedOver;
    char firstPassedOver[PATH_BUFFER_SIZE];  // the first of them, as an OS/2 path
    char lastPassedOver[PATH_BUFFER_SIZE];   // the latest: both searches of one count once
    // A long load shows how many files it has found, and Esc stops it.
    bool stopped;              // Esc was typed: the searches left end at once
    int foundBefore;           // fileList.entryCount when the load began
    uint32_t sinceCheck;       // entries and directories since the clock was last read
    uint64_t nextProgress;     // when the next progress line may be written
    bool progressShown;        // a progress line is on the screen
    uint64_t (*clock)();       // milliseconds; HostMonotonicMs unless a test puts another in
};
extern LoaderState loader;

// mode 1 start-up, 0 LISTS, 2 REFRESH; the string must end in a blank.
// Mode 1: (something loaded ? 1 : 0) + (a path or @list given ? 1 : 0);
// modes 0 and 2: 1 when something was loaded.
int LoadFromString(const char* sourceString, int mode);
// 1 when a search of the token added entries, else 0.
int ExpandPath(const char* token, int startFlag);
// 0 when path (PATH_BUFFER_SIZE bytes, changed in place) is now absolute.
int MakeFullPath(char* path);
// 0 on success, 1 when the directory part cannot be entered or read.
int ResolvePath(char* path);
// 0 with path the directory and loader.searchPattern the pattern; 1 when the
// user gave up at a critical error.
int SplitPattern(char* path);
// 1 when the search added entries; else 0 after the "No files!!" message.
int SearchPath(const char* path, int startFlag);
// 1 when the directory (and its subtree) was searched to the end.
int SearchDir(const char* dirPath);
// Around every load (LoadFromString does both itself): the progress count
// and the stop start afresh, and at the end the keys typed during the load
// are dropped, so that none of them runs a command on the new list.
void BeginLoad();
void EndLoad();
// Once the list is shown: names the first directory passed over and how
// many were, and waits for a key; false (and nothing drawn) when none was.
bool ReportPassedOver();
// Appends list's item up to separatorChar to target; the item after it, or
// null when this was the last.
const char* AppendItem(char* target, const char* list, char separatorChar);
