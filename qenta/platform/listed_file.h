// Files as a directory search or a list file found them: the directory's
// host path and identity (device and inode) at that moment, and the exact
// host name in it. Every call here reaches exactly that name in that
// directory: the directory is opened by its host path and must still be the
// one that was found, and the name is taken relative to its descriptor with
// the *at calls, never looked up in another letter case. A file that a call
// writes to or changes is opened without following a symbolic link in its
// last component.
//
// A directory that is no longer the one found (moved away, replaced by a
// link or by another directory) answers 3; a name that is gone answers 2;
// nothing else is touched.
//
// The descriptors of the directories used last are kept open until the
// operation's run lets them go (ListedDirsRelease), so that a run over many
// files of one directory opens it once; each call still proves by one look
// at the path that it leads to the same directory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qenta/platform/find_record.h"

// Room for a host directory path (PATH_MAX) and its NUL.
constexpr size_t HOST_DIR_SIZE = 4096 + 1;

struct DirIdentity {
    uint64_t device;  // st_dev of the directory when it was found
    uint64_t inode;   // st_ino
};

struct ListedFile {
    const char* dirHost;  // the directory's host path as it was found
    DirIdentity dir;      // and its identity then
    const char* name;     // the exact host name in it
};

// What one look at a listed name tells.
struct ListedInfo {
    uint32_t attributes;  // the OS/2 attribute word (through a link: its target's)
    bool symbolicLink;    // the name itself is a symbolic link
    uint64_t links;       // hard links of what the name itself names
    uint64_t size;        // bytes of data (through a link)
    uint32_t date;        // packed last-write date (through a link)
    uint32_t time;        // packed last-write time
};

// The identity of the directory at hostDir as it is now; 0, or 3 when it is
// missing or no directory.
int HostDirIdentity(const char* hostDir, DirIdentity* id);

// The descriptor (O_PATH) of the listed file's directory, kept by the layer:
// never closed by the caller. 0, 3 (no longer the directory found), or
// another OS/2 code (5 when it may not be searched).
int ListedDirFd(const ListedFile& file, int* fd);
// Lets go of the kept directories (the list they belong to is emptied).
void ListedDirsRelease();
// Directories kept open now (for tests that look for leaks).
int ListedDirsOpen();

int ListedQuery(const ListedFile& file, ListedInfo* info);
// What the name names, through a link (one look, for a copy's source).
int ListedKind(const ListedFile& file, bool* regular, bool* directory);
// The name opened for reading without waiting (a FIFO opens at once), as a
// copy reads its source; a link in its place is read through.
int ListedOpenSource(const ListedFile& file, int* fd);
// unlinkat: 0, 2, 3, 5 (a directory, or not allowed), 32 (in use) ...
int ListedDelete(const ListedFile& file);
// Opens the name with the OPEN_* flags of host_file.h (never creating it).
// Writing, a symbolic link in the name's place is refused (5), not
// followed. A directory is refused (5).
int ListedOpen(const ListedFile& file, int flags, int* fd);
// Sets the read-only, hidden, system and archive bits (dos_attrib.h) on the
// name itself; a symbolic link is refused (5).
int ListedSetAttributes(const ListedFile& file, uint32_t attributes);
// The hidden, system and archive bits of count names in the listed
// directory (file.name unused); the defaults when it is no longer the one
// found.
void ListedDirAttributes(const ListedFile& file, const char* const* names, int count, uint32_t* bits);
// Renames the name within its directory to newName, never replacing a file
// unless replacing: an existing target is 5. A newName that is the same
// file in another letter case (a file system that folds case) gets the new
// case.
int ListedRename(const ListedFile& file, const char* newName, bool replacing);
// Moves the name to the host path targetHost, never replacing unless
// replacing; another file system is 17.
int ListedMoveTo(const ListedFile& file, const char* targetHost, bool replacing);
// Moves the name to the same name in the directory toDirHost found as toDir
// (a MOVE's target: proven when the run first moves into it, then held by
// its descriptor until the run's directories are let go), never replacing.
// *tried false, and nothing done, when a name of any letter case is there
// or the target cannot be told: HostMoveListed then takes the whole way.
int ListedMoveInto(const ListedFile& file, const char* toDirHost, DirIdentity toDir, bool* tried);
// Moves the name to an OS/2 path, whose directory is looked up as a typed
// path is: HostMove (host_file.h) for a listed source.
int HostMoveListed(const ListedFile& file, const char* toOs2, bool replacing);
// Renames the name within its directory as HostMove would (a name that
// differs only in case from another file's is an existing target, 5).
int HostRenameListed(const ListedFile& file, const char* newName);
// *same true when the listed name and hostPath are one file (through links).
int ListedSameFile(const ListedFile& file, const char* hostPath, bool* same);
// The listed file's host path (directory, a slash, name) into buffer; false
// when it does not fit.
bool ListedHostPath(const ListedFile& file, char* buffer, size_t size);

// A file that a list file names, as found.
struct NamedFile {
    char os2Dir[MAX_PATH_LENGTH + 1];  // its directory as an OS/2 path in the disk's case ("C:" for a root)
    char hostDir[HOST_DIR_SIZE];       // and as a host path
    DirIdentity dir;                   // and that directory's identity
    FindRecord record;                 // the file, with its exact name
};
// The file name in the directory os2Dir (looked up as a typed path is): the
// name in exactly its case when the directory holds it, else the first name
// that differs only in case. 0, 2 (no such name), 3 (no such directory) or
// another OS/2 code.
int HostFindNamed(const char* os2Dir, const char* name, NamedFile* out);
