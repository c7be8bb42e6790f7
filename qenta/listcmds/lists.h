// LISTS: the command that changes what the file list holds and writes it
// out. Adding files from more paths, starting a new list, reading and
// writing list files, taking lines off the display, removing duplicates,
// the diskette-space table, and the directory on the cursor line. The list
// file reader itself is list_file.h.
#pragma once

#include <cstdint>

#include "qenta/ui/screen.h"

// Positions in the LISTS menu (listsMenu of qenta/ui/menu.h).
enum ListsVariant : int {
    LISTS_MORE_FILES = 0, LISTS_CLEAR_MORE, LISTS_READ, LISTS_WRITE, LISTS_UNLIST,
    LISTS_DELDUP, LISTS_SPACE, LISTS_ADDDIR, LISTS_NEWDIR, LISTS_EXLIST, LISTS_QUIT
};

// What one LISTS command remembers from one action to the next.
struct ListsRun {
    bool subtreeSet;        // a /D or /T of this command has set SubtreeMode
    bool haveNewDir;        // NewDir ran: Clear & More loads its directory again
    char newDir[264];       // that directory's search path (C:\A\SUB\*.*)
};

// The LISTS handler: a first word naming a variant runs it once (with the
// rest of the text as its path or file name); otherwise the menu.
void ListsCommand(char* argument);
// Runs one position of the LISTS menu; given is the text that came with the
// command word (null or empty: the action asks). False for Quit or -1.
bool RunListsVariant(ListsRun* run, int variant, char* given);

// The directory of the cursor line as a search path (C:\A\SUB\*.*) into
// buffer (264 bytes): 1, or 0 after "Banner line is not a directory!".
int DirectoryOfCurrentLine(char* buffer);
// After lines were dropped from order: n lines, the counters recounted from
// them, the view at the top, the list redrawn.
void SetLineCount(int n);
// Deldup: of several lines of one file the first in display order stays.
void RemoveDuplicates();
// The diskette table for the marked files with its top-left corner at
// position; waits for a key.
void DisketteSpace(CellPosition position);

// One row of the diskette table, as DisketteSpace computes it.
struct DisketteRow {
    const char* label;   // "360 Kb" ... (5 characters shown)
    uint32_t capacity;   // in units
    uint32_t unit;       // bytes per unit: 1024 or 512
    uint32_t diskettes;  // Max: diskettes the files need, packed in order
    uint32_t room;       // units left on the current diskette
    uint32_t tooBig;     // files larger than a whole diskette
};
constexpr int DISKETTE_ROWS = 4;
struct DisketteTotals {
    DisketteRow rows[DISKETTE_ROWS];
    uint64_t kilobytes;      // K: the marked files in whole kibibytes, rounded up
    uint64_t halfKilobytes;  // H: the same in 512-byte units
};
// Fills totals for the marked lines (directoryAllowance d added to K and H).
void ComputeDiskettes(DisketteTotals* totals, int directoryAllowance);
// Writes the list file of the marked entries: exList adds the information
// part of each line. name is an OS/2 path or a device.
void WriteListFile(const char* name, bool exList);
// Blanks the list area: rows 5 to the screen rows - 4.
void BlankListArea();
