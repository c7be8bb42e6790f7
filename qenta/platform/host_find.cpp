// The open directory searches: a table of records that grows when more are
// open than it holds, indexed by the handle it gives out.
#include "qenta/platform/host_find.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "qenta/platform/dos_attrib.h"
#include "qenta/platform/drive_map.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_time.h"
#include "qenta/platform/path_resolve.h"

namespace {

struct HostSearch {
    bool open;            // the slot holds a search
    DIR* dir;             // the host directory stream
    std::string hostDir;  // host path of the searched directory
    std::string pattern;  // the OS/2 name pattern
    uint32_t mask;        // attribute mask of the search
    int dotsDone;         // 0 nothing, 1 `.` returned, 2 `..` too
    bool atRoot;          // a drive's root: no `.` and `..`
};

struct SearchTable {
    std::vector<HostSearch> slots;  // by handle; closed slots are reused
    int openCount;                  // slots in use
};
SearchTable searchTable;

char Fold(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool OnlyQuestionMarks(const char* p, size_t* count) {
    size_t n = 0;
    for (; *p == '?'; p++) n++;
    *count = n;
    return *p == '\0';
}

// One pass with a single point to go back to, the last star: a star that
// matched too little gives way by one name character at a time, and an
// earlier star never needs to be tried again, since the stretch after it
// matched at its first possible place. Pattern length times name length at
// worst, however many stars there are.
bool MatchFrom(const char* p, const char* n) {
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    for (;;) {
        if (*p == '*') {
            while (*p == '*') p++;
            if (*p == '\0') return true;
            starPattern = p;
            starName = n;
            continue;
        }
        size_t questions = 0;
        if (*p == '\0') {
            if (*n == '\0') return true;
        } else if (*p == '?' && OnlyQuestionMarks(p, &questions)) {
            if (strlen(n) <= questions) return true;
        } else if (*n == '\0') {
            if (strcmp(p, ".*") == 0) return true;
        } else if (*p == '?' || Fold(*p) == Fold(*n)) {
            p++;
            n++;
            continue;
        }
        if (starPattern == nullptr || *starName == '\0') return false;
        p = starPattern;
        n = ++starName;
    }
}

void FillRecord(const char* name, const struct stat& info, uint32_t attributes, FindRecord* record) {
    PackHostTime(info.st_mtime, &record->date, &record->time);
    record->size = S_ISDIR(info.st_mode) ? 0 : uint64_t(info.st_size);
    record->allocated = uint64_t(info.st_blocks) * 512;
    record->attributes = attributes;
    size_t length = strnlen(name, MAX_NAME_LENGTH);
    record->nameLength = uint8_t(length);
    memcpy(record->name, name, length);
    record->name[length] = '\0';
}

// Fills record for one name when it passes the pattern and the mask.
bool Candidate(HostSearch& search, const char* name, const std::string& hostPath, FindRecord* record) {
    if (!WildMatch(search.pattern.c_str(), name)) return false;
    // Relative to the open directory: the kernel walks the path only once.
    struct stat info;
    int dir = dirfd(search.dir);
    if (fstatat(dir, name, &info, 0) != 0 && fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    uint32_t attributes = HostAttributes(hostPath.c_str(), info);
    if (!AttributesMatch(attributes, search.mask)) return false;
    FillRecord(name, info, attributes, record);
    return true;
}

bool NextDot(HostSearch& search, FindRecord* record) {
    while (!search.atRoot && search.dotsDone < 2) {
        const char* name = search.dotsDone == 0 ? "." : "..";
        search.dotsDone++;
        if (Candidate(search, name, search.hostDir + "/" + name, record)) return true;
    }
    return false;
}

int NextEntry(HostSearch& search, FindRecord* record) {
    if (NextDot(search, record)) return NO_ERROR;
    std::string base = search.hostDir == "/" ? "" : search.hostDir;
    while (struct dirent* entry = readdir(search.dir)) {
        const char* name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0 || strchr(name, '\\') != nullptr) continue;
        if (Candidate(search, name, base + "/" + name, record)) return NO_ERROR;
    }
    return ERROR_NO_MORE_FILES;
}

int NewSlot() {
    for (size_t i = 0; i < searchTable.slots.size(); i++) {
        if (!searchTable.slots[i].open) return int(i);
    }
    searchTable.slots.push_back(HostSearch{});
    return int(searchTable.slots.size() - 1);
}

bool IsSymbolicLink(const std::string& hostPath) {
    struct stat info;
    return lstat(hostPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

HostSearch* SearchOf(int handle) {
    if (handle < 0 || size_t(handle) >= searchTable.slots.size()) return nullptr;
    HostSearch* search = &searchTable.slots[size_t(handle)];
    return search->open ? search : nullptr;
}

}  // namespace

bool WildMatch(const char* pattern, const char* name) {
    if (strcmp(pattern, "*") == 0 || strcmp(pattern, "*.*") == 0) return true;
    return MatchFrom(pattern, name);
}

bool AttributesMatch(uint32_t entryAttributes, uint32_t mask) {
    const uint32_t special = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
    return (entryAttributes & special & ~mask) == 0;
}

int HostFindFirst(const char* os2Pattern, uint32_t attributes, FindRecord* record, int* handle,
                  bool enterLinks) {
    HostPath path;
    int rc = ResolveOs2Path(os2Pattern, &path, false);
    if (rc != NO_ERROR) return rc;
    if (path.lastName.empty()) return ERROR_NO_MORE_FILES;
    bool atRoot = path.parentHost == driveMap.hostRoot[path.drive];
    if (!enterLinks && !atRoot && IsSymbolicLink(path.parentHost)) return ERROR_NO_MORE_FILES;
    DIR* dir = opendir(path.parentHost.c_str());
    if (dir == nullptr) return errno == ENOENT ? ERROR_PATH_NOT_FOUND : OsErrorFromErrno(errno);
    int slot = NewSlot();
    HostSearch& search = searchTable.slots[size_t(slot)];
    search = HostSearch{true, dir, path.parentHost, path.lastName, attributes, 0, atRoot};
    searchTable.openCount++;
    rc = NextEntry(search, record);
    if (rc != NO_ERROR) {
        HostFindClose(slot);
        return rc;
    }
    *handle = slot;
    return NO_ERROR;
}

int HostFindNext(int handle, FindRecord* record) {
    HostSearch* search = SearchOf(handle);
    if (search == nullptr) return ERROR_INVALID_HANDLE;
    return NextEntry(*search, record);
}

int HostFindClose(int handle) {
    HostSearch* search = SearchOf(handle);
    if (search == nullptr) return ERROR_INVALID_HANDLE;
    closedir(search->dir);
    search->open = false;
    search->dir = nullptr;
    searchTable.openCount--;
    return NO_ERROR;
}

int HostOpenSearches() {
    return searchTable.openCount;
}
