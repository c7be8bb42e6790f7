// The file-system services of the file manager: named wrappers over the
// drive, directory, file, date and country calls of the platform layer, with
// their fatal messages and the pending-error record. Nothing here knows the
// host; the platform layer below (qenta/platform/drive_map.h, host_find.h,
// dos_attrib.h, host_copy.h ...) does the work.
//
// Handles: SetTD, GetTD and CheckDevice take a host file descriptor (int), the
// handle that the programs' own open calls give.
//
// Drives: `driveIndex` and `driveUnit` count from 0 for A:; the `drive`
// argument of DiskSize, DiskFree and CurDir counts as OS/2 does, 1 for A: and
// 0 for the current drive.
//
// Directory searches: one open search per nesting level (`searchDepth`). The
// table starts with 25 slots and grows when a tree is deeper, so a deep tree
// never writes past it; a path longer than 259 characters ends the descent
// anyway (FindFirst returns 206). Above level 0 a search does not enter a
// directory reached through a symbolic link (FindFirst returns 18, no more
// files): the link itself was listed one level up, and a link loop cannot
// make a subtree search endless.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qenta/platform/find_record.h"
#include "qenta/platform/host_file.h"
#include "qenta/platform/host_stream.h"
#include "qenta/platform/listed_file.h"
#include "qenta/ui/critical_error.h"

// A file an operation names: a listed entry, reached in the directory it was
// found in by its exact name (listed_file.h), or an OS/2 path, looked up as
// a typed path is. `path` is the OS/2 path either way, the text the user is
// shown.
struct FileRef {
    const char* path;
    const ListedFile* listed;  // null: reached by path
    FileRef(const char* os2Path) : path(os2Path), listed(nullptr) {}
    FileRef(const char* os2Path, const ListedFile* file) : path(os2Path), listed(file) {}
};

// LastError, the code pending for the critical-error check, is the
// dialog's (qenta/ui/critical_error.h).

struct CountryInfo {
    char dateSeparator;
    char timeSeparator;
    char thousandsSeparator;
    char timeFormat;  // '0' 12-hour clock, '1' 24-hour clock
    char dateFormat;  // '0' month-day-year, '1' day-month-year, '2' year-month-day
};

// What the file-system services keep between calls.
struct FsServiceState {
    // The country formats of dates, times and numbers (GetCountry).
    CountryInfo countryInfo;
    // The nesting level of the loader's directory search: 0 for the directory
    // a path names; the loader raises it before searching a subdirectory and
    // lowers it afterwards.
    int searchDepth;
};
extern FsServiceState fsService;

// Fills countryInfo from the locale; a failure prints its message and goes on.
void GetCountry();

// Dates and times, packed as the file list packs them.
int SetTD(int handle, uint32_t time, uint32_t date);  // 0, or fatal
void GetTD(int handle, uint32_t* time, uint32_t* date);
void GetSysTD(uint32_t* time, uint32_t* date);

// The attribute word of an OS/2 path; -1 when the file or a directory on the
// way is missing; any other failure is fatal.
int32_t GetAttrib(FileRef file);
// The hidden, system and archive bits of count names in the directory
// dirPath, read together (the load leaves them for when they are needed). A
// name whose bits cannot be read, or a directory that is gone, gives the
// default the load would have given: archive only.
void DirAttributes(const char* dirPath, const char* const* names, int count, uint32_t* bits);
// Puts the low 16 bits of attributes on the path. A file that is not there
// (2, 3) and a change that fails (50 where the file system keeps no
// extended attributes, 5, 19 ...) are recorded in LastError for the
// critical-error check and answered; any other failure to read the file's
// information is fatal. 0 when the attributes were set.
int PutAttrib(FileRef file, uint32_t attributes);

// The current drive's letter ('A' for drive 1).
char CurDrive();
// Proves that the drive (0 for A:) has a file system; fatal otherwise.
void WhatFileSys(int driveIndex);
// 1 when the drive (0 for A:) holds removable media, 0 for a fixed disk.
int IsRemove(int driveUnit);
// Size and free space of a drive (1 for A:, 0 current) in bytes; the return
// code, bytes set only on 0.
int DiskSize(int drive, uint64_t* bytes);
int DiskFree(int drive, uint64_t* bytes);
// Size and free space of the file system that holds path (or would hold
// it): a drive letter can span several file systems. The return code, not
// recorded; bytes set only on 0. *unit, when asked for: the size of the
// blocks that files take space in.
int PathSpace(const char* path, uint64_t* size, uint64_t* freeBytes, uint64_t* unit = nullptr);
// The current directory of a drive (1 for A:, 0 current) into buffer (260
// bytes), without drive and leading backslash; retries through the
// critical-error check. 1 when it did not give up, 0 when it did.
int CurDir(char* buffer, int drive);
// Makes the drive of path's first letter current; tells the user when it
// has no drive.
void ChangeDrive(const char* path);
// Makes path (or, failing that, its parent) the current directory of its
// drive; tells the user when neither can be entered.
void ChangeDir(const char* path);

// Directory searches at the level searchDepth. FindFirst returns the OS/2
// code and records it in LastError unless it is 18 (no more files);
// FindNext returns 0 or 18 (and then closes the level's search), any other
// code is fatal; FindClose closes the search used last.
int FindFirst(const char* name, FindRecord* record, uint32_t attributes);
int FindNext(FindRecord* record);
void FindClose();
// The directory the search of the current level reads (host path and
// identity); false when there is none.
bool FindDirectory(char* hostDir, size_t size, DirIdentity* id);
// Closes the searches of every level from `level` down; a search that is
// abandoned calls it with the level it started at.
void FindCloseFrom(int level);
// Ends a subtree search: the directories its levels were opened relative to
// are let go.
void FindEndWalk();

// Copies source over target (replacing it), or appends it to target; the
// copy carries the date and time, the permission bits and the extended
// attributes, and fails when the target cannot take the extended
// attributes. The OS/2 return code.
int SystemCopy(FileRef source, const char* target, int append);
// Opens a copy's target only to test it, changing nothing (no truncation, no
// file made): *handle an existing file opened for writing, a device or pipe
// for reading, or -1 when it is missing and its directory may be written.
// *exists whether something of that name is there. The failures its caller
// sorts out are not recorded: 2, 3, 123 (no such file or path) and 5, 32,
// 36, 99, 112 (access denied and the like).
int OpenCopyTarget(const char* path, int* handle, bool* exists);
// Whether a copy's source is a regular file (host_copy.h), from one look;
// a missing file (2, 3) is not recorded, any other failure is.
int CopySourceKind(FileRef source, bool* regular);
// Prints a file through the print command of PRN, LPT1 and LPT2
// (host_print.h); on failure report (reportSize bytes) holds what the
// command said. Not recorded: the caller shows the report.
int PrintFile(FileRef source, char* report, size_t reportSize);

// Low-level file calls on OS/2 paths and handles (flags, modes and seek
// origins: host_file.h). Each answers the OS/2 code and records a failure in
// LastError for the critical-error check, except the failures that its
// callers sort out themselves, named with each call; those leave nothing
// pending.

// The open's own classes are not recorded: no such file or path (2, 3,
// 123), access denied, file in use, sharing buffer exceeded, device in use,
// disk full (5, 32, 36, 99, 112), too many open files (4), open failed
// (110). *handle is set on 0. A name the open creates keeps its case.
int OpenFile(FileRef file, int flags, int mode, int* handle);
int ReadFile(int handle, void* buffer, uint32_t length, uint32_t* got);
int WriteFile(int handle, const void* buffer, uint32_t length, uint32_t* put);
int CloseFile(int handle);
int SeekFile(int handle, int64_t offset, int origin, int64_t* position);
int SetFileSize(int handle, uint64_t size);
// Puts the file's data on the device (a pass of a secure erase).
int FlushFile(int handle);
// Deletes a file: not there (2, 3) and access denied (5) are not recorded;
// a file in use is 32, recorded.
int DeleteFile(FileRef file);
// Renames or moves a file without ever replacing one: an existing target is
// 5 and another file system 17, neither recorded (nor 2, 3).
int MoveFile(FileRef source, const char* target);
// Renames a file within its own directory to newPath (its directory and a
// new name), as MoveFile does; a listed file is renamed in the directory it
// was listed in, never moved elsewhere.
int RenameFile(FileRef source, const char* newPath);
// MoveFile of a listed file to its own name in the directory found as dir
// at dirHost, the source and the target reached by their directories'
// descriptors. *tried false, and nothing done, when a name of any letter
// case is there, the target cannot be told so, or the source is reached by
// path: MoveFile then takes the whole way.
int MoveFileInto(FileRef source, const char* dirHost, DirIdentity dir, bool* tried);
// The rename for a caller that has asked the user: replaces an existing
// target in one step. 17 (another file system), 2 and 3 are not recorded.
int MoveFileReplacing(FileRef source, const char* target);
// Creates one directory under the name as given (the case typed): 5 when
// something of that name is there already, not recorded, nor 2 and 3, nor
// a full disk (112), which its caller asks about as a full diskette.
int MakeDir(const char* path);
// Makes path the current directory of its drive. A directory that is not
// there (2, 3) is the caller's answer and is not recorded; a drive that
// fails (15, 21 ...) is.
int SetCurDir(const char* path);
// 1 when the two paths name one file or directory by identity (device and
// inode: hard links, names in another case, directories reached through
// symbolic links or under two drive letters); 0 when not, or when either is
// missing. A drive that cannot be asked (15, 21) is recorded and answers 0.
int SameFile(FileRef a, const char* b);
// The hard links of the file a name names (1 for most); 0 when it is not
// there. Not recorded.
int FileLinks(FileRef file);
// The host directory and identity of an OS/2 directory path; 0, else the
// OS/2 code (not recorded).
int DirectoryIdentity(const char* os2Dir, char* hostDir, size_t size, DirIdentity* id);

// 0 when name is PRN, CON, LPT1 or LPT2 (any case) or handle is a file (or
// the check gave up); 1 when it is a device or pipe: the handle is closed
// (through stream when one is given) and the user is told.
int CheckDevice(int handle, const char* name, HostStream* stream);
// PRN, CON, LPT1 or LPT2, in any case: the devices every drive has.
bool IsReservedDevice(const char* name);
// The name over "Filename is an installed driver", and a key.
void ReportInstalledDriver(const char* name);
