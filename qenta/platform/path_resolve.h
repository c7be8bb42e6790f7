// OS/2 paths to host paths: X:\DIR\NAME.EXT (backslashes or slashes,
// drive-relative or relative to the drive's current directory) resolved one
// component at a time, case-insensitively, inside the drive's host directory.
#pragma once

#include <string>

struct HostPath {
    int drive;               // 0 for A:
    std::string host;        // the host path (last component as found on disk, else as given)
    std::string parentHost;  // host directory that holds the last component
    std::string lastName;    // the last component as found or given; "" for the drive root
    std::string os2Rest;     // the resolved path below the root, OS/2 form, disk case; "" root
    bool lastFound;          // the last component exists on disk
    unsigned lastMode;       // its st_mode as lstat gave it when found, else 0
};

// 0, 15 (the letter has no drive), 206 (longer than 259 characters, as given
// or made absolute), 21 (the drive's host directory is missing: no medium)
// or 3 (a directory on the way is missing or no directory). With matchLast false the last component is taken as given (a
// wild-card pattern); else it is looked up as the directories are. `.` is
// dropped and `..` goes up, never above the drive's root.
int ResolveOs2Path(const char* os2Path, HostPath* out, bool matchLast);

// The host directory of drive d (0 for A:) for a path below its root in OS/2
// form (disk case, as os2Rest holds it).
std::string DriveHostDir(int d, const std::string& os2Rest);

// The name in directory hostDir that stands for name: name itself when it
// exists, else the first case-insensitive match in byte order; false when
// there is none.
bool MatchDirEntry(const std::string& hostDir, const std::string& name, std::string* found);
// The layer has just given name to a file or directory in hostDir (a copy
// taking its place, a rename, a new directory): the look-ups' record of that
// directory stays current, and the directories found by way of another
// entry of that name in any case are looked up anew.
void NoteNameAdded(const std::string& hostDir, const std::string& name);
// The same for the directory that dirFd holds (hostDir is its path): the
// record of it takes its times from the descriptor.
void NoteNameAddedAt(int dirFd, const std::string& hostDir, const std::string& name);
// Whether the directory that dirFd holds (hostDir is its path) has a name
// that stands for name in any letter case: 1 or 0 from the look-ups' record
// of it, which one look at the descriptor shows current or which is read
// anew through it; -1 when that cannot be told (it cannot be read, or it
// changed while it was read).
int FoldedNameAt(int dirFd, const std::string& hostDir, const char* name);
// The layer has just taken name out of hostDir (deleted, renamed away).
void NoteNameRemoved(const std::string& hostDir, const std::string& name);
// The same for a whole host path.
void NotePathAdded(const std::string& hostPath);
void NotePathRemoved(const std::string& hostPath);
// Grows with every name the layer adds or removes: a look-up made while it
// stays the same still stands, as far as this program goes.
unsigned NameChangeCount();
// Whether the program was found to be allowed to make names in hostDir
// (access, or a name made there) while the directory had the change time it
// has now. Only as fresh as the last look-up that missed a name in it: ask
// right after such a look-up.
bool DirKnownWritable(const std::string& hostDir);
void NoteDirWritable(const std::string& hostDir);

// ASCII case folding, the only folding OS/2 names get here: other bytes are
// compared as they are.
bool SameNameIgnoringCase(const char* a, const char* b);
