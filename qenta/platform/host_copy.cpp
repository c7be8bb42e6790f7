// The copy behind SystemCopy. The extended attributes go onto the new target
// before its data, so that a target that cannot take them fails at once
// rather than after the whole copy; the permission bits come last, so that
// a read-only source does not make the target unwritable halfway.
#include "qenta/platform/host_copy.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_faults.h"

namespace {

struct CopyFiles {
    int source;              // source descriptor
    int target;              // target descriptor
    struct stat sourceInfo;  // the source as opened
    off_t targetStart;       // size of the target before an append
    bool targetExisted;      // the target was there before the copy
};

int CopyByReadWrite(int source, int target) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ssize_t got = read(source, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return OsErrorFromErrno(errno);
        if (got == 0) return NO_ERROR;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(target, buffer.data() + done, size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return OsErrorFromErrno(errno);
            done += put;
        }
    }
}

int CopyAllData(int source, int target) {
    for (bool first = true;; first = false) {
        ssize_t moved = copy_file_range(source, nullptr, target, nullptr, 1 << 30, 0);
        if (moved > 0) continue;
        if (moved == 0) return NO_ERROR;
        if (errno == EINTR) continue;
        // Not offered between these files (other file systems, append mode,
        // old kernels): the plain loop does the rest from where this stopped.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
            errno == EBADF || (first && errno == EIO)) {
            return CopyByReadWrite(source, target);
        }
        return OsErrorFromErrno(errno);
    }
}

// An injected write fault strikes after the data went out, as a full disk
// does on the last block.
int CopyData(int source, int target) {
    int rc = CopyAllData(source, target);
    if (rc == NO_ERROR && hostFaults.writeErrno != 0) rc = OsErrorFromErrno(hostFaults.writeErrno);
    return rc;
}

// The names of the user.* extended attributes of fd.
std::vector<std::string> UserAttributeNames(int fd) {
    std::vector<std::string> names;
    ssize_t size = flistxattr(fd, nullptr, 0);
    if (size <= 0) return names;
    std::vector<char> list(size_t(size) + 1);
    size = flistxattr(fd, list.data(), list.size());
    for (ssize_t i = 0; i < size;) {
        std::string name(list.data() + i);
        i += ssize_t(name.size()) + 1;
        if (name.compare(0, 5, "user.") == 0) names.push_back(name);
    }
    return names;
}

int CopyAttributes(int source, int target) {
    for (const std::string& name : UserAttributeNames(source)) {
        ssize_t size = fgetxattr(source, name.c_str(), nullptr, 0);
        if (size < 0) continue;
        std::vector<char> value(size_t(size) + 1);
        size = fgetxattr(source, name.c_str(), value.data(), value.size());
        if (size < 0) continue;
        if (hostFaults.setXattrErrno != 0) errno = hostFaults.setXattrErrno;
        if (hostFaults.setXattrErrno != 0 ||
            fsetxattr(target, name.c_str(), value.data(), size_t(size), 0) != 0) {
            return errno == ENOTSUP ? ERROR_EAS_NOT_SUPPORTED : OsErrorFromErrno(errno);
        }
    }
    return NO_ERROR;
}

int FinishCopy(CopyFiles& files) {
    struct timespec times[2] = {files.sourceInfo.st_atim, files.sourceInfo.st_mtim};
    if (futimens(files.target, times) != 0) return OsErrorFromErrno(errno);
    if (fchmod(files.target, files.sourceInfo.st_mode & 07777) != 0) return OsErrorFromErrno(errno);
    return NO_ERROR;
}

int OpenTarget(const char* targetHost, bool append, CopyFiles& files) {
    struct stat info;
    files.targetExisted = stat(targetHost, &info) == 0;
    if (files.targetExisted && info.st_dev == files.sourceInfo.st_dev &&
        info.st_ino == files.sourceInfo.st_ino) {
        return ERROR_ACCESS_DENIED;
    }
    if (files.targetExisted && S_ISDIR(info.st_mode)) return ERROR_ACCESS_DENIED;
    files.targetStart = files.targetExisted && append ? info.st_size : 0;
    // A FIFO as the target would hold open() until a reader comes: without
    // one it is a device that is not ready (21), with one it is written as
    // a file is, blocking again.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : O_TRUNC);
    files.target = open(targetHost, flags, 0600);
    if (files.target < 0) return OsErrorForPath(errno, targetHost);
    if (fcntl(files.target, F_SETFL, fcntl(files.target, F_GETFL) & ~O_NONBLOCK) != 0) {
        int rc = OsErrorFromErrno(errno);
        close(files.target);
        return rc;
    }
    return NO_ERROR;
}

// A failed copy leaves nothing that looks like a finished one.
void UndoTarget(const char* targetHost, const CopyFiles& files, bool append) {
    if (append && files.targetExisted) {
        if (truncate(targetHost, files.targetStart) != 0) return;
    } else if (unlink(targetHost) != 0) {
        return;
    }
}

// A replaced target keeps no extended attribute that the source lacks.
void DropStaleAttributes(int source, int target) {
    std::vector<std::string> keep = UserAttributeNames(source);
    for (const std::string& name : UserAttributeNames(target)) {
        bool kept = false;
        for (const std::string& k : keep) kept = kept || k == name;
        if (!kept) fremovexattr(target, name.c_str());
    }
}

}  // namespace

int HostCopyFile(const char* sourceHost, const char* targetHost, bool append) {
    CopyFiles files{-1, -1, {}, 0, false};
    // Without O_NONBLOCK a FIFO in the list would hold the program in open()
    // until some writer appears; only a regular file's data is copied, since
    // a pipe or a device has no end that the copy could wait for.
    files.source = open(sourceHost, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (files.source < 0) return OsErrorForPath(errno, sourceHost);
    int rc = NO_ERROR;
    if (fstat(files.source, &files.sourceInfo) != 0) rc = OsErrorFromErrno(errno);
    if (rc == NO_ERROR && !S_ISREG(files.sourceInfo.st_mode)) rc = ERROR_ACCESS_DENIED;
    if (rc == NO_ERROR) rc = OpenTarget(targetHost, append, files);
    if (rc != NO_ERROR) {
        close(files.source);
        return rc;
    }
    if (!append && files.targetExisted) DropStaleAttributes(files.source, files.target);
    if (!append) rc = CopyAttributes(files.source, files.target);
    if (rc == NO_ERROR) rc = CopyData(files.source, files.target);
    if (rc == NO_ERROR && !append) rc = FinishCopy(files);
    if (rc != NO_ERROR) UndoTarget(targetHost, files, append);
    close(files.source);
    if (close(files.target) != 0 && rc == NO_ERROR) {
        rc = OsErrorFromErrno(errno);
        UndoTarget(targetHost, files, append);
    }
    return rc;
}
