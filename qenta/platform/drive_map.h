// Drive letters over host directories: the map read from QENTA_DRIVES, the
// process's current drive and one current directory per drive, as OS/2 keeps
// them for a process. Paths inside the map are resolved by path_resolve.h.
#pragma once

#include <cstddef>
#include <string>

constexpr int DRIVE_COUNT = 26;

struct DriveMap {
    bool mapped[DRIVE_COUNT];             // the letter has a host directory
    std::string hostRoot[DRIVE_COUNT];    // its host directory, no trailing '/' (but "/" itself)
    std::string currentDir[DRIVE_COUNT];  // below the root, OS/2 form with the disk's case; "" at the root
    int currentDrive;                     // 0 for A:
    bool initialized;                     // read from the environment once, on first use
    std::string problem;                  // why QENTA_DRIVES was refused; "" when it was not
};
extern DriveMap driveMap;

// (Re)reads QENTA_DRIVES (unset or empty: C=/) and takes the current drive
// and its directory from the working directory: the mapping with the longest
// prefix, else the first mapped drive at its root. A map that cannot be read
// maps no drive at all (never C=/ in its place) and leaves its reason in
// `problem`. Tests call it again after changing the variable.
void DriveMapInit();
// DriveMapInit unless it has run: every call of the layer starts with it.
void DriveMapEnsure();
// Parses one map text ("C=/;D=data") into driveMap, without touching the
// current drive. A relative directory is taken from the working directory;
// empty pieces between semicolons are passed over. False, with the reason in
// `problem` and no drive mapped, when a piece is not LETTER=DIRECTORY or no
// piece maps a drive.
bool DriveMapParse(const char* text);
// Why QENTA_DRIVES was refused (start-up prints it and ends), or null.
const char* DriveMapProblem();

bool DriveMapped(int drive);  // drive 0 for A:

// The process-wide current drive and directories, with OS/2 return codes.
// Drive numbers here count as OS/2 does: 1 for A:, 0 for the current drive.
int HostQueryCurrentDisk();  // 1 for A:
int HostSetDefaultDisk(int drive);
// The drive's current directory without drive and leading backslash.
int HostQueryCurrentDir(int drive, char* buffer, size_t length);
// Makes an OS/2 path the current directory of its drive.
int HostSetCurrentDir(const char* os2Path);

// Host paths that the user names (on the command line) as OS/2 paths: ~/ at
// its start is the home directory (HOME); the path is made absolute against
// the working directory, its `.` and `..`
// taken lexically, and written on the mapped drive whose host directory
// holds it (the longest such directory). Wild cards stay as they are.
// 0, 15 when no mapped drive holds it, 123 when a name in it holds a
// backslash (no OS/2 path can name it), 206 when the OS/2 path would be
// longer than 259 characters.
int HostPathToOs2(const char* hostPath, std::string* os2Path);
// True when hostPath names anything that exists (through links).
bool HostPathExists(const char* hostPath);
