// The drive map and the current drive and directories. The host process's
// own working directory follows the current directory of the current drive,
// so that child programs start where the user stands.
#include "qenta/platform/drive_map.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "qenta/platform/find_record.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/path_resolve.h"

DriveMap driveMap;

namespace {

// A host directory without its trailing slashes, and in its real form when it
// exists, so that prefix tests against getcwd() compare like with like.
std::string NormalHostDir(std::string dir) {
    char real[PATH_MAX];
    if (realpath(dir.c_str(), real) != nullptr) dir = real;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

void ClearMap() {
    for (int d = 0; d < DRIVE_COUNT; d++) {
        driveMap.mapped[d] = false;
        driveMap.hostRoot[d].clear();
        driveMap.currentDir[d].clear();
    }
    driveMap.currentDrive = 0;
}

// The rest of cwd below root in OS/2 form, or false when root does not hold it.
bool RestBelow(const std::string& root, const std::string& cwd, std::string* rest) {
    if (root == "/") {
        *rest = cwd.substr(1);
    } else {
        if (cwd.compare(0, root.size(), root) != 0) return false;
        if (cwd.size() > root.size() && cwd[root.size()] != '/') return false;
        *rest = cwd.size() > root.size() ? cwd.substr(root.size() + 1) : "";
    }
    for (char& c : *rest) {
        if (c == '/') c = '\\';
    }
    return true;
}

void ChooseCurrentDrive() {
    char cwd[PATH_MAX];
    int best = -1;
    size_t bestLength = 0;
    std::string bestRest;
    if (getcwd(cwd, sizeof cwd) != nullptr) {
        for (int d = 0; d < DRIVE_COUNT; d++) {
            std::string rest;
            if (!driveMap.mapped[d] || !RestBelow(driveMap.hostRoot[d], cwd, &rest)) continue;
            if (best < 0 || driveMap.hostRoot[d].size() > bestLength) {
                best = d;
                bestLength = driveMap.hostRoot[d].size();
                bestRest = rest;
            }
        }
    }
    if (best >= 0) {
        driveMap.currentDrive = best;
        driveMap.currentDir[best] = bestRest;
        return;
    }
    for (int d = 0; d < DRIVE_COUNT; d++) {
        if (driveMap.mapped[d]) {
            driveMap.currentDrive = d;
            return;
        }
    }
}

// The host directory of one LETTER=DIRECTORY piece, a relative one taken from
// the working directory; false with the reason in driveMap.problem.
bool PairRoot(const std::string& pair, std::string* root) {
    char letter = pair.size() >= 2 ? pair[0] & ~0x20 : 0;
    if (letter < 'A' || letter > 'Z' || pair[1] != '=' || pair.size() < 3) {
        driveMap.problem = "QENTA_DRIVES: \"" + pair + "\" is not a LETTER=DIRECTORY pair";
        return false;
    }
    *root = pair.substr(2);
    if ((*root)[0] == '/') return true;
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) {
        driveMap.problem = "QENTA_DRIVES: \"" + pair + "\" is relative, and the working directory cannot be read";
        return false;
    }
    *root = std::string(cwd) + "/" + *root;
    return true;
}

// Index 0.. of an OS/2 drive number (1 for A:, 0 current), or -1.
int DriveIndexOf(int drive) {
    DriveMapEnsure();
    if (drive == 0) return driveMap.currentDrive;
    if (drive < 1 || drive > DRIVE_COUNT) return -1;
    return drive - 1;
}

// Best effort: a child program starts in the current directory; a failure
// here changes nothing the file manager relies on.
void FollowWithProcessDir() {
    int d = driveMap.currentDrive;
    std::string host = DriveHostDir(d, driveMap.currentDir[d]);
    if (chdir(host.c_str()) != 0) return;
}

}  // namespace

bool DriveMapParse(const char* text) {
    ClearMap();
    driveMap.problem.clear();
    bool any = false;
    const char* piece = text;
    while (piece != nullptr && *piece != '\0') {
        const char* end = strchr(piece, ';');
        std::string pair(piece, end ? size_t(end - piece) : strlen(piece));
        piece = end ? end + 1 : nullptr;
        if (pair.empty()) continue;
        std::string root;
        if (!PairRoot(pair, &root)) {
            ClearMap();
            return false;
        }
        int d = (pair[0] & ~0x20) - 'A';
        driveMap.mapped[d] = true;
        driveMap.hostRoot[d] = NormalHostDir(root);
        any = true;
    }
    if (!any) driveMap.problem = "QENTA_DRIVES maps no drive";
    return any;
}

void DriveMapInit() {
    const char* text = getenv("QENTA_DRIVES");
    if (text == nullptr || *text == '\0') text = "C=/";
    DriveMapParse(text);
    ChooseCurrentDrive();
    driveMap.initialized = true;
}

const char* DriveMapProblem() {
    DriveMapEnsure();
    return driveMap.problem.empty() ? nullptr : driveMap.problem.c_str();
}

void DriveMapEnsure() {
    if (!driveMap.initialized) DriveMapInit();
}

bool DriveMapped(int drive) {
    DriveMapEnsure();
    return drive >= 0 && drive < DRIVE_COUNT && driveMap.mapped[drive];
}

int HostQueryCurrentDisk() {
    DriveMapEnsure();
    return driveMap.currentDrive + 1;
}

int HostSetDefaultDisk(int drive) {
    int d = DriveIndexOf(drive);
    if (!DriveMapped(d)) return ERROR_INVALID_DRIVE;
    driveMap.currentDrive = d;
    FollowWithProcessDir();
    return NO_ERROR;
}

int HostQueryCurrentDir(int drive, char* buffer, size_t length) {
    int d = DriveIndexOf(drive);
    if (!DriveMapped(d)) return ERROR_INVALID_DRIVE;
    struct stat info;
    if (stat(driveMap.hostRoot[d].c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return ERROR_NOT_READY;
    }
    const std::string& dir = driveMap.currentDir[d];
    if (dir.size() + 1 > length) return ERROR_BUFFER_OVERFLOW;
    memcpy(buffer, dir.c_str(), dir.size() + 1);
    return NO_ERROR;
}

int HostSetCurrentDir(const char* os2Path) {
    HostPath path;
    int rc = ResolveOs2Path(os2Path, &path, true);
    if (rc != NO_ERROR) return rc;
    struct stat info;
    if (stat(path.host.c_str(), &info) != 0) {
        return errno == ENOENT ? ERROR_PATH_NOT_FOUND : OsErrorFromErrno(errno);
    }
    if (!S_ISDIR(info.st_mode)) return ERROR_PATH_NOT_FOUND;
    driveMap.currentDir[path.drive] = path.os2Rest;
    if (path.drive == driveMap.currentDrive) FollowWithProcessDir();
    return NO_ERROR;
}

namespace {

// The components of an absolute host path with `.`, `..` and empty ones
// taken away, without asking the file system.
std::string LexicalPath(const std::string& path) {
    std::string out;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(at, end - at);
        at = end + 1;
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            size_t cut = out.rfind('/');
            out.erase(cut == std::string::npos ? 0 : cut);
            continue;
        }
        out += '/';
        out += name;
    }
    return out.empty() ? "/" : out;
}

// The drive that holds the absolute path, with the rest in OS/2 form; -1.
int DriveHolding(const std::string& path, std::string* rest) {
    int best = -1;
    for (int d = 0; d < DRIVE_COUNT; d++) {
        std::string below;
        if (!driveMap.mapped[d] || !RestBelow(driveMap.hostRoot[d], path, &below)) continue;
        if (best < 0 || driveMap.hostRoot[d].size() > driveMap.hostRoot[best].size()) {
            best = d;
            *rest = below;
        }
    }
    return best;
}

// The path with its longest existing leading part in real form, for a drive
// map whose directories were taken in real form and a path that reaches
// them through a link.
std::string RealLeadingPart(const std::string& path) {
    std::string lead = path, tail;
    while (lead.size() > 1) {
        char real[PATH_MAX];
        if (realpath(lead.c_str(), real) != nullptr) {
            std::string joined = real;
            if (!tail.empty()) joined += (joined == "/" ? "" : "/") + tail;
            return joined;
        }
        size_t cut = lead.rfind('/');
        tail = lead.substr(cut + 1) + (tail.empty() ? "" : "/" + tail);
        lead.erase(cut == 0 ? 1 : cut);
    }
    return path;
}

}  // namespace

int HostPathToOs2(const char* hostPath, std::string* os2Path) {
    DriveMapEnsure();
    std::string path = hostPath;
    // ~/ is the user's home, as the shell makes it where the user quoted a
    // pattern so that its wild cards are this program's ('~/.*').
    const char* home = getenv("HOME");
    if (path.compare(0, 2, "~/") == 0 && home != nullptr && home[0] == '/') path = home + path.substr(1);
    if (path.empty() || path[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr) return OsErrorFromErrno(errno);
        path = std::string(cwd) + "/" + path;
    }
    path = LexicalPath(path);
    std::string rest;
    int d = DriveHolding(path, &rest);
    if (d < 0) d = DriveHolding(RealLeadingPart(path), &rest);
    if (d < 0) return ERROR_INVALID_DRIVE;
    // RestBelow has turned the slashes into backslashes: one that was in a
    // name shows as a component the host does not have, so look at the path.
    if (path.find('\\') != std::string::npos) return ERROR_INVALID_NAME;
    *os2Path = std::string(1, static_cast<char>('A' + d)) + ":\\" + rest;
    if (os2Path->size() > static_cast<size_t>(MAX_PATH_LENGTH)) return ERROR_FILENAME_EXCED_RANGE;
    return NO_ERROR;
}

bool HostPathExists(const char* hostPath) {
    struct stat info;
    return stat(hostPath, &info) == 0;
}
