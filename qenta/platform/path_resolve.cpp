// Path resolution over the drive map. `..` is taken lexically, so a path can
// never climb out of its drive's host directory; names are matched exactly
// first and only then case-insensitively, because the programs upper-case
// what the user types while the host keeps the case the files were made with.
#include "qenta/platform/path_resolve.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "qenta/platform/drive_map.h"
#include "qenta/platform/find_record.h"
#include "qenta/platform/host_errors.h"

namespace {

char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Appends the components of text to parts, taking `.` and `..` as they come.
void AddComponents(const char* text, std::vector<std::string>* parts) {
    const char* p = text;
    while (*p != '\0') {
        while (IsSeparator(*p)) p++;
        const char* start = p;
        while (*p != '\0' && !IsSeparator(*p)) p++;
        std::string part(start, size_t(p - start));
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts->empty()) parts->pop_back();
            continue;
        }
        parts->push_back(part);
    }
}

std::string JoinOs2(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) joined += '\\';
        joined += part;
    }
    return joined;
}

std::string HostChild(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

bool IsHostDirectory(const std::string& hostPath) {
    struct stat info;
    return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool SameNameIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; a++, b++) {
        if (FoldAscii(*a) != FoldAscii(*b)) return false;
    }
    return *a == *b;
}

namespace {

// The case-insensitive names of the directory looked into last. A name that
// does not exist as given needs the whole directory read to find it in
// another case; a copy of ten thousand files into one directory would read
// that directory ten thousand times. The map stands for the directory as
// long as its modification time is the one it was read at; the layer's own
// additions (a copy taking its name) keep it current. A change that another
// program makes within the same clock tick can go unseen: a name found in
// the record is made sure of on the disk, and a name missed gives at worst a
// new file beside one that differs only in case, never a file replaced or
// lost.
struct FoldedNames {
    bool valid;
    std::string dir;
    dev_t device;
    ino_t inode;
    struct timespec modified;
    // Whether the program may add names here, as found out while the
    // directory's change time was this one (a chmod or chown moves it).
    struct timespec changed;
    bool writable;
    std::unordered_map<std::string, std::string> byFolded;  // folded -> first in byte order
};
FoldedNames foldedNames;

std::string Folded(const char* name) {
    std::string folded = name;
    for (char& c : folded) c = FoldAscii(c);
    return folded;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameStamp(const struct stat& info) {
    return foldedNames.device == info.st_dev && foldedNames.inode == info.st_ino &&
           foldedNames.modified.tv_sec == info.st_mtim.tv_sec &&
           foldedNames.modified.tv_nsec == info.st_mtim.tv_nsec;
}

// The names of hostDir, or of the directory that dirFd holds (hostDir is its
// path) when it is not -1.
bool ReadFoldedNames(const std::string& hostDir, int dirFd = -1) {
    foldedNames.valid = false;
    struct stat before, after;
    auto look = [&](struct stat* info) {
        return dirFd >= 0 ? fstat(dirFd, info) == 0 : stat(hostDir.c_str(), info) == 0;
    };
    if (!look(&before)) return false;
    DIR* dir = nullptr;
    if (dirFd < 0) {
        dir = opendir(hostDir.c_str());
    } else if (int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        dir = fdopendir(fd);
        if (dir == nullptr) close(fd);
    }
    if (dir == nullptr) return false;
    foldedNames.byFolded.clear();
    while (struct dirent* entry = readdir(dir)) {
        auto [slot, added] = foldedNames.byFolded.try_emplace(Folded(entry->d_name), entry->d_name);
        if (!added && strcmp(entry->d_name, slot->second.c_str()) < 0) slot->second = entry->d_name;
    }
    closedir(dir);
    foldedNames.dir = hostDir;
    foldedNames.device = before.st_dev;
    foldedNames.inode = before.st_ino;
    foldedNames.modified = before.st_mtim;
    foldedNames.changed = before.st_ctim;
    foldedNames.writable = false;
    // Changed while it was read: good for this look-up only.
    foldedNames.valid = look(&after) && SameStamp(after);
    return true;
}

// MatchDirEntry, also telling whether hostDir was seen to be there.
bool MatchInDir(const std::string& hostDir, const std::string& name, std::string* found, bool* dirSeen,
                unsigned* mode) {
    struct stat info;
    *dirSeen = false;
    bool cached = foldedNames.valid && foldedNames.dir == hostDir;
    bool current = false;
    if (cached) {
        *dirSeen = stat(hostDir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        current = *dirSeen && SameStamp(info);
        if (current && !SameTime(foldedNames.changed, info.st_ctim)) {
            foldedNames.changed = info.st_ctim;
            foldedNames.writable = false;
        }
        // A record that is current tells a missing name without a look at
        // it: the names a copy or move of many files brings in are each one
        // call cheaper.
        if (current && foldedNames.byFolded.count(Folded(name.c_str())) == 0) return false;
    }
    if (lstat(HostChild(hostDir, name).c_str(), &info) == 0) {
        *found = name;
        *dirSeen = true;
        *mode = info.st_mode;
        return true;
    }
    if (!current && !ReadFoldedNames(hostDir)) return false;
    *dirSeen = true;
    auto match = foldedNames.byFolded.find(Folded(name.c_str()));
    if (match == foldedNames.byFolded.end()) return false;
    // A name the record holds may have gone since (removed by another
    // program in the tick the record was last brought up to date in): a
    // found name is made sure of, and the directory read again without it.
    if (lstat(HostChild(hostDir, match->second).c_str(), &info) != 0) {
        if (!current || !ReadFoldedNames(hostDir)) return false;
        match = foldedNames.byFolded.find(Folded(name.c_str()));
        if (match == foldedNames.byFolded.end()) return false;
        info.st_mode = 0;  // not looked at: the caller asks itself
    }
    *found = match->second;
    *mode = info.st_mode;
    return true;
}

}  // namespace

bool MatchDirEntry(const std::string& hostDir, const std::string& name, std::string* found) {
    bool dirSeen = false;
    unsigned mode = 0;
    return MatchInDir(hostDir, name, found, &dirSeen, &mode);
}

namespace {

// The host directories of the OS/2 directories resolved last. A copy
// resolves its source and its target for each file, and each directory on
// the way costs two calls; these few slots (a source and a target directory,
// and the ones a SUBCOPY moves between) give the host directory at once.
// The program's own changes to names (a directory made, a name renamed or
// deleted, a copy taking its name) drop the slots they could concern. The
// changes of other programs are met by the look-up below the directory:
// a directory renamed, removed or made again in another case is no longer
// where the slot says, and a look-up that finds no directory there resolves
// the whole path once more. What a slot cannot see is a second directory
// made beside it whose name differs only in case: the slot keeps to the one
// it found, which the path still names.
struct ResolvedDir {
    bool used;
    std::string root;                 // the drive's host directory they were found under
    std::vector<std::string> given;   // the components as asked for
    std::vector<std::string> onDisk;  // the components as found
    std::string host;                 // the host directory they lead to
};
constexpr size_t RESOLVED_DIR_SLOTS = 4;
ResolvedDir resolvedDirs[RESOLVED_DIR_SLOTS];
size_t nextResolvedDir;
unsigned nameChanges;

// The slot for the directory of parts (all but the last) below root.
ResolvedDir* FindResolvedDir(const std::string& root, const std::vector<std::string>& parts) {
    for (ResolvedDir& slot : resolvedDirs) {
        if (!slot.used || slot.root != root || slot.given.size() + 1 != parts.size()) continue;
        if (std::equal(slot.given.begin(), slot.given.end(), parts.begin())) return &slot;
    }
    return nullptr;
}

void KeepResolvedDir(const std::string& root, const std::vector<std::string>& given,
                     const std::vector<std::string>& onDisk, const std::string& host) {
    ResolvedDir& slot = resolvedDirs[nextResolvedDir];
    nextResolvedDir = (nextResolvedDir + 1) % RESOLVED_DIR_SLOTS;
    slot.used = true;
    slot.root = root;
    slot.given = given;
    slot.onDisk = onDisk;
    slot.host = host;
}

// Drops every slot whose way leads through a name of hostDir that name
// stands for in any case: the name came or went, so the way may be another.
void ForgetDirsThrough(const std::string& hostDir, const std::string& name) {
    for (ResolvedDir& slot : resolvedDirs) {
        if (!slot.used) continue;
        bool below = slot.host.compare(0, hostDir.size(), hostDir) == 0 &&
                     (hostDir == "/" || slot.host.size() == hostDir.size() || slot.host[hostDir.size()] == '/');
        if (!below) continue;
        std::string dir = slot.root;
        for (const std::string& part : slot.onDisk) {
            if (dir == hostDir && SameNameIgnoringCase(part.c_str(), name.c_str())) {
                slot.used = false;
                break;
            }
            dir = HostChild(dir, part);
        }
    }
}

}  // namespace

namespace {

// NoteNameAdded, the directory's times taken from dirFd when it is not -1.
void NoteAdded(int dirFd, const std::string& hostDir, const std::string& name) {
    nameChanges++;
    ForgetDirsThrough(hostDir, name);
    if (!foldedNames.valid || foldedNames.dir != hostDir) return;
    struct stat info;
    bool looked = dirFd >= 0 ? fstat(dirFd, &info) == 0 && foldedNames.device == info.st_dev &&
                                   foldedNames.inode == info.st_ino
                             : stat(hostDir.c_str(), &info) == 0;
    if (!looked) {
        foldedNames.valid = false;
        return;
    }
    foldedNames.modified = info.st_mtim;
    // The name just made shows that the directory takes new names.
    foldedNames.changed = info.st_ctim;
    foldedNames.writable = true;
    auto [slot, added] = foldedNames.byFolded.try_emplace(Folded(name.c_str()), name);
    if (!added && strcmp(name.c_str(), slot->second.c_str()) < 0) slot->second = name;
}

}  // namespace

void NoteNameAdded(const std::string& hostDir, const std::string& name) {
    NoteAdded(-1, hostDir, name);
}

void NoteNameAddedAt(int dirFd, const std::string& hostDir, const std::string& name) {
    NoteAdded(dirFd, hostDir, name);
}

int FoldedNameAt(int dirFd, const std::string& hostDir, const char* name) {
    struct stat info;
    if (fstat(dirFd, &info) != 0) return -1;
    if (!foldedNames.valid || foldedNames.dir != hostDir || !SameStamp(info)) {
        // Read through the descriptor: the directory held, wherever its
        // path leads now (the look-ups by path compare it with theirs).
        if (!ReadFoldedNames(hostDir, dirFd) || !foldedNames.valid) return -1;
    } else if (!SameTime(foldedNames.changed, info.st_ctim)) {
        foldedNames.changed = info.st_ctim;
        foldedNames.writable = false;
    }
    return foldedNames.byFolded.count(Folded(name)) != 0 ? 1 : 0;
}

void NoteNameRemoved(const std::string& hostDir, const std::string& name) {
    nameChanges++;
    ForgetDirsThrough(hostDir, name);
}

namespace {

// The directory and the name of a host path; false for a bare name.
bool SplitHostPath(const std::string& hostPath, std::string* dir, std::string* name) {
    size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return false;
    *dir = slash == 0 ? "/" : hostPath.substr(0, slash);
    *name = hostPath.substr(slash + 1);
    return true;
}

}  // namespace

void NotePathAdded(const std::string& hostPath) {
    std::string dir, name;
    if (SplitHostPath(hostPath, &dir, &name)) NoteNameAdded(dir, name);
}

void NotePathRemoved(const std::string& hostPath) {
    std::string dir, name;
    if (SplitHostPath(hostPath, &dir, &name)) NoteNameRemoved(dir, name);
}

unsigned NameChangeCount() {
    return nameChanges;
}

bool DirKnownWritable(const std::string& hostDir) {
    return foldedNames.valid && foldedNames.dir == hostDir && foldedNames.writable;
}

void NoteDirWritable(const std::string& hostDir) {
    if (foldedNames.valid && foldedNames.dir == hostDir) foldedNames.writable = true;
}

std::string DriveHostDir(int d, const std::string& os2Rest) {
    std::string host = driveMap.hostRoot[d];
    if (os2Rest.empty()) return host;
    std::string rest = os2Rest;
    for (char& c : rest) {
        if (c == '\\') c = '/';
    }
    return HostChild(host, rest);
}

namespace {

// The directory that holds the last of parts, component by component; the
// components as found go into parts. 0, 3 or 21 as ResolveOs2Path.
int WalkToDir(int d, std::vector<std::string>& parts, std::string* dirOut) {
    const std::string& root = driveMap.hostRoot[d];
    std::string dir = root;
    for (size_t i = 0; i + 1 < parts.size(); i++) {
        std::string found;
        if (!MatchDirEntry(dir, parts[i], &found) || !IsHostDirectory(HostChild(dir, found))) {
            // A drive whose host directory is gone is a drive without its
            // medium. Whatever is found below the root proves it there, so
            // the root is asked about only when nothing was.
            return i == 0 && !IsHostDirectory(root) ? ERROR_NOT_READY : ERROR_PATH_NOT_FOUND;
        }
        dir = HostChild(dir, found);
        parts[i] = found;
    }
    *dirOut = dir;
    return NO_ERROR;
}

// The last component in dir; *dirSeen tells whether dir was seen there on
// the way (only when the last component was looked up).
void ResolveLast(const std::string& dir, std::vector<std::string>& parts, HostPath* out, bool matchLast,
                 bool* dirSeen) {
    out->parentHost = dir;
    out->lastFound = parts.empty();
    out->lastMode = 0;
    *dirSeen = false;
    if (parts.empty()) {
        out->lastName.clear();
        out->host = dir;
    } else {
        std::string found;
        if (matchLast && MatchInDir(dir, parts.back(), &found, dirSeen, &out->lastMode)) {
            parts.back() = found;
            out->lastFound = true;
        }
        out->lastName = parts.back();
        out->host = HostChild(dir, parts.back());
    }
    out->os2Rest = JoinOs2(parts);
}

}  // namespace

int ResolveOs2Path(const char* os2Path, HostPath* out, bool matchLast) {
    if (strlen(os2Path) > size_t(MAX_PATH_LENGTH)) return ERROR_FILENAME_EXCED_RANGE;
    DriveMapEnsure();
    int d = driveMap.currentDrive;
    const char* rest = os2Path;
    if (os2Path[0] != '\0' && os2Path[1] == ':') {
        d = FoldAscii(os2Path[0]) - 'A';
        rest = os2Path + 2;
    }
    if (!DriveMapped(d)) return ERROR_INVALID_DRIVE;
    std::vector<std::string> parts;
    if (!IsSeparator(rest[0])) AddComponents(driveMap.currentDir[d].c_str(), &parts);
    AddComponents(rest, &parts);
    if (3 + JoinOs2(parts).size() > size_t(MAX_PATH_LENGTH)) return ERROR_FILENAME_EXCED_RANGE;

    out->drive = d;
    const std::string& root = driveMap.hostRoot[d];
    bool dirSeen = false;  // the directory of the last component was seen there
    if (ResolvedDir* slot = parts.size() > 1 ? FindResolvedDir(root, parts) : nullptr) {
        std::vector<std::string> found = slot->onDisk;
        found.push_back(parts.back());
        ResolveLast(slot->host, found, out, matchLast, &dirSeen);
        if (matchLast ? dirSeen : IsHostDirectory(slot->host)) return NO_ERROR;
        slot->used = false;
    }
    std::vector<std::string> given(parts.begin(), parts.end() - (parts.empty() ? 0 : 1));
    std::string dir;
    int rc = WalkToDir(d, parts, &dir);
    if (rc != NO_ERROR) return rc;
    ResolveLast(dir, parts, out, matchLast, &dirSeen);
    if (parts.size() > 1) {
        KeepResolvedDir(root, given, std::vector<std::string>(parts.begin(), parts.end() - 1), dir);
    }
    auto noMedium = [&root] { return !IsHostDirectory(root); };
    if (parts.size() <= 1 && !out->lastFound && !dirSeen && noMedium()) return ERROR_NOT_READY;
    if (parts.empty() && noMedium()) return ERROR_NOT_READY;
    return NO_ERROR;
}
