// RENAME: new names for the marked files in their own directories, one by
// one (Normal), one name part for all (Filename) or one extension for all
// (Extension). A rename never replaces an existing file.
#pragma once

// Positions in RENAME's variant menu (renameMenu of qenta/ui/menu.h).
enum RenameVariant : int { RENAME_NORMAL = 0, RENAME_FILENAME, RENAME_EXTENSION, RENAME_QUIT };

// Results of RenameOne.
enum RenameResult : int { RENAME_DONE = 0, RENAME_STOP = 1, RENAME_NEXT = 2 };

// Room for a new file name: a host name of 255 bytes and its NUL.
constexpr int RENAME_NAME_SIZE = 256;

// The RENAME command: the first word names the variant, the rest goes to
// RenameMarked.
void RenameCommand(char* argument);
// The worker and the Rename button's handler; for Filename and Extension a
// non-empty argument is the text (taken as written, without upper-casing).
void RenameMarked(int variant, char* argument);
// Renames one file, with "Error renaming to ... continue Y/N?" when it
// cannot: RENAME_DONE, RENAME_STOP, or RENAME_NEXT (not renamed, go on).
int RenameOne(const char* oldName, const char* newName, int entry);
// The new file name of an entry for Filename or Extension: the text as
// typed in place of the real name's part before its last dot, or after it
// (a name without a dot gets one and the extension).
void BuildRenamedName(int variant, const char* text, int entry, char* fileName);
