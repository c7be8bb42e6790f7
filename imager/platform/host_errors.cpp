// Host errno values as OS/2 return codes, the one table the drive layer's
// host calls go through when a call has no table of its own.
#include <cerrno>

#include "imager/platform/drive_backend.h"

namespace {

const struct { int hostErrno; int osError; } errnoTable[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},   {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},    {EPERM, ERROR_ACCESS_DENIED},
    {EBADF, ERROR_INVALID_HANDLE},    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EROFS, ERROR_WRITE_PROTECT},     {ENOMEDIUM, ERROR_NOT_READY},
    {ENXIO, ERROR_NOT_READY},         {EIO, ERROR_GEN_FAILURE},
    {EBUSY, ERROR_SHARING_VIOLATION}, {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EWOULDBLOCK, ERROR_LOCK_VIOLATION}, {EDEADLK, ERROR_LOCK_VIOLATION},
    {ENOLCK, ERROR_LOCK_VIOLATION},   {ENOTSUP, ERROR_NOT_SUPPORTED},
    {EINVAL, ERROR_INVALID_PARAMETER}, {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
};

}  // namespace

int OsErrorFromErrno(int hostErrno) {
    for (const auto& e : errnoTable)
        if (e.hostErrno == hostErrno) return e.osError;
    return ERROR_GEN_FAILURE;
}
