// The errno -> OS/2 return code table of both programs, and the one
// refinement every path call needs: a missing file (2) and a missing
// directory on the way (3) share ENOENT (and ELOOP).
#include "common/os_errors.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace {

const ErrnoOverride errnoTable[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},      {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},       {EPERM, ERROR_ACCESS_DENIED},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},   {EXDEV, ERROR_NOT_SAME_DEVICE},
    {EROFS, ERROR_WRITE_PROTECT},        {ENOMEDIUM, ERROR_NOT_READY},
    {ENXIO, ERROR_NOT_READY},            {EIO, ERROR_GEN_FAILURE},
    {EBUSY, ERROR_SHARING_VIOLATION},    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EDEADLK, ERROR_LOCK_VIOLATION},     {ENOLCK, ERROR_LOCK_VIOLATION},
    {ENOTSUP, ERROR_NOT_SUPPORTED},      {EEXIST, ERROR_FILE_EXISTS},
    {EINVAL, ERROR_INVALID_PARAMETER},   {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},           {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    // Beyond the common list: a handle that is not open, and a directory
    // opened as a file, which OS/2 refuses as access denied.
    {EBADF, ERROR_INVALID_HANDLE},       {EISDIR, ERROR_ACCESS_DENIED},
};

}  // namespace

int OsErrorFromErrno(int hostErrno) {
    return OsErrorFromErrno(hostErrno, nullptr, 0);
}

int OsErrorFromErrno(int hostErrno, const ErrnoOverride* overrides, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (overrides[i].hostErrno == hostErrno) return overrides[i].osError;
    for (const ErrnoOverride& mapping : errnoTable)
        if (mapping.hostErrno == hostErrno) return mapping.osError;
    return ERROR_GEN_FAILURE;
}

// A loop of symbolic links leads nowhere, as a dangling link does: it is no
// failing disk.
int OsErrorForPath(int hostErrno, const char* hostPath) {
    if (hostErrno != ENOENT && hostErrno != ELOOP) return OsErrorFromErrno(hostErrno);
    std::string parent(hostPath);
    size_t slash = parent.find_last_of('/');
    if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
    parent.resize(slash == 0 ? 1 : slash);
    struct stat info;
    if (stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
}
