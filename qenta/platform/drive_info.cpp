// Drive-wide queries over statvfs and sysfs.
#include "qenta/platform/drive_info.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include "qenta/platform/drive_map.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_faults.h"
#include "qenta/platform/path_resolve.h"

namespace {

bool ReadFlag(const std::string& file, bool* value) {
    FILE* f = fopen(file.c_str(), "r");
    if (f == nullptr) return false;
    int c = fgetc(f);
    fclose(f);
    *value = c == '1';
    return c == '0' || c == '1';
}

}  // namespace

int HostFsAttached(int drive) {
    return DriveMapped(drive) ? NO_ERROR : ERROR_INVALID_DRIVE;
}

namespace {

int DriveReady(int drive) {
    if (!DriveMapped(drive)) return ERROR_INVALID_DRIVE;
    struct stat info;
    if (stat(driveMap.hostRoot[drive].c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return ERROR_NOT_READY;
    }
    return NO_ERROR;
}

}  // namespace

int HostDiskSpace(int drive, uint64_t* totalBytes, uint64_t* freeBytes) {
    if (!DriveMapped(drive)) return ERROR_INVALID_DRIVE;
    struct statvfs fs;
    int injected = HostFault(CALL_STATFS);
    if (injected != 0) return OsErrorFromErrno(injected);
    // Asked before every file a copy makes: the drive is looked at only
    // when the call fails, to tell a missing medium from another failure.
    if (statvfs(driveMap.hostRoot[drive].c_str(), &fs) != 0) {
        int rc = DriveReady(drive);
        return rc != NO_ERROR ? rc : OsErrorFromErrno(errno);
    }
    uint64_t unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
    *totalBytes = uint64_t(fs.f_blocks) * unit;
    *freeBytes = uint64_t(fs.f_bavail) * unit;
    return NO_ERROR;
}

int HostPathSpace(const char* os2Path, uint64_t* totalBytes, uint64_t* freeBytes, uint64_t* unit) {
    // A copy asks before every file about the same target directory: the
    // host directory found for the last path asked about serves again while
    // it can be measured (a whole path names one place).
    static std::string lastOs2, lastHost;
    int injected = HostFault(CALL_STATFS);
    if (injected != 0) return OsErrorFromErrno(injected);
    struct statvfs fs;
    bool whole = os2Path[0] != 0 && os2Path[1] == ':' && (os2Path[2] == '\\' || os2Path[2] == '/');
    if (!whole || lastOs2 != os2Path || statvfs(lastHost.c_str(), &fs) != 0) {
        HostPath path;
        int rc = ResolveOs2Path(os2Path, &path, true);
        if (rc != NO_ERROR) return rc;
        lastOs2 = os2Path;
        lastHost = path.lastFound ? path.host : path.parentHost;
        if (statvfs(lastHost.c_str(), &fs) != 0) {
            lastOs2.clear();
            return OsErrorFromErrno(errno);
        }
    }
    uint64_t block = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
    *totalBytes = uint64_t(fs.f_blocks) * block;
    *freeBytes = uint64_t(fs.f_bavail) * block;
    if (unit != nullptr) *unit = block;
    return NO_ERROR;
}

bool BlockDeviceRemovable(unsigned major, unsigned minor) {
    char link[64];
    snprintf(link, sizeof link, "/sys/dev/block/%u:%u", major, minor);
    char real[PATH_MAX];
    if (realpath(link, real) == nullptr) return false;
    bool removable = false;
    std::string dir = real;
    if (ReadFlag(dir + "/removable", &removable)) return removable;
    // A partition: the flag sits on the whole disk, one level up.
    return ReadFlag(dir.substr(0, dir.find_last_of('/')) + "/removable", &removable) && removable;
}

int HostIsRemovable(int drive, int* removable) {
    int rc = HostFsAttached(drive);
    if (rc != NO_ERROR) return rc;
    struct stat info;
    if (drive <= 1 || stat(driveMap.hostRoot[drive].c_str(), &info) != 0) {
        // A: and B: are diskette drives; a host directory that is not there
        // is taken as a medium that has been taken out.
        *removable = 1;
        return NO_ERROR;
    }
    *removable = BlockDeviceRemovable(major(info.st_dev), minor(info.st_dev)) ? 1 : 0;
    return NO_ERROR;
}
