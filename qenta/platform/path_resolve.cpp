// Path resolution over the drive map. `..` is taken lexically, so a path can
// never climb out of its drive's host directory; names are matched exactly
// first and only then case-insensitively, because the programs upper-case
// what the user types while the host keeps the case the files were made with.
#include "qenta/platform/path_resolve.h"

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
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
    std::unordered_map<std::string, std::string> byFolded;  // folded -> first in byte order
};
FoldedNames foldedNames;

std::string Folded(const char* name) {
    std::string folded = name;
    for (char& c : folded) c = FoldAscii(c);
    return folded;
}

bool SameStamp(const struct stat& info) {
    return foldedNames.device == info.st_dev && foldedNames.inode == info.st_ino &&
           foldedNames.modified.tv_sec == info.st_mtim.tv_sec &&
           foldedNames.modified.tv_nsec == info.st_mtim.tv_nsec;
}

bool ReadFoldedNames(const std::string& hostDir) {
    foldedNames.valid = false;
    struct stat before, after;
    if (stat(hostDir.c_str(), &before) != 0) return false;
    DIR* dir = opendir(hostDir.c_str());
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
    // Changed while it was read: good for this look-up only.
    foldedNames.valid = stat(hostDir.c_str(), &after) == 0 && SameStamp(after);
    return true;
}

// MatchDirEntry, also telling whether hostDir was seen to be there.
bool MatchInDir(const std::string& hostDir, const std::string& name, std::string* found, bool* dirSeen,
                unsigned* mode) {
    struct stat info;
    *dirSeen = false;
    if (lstat(HostChild(hostDir, name).c_str(), &info) == 0) {
        *found = name;
        *dirSeen = true;
        *mode = info.st_mode;
        return true;
    }
    bool cached = foldedNames.valid && foldedNames.dir == hostDir;
    *dirSeen = cached && stat(hostDir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    bool current = *dirSeen && SameStamp(info);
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

void NoteNameAdded(const std::string& hostDir, const std::string& name) {
    if (!foldedNames.valid || foldedNames.dir != hostDir) return;
    struct stat info;
    if (stat(hostDir.c_str(), &info) != 0) {
        foldedNames.valid = false;
        return;
    }
    foldedNames.modified = info.st_mtim;
    auto [slot, added] = foldedNames.byFolded.try_emplace(Folded(name.c_str()), name);
    if (!added && strcmp(name.c_str(), slot->second.c_str()) < 0) slot->second = name;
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
    std::string dir = root;
    // A drive whose host directory is gone is a drive without its medium.
    // Whatever is found below the root proves it there, so the root is
    // asked about only when nothing was (a path resolved per file copied).
    auto noMedium = [&root] { return !IsHostDirectory(root); };
    for (size_t i = 0; i + 1 < parts.size(); i++) {
        std::string found;
        if (!MatchDirEntry(dir, parts[i], &found) || !IsHostDirectory(HostChild(dir, found))) {
            return i == 0 && noMedium() ? ERROR_NOT_READY : ERROR_PATH_NOT_FOUND;
        }
        dir = HostChild(dir, found);
        parts[i] = found;
    }
    out->parentHost = dir;
    out->lastFound = parts.empty();
    bool dirSeen = false;  // the directory of the last component was seen there
    out->lastMode = 0;
    if (!parts.empty()) {
        std::string found;
        if (matchLast && MatchInDir(dir, parts.back(), &found, &dirSeen, &out->lastMode)) {
            parts.back() = found;
            out->lastFound = true;
        }
        out->lastName = parts.back();
        out->host = HostChild(dir, parts.back());
    } else {
        out->lastName.clear();
        out->host = dir;
    }
    out->os2Rest = JoinOs2(parts);
    if (parts.size() <= 1 && !out->lastFound && !dirSeen && noMedium()) return ERROR_NOT_READY;
    if (parts.empty() && noMedium()) return ERROR_NOT_READY;
    return NO_ERROR;
}
