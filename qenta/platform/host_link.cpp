// Symbolic links on OS/2 paths: the tests of the secure erase, and the new
// link of a move across file systems.
#include "qenta/platform/host_link.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/os_errors.h"
#include "qenta/platform/host_faults.h"

#include "qenta/platform/host_errors.h"
#include "qenta/platform/path_resolve.h"

// Codes come back negated so that 1 and 0 stay free for the answer: a missing name gives -2. lstat
// looks at the last name itself, so a dangling link still answers 1.
int HostIsSymbolicLink(const char* os2Path) {
    HostPath path;
    int rc = ResolveOs2Path(os2Path, &path, true);
    if (rc != NO_ERROR) return -rc;
    if (!path.lastFound) return -ERROR_FILE_NOT_FOUND;
    struct stat info;
    if (lstat(path.host.c_str(), &info) != 0) return -OsErrorForPath(errno, path.host.c_str());
    return S_ISLNK(info.st_mode) ? 1 : 0;
}

namespace {

// Answers an errno value, not an OS/2 code; HostCopyLink tests it for EEXIST and then translates
// it.
int MakeLinkAt(const std::string& contents, const std::string& hostName, const struct stat& like) {
    int injected = HostFault(CALL_SYMLINK);
    if (injected != 0) return injected;
    if (symlink(contents.c_str(), hostName.c_str()) != 0) return errno;
    const struct timespec times[2] = {like.st_atim, like.st_mtim};
    // AT_SYMLINK_NOFOLLOW sets the times on the new link, not on the file it points at. The result
    // is ignored, so a link whose times cannot be set still counts as made.
    utimensat(AT_FDCWD, hostName.c_str(), times, AT_SYMLINK_NOFOLLOW);
    return 0;
}

// A name beside the target that tells the process that made it.
std::string TemporaryLinkName(const std::string& dir) {
    static unsigned counter = 0;
    return dir + "/.qenta-link-" + std::to_string(long(getpid())) + "-" + std::to_string(++counter);
}

}  // namespace

int HostCopyLink(const char* os2Source, const char* os2Target, bool replace) {
    HostPath from, to;
    int rc = ResolveOs2Path(os2Source, &from, true);
    if (rc != NO_ERROR) return rc;
    if (!from.lastFound) return ERROR_FILE_NOT_FOUND;
    rc = ResolveOs2Path(os2Target, &to, true);
    if (rc != NO_ERROR) return rc;
    struct stat info;
    if (lstat(from.host.c_str(), &info) != 0) return OsErrorForPath(errno, from.host.c_str());
    if (!S_ISLNK(info.st_mode)) return ERROR_INVALID_PARAMETER;
    // readlink cuts long contents without an error, so one spare byte shows it: for a st_size of
    // 10 the buffer holds 11, and a length of 11 means the contents no longer fit. A st_size of 0
    // falls back to PATH_MAX.
    std::vector<char> contents(size_t(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
    ssize_t length = readlink(from.host.c_str(), contents.data(), contents.size());
    if (length < 0) return OsErrorForPath(errno, from.host.c_str());
    if (size_t(length) >= contents.size()) return ERROR_FILENAME_EXCED_RANGE;  // it grew meanwhile
    std::string target(contents.data(), size_t(length));
    // Even with replace, a target not found is made directly; symlink never overwrites, so a name
    // that appears meanwhile ends in error 5.
    if (!replace || !to.lastFound) {
        int error = MakeLinkAt(target, to.host, info);
        if (error == EEXIST) return ERROR_ACCESS_DENIED;
        if (error != 0) return OsErrorForPath(error, to.host.c_str());
    } else {
        // The temporary name shares the target's directory, which lets rename swap it in as one
        // step.
        std::string temporary = TemporaryLinkName(to.parentHost);
        int error = MakeLinkAt(target, temporary, info);
        if (error != 0) return OsErrorForPath(error, to.host.c_str());
        error = HostFault(CALL_RENAME);
        if (error == 0 && rename(temporary.c_str(), to.host.c_str()) != 0) error = errno;
        if (error != 0) {
            // Without this a failed rename would leave the temporary link behind.
            unlink(temporary.c_str());
            return error == EISDIR || error == ENOTEMPTY ? ERROR_ACCESS_DENIED : OsErrorForPath(error, to.host.c_str());
        }
    }
    NotePathAdded(to.host);
    return NO_ERROR;
}

// A symbolic link has an inode of its own, so lstat on the name and fstat on the handle differ
// when the open followed a link. Any failure answers false.
bool HostHandleIsPath(int fd, const char* os2Path) {
    HostPath path;
    if (ResolveOs2Path(os2Path, &path, true) != NO_ERROR || !path.lastFound) return false;
    struct stat named, opened;
    if (lstat(path.host.c_str(), &named) != 0 || fstat(fd, &opened) != 0) return false;
    return named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

int HostLinkCount(const char* hostPath) {
    struct stat info;
    if (lstat(hostPath, &info) != 0) return 0;
    return int(info.st_nlink);
}
