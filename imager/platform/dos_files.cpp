// File services of the imager's thin layer on Linux: DosOpen and friends
// over POSIX descriptors, with errno turned into OS/2 return codes, and the
// free space of the file system that holds a file.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "imager/platform/dos_services.h"
#include "imager/platform/disk_io.h"

namespace {

// An image file that cannot be read or written is a read or write fault,
// as OS/2 reports a failing medium.
const ErrnoOverride readOverrides[] = {{EIO, ERROR_READ_FAULT}};
const ErrnoOverride writeOverrides[] = {{EIO, ERROR_WRITE_FAULT}};

PathType TypeOf(const struct stat& info, bool throughLink) {
    if (S_ISREG(info.st_mode)) return throughLink ? PATH_LINKED_FILE : PATH_FILE;
    if (S_ISDIR(info.st_mode)) return PATH_DIRECTORY;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return PATH_DEVICE;
    return PATH_PIPE;
}

// The test setting that stands in for the free space, as a 64-bit count.
bool ParseByteCount(const char* text, uint64_t* bytes) {
    if (*text < '0' || *text > '9') return false;  // no sign, no blank, not empty
    char* end = nullptr;
    errno = 0;
    unsigned long long value = strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *bytes = value;
    return true;
}

int AccessFlags(uint16_t openMode) {
    switch (openMode & OPEN_ACCESS_MASK) {
    case OPEN_ACCESS_READONLY: return O_RDONLY;
    case OPEN_ACCESS_WRITEONLY: return O_WRONLY;
    default: return O_RDWR;
    }
}

}  // namespace

PathType DosQueryPathType(const char* name) {
    struct stat link, info;
    if (lstat(name, &link) != 0) return PATH_MISSING;
    if (stat(name, &info) != 0) return S_ISLNK(link.st_mode) ? PATH_BROKEN_LINK : PATH_MISSING;
    return TypeOf(info, S_ISLNK(link.st_mode));
}

int DosOpen(const char* name, int* handle, uint16_t* action, uint32_t size, uint16_t attribute,
            uint16_t openFlag, uint16_t openMode) {
    struct stat info;
    bool exists = stat(name, &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) return ERROR_ACCESS_DENIED;
    if (!exists && !(openFlag & CREATE_IF_MISSING)) return OsErrorForPath(errno, name);
    if (exists && !(openFlag & (OPEN_IF_EXISTS | REPLACE_IF_EXISTS))) return ERROR_FILE_EXISTS;
    bool replace = exists && (openFlag & REPLACE_IF_EXISTS);
    // Non-blocking, so that a FIFO put there since the test cannot hold the
    // open; the descriptor's type is tested again before anything is done.
    int flags = AccessFlags(openMode) | O_CLOEXEC | O_NONBLOCK | (exists ? 0 : O_CREAT | O_EXCL);
    int fd = open(name, flags, 0666);
    if (fd < 0) return OsErrorForPath(errno, name);
    int rc = fstat(fd, &info) != 0 ? OsErrorFromErrno(errno) : !S_ISREG(info.st_mode) ? ERROR_ACCESS_DENIED : NO_ERROR;
    if (rc == NO_ERROR && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) rc = OsErrorFromErrno(errno);
    if (rc == NO_ERROR && replace && ftruncate(fd, 0) != 0) rc = OsErrorFromErrno(errno, writeOverrides);
    if (rc == NO_ERROR && !exists && size > 0 && ftruncate(fd, off_t(size)) != 0)
        rc = OsErrorFromErrno(errno, writeOverrides);
    if (rc) {
        close(fd);
        return rc;
    }
    *handle = fd;
    if (action) *action = !exists ? ACTION_CREATED : replace ? ACTION_REPLACED : ACTION_EXISTED;
    return NO_ERROR;
}

int DosRead(int handle, void* buffer, uint32_t length, uint32_t* actual) {
    *actual = 0;
    while (*actual < length) {
        ssize_t n = read(handle, static_cast<char*>(buffer) + *actual, length - *actual);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return OsErrorFromErrno(errno, readOverrides);
        if (n == 0) break;
        *actual += uint32_t(n);
    }
    return NO_ERROR;
}

int DosWrite(int handle, const void* buffer, uint32_t length, uint32_t* actual) {
    *actual = 0;
    while (*actual < length) {
        ssize_t n = write(handle, static_cast<const char*>(buffer) + *actual, length - *actual);
        if (n < 0 && errno == EINTR) continue;
        // A full disk shows as a short count, as OS/2 reports it; the caller
        // tells the user.
        if (n < 0 && (errno == ENOSPC || errno == EDQUOT)) break;
        if (n < 0) return OsErrorFromErrno(errno, writeOverrides);
        *actual += uint32_t(n);
    }
    return NO_ERROR;
}

int DosChgFilePtr(int handle, int32_t offset, int origin, uint32_t* newPosition) {
    int whence = origin == FILE_BEGIN ? SEEK_SET : origin == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    off_t at = lseek(handle, off_t(offset), whence);
    if (at < 0) return OsErrorFromErrno(errno);
    if (newPosition) *newPosition = uint32_t(at);
    return NO_ERROR;
}

int DosClose(int handle) { return close(handle) == 0 ? NO_ERROR : OsErrorFromErrno(errno); }

int DosDelete(const char* name) { return unlink(name) == 0 ? NO_ERROR : OsErrorFromErrno(errno); }

int DosQFSInfo(uint16_t, const char* name, FsAllocation* allocation) {
    *allocation = FsAllocation{};
    if (const char* fake = getenv("IMAGER_FREE_BYTES")) {
        uint64_t bytes = 0;
        if (!ParseByteCount(fake, &bytes)) return ERROR_INVALID_PARAMETER;
        // Bytes as units of one byte, the units grouped by a power of two
        // where a 32-bit count cannot hold them.
        allocation->bytesPerSector = 1;
        allocation->sectorsPerUnit = 1;
        uint64_t units = bytes;
        while (units > 0xFFFFFFFFu) {
            if (allocation->sectorsPerUnit < 0x80000000u) allocation->sectorsPerUnit *= 2;
            else allocation->bytesPerSector = uint16_t(allocation->bytesPerSector * 2);
            units = bytes / (uint64_t(allocation->sectorsPerUnit) * allocation->bytesPerSector);
        }
        allocation->availableUnits = uint32_t(units);
        allocation->units = allocation->availableUnits;
        return NO_ERROR;
    }
    struct statvfs info;
    if (statvfs(name, &info) != 0) return OsErrorFromErrno(errno);
    // The host's blocks as allocation units of 512-byte sectors.
    uint64_t unitBytes = info.f_frsize ? info.f_frsize : info.f_bsize;
    allocation->bytesPerSector = 512;
    allocation->sectorsPerUnit = uint32_t(unitBytes >= 512 ? unitBytes / 512 : 1);
    uint64_t freeUnits = info.f_bavail, allUnits = info.f_blocks;
    allocation->availableUnits = uint32_t(freeUnits > 0xFFFFFFFFu ? 0xFFFFFFFFu : freeUnits);
    allocation->units = uint32_t(allUnits > 0xFFFFFFFFu ? 0xFFFFFFFFu : allUnits);
    return NO_ERROR;
}
