// The file-system services: each wraps one or two calls of the platform
// layer, turns its result into the packed forms of the file list, and
// reports a failure either fatally (message and exit code) or through
// LastError for the critical-error check.
#include "qenta/core/fs_service.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "qenta/base/fatal_exit.h"
#include "qenta/platform/dos_attrib.h"
#include "qenta/platform/drive_info.h"
#include "qenta/platform/drive_map.h"
#include "qenta/platform/host_copy.h"
#include "qenta/platform/host_country.h"
#include "qenta/platform/host_device.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_faults.h"
#include "qenta/platform/host_file.h"
#include "qenta/platform/host_find.h"
#include "qenta/platform/host_link.h"
#include "qenta/platform/host_print.h"
#include "qenta/platform/host_stream.h"
#include "qenta/platform/host_time.h"
#include "qenta/platform/listed_file.h"
#include "qenta/platform/path_resolve.h"
#include "qenta/ui/critical_error.h"
#include "qenta/ui/message.h"

// Each file operation picks one of two routes: a FileRef with `listed` set goes to the listed-file
// calls, and one without it goes to the calls that look up its OS/2 path. A failure then ends the
// program through FatalError, is left in LastError for the critical-error check, or is only
// returned, so callers must know which applies. Directory searches share one table indexed by
// `searchDepth`, which has to stay the same from a FindFirst to the FindNext calls that continue
// it.
FsServiceState fsService = {.countryInfo = {}, .searchDepth = 0};

namespace {

constexpr int INITIAL_SEARCH_SLOTS = 25;
constexpr int NO_SEARCH = -1;

// `byLevel` holds the open handles, and `lastUsed` is only a copy of one of them. Whoever closes a
// handle must clear both places, or a later FindClose would close it a second time.
struct SearchHandles {
    std::vector<int> byLevel;  // open search of each nesting level, NO_SEARCH when none
    int lastUsed;              // the handle FindFirst or FindNext used last
};
SearchHandles searchHandles = {.byLevel = std::vector<int>(INITIAL_SEARCH_SLOTS, NO_SEARCH),
                                .lastUsed = NO_SEARCH};

// The level must not be negative. Level 25 is the first beyond the initial table and grows it to
// 26 slots. Growing can move the vector's storage, so a returned reference must not be kept across
// a call for a deeper level.
int& SlotOf(int level) {
    if (size_t(level) >= searchHandles.byLevel.size()) {
        searchHandles.byLevel.resize(size_t(level) + 1, NO_SEARCH);
    }
    return searchHandles.byLevel[size_t(level)];
}

// Looks for the handle in every level, because FindClose knows only the handle and `searchDepth`
// may have changed since it was opened.
void ForgetHandle(int handle) {
    for (int& slot : searchHandles.byLevel) {
        if (slot == handle) slot = NO_SEARCH;
    }
}

// The host path of an OS/2 path, or the OS/2 code why there is none.
int HostOf(const char* path, HostPath* host) {
    return ResolveOs2Path(path, host, true);
}

// Hands back the resolved host path along with the attributes, so that PutAttrib can make its
// change without resolving the path again.
int QueryPathAttributes(const char* path, HostPath* host, uint32_t* attributes) {
    int rc = HostOf(path, host);
    if (rc == NO_ERROR) rc = HostQueryAttributes(host->host.c_str(), attributes);
    return rc;
}

// Drive index 0.. of an OS/2 drive number (1 for A:, 0 current).
int DriveIndexOf(int drive) {
    // Drive 3 (C:) gives index 2. The current disk is also numbered from 1, so both branches
    // subtract one.
    return drive == 0 ? HostQueryCurrentDisk() - 1 : drive - 1;
}

}  // namespace

void GetCountry() {
    HostCountry country = {};
    int rc = HostCountryInfo(&country);
    if (rc != NO_ERROR) {
        HostPrint("Error in GetCountry rc = %d\n", rc);
        HostFlushOutput();
    }
    // The fields are copied after a failure too. `country` starts zeroed, so whatever the call did
    // not fill becomes a NUL separator or a format of '0'.
    fsService.countryInfo.dateSeparator = country.dateSeparator;
    fsService.countryInfo.timeSeparator = country.timeSeparator;
    fsService.countryInfo.thousandsSeparator = country.thousandsSeparator;
    // The formats are kept as digit characters, not numbers: a `dateOrder` of 2 is stored as '2'.
    fsService.countryInfo.timeFormat = char('0' + country.clock24);
    fsService.countryInfo.dateFormat = char('0' + country.dateOrder);
}

int SetTD(int handle, uint32_t time, uint32_t date) {
    uint32_t oldDate = 0, oldTime = 0;
    // The old date and time are not used. The read only makes an unusable handle fail with its own
    // message before anything is changed.
    int rc = HostGetFileTime(handle, &oldDate, &oldTime);
    if (rc != NO_ERROR) FatalError(rc, "Error in SetTD (DosGetFileInfo) rc = %d\n", rc);
    // The host calls take the date first, while SetTD and GetTD take the time first. Both are
    // uint32_t, so the compiler would not notice a swap.
    rc = HostSetFileTime(handle, date, time);
    if (rc != NO_ERROR) FatalError(rc, "Error in SetTD (DosSetFileInfo) rc = %d\n", rc);
    return NO_ERROR;
}

void GetTD(int handle, uint32_t* time, uint32_t* date) {
    int rc = HostGetFileTime(handle, date, time);
    if (rc != NO_ERROR) FatalError(rc, "Error in SetTD (DosGetFileInfo) rc = %d\n", rc);
}

void GetSysTD(uint32_t* time, uint32_t* date) {
    int rc = HostGetLocalNow(date, time);
    if (rc != NO_ERROR) FatalError(rc, "GetSysTD error, rc = %d\n", rc);
}

// The attribute word of a file, reached as it is named.
static int QueryAttributes(FileRef file, uint32_t* attributes) {
    if (file.listed != nullptr) {
        ListedInfo info;
        int rc = ListedQuery(*file.listed, &info);
        // Written only on success, so after a failure the caller's own starting value still
        // stands.
        if (rc == NO_ERROR) *attributes = info.attributes;
        return rc;
    }
    HostPath host;
    return QueryPathAttributes(file.path, &host, attributes);
}

int32_t GetAttrib(FileRef file) {
    uint32_t attributes = 0;
    int rc = QueryAttributes(file, &attributes);
    if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return -1;
    if (rc != NO_ERROR) FatalError(rc, "GetAttrib error, rc = %d\n", rc);
    // The mask keeps the answer between 0 and 65535, so an attribute word can never be mistaken
    // for the -1 of a missing file.
    return int32_t(attributes & 0xFFFF);
}

void DirAttributes(const char* dirPath, const char* const* names, int count, uint32_t* bits) {
    HostPath host;
    if (HostOf(dirPath, &host) == NO_ERROR) {
        HostDirAttributes(host.host.c_str(), names, count, bits);
        return;
    }
    // Reached only when the directory itself has no host path. Every slot of `bits` must be
    // filled, since the caller gets no return code to tell it otherwise.
    for (int i = 0; i < count; i++) bits[i] = FILE_ARCHIVED;
}

// A file that vanished between the list and the change, or a file system
// that cannot keep the bits, is the user's to hear about through the
// critical-error check; ending the program there would abandon a whole run
// of file operations halfway.
static int SetAttributes(FileRef file, const HostPath& host, uint32_t attributes) {
    // `host` is not looked at for a listed file; PutAttrib leaves it empty in that case.
    if (file.listed != nullptr) return ListedSetAttributes(*file.listed, attributes);
    return HostSetAttributes(host.host.c_str(), attributes);
}

int PutAttrib(FileRef file, uint32_t attributes) {
    HostPath host;
    uint32_t current = 0;
    // The attributes read here are not used. The query separates a missing file, which is
    // recorded, from other read failures, which are fatal, and for a path it also fills `host` for
    // the change below.
    int rc = file.listed != nullptr ? QueryAttributes(file, &current)
                                    : QueryPathAttributes(file.path, &host, &current);
    if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return LastError = rc;
    if (rc != NO_ERROR) FatalError(rc, "PutAttrib (DosQueryPathInfo) error, rc = %d\n", rc);
    rc = SetAttributes(file, host, attributes & 0xFFFF);
    // A file in use: the plain attribute call is tried once more.
    if (rc == ERROR_SHARING_VIOLATION) rc = SetAttributes(file, host, attributes & 0xFFFF);
    // Only a failure is stored, so a successful change does not wipe out an error that is still
    // pending.
    if (rc != NO_ERROR) LastError = rc;
    return rc;
}

char CurDrive() {
    int drive = HostQueryCurrentDisk();
    if (drive < 1 || drive > DRIVE_COUNT) {
        FatalError(ERROR_INVALID_DRIVE, "CurDrive error, rc = %d\n", ERROR_INVALID_DRIVE);
    }
    // The drive number counts from 1 and WhatFileSys from 0. That check is fatal on failure, so a
    // letter is returned only for a drive with a file system.
    WhatFileSys(drive - 1);
    return char('A' + drive - 1);
}

void WhatFileSys(int driveIndex) {
    int rc = HostFsAttached(driveIndex);
    if (rc != NO_ERROR) FatalError(rc, "WhatFileSys error, rc = %d\n", rc);
}

int IsRemove(int driveUnit) {
    int removable = 0;
    int rc = HostIsRemovable(driveUnit, &removable);
    if (rc != NO_ERROR) FatalError(rc, "IsRemove error, rc = %d\n", rc);
    return removable;
}

// Both figures of a drive; each caller keeps the one it asked for.
static int DriveSpace(int drive, uint64_t* size, uint64_t* freeBytes) {
    // The figures go into locals first, so the caller's variables stay untouched when the query
    // fails.
    uint64_t total = 0, available = 0;
    int rc = HostDiskSpace(DriveIndexOf(drive), &total, &available);
    if (rc != NO_ERROR) return rc;
    if (size != nullptr) *size = total;
    if (freeBytes != nullptr) *freeBytes = available;
    return NO_ERROR;
}

int DiskSize(int drive, uint64_t* bytes) { return DriveSpace(drive, bytes, nullptr); }

int DiskFree(int drive, uint64_t* bytes) { return DriveSpace(drive, nullptr, bytes); }

int PathSpace(const char* path, uint64_t* size, uint64_t* freeBytes, uint64_t* unit) {
    uint64_t total = 0, available = 0;
    // `unit` goes straight to the host call, null included, while the two sizes are passed on only
    // after success.
    int rc = HostPathSpace(path, &total, &available, unit);
    if (rc == NO_ERROR) {
        *size = total;
        *freeBytes = available;
    }
    return rc;
}

int CurDir(char* buffer, int drive) {
    for (;;) {
        // LastError is set on every pass, success included, so that the check judges this call and
        // not an older error.
        LastError = HostQueryCurrentDir(drive, buffer, MAX_PATH_LENGTH + 1);
        CheckAnswer answer = CriticalErrorCheck();
        if (answer == CHECK_RETRY) continue;
        return answer == CHECK_GIVE_UP ? 0 : 1;
    }
}

void ChangeDrive(const char* path) {
    // Clearing bit 0x20 turns 'c' (0x63) into 'C' (0x43). Only letters land between 'A' and 'Z'
    // this way; a digit such as '1' becomes 0x11 and fails the range test.
    int letter = path[0] & ~0x20;
    int rc = (letter >= 'A' && letter <= 'Z') ? HostSetDefaultDisk(letter - 'A' + 1)
                                               : ERROR_INVALID_DRIVE;
    if (rc != NO_ERROR) {
        ShowFramedTitle(NameText(path));
        KeyMessage("Disk not found to change to.");
    }
    WhatFileSys(letter - 'A');
}

void ChangeDir(const char* path) {
    if (HostSetCurrentDir(path) == NO_ERROR) return;
    char parent[MAX_PATH_LENGTH + 2];
    size_t length = strnlen(path, MAX_PATH_LENGTH);
    memcpy(parent, path, length);
    parent[length] = '\0';
    // C:\A\B is cut to C:\A. A path without a backslash has no parent to try and goes straight to
    // the message.
    char* cut = strrchr(parent, '\\');
    if (cut != nullptr) {
        *cut = '\0';
        // The parent of X:\NAME is X:\ and that of \NAME is \: an empty cut
        // would name the current directory, and "changing" to it would hide
        // that neither directory could be entered.
        if (strlen(parent) == 2 && parent[1] == ':') strcat(parent, "\\");
        if (parent[0] == '\0') strcpy(parent, "\\");
        if (HostSetCurrentDir(parent) == NO_ERROR) return;
    }
    // Shows the parent that was tried last, not the path asked for, unless there was nothing to
    // cut.
    ShowFramedTitle(NameText(parent));
    KeyMessage("Path not found to change directory to.");
}

int FindFirst(const char* name, FindRecord* record, uint32_t attributes) {
    int& slot = SlotOf(fsService.searchDepth);
    // The level's previous search, when its caller left it open, would
    // otherwise stay open for the rest of the run.
    if (slot != NO_SEARCH) {
        HostFindClose(slot);
        slot = NO_SEARCH;
    }
    int handle = NO_SEARCH;
    // The last argument is true only at level 0, where the directory named by the user may itself
    // be reached through a symbolic link.
    int rc = HostFindFirst(name, attributes, record, &handle, fsService.searchDepth == 0);
    if (rc == NO_ERROR) slot = handle;
    // A search that found nothing has no handle: a FindClose after it must
    // not close the search of an outer level that was used before.
    searchHandles.lastUsed = handle;
    // An empty result is an ordinary answer and leaves LastError as it was. Any other code is
    // stored, and that includes 0, which clears an earlier error.
    if (rc != ERROR_NO_MORE_FILES) LastError = rc;
    return rc;
}

int FindNext(FindRecord* record) {
    int& slot = SlotOf(fsService.searchDepth);
    int handle = slot;
    int rc = HostFindNext(handle, record);
    // Set even when the search goes on, so that a FindClose after this call closes this level's
    // search and not a deeper one used in between.
    searchHandles.lastUsed = handle;
    if (rc == ERROR_NO_MORE_FILES) {
        HostFindClose(handle);
        slot = NO_SEARCH;
        // With nothing marked as last used, a FindClose after the end of the search does nothing,
        // so callers may call it either way.
        searchHandles.lastUsed = NO_SEARCH;
        return rc;
    }
    if (rc != NO_ERROR) FatalError(rc, "FindNext error, rc = %d\n", rc);
    return rc;
}

// Goes by the last handle used and not by `searchDepth`, so it still closes the right search after
// the level was lowered.
void FindClose() {
    if (searchHandles.lastUsed == NO_SEARCH) return;
    HostFindClose(searchHandles.lastUsed);
    ForgetHandle(searchHandles.lastUsed);
    searchHandles.lastUsed = NO_SEARCH;
}

bool FindDirectory(char* hostDir, size_t size, DirIdentity* id) {
    // Takes the current level's own search, which need not be the one used last.
    int handle = SlotOf(fsService.searchDepth);
    return handle != NO_SEARCH && HostFindDirectory(handle, hostDir, size, id) == NO_ERROR;
}

void FindEndWalk() {
    HostFindEndWalk();
}

void FindCloseFrom(int level) {
    // A negative level counts as 0 and closes every search.
    for (size_t l = size_t(level < 0 ? 0 : level); l < searchHandles.byLevel.size(); l++) {
        int& slot = searchHandles.byLevel[l];
        if (slot == NO_SEARCH) continue;
        HostFindClose(slot);
        // When the last search used belongs to a level above the range, it stays open and
        // FindClose can still close it.
        if (searchHandles.lastUsed == slot) searchHandles.lastUsed = NO_SEARCH;
        slot = NO_SEARCH;
    }
}

int SystemCopy(FileRef source, const char* target, int append) {
    if (source.listed != nullptr) return HostCopyListed(*source.listed, target, append != 0);
    return HostCopyOs2(source.path, target, append != 0);
}

int PrintFile(FileRef source, char* report, size_t reportSize) {
    HostPath from;
    // Emptied first, so that a failure before the print command runs leaves an empty report and
    // not stale text.
    if (reportSize > 0) report[0] = 0;
    if (source.listed != nullptr) {
        int dirFd = -1;
        char host[HOST_DIR_SIZE + MAX_NAME_LENGTH + 1];
        // Only the return code matters here: printing goes ahead only if the listed directory can
        // still be reached.
        int rc = ListedDirFd(*source.listed, &dirFd);
        if (rc == NO_ERROR && !ListedHostPath(*source.listed, host, sizeof host)) rc = ERROR_FILENAME_EXCED_RANGE;
        if (rc == NO_ERROR) rc = HostPrintFile(host, report, reportSize);
        return rc;
    }
    int rc = HostOf(source.path, &from);
    if (rc == NO_ERROR) rc = HostPrintFile(from.host.c_str(), report, reportSize);
    return rc;
}

namespace {

// Records rc for the critical-error check unless it is one of the codes the
// caller sorts out itself.
int Recorded(int rc, std::initializer_list<int> callersOwn) {
    // Success leaves LastError alone. With DeleteFile's list, code 5 is returned without a trace,
    // while 32 is stored and returned. An empty list stores every failure.
    if (rc == NO_ERROR) return rc;
    for (int own : callersOwn) {
        if (rc == own) return rc;
    }
    LastError = rc;
    return rc;
}

}  // namespace

int OpenFile(FileRef file, int flags, int mode, int* handle) {
    // `mode` reaches only the open by path; ListedOpen is not given it.
    int rc = file.listed != nullptr ? ListedOpen(*file.listed, flags, handle)
                                    : HostOpen(file.path, flags, mode, handle);
    return Recorded(rc,
                    {2, 3, 123, 5, 32, 36, 99, 112, 4, 110});
}

int OpenCopyTarget(const char* path, int* handle, bool* exists) {
    return Recorded(HostOpenCopyTarget(path, handle, exists), {2, 3, 123, 5, 32, 36, 99, 112});
}

// The listed source as HostCopySourceKind tells it: a directory is no file.
static int ListedSourceKind(const ListedFile& file, bool* regular) {
    *regular = false;
    // A nonzero errno from HostFault stands in for the result of the look, before the file is
    // touched.
    if (int injected = HostFault(CALL_OPEN); injected != 0) return OsErrorFromErrno(injected);
    bool directory = false;
    int rc = ListedKind(file, regular, &directory);
    if (rc != NO_ERROR) return rc;
    if (directory) {
        *regular = false;
        // CopySourceKind leaves only codes 2 and 3 unrecorded, so this one ends up in LastError.
        return ERROR_ACCESS_DENIED;
    }
    return NO_ERROR;
}

int CopySourceKind(FileRef source, bool* regular) {
    int rc = source.listed != nullptr ? ListedSourceKind(*source.listed, regular)
                                      : HostCopySourceKind(source.path, regular);
    return Recorded(rc, {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND});
}

int ReadFile(int handle, void* buffer, uint32_t length, uint32_t* got) {
    return Recorded(HostRead(handle, buffer, length, got), {});
}

int WriteFile(int handle, const void* buffer, uint32_t length, uint32_t* put) {
    return Recorded(HostWrite(handle, buffer, length, put), {});
}

int CloseFile(int handle) {
    return Recorded(HostClose(handle), {});
}

int SeekFile(int handle, int64_t offset, int origin, int64_t* position) {
    return Recorded(HostSeek(handle, offset, origin, position), {});
}

int SetFileSize(int handle, uint64_t size) {
    return Recorded(HostSetSize(handle, size), {});
}

int FlushFile(int handle) {
    return Recorded(HostFlush(handle), {});
}

int DeleteFile(FileRef file) {
    int rc = file.listed != nullptr ? ListedDelete(*file.listed) : HostDelete(file.path);
    return Recorded(rc, {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
                                       ERROR_ACCESS_DENIED});
}

int MoveFile(FileRef source, const char* target) {
    int rc = source.listed != nullptr ? HostMoveListed(*source.listed, target, false)
                                      : HostMove(source.path, target);
    return Recorded(rc, {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
                                               ERROR_ACCESS_DENIED, ERROR_NOT_SAME_DEVICE});
}

int MoveFileInto(FileRef source, const char* dirHost, DirIdentity dir, bool* tried) {
    *tried = false;
    // NO_ERROR here does not mean the file was moved. The caller must test `*tried` before it
    // trusts the return code.
    if (source.listed == nullptr) return NO_ERROR;
    int rc = ListedMoveInto(*source.listed, dirHost, dir, tried);
    return Recorded(rc, {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
                                               ERROR_ACCESS_DENIED, ERROR_NOT_SAME_DEVICE});
}

int RenameFile(FileRef source, const char* newPath) {
    if (source.listed == nullptr) return MoveFile(source, newPath);
    // For a listed file only the part after the last backslash counts: C:\DIR\NEW.TXT renames it
    // to NEW.TXT in the directory it was listed in, whatever directory newPath names.
    const char* name = strrchr(newPath, '\\');
    int rc = HostRenameListed(*source.listed, name != nullptr ? name + 1 : newPath);
    return Recorded(rc, {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                         ERROR_NOT_SAME_DEVICE});
}

int MoveFileReplacing(FileRef source, const char* target) {
    int rc = source.listed != nullptr ? HostMoveListed(*source.listed, target, true)
                                      : HostMoveReplacing(source.path, target);
    // Unlike in MoveFile, access denied is recorded, because an existing target is replaced here
    // and is no longer an expected cause of it.
    return Recorded(rc,
                    {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_NOT_SAME_DEVICE});
}

int MakeDir(const char* path) {
    return Recorded(HostMakeDir(path), {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
                                        ERROR_ACCESS_DENIED, ERROR_DISK_FULL});
}

int SetCurDir(const char* path) {
    return Recorded(HostSetCurrentDir(path), {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND});
}

int SameFile(FileRef a, const char* b) {
    int same = 0;
    // The returned code is dropped: a failure shows only in LastError, and `same` then normally
    // still holds its starting 0.
    Recorded(a.listed != nullptr ? HostSameFileListed(*a.listed, b, &same) : HostSameFile(a.path, b, &same), {});
    return same;
}

int FileLinks(FileRef file) {
    ListedInfo info;
    if (file.listed != nullptr) return ListedQuery(*file.listed, &info) == NO_ERROR ? int(info.links) : 0;
    HostPath host;
    // A path can resolve although its last name was not found, so `lastFound` is tested before the
    // links are counted.
    if (HostOf(file.path, &host) != NO_ERROR || !host.lastFound) return 0;
    return HostLinkCount(host.host.c_str());
}

int DirectoryIdentity(const char* os2Dir, char* hostDir, size_t size, DirIdentity* id) {
    HostPath host;
    int rc = HostOf(os2Dir, &host);
    if (rc != NO_ERROR) return rc;
    // The length leaves out the NUL, so a path of 259 characters fits a buffer of 260 and one of
    // 260 is refused. `hostDir` is written only when everything succeeded.
    if (host.host.size() >= size) return ERROR_FILENAME_EXCED_RANGE;
    rc = HostDirIdentity(host.host.c_str(), id);
    if (rc == NO_ERROR) memcpy(hostDir, host.host.c_str(), host.host.size() + 1);
    return rc;
}

bool IsReservedDevice(const char* name) {
    // Other device names, such as LPT3, are not matched here; CheckDevice tells those by the type
    // of the opened handle.
    static const char* const names[] = {"PRN", "CON", "LPT1", "LPT2"};
    for (const char* device : names) {
        if (SameNameIgnoringCase(name, device)) return true;
    }
    return false;
}

void ReportInstalledDriver(const char* name) {
    ShowTitle(NameText(name));
    KeyMessage("Filename is an installed driver");
}

int CheckDevice(int handle, const char* name, HostStream* stream) {
    // A reserved device is accepted before its handle is looked at. Whenever the answer is 0 the
    // handle stays open and remains the caller's to close.
    if (IsReservedDevice(name)) return 0;
    int type = HANDTYPE_FILE;
    for (;;) {
        int rc = HostHandleType(handle, &type);
        LastError = rc;
        CheckAnswer answer = CriticalErrorCheck();
        if (answer == CHECK_RETRY) continue;
        // When the type could not be read and the user chose to go on, the handle counts as a
        // file.
        if (answer == CHECK_GIVE_UP || rc != NO_ERROR || type == HANDTYPE_FILE) return 0;
        break;
    }
    // Exactly one of the two closes runs, since the stream sits on the same handle. After an
    // answer of 1 the caller must use neither again.
    if (stream != nullptr) {
        HostStreamClose(stream);
    } else {
        HostClose(handle);
    }
    ReportInstalledDriver(name);
    return 1;
}
