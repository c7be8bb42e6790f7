// Path resolution over the drive map. `..` is taken lexically, so a path can
// never climb out of its drive's host directory; names are matched exactly
// first and only then case-insensitively, because the programs upper-case
// what the user types while the host keeps the case the files were made with.
#include "qenta/platform/path_resolve.h"

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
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

bool MatchDirEntry(const std::string& hostDir, const std::string& name, std::string* found) {
    struct stat info;
    if (lstat(HostChild(hostDir, name).c_str(), &info) == 0) {
        *found = name;
        return true;
    }
    DIR* dir = opendir(hostDir.c_str());
    if (dir == nullptr) return false;
    bool any = false;
    while (struct dirent* entry = readdir(dir)) {
        if (!SameNameIgnoringCase(entry->d_name, name.c_str())) continue;
        if (!any || strcmp(entry->d_name, found->c_str()) < 0) *found = entry->d_name;
        any = true;
    }
    closedir(dir);
    return any;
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
    std::string dir = driveMap.hostRoot[d];
    // A drive whose host directory is gone is a drive without its medium.
    if (!IsHostDirectory(dir)) return ERROR_NOT_READY;
    for (size_t i = 0; i + 1 < parts.size(); i++) {
        std::string found;
        if (!MatchDirEntry(dir, parts[i], &found)) return ERROR_PATH_NOT_FOUND;
        dir = HostChild(dir, found);
        if (!IsHostDirectory(dir)) return ERROR_PATH_NOT_FOUND;
        parts[i] = found;
    }
    out->parentHost = dir;
    out->lastFound = parts.empty();
    if (!parts.empty()) {
        std::string found;
        if (matchLast && MatchDirEntry(dir, parts.back(), &found)) {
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
    return NO_ERROR;
}
