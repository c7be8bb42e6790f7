// Files named by OS/2 paths on the host, and the calls on their handles.
//
// OS/2 never replaces a file by a rename, while rename(2) does so silently;
// HostMove therefore asks the kernel for a rename that refuses an existing
// target (renameat2 with RENAME_NOREPLACE) and, on a file system that does
// not offer it, links the new name and unlinks the old one, which refuses an
// existing target as well. Only where neither exists (no hard links: FAT
// media) is the target looked for first; that leaves a window in which
// another program could create it, which no call on such a file system
// closes.
#include "qenta/platform/host_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "qenta/platform/dos_attrib.h"
#include "qenta/platform/host_copy.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_faults.h"
#include "qenta/platform/path_resolve.h"

namespace {

// Descriptors whose file has had its archive bit set since they were opened.
std::vector<bool> archiveSet;

void ForgetArchive(int fd) {
    if (fd >= 0 && size_t(fd) < archiveSet.size()) archiveSet[size_t(fd)] = false;
}

void MarkWritten(int fd) {
    if (size_t(fd) >= archiveSet.size()) archiveSet.resize(size_t(fd) + 1, false);
    if (archiveSet[size_t(fd)]) return;
    archiveSet[size_t(fd)] = true;
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    HostMarkArchived(self);
}

// errno of the injected fault for call, else of the real call's result.
int Failed(HostCall call) {
    int injected = HostFault(call);
    if (injected != 0) errno = injected;
    return injected;
}

}  // namespace

int HostOpenFlags(int flags) {
    int host = O_CLOEXEC | O_NONBLOCK;
    if ((flags & OPEN_READWRITE) == OPEN_READWRITE) {
        host |= O_RDWR;
    } else if (flags & OPEN_WRITE) {
        host |= O_WRONLY;
    } else {
        host |= O_RDONLY;
    }
    if (flags & OPEN_CREATE) host |= O_CREAT;
    if ((flags & OPEN_CREATE) && (flags & OPEN_EXCLUSIVE)) host |= O_EXCL;
    if (flags & OPEN_TRUNCATE) host |= O_TRUNC;
    if (flags & OPEN_APPEND) host |= O_APPEND;
    return host;
}

int HostAcceptOpened(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return ERROR_ACCESS_DENIED;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ForgetArchive(fd);
    return NO_ERROR;
}

namespace {

int Resolved(const char* os2Path, HostPath* path) {
    return ResolveOs2Path(os2Path, path, true);
}

int RenameByLink(const char* fromHost, const char* toHost) {
    if (link(fromHost, toHost) == 0) {
        if (unlink(fromHost) == 0) return NO_ERROR;
        int rc = OsErrorFromErrno(errno);
        unlink(toHost);
        return rc;
    }
    if (errno == EEXIST) return ERROR_ACCESS_DENIED;
    if (errno == EXDEV) return ERROR_NOT_SAME_DEVICE;
    if (errno != EPERM && errno != ENOTSUP && errno != EMLINK) return OsErrorForPath(errno, toHost);
    // No hard links here (or a directory): look, then rename.
    struct stat info;
    if (lstat(toHost, &info) == 0) return ERROR_ACCESS_DENIED;
    if (rename(fromHost, toHost) == 0) return NO_ERROR;
    return errno == EXDEV ? ERROR_NOT_SAME_DEVICE : OsErrorForPath(errno, toHost);
}

// The two resolved paths of a move; the target's last name is matched in
// any case, so that an existing file is found whatever case was typed.
int ResolveMove(const char* fromOs2, const char* toOs2, HostPath* from, HostPath* to) {
    int rc = Resolved(fromOs2, from);
    if (rc != NO_ERROR) return rc;
    if (!from->lastFound) return ERROR_FILE_NOT_FOUND;
    return Resolved(toOs2, to);
}

}  // namespace

int HostOpenRead(const char* os2Path, int* fd) {
    return HostOpen(os2Path, OPEN_READ, 0, fd);
}

int HostOpen(const char* os2Path, int flags, int mode, int* fd) {
    HostForgetTestedPaths();
    HostPath path;
    int rc = Resolved(os2Path, &path);
    if (rc != NO_ERROR) return rc;
    if (!path.lastFound && !(flags & OPEN_CREATE)) return ERROR_FILE_NOT_FOUND;
    if (Failed(CALL_OPEN) != 0) return OsErrorForPath(errno, path.host.c_str());
    int opened = open(path.host.c_str(), HostOpenFlags(flags), mode);
    // A FIFO without a reader refuses a write-only open instead of waiting;
    // opened for both directions it opens, and CheckDevice sees the pipe.
    if (opened < 0 && errno == ENXIO && (flags & OPEN_WRITE)) {
        opened = open(path.host.c_str(), (HostOpenFlags(flags) & ~O_ACCMODE) | O_RDWR, mode);
    }
    if (opened < 0) return OsErrorForPath(errno, path.host.c_str());
    if (!path.lastFound) NotePathAdded(path.host);
    rc = HostAcceptOpened(opened);
    if (rc == NO_ERROR) *fd = opened;
    return rc;
}

int HostOpenScratch(int* fd) {
    const char* directory = getenv("TMPDIR");
    if (directory == nullptr || directory[0] == 0) directory = "/tmp";
    int opened = open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (opened < 0) {
        std::string name = std::string(directory) + "/qenta-scratch-XXXXXX";
        opened = mkostemp(name.data(), O_CLOEXEC);
        if (opened < 0) return OsErrorFromErrno(errno);
        unlink(name.c_str());
    }
    *fd = opened;
    return NO_ERROR;
}

int HostRead(int fd, void* buffer, uint32_t length, uint32_t* got) {
    *got = 0;
    for (;;) {
        if (Failed(CALL_READ) != 0) return OsErrorFromErrno(errno);
        ssize_t n = read(fd, buffer, length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return OsErrorFromErrno(errno);
        *got = uint32_t(n);
        return NO_ERROR;
    }
}

int HostWrite(int fd, const void* buffer, uint32_t length, uint32_t* put) {
    *put = 0;
    const char* data = static_cast<const char*>(buffer);
    while (*put < length) {
        if (Failed(CALL_WRITE) != 0) return OsErrorFromErrno(errno);
        ssize_t n = write(fd, data + *put, length - *put);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return OsErrorFromErrno(errno);
        if (n == 0) return ERROR_DISK_FULL;
        *put += uint32_t(n);
    }
    if (length > 0) MarkWritten(fd);
    return NO_ERROR;
}

int HostClose(int fd) {
    ForgetArchive(fd);
    int injected = Failed(CALL_CLOSE);
    // The descriptor is given back even when the close is failed for a test.
    if (close(fd) != 0 || injected != 0) return OsErrorFromErrno(errno);
    return NO_ERROR;
}

int HostSeek(int fd, int64_t offset, int origin, int64_t* position) {
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) return ERROR_INVALID_PARAMETER;
    if (Failed(CALL_SEEK) != 0) return OsErrorFromErrno(errno);
    off_t at = lseek(fd, off_t(offset), whence[origin]);
    if (at < 0) return OsErrorFromErrno(errno);
    if (position != nullptr) *position = int64_t(at);
    return NO_ERROR;
}

int HostSetSize(int fd, uint64_t size) {
    if (Failed(CALL_TRUNCATE) != 0) return OsErrorFromErrno(errno);
    if (ftruncate(fd, off_t(size)) != 0) return OsErrorFromErrno(errno);
    return NO_ERROR;
}

int HostFlush(int fd) {
    if (Failed(CALL_SYNC) != 0) return OsErrorFromErrno(errno);
    // Pipes and terminals have nothing to flush.
    if (fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) return OsErrorFromErrno(errno);
    return NO_ERROR;
}

int HostDelete(const char* os2Path) {
    HostPath path;
    int rc = Resolved(os2Path, &path);
    if (rc != NO_ERROR) return rc;
    if (!path.lastFound) return ERROR_FILE_NOT_FOUND;
    struct stat info;
    if (lstat(path.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return ERROR_ACCESS_DENIED;
    if (Failed(CALL_UNLINK) != 0 || unlink(path.host.c_str()) != 0) {
        return OsErrorForPath(errno, path.host.c_str());
    }
    NotePathRemoved(path.host);
    return NO_ERROR;
}

static int RenameNoReplaceCall(const char* fromHost, const char* toHost) {
    // An injected fault stands for the kernel's answer, so that a test can
    // also send the rename down the link-and-unlink way.
    if (Failed(CALL_RENAME) == 0 &&
        renameat2(AT_FDCWD, fromHost, AT_FDCWD, toHost, RENAME_NOREPLACE) == 0) {
        return NO_ERROR;
    }
    if (errno == EEXIST) return ERROR_ACCESS_DENIED;
    if (errno == EXDEV) return ERROR_NOT_SAME_DEVICE;
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) return RenameByLink(fromHost, toHost);
    return OsErrorForPath(errno, errno == ENOENT ? fromHost : toHost);
}

static int RenameReplacingCall(const char* fromHost, const char* toHost) {
    if (Failed(CALL_RENAME) != 0) return OsErrorForPath(errno, toHost);
    if (rename(fromHost, toHost) == 0) return NO_ERROR;
    if (errno == EXDEV) return ERROR_NOT_SAME_DEVICE;
    if (errno == EEXIST || errno == ENOTEMPTY || errno == EISDIR) return ERROR_ACCESS_DENIED;
    return OsErrorForPath(errno, errno == ENOENT ? fromHost : toHost);
}

// A name renamed in is entered in the look-up's record of its directory, so
// that a MOVE of many files into one directory does not read it again for
// each file.
static int NotedRename(int rc, const char* fromHost, const char* toHost) {
    if (rc != NO_ERROR) return rc;
    NotePathRemoved(fromHost);
    NotePathAdded(toHost);
    return rc;
}

int HostRenameNoReplace(const char* fromHost, const char* toHost) {
    return NotedRename(RenameNoReplaceCall(fromHost, toHost), fromHost, toHost);
}

int HostRenameReplacing(const char* fromHost, const char* toHost) {
    return NotedRename(RenameReplacingCall(fromHost, toHost), fromHost, toHost);
}

int HostMove(const char* fromOs2, const char* toOs2) {
    HostPath from, to;
    int rc = ResolveMove(fromOs2, toOs2, &from, &to);
    if (rc != NO_ERROR) return rc;
    if (to.lastFound) {
        // The name found is the source itself in another case (not another
        // link to it): the move gives it the case asked for, replacing
        // nothing.
        bool caseOnly = from.parentHost == to.parentHost &&
                        SameNameIgnoringCase(from.lastName.c_str(), to.lastName.c_str()) &&
                        HostSameInode(from.host.c_str(), to.host.c_str());
        if (!caseOnly) return ERROR_ACCESS_DENIED;
        HostPath typed;
        rc = ResolveOs2Path(toOs2, &typed, false);
        if (rc != NO_ERROR || typed.host == from.host) return rc;
        return HostRenameReplacing(from.host.c_str(), typed.host.c_str());
    }
    return HostRenameNoReplace(from.host.c_str(), to.host.c_str());
}

int HostMoveReplacing(const char* fromOs2, const char* toOs2) {
    HostPath from, to;
    int rc = ResolveMove(fromOs2, toOs2, &from, &to);
    if (rc != NO_ERROR) return rc;
    return HostRenameReplacing(from.host.c_str(), to.host.c_str());
}

int HostMakeDir(const char* os2Path) {
    HostPath path;
    int rc = Resolved(os2Path, &path);
    if (rc != NO_ERROR) return rc;
    if (path.lastFound) return ERROR_ACCESS_DENIED;
    if (Failed(CALL_MKDIR) != 0 || mkdir(path.host.c_str(), 0777) != 0) {
        return errno == EEXIST ? ERROR_ACCESS_DENIED : OsErrorForPath(errno, path.host.c_str());
    }
    NotePathAdded(path.host);
    return NO_ERROR;
}

bool HostSameInode(const char* hostA, const char* hostB) {
    struct stat a, b;
    if (stat(hostA, &a) != 0 || stat(hostB, &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int HostSameFile(const char* os2A, const char* os2B, int* same) {
    *same = 0;
    HostPath a, b;
    int rc = Resolved(os2A, &a);
    if (rc == NO_ERROR) rc = Resolved(os2B, &b);
    if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return NO_ERROR;
    if (rc != NO_ERROR) return rc;
    if (a.lastFound && b.lastFound) *same = HostSameInode(a.host.c_str(), b.host.c_str()) ? 1 : 0;
    return NO_ERROR;
}

int HostNodeKind(const char* os2Path) {
    HostPath path;
    struct stat info;
    if (Resolved(os2Path, &path) != NO_ERROR || !path.lastFound ||
        stat(path.host.c_str(), &info) != 0)
        return NODE_NONE;
    if (S_ISDIR(info.st_mode)) return NODE_DIRECTORY;
    return S_ISREG(info.st_mode) ? NODE_FILE : NODE_DEVICE;
}
