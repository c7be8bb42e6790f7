// The link tests of the secure erase, on OS/2 paths.
#include "qenta/platform/host_link.h"

#include <cerrno>
#include <sys/stat.h>

#include "qenta/platform/host_errors.h"
#include "qenta/platform/path_resolve.h"

int HostIsSymbolicLink(const char* os2Path) {
    HostPath path;
    int rc = ResolveOs2Path(os2Path, &path, true);
    if (rc != NO_ERROR) return -rc;
    // A missing last name still resolves with NO_ERROR, so it needs this test of its own.
    if (!path.lastFound) return -ERROR_FILE_NOT_FOUND;
    struct stat info;
    // lstat looks at the link itself; stat would follow it and S_ISLNK could not hold.
    if (lstat(path.host.c_str(), &info) != 0) return -OsErrorForPath(errno, path.host.c_str());
    return S_ISLNK(info.st_mode) ? 1 : 0;
}

bool HostHandleIsPath(int fd, const char* os2Path) {
    HostPath path;
    if (ResolveOs2Path(os2Path, &path, true) != NO_ERROR || !path.lastFound) return false;
    struct stat named, opened;
    if (lstat(path.host.c_str(), &named) != 0 || fstat(fd, &opened) != 0) return false;
    // Inode numbers are unique only within one device, so both must agree. For a handle opened
    // through a link, fstat gives the target's inode and lstat the link's.
    return named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}
