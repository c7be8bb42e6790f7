// The open directory searches: a table of records that grows when more are
// open than it holds, indexed by the handle it gives out, and the chain of
// directories a subtree walk stands in, kept open so that each level is
// opened relative to its parent's descriptor instead of walking the whole
// path again. Entries are read with getdents64 and one fstatat each.
#include "qenta/platform/host_find.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "qenta/platform/dos_attrib.h"
#include "qenta/platform/drive_map.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_faults.h"
#include "qenta/platform/host_time.h"
#include "qenta/platform/path_resolve.h"

namespace {

constexpr size_t DIRENT_BUFFER = 32 * 1024;

// A directory of the walk: the OS/2 text that named it (exactly as the
// search gave it, so that a child's text is this text, a backslash and the
// child's name), its descriptor and its stat, which is the `.` record of its
// own search and the `..` record of its children's.
struct WalkDir {
    std::string os2Dir;   // "C:" for the root of C:, "C:\TOP" below it
    std::string hostDir;  // its host path, for the calls that need one
    int fd;               // O_RDONLY | O_DIRECTORY
    struct stat info;     // fstat of fd
    bool atRoot;          // a drive's root: no `.` and `..`
    int user;             // handle of the search reading fd, -1 for none
    bool read;            // a search has read fd (its offset is no longer 0)
};

struct HostSearch {
    bool open;            // the slot holds a search
    int fd;               // the directory read
    bool ownsFd;          // closed with the search (else the walk's)
    std::vector<char> buffer;  // getdents64 records, kept with the slot
    size_t at, filled;    // next record and end of the records in buffer
    std::string hostDir;  // host path of the searched directory
    std::string pattern;  // the OS/2 name pattern
    uint32_t mask;        // attribute mask of the search
    bool deferAttrib;     // hidden, system and archive left for later
    int dotsDone;         // 0 nothing, 1 `.` returned, 2 `..` too
    bool atRoot;          // a drive's root: no `.` and `..`
    struct stat self;     // the `.` record
    struct stat parent;   // the `..` record, when parentKnown
    bool parentKnown;
};

struct SearchTable {
    std::vector<HostSearch> slots;  // by handle; closed slots are reused
    int openCount;                  // slots in use
    std::vector<WalkDir> walk;      // each a subdirectory of the one before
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

// The attribute word of one entry; with the search deferring, the bits the
// mode gives and ATTRIB_UNREAD for the rest.
uint32_t WordOf(const HostSearch& search, const char* name, const struct stat& info) {
    if (search.deferAttrib) return ModeAttributes(info) | FILE_ARCHIVED | ATTRIB_UNREAD;
    return HostAttributesAt(search.fd, search.hostDir.c_str(), name, info);
}

// Fills record for one name when it passes the mask; known is its stat when
// the caller has it already.
bool Candidate(HostSearch& search, const char* name, const struct stat* known, FindRecord* record) {
    struct stat info;
    if (known != nullptr) {
        info = *known;
    } else if (fstatat(search.fd, name, &info, 0) != 0 &&
               fstatat(search.fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;  // gone since the directory was read, or a link to nowhere unreadable
    }
    uint32_t attributes = WordOf(search, name, info);
    if (!AttributesMatch(attributes, search.mask)) return false;
    FillRecord(name, info, attributes, record);
    return true;
}

bool NextDot(HostSearch& search, FindRecord* record) {
    while (!search.atRoot && search.dotsDone < 2) {
        bool dot = search.dotsDone == 0;
        const char* name = dot ? "." : "..";
        search.dotsDone++;
        if (!WildMatch(search.pattern.c_str(), name)) continue;
        const struct stat* known = dot ? &search.self : search.parentKnown ? &search.parent : nullptr;
        if (Candidate(search, name, known, record)) return true;
    }
    return false;
}

// The next record of the directory stream; null at its end (or when the
// directory can no longer be read, which ends its search the same way).
const struct dirent64* NextDirent(HostSearch& search) {
    if (search.at >= search.filled) {
        if (search.buffer.size() < DIRENT_BUFFER) search.buffer.resize(DIRENT_BUFFER);
        ssize_t got = getdents64(search.fd, search.buffer.data(), search.buffer.size());
        if (got <= 0) return nullptr;
        search.at = 0;
        search.filled = size_t(got);
    }
    auto* entry = reinterpret_cast<const struct dirent64*>(search.buffer.data() + search.at);
    search.at += entry->d_reclen;
    return entry;
}

int NextEntry(HostSearch& search, FindRecord* record) {
    if (NextDot(search, record)) return NO_ERROR;
    while (const struct dirent64* entry = NextDirent(search)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        if (strchr(name, '\\') != nullptr) continue;
        if (!WildMatch(search.pattern.c_str(), name)) continue;
        if (Candidate(search, name, nullptr, record)) return NO_ERROR;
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

HostSearch* SearchOf(int handle) {
    if (handle < 0 || size_t(handle) >= searchTable.slots.size()) return nullptr;
    HostSearch* search = &searchTable.slots[size_t(handle)];
    return search->open ? search : nullptr;
}

// Drops the walk's directories from index keep on; a search still reading
// one of them takes its descriptor over.
void TrimWalk(size_t keep) {
    while (searchTable.walk.size() > keep) {
        WalkDir& dir = searchTable.walk.back();
        if (dir.user >= 0) {
            searchTable.slots[size_t(dir.user)].ownsFd = true;
        } else {
            close(dir.fd);
        }
        searchTable.walk.pop_back();
    }
}

int WalkIndexOf(const std::string& os2Dir) {
    for (size_t i = searchTable.walk.size(); i-- > 0;) {
        if (searchTable.walk[i].os2Dir == os2Dir) return int(i);
    }
    return -1;
}

// The directory a search names, split at its last separator: "C:\TOP" and
// "*.EXE" for C:\TOP\*.EXE. False when the path is not absolute with a drive
// (its meaning then hangs on a current directory, so no walk text stands
// for it).
bool SplitAbsolute(const char* os2Pattern, std::string* dir, std::string* name) {
    if (os2Pattern[0] == '\0' || os2Pattern[1] != ':' || (os2Pattern[2] != '\\' && os2Pattern[2] != '/'))
        return false;
    const char* cut = strrchr(os2Pattern, '\\');
    const char* slash = strrchr(os2Pattern, '/');
    if (slash != nullptr && (cut == nullptr || slash > cut)) cut = slash;
    dir->assign(os2Pattern, size_t(cut - os2Pattern));
    name->assign(cut + 1);
    return true;
}

bool IsDotName(const std::string& name) {
    return name.empty() || name == "." || name == "..";
}

// The OS/2 code of a failed directory open with O_NOFOLLOW: a symbolic link
// (ELOOP, or ENOTDIR where O_DIRECTORY is checked first) was listed one level
// up and is not entered, so its search finds nothing.
int OpenFailure(int error, int dirFd, const char* name) {
    struct stat info;
    if (error == ELOOP) return ERROR_NO_MORE_FILES;
    if (error == ENOTDIR && fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        return ERROR_NO_MORE_FILES;
    return error == ENOENT || error == ENOTDIR ? ERROR_PATH_NOT_FOUND : OsErrorFromErrno(error);
}

// A directory of the walk by the descriptor of its parent there. 0 with
// *index its place in the walk; -1 when the walk cannot take it (the name
// is not the disk's, say) and the path must be resolved; else the OS/2 code.
int OpenBelowParent(const std::string& os2Dir, int* index) {
    size_t cut = os2Dir.find_last_of("\\/");
    if (cut == std::string::npos) return -1;
    int parent = WalkIndexOf(os2Dir.substr(0, cut));
    std::string name = os2Dir.substr(cut + 1);
    if (parent < 0 || IsDotName(name) || name.find('\\') != std::string::npos) return -1;
    TrimWalk(size_t(parent) + 1);
    const WalkDir& up = searchTable.walk[size_t(parent)];
    int fault = HostFault(CALL_OPENDIR);
    if (fault != 0) errno = fault;
    int fd = fault != 0 ? -1 : openat(up.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return -1;  // perhaps only the letter case differs
        return OpenFailure(errno, up.fd, name.c_str());
    }
    WalkDir dir = {os2Dir, up.hostDir == "/" ? "/" + name : up.hostDir + "/" + name, fd, {}, false, -1, false};
    if (fstat(fd, &dir.info) != 0) {
        int rc = OsErrorFromErrno(errno);
        close(fd);
        return rc;
    }
    searchTable.walk.push_back(dir);
    *index = int(searchTable.walk.size() - 1);
    return NO_ERROR;
}

// A directory resolved from its whole path; it starts the walk afresh when
// walkText names it, else it stands outside the walk (*index -1, *fd its
// own descriptor).
int OpenResolved(const HostPath& path, bool enterLinks, const std::string* walkText, int* index, int* fd,
                 struct stat* info) {
    bool atRoot = path.parentHost == driveMap.hostRoot[path.drive];
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (enterLinks || atRoot ? 0 : O_NOFOLLOW);
    int fault = HostFault(CALL_OPENDIR);
    if (fault != 0) errno = fault;
    *fd = fault != 0 ? -1 : open(path.parentHost.c_str(), flags);
    if (*fd < 0) return OpenFailure(errno, AT_FDCWD, path.parentHost.c_str());
    if (fstat(*fd, info) != 0) {
        int rc = OsErrorFromErrno(errno);
        close(*fd);
        return rc;
    }
    *index = -1;
    if (walkText != nullptr) {
        TrimWalk(0);
        searchTable.walk.push_back(WalkDir{*walkText, path.parentHost, *fd, *info, atRoot, -1, false});
        *index = 0;
    }
    return NO_ERROR;
}

// Where a search reads: a walk directory not read by another search is read
// through its own descriptor (from the start again), else a descriptor of
// its own is opened on it.
int ReadFdOf(WalkDir& dir, int handle, bool* owns) {
    if (dir.user < 0 && (!dir.read || lseek(dir.fd, 0, SEEK_SET) == 0)) {
        dir.user = handle;
        dir.read = true;
        *owns = false;
        return dir.fd;
    }
    *owns = true;
    return openat(dir.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void ReleaseFd(int handle, HostSearch& search) {
    if (search.ownsFd) {
        close(search.fd);
        return;
    }
    for (WalkDir& dir : searchTable.walk) {
        if (dir.user == handle) dir.user = -1;
    }
}

// Where a search reads and what its dot entries are.
struct SearchPlace {
    int fd;
    bool ownsFd;
    std::string hostDir;
    std::string pattern;  // the name pattern
    bool atRoot;
    struct stat self;
    struct stat parent;  // when parentKnown
    bool parentKnown;
};

// The place of walk directory index for the search in slot.
int PlaceInWalk(int index, int slot, SearchPlace* place) {
    WalkDir& dir = searchTable.walk[size_t(index)];
    place->fd = ReadFdOf(dir, slot, &place->ownsFd);
    if (place->fd < 0) return OsErrorFromErrno(errno);
    place->self = dir.info;
    place->atRoot = dir.atRoot;
    place->hostDir = dir.hostDir;
    place->parentKnown = index > 0;
    if (index > 0) place->parent = searchTable.walk[size_t(index) - 1].info;
    return NO_ERROR;
}

// A search named at the top level starts a walk when it is a subtree's
// (walk); one below it follows the walk, and only a directory the walk
// cannot reach is resolved from its whole path.
int PlaceOf(const char* os2Pattern, bool enterLinks, bool walk, int slot, SearchPlace* place) {
    std::string os2Dir;
    bool absolute = SplitAbsolute(os2Pattern, &os2Dir, &place->pattern);
    if (absolute && place->pattern.empty()) return ERROR_NO_MORE_FILES;
    int index = -1, rc = -1;
    if (absolute && !enterLinks) {
        index = WalkIndexOf(os2Dir);
        if (index >= 0) TrimWalk(size_t(index) + 1);
        rc = index >= 0 ? NO_ERROR : OpenBelowParent(os2Dir, &index);
    }
    if (rc == -1) {
        HostPath path;
        rc = ResolveOs2Path(os2Pattern, &path, false);
        if (rc != NO_ERROR) return rc;
        if (path.lastName.empty()) return ERROR_NO_MORE_FILES;
        place->pattern = path.lastName;
        place->atRoot = path.parentHost == driveMap.hostRoot[path.drive];
        place->hostDir = path.parentHost;
        rc = OpenResolved(path, enterLinks, absolute && walk ? &os2Dir : nullptr, &index, &place->fd, &place->self);
    }
    if (rc != NO_ERROR || index < 0) return rc;
    return PlaceInWalk(index, slot, place);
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
    if (strlen(os2Pattern) > size_t(MAX_PATH_LENGTH)) return ERROR_FILENAME_EXCED_RANGE;
    DriveMapEnsure();
    if (enterLinks) HostDosAttribForget();
    int slot = NewSlot();
    SearchPlace place = {-1, true, "", "", false, {}, {}, false};
    int rc = PlaceOf(os2Pattern, enterLinks, (attributes & FIND_SUBTREE) != 0, slot, &place);
    if (rc != NO_ERROR) return rc;
    HostSearch& search = searchTable.slots[size_t(slot)];
    const uint32_t hiddenSystem = FILE_HIDDEN | FILE_SYSTEM;
    bool defer = (attributes & FIND_ATTRIB_LATER) != 0 && (attributes & hiddenSystem) == hiddenSystem;
    search.open = true;
    search.fd = place.fd;
    search.ownsFd = place.ownsFd;
    search.at = search.filled = 0;
    search.hostDir = place.hostDir;
    search.pattern = place.pattern;
    search.mask = attributes & ~(FIND_ATTRIB_LATER | FIND_SUBTREE);
    search.deferAttrib = defer;
    search.dotsDone = 0;
    search.atRoot = place.atRoot;
    search.self = place.self;
    search.parent = place.parent;
    search.parentKnown = place.parentKnown;
    searchTable.openCount++;
    rc = NextEntry(search, record);
    if (rc != NO_ERROR) {
        HostFindClose(slot);
        return rc;
    }
    *handle = slot;
    return NO_ERROR;
}

int HostFindDirectory(int handle, char* hostDir, size_t size, DirIdentity* id) {
    HostSearch* search = SearchOf(handle);
    if (search == nullptr) return ERROR_INVALID_HANDLE;
    if (search->hostDir.size() >= size) return ERROR_FILENAME_EXCED_RANGE;
    memcpy(hostDir, search->hostDir.c_str(), search->hostDir.size() + 1);
    id->device = uint64_t(search->self.st_dev);
    id->inode = uint64_t(search->self.st_ino);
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
    ReleaseFd(handle, *search);
    search->open = false;
    search->fd = -1;
    searchTable.openCount--;
    return NO_ERROR;
}

void HostFindEndWalk() {
    TrimWalk(0);
}

int HostOpenSearches() {
    return searchTable.openCount;
}

int HostWalkDirectories() {
    return int(searchTable.walk.size());
}
