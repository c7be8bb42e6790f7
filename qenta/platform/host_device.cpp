// Handle types from fstat.
#include "qenta/platform/host_device.h"

#include <cerrno>
#include <sys/stat.h>

#include "qenta/platform/host_errors.h"

// Sorts an open descriptor by its fstat mode bits; whatever is no device, FIFO or socket,
// directories included, counts as a file.
int HostHandleType(int fd, int* type) {
    struct stat info;
    // On failure *type stays unwritten, so the return code must be tested first.
    if (fstat(fd, &info) != 0) return OsErrorFromErrno(errno);
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        *type = HANDTYPE_DEVICE;
    } else if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        *type = HANDTYPE_PIPE;
    } else {
        *type = HANDTYPE_FILE;
    }
    return NO_ERROR;
}

