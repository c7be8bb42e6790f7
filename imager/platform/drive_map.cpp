// Drive letters to host paths through the map variable, and the choice of
// backend for a host path: an emulated drive's description file (by its
// first line), a Linux floppy device (by its major number), or any other
// block device or regular file as a raw medium.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/major.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "imager/platform/drive_backend.h"
#include "imager/platform/emulated_drive.h"

namespace {

// The drive map in use.
struct DriveMapState {
    const char* variableName;  // the environment variable read at each open
};
DriveMapState driveMap = {.variableName = "TELVARIS_DRIVES"};

const char DEFAULT_MAP[] = "A=/dev/fd0;B=/dev/fd1";

// The backend for a path that exists; nullptr when it is no drive.
const DriveOps* BackendFor(const char* hostPath, const struct stat& info) {
    if (S_ISBLK(info.st_mode))
        return major(info.st_rdev) == FLOPPY_MAJOR ? &floppyDriveOps : &rawDriveOps;
    if (!S_ISREG(info.st_mode)) return nullptr;
    return EmuIsDescriptionFile(hostPath) ? &emulatedDriveOps : &rawDriveOps;
}

// A target that is not there yet: an empty file in its place, when the
// folder exists and is not /dev (where a missing name is a device that is
// not there, never a file to make).
bool CreateBlankMedium(const char* hostPath, uint16_t openMode, struct stat* info) {
    if (errno != ENOENT || (openMode & OPEN_ACCESS_MASK) == OPEN_ACCESS_READONLY ||
        !(openMode & OPEN_FLAGS_WRITE_THROUGH) || strncmp(hostPath, "/dev/", 5) == 0)
        return false;
    int fd = open(hostPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = fstat(fd, info) == 0;
    close(fd);
    if (!ok) unlink(hostPath);
    return ok;
}

int FreeSlot() {
    for (int i = 0; i < MAX_OPEN_DRIVES; ++i)
        if (!driveTable.slots[i].inUse) return i;
    return -1;
}

}  // namespace

void DriveMapUse(const char* variableName) { driveMap.variableName = variableName; }

int DriveMapParse(const char* mapText, char letter, char* path, size_t pathSize) {
    int wanted = toupper(static_cast<unsigned char>(letter));
    const char* found = nullptr;
    size_t foundLength = 0;
    for (const char* entry = mapText; *entry;) {
        const char* end = strchr(entry, ';');
        size_t length = end ? size_t(end - entry) : strlen(entry);
        while (length > 0 && isspace(static_cast<unsigned char>(*entry))) ++entry, --length;
        if (length > 2 && entry[1] == '=' && isalpha(static_cast<unsigned char>(entry[0])) &&
            toupper(static_cast<unsigned char>(entry[0])) == wanted) {
            found = entry + 2;
            foundLength = length - 2;
        }
        entry += length;
        if (*entry == ';') ++entry;
    }
    if (!found) return ERROR_INVALID_DRIVE;
    if (foundLength + 1 > pathSize) return ERROR_FILENAME_EXCED_RANGE;
    memcpy(path, found, foundLength);
    path[foundLength] = '\0';
    return NO_ERROR;
}

int DriveMapPath(char letter, char* path, size_t pathSize) {
    const char* mapText = getenv(driveMap.variableName);
    return DriveMapParse(mapText ? mapText : DEFAULT_MAP, letter, path, pathSize);
}

int DriveOpen(const char* driveName, uint16_t openMode, int* handle) {
    if (!driveName || strlen(driveName) != 2 || driveName[1] != ':' ||
        !isalpha(static_cast<unsigned char>(driveName[0])))
        return ERROR_INVALID_DRIVE;
    char hostPath[MAX_HOST_PATH];
    int rc = DriveMapPath(driveName[0], hostPath, sizeof hostPath);
    return rc != NO_ERROR ? rc : DriveOpenPath(hostPath, openMode, handle);
}

int DriveOpenPath(const char* hostPath, uint16_t openMode, int* handle) {
    SetDriveOpenDetail("%s", "");
    bool created = false;
    struct stat info;
    if (stat(hostPath, &info) != 0) {
        if (errno == EACCES) return ERROR_ACCESS_DENIED;
        if (!CreateBlankMedium(hostPath, openMode, &info)) return ERROR_INVALID_DRIVE;
        created = true;
    }
    const DriveOps* ops = BackendFor(hostPath, info);
    if (!ops) return ERROR_INVALID_DRIVE;
    int slot = FreeSlot();
    if (slot < 0) return ERROR_TOO_MANY_OPEN_FILES;
    Drive* drive = &driveTable.slots[slot];
    *drive = Drive{};
    drive->ops = ops;
    drive->readOnlyOpen = (openMode & OPEN_ACCESS_MASK) == OPEN_ACCESS_READONLY;
    drive->writeThrough = (openMode & OPEN_FLAGS_WRITE_THROUGH) != 0;
    drive->pathDevice = uint64_t(info.st_dev);
    drive->pathInode = uint64_t(info.st_ino);
    int rc = ops->open(drive, hostPath);
    if (rc != NO_ERROR) {
        if (drive->fd >= 0) close(drive->fd);
        if (created) unlink(hostPath);
        *drive = Drive{};
        return rc;
    }
    if (created) {
        drive->createdEmpty = true;
        snprintf(drive->createdPath, sizeof drive->createdPath, "%s", hostPath);
    }
    drive->inUse = true;
    *handle = slot + 1;
    return NO_ERROR;
}
