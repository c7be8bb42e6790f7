// The copy behind SystemCopy. The extended attributes go onto the new file
// before its data, so that a target that cannot take them fails at once
// rather than after the whole copy; the permission bits come last, so that
// a read-only source does not make the new file unwritable halfway.
//
// Where the new data is written: an unnamed file (O_TMPFILE) in the
// target's directory, linked in only when it is whole, so that even a
// killed program leaves nothing behind; where the file system has no
// unnamed files, a temporary name beside the target that is removed on
// every failure. A target that exists is replaced by a rename, which swaps
// the whole file in one step; until then it keeps its old data.
#include "qenta/platform/host_copy.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "qenta/platform/dos_attrib.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_faults.h"
#include "qenta/platform/host_file.h"
#include "qenta/platform/listed_file.h"
#include "qenta/platform/path_resolve.h"

HostCopyProgressHook hostCopyProgress = nullptr;

namespace {

// Blocks start small, so that a slow drive still reports often, and grow
// while they go fast, so that a fast one is not slowed by the reports.
constexpr size_t FIRST_BLOCK = size_t(1) << 20;
constexpr size_t LARGEST_BLOCK = size_t(64) << 20;
// Reads and writes go through a buffer small enough to stay in the core's
// own cache between the read and the write, page-aligned so that each
// block copies whole pages: a buffer of a megabyte or more is pushed out to
// memory in between and makes a copy between file systems a quarter slower.
constexpr size_t BUFFER_SIZE = size_t(128) << 10;
alignas(4096) char copyBuffer[BUFFER_SIZE];
constexpr auto FAST_BLOCK = std::chrono::milliseconds(40);
constexpr auto SLOW_BLOCK = std::chrono::milliseconds(150);

struct CopyJob {
    int source;              // source descriptor
    struct stat sourceInfo;  // the source as opened
    int target;              // descriptor the data goes to
    std::string targetHost;  // the name the copy ends under (a link to a file: that file)
    std::string tempName;    // the temporary name while it is written ("" for an unnamed file)
    bool unnamed;            // opened with O_TMPFILE: no name until it is whole
    bool append;             // the data goes to the end of the target itself
    bool device;             // the target is a FIFO or a device: written as a stream
    bool targetExisted;      // a file of that name was there before the copy
    off_t base;              // target offset of the source's first byte (old size for an append)
    bool rangeCalls;         // copy_file_range still works between the two
    bool knownMissing;       // a look-up just now found no target of that name
};

int ErrnoCode() { return OsErrorFromErrno(errno); }

// The injected disk-full: the copy may go on up to this source offset.
off_t FaultLimit(off_t wanted) {
    if (hostFaults.writeErrno == 0 || hostFaults.writeFaultOffset == 0) return wanted;
    return std::min<off_t>(wanted, off_t(hostFaults.writeFaultOffset));
}

int InjectedWriteFault() { return OsErrorFromErrno(hostFaults.writeErrno); }

bool RangeCallsUnusable(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP ||
           error == EBADF || error == EIO;
}

// One block by read and write at explicit offsets; the bytes moved or -1.
ssize_t MoveBlockByBuffer(CopyJob& job, off_t in, off_t out, size_t want) {
    want = std::min(want, BUFFER_SIZE);
    ssize_t got;
    do got = pread(job.source, copyBuffer, want, in);
    while (got < 0 && errno == EINTR);
    if (got <= 0) return got;
    for (ssize_t done = 0; done < got;) {
        ssize_t put = job.device ? write(job.target, copyBuffer + done, size_t(got - done))
                                 : pwrite(job.target, copyBuffer + done, size_t(got - done), out + done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return -1;
        done += put;
    }
    return got;
}

ssize_t MoveBlock(CopyJob& job, off_t in, off_t out, size_t want) {
    while (job.rangeCalls) {
        off_t from = in, to = out;
        ssize_t moved = copy_file_range(job.source, &from, job.target, &to, want, 0);
        if (moved >= 0) return moved;
        if (errno == EINTR) continue;
        if (!RangeCallsUnusable(errno)) return -1;
        job.rangeCalls = false;
    }
    return MoveBlockByBuffer(job, in, out, want);
}

// Copies the source's bytes from..to to the same place after job.base.
int CopyRange(CopyJob& job, off_t from, off_t to) {
    size_t block = FIRST_BLOCK;
    off_t size = job.sourceInfo.st_size;
    for (off_t in = from; in < to;) {
        off_t limit = FaultLimit(to);
        if (in >= limit) return InjectedWriteFault();
        auto started = std::chrono::steady_clock::now();
        size_t want = size_t(std::min<off_t>(off_t(block), limit - in));
        ssize_t moved = MoveBlock(job, in, job.base + in, want);
        if (moved < 0) return ErrnoCode();
        // The source got shorter while it was copied.
        if (moved == 0) return ERROR_SHARING_VIOLATION;
        in += moved;
        auto took = std::chrono::steady_clock::now() - started;
        if (took < FAST_BLOCK && block < LARGEST_BLOCK) block *= 2;
        if (took > SLOW_BLOCK && block > FIRST_BLOCK) block /= 2;
        if (hostCopyProgress != nullptr && !hostCopyProgress(uint64_t(in), uint64_t(size))) {
            return ERROR_COPY_STOPPED;
        }
    }
    return NO_ERROR;
}

// The data, region by region: holes of a sparse source stay holes.
int CopyData(CopyJob& job) {
    off_t size = job.sourceInfo.st_size;
    off_t dataEnd = 0;  // where the last data copied ends
    // A file whose blocks hold all its bytes has no holes to look for: two
    // calls fewer for each of many small files.
    bool dense = job.device || off_t(job.sourceInfo.st_blocks) * 512 >= size;
    for (off_t position = 0; position < size;) {
        off_t data = dense ? position : lseek(job.source, position, SEEK_DATA);
        off_t hole = size;
        if (data < 0 && errno == ENXIO) break;  // only a hole is left
        if (data < 0) {
            data = position;
        } else if (!dense) {
            hole = lseek(job.source, data, SEEK_HOLE);
            if (hole < 0 || hole > size) hole = size;
        }
        if (data >= size) break;
        int rc = CopyRange(job, data, hole);
        if (rc != NO_ERROR) return rc;
        position = hole;
        dataEnd = hole;
    }
    int rc = NO_ERROR;
    if (hostFaults.writeErrno != 0 && hostFaults.writeFaultOffset == 0) rc = InjectedWriteFault();
    // Only a file that ends in a hole needs its length set: the data
    // written gives every other file its size.
    bool endsInHole = dataEnd < size;
    if (rc == NO_ERROR && !job.device && endsInHole && ftruncate(job.target, job.base + size) != 0) {
        rc = ErrnoCode();
    }
    if (rc == NO_ERROR && hostCopyProgress != nullptr && size == 0) hostCopyProgress(0, 0);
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
        if (name.compare(0, 5, "user.") == 0 && name != ARCHIVED_RECORD_NAME) names.push_back(name);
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
            return errno == ENOTSUP ? ERROR_EAS_NOT_SUPPORTED : ErrnoCode();
        }
    }
    return NO_ERROR;
}

// The process's file-creation mask, read once (reading it means setting it).
mode_t CreationMask() {
    static const mode_t mask = [] {
        mode_t old = umask(0);
        umask(old);
        return old;
    }();
    return mask;
}

// The mode the new file is made with: the source's own where the owner may
// write it and the mask leaves it whole, so that no fchmod is needed after;
// else owner read and write until FinishCopy sets the source's bits.
mode_t CreationMode(const CopyJob& job) {
    mode_t wanted = job.sourceInfo.st_mode & 07777;
    bool direct = (wanted & S_IWUSR) != 0 && (wanted & 07000) == 0 && (wanted & CreationMask()) == 0;
    return direct ? wanted : 0600;
}

int FinishCopy(const CopyJob& job) {
    struct timespec times[2] = {job.sourceInfo.st_atim, job.sourceInfo.st_mtim};
    if (futimens(job.target, times) != 0) return ErrnoCode();
    mode_t wanted = job.sourceInfo.st_mode & 07777;
    if (CreationMode(job) != wanted && fchmod(job.target, wanted) != 0) return ErrnoCode();
    return NO_ERROR;
}

// A source that another program wrote to while it was copied gives a copy
// that is neither the old nor the new file.
int CheckSourceUnchanged(const CopyJob& job) {
    struct stat now;
    if (fstat(job.source, &now) != 0) return ErrnoCode();
    if (now.st_size != job.sourceInfo.st_size || now.st_mtim.tv_sec != job.sourceInfo.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != job.sourceInfo.st_mtim.tv_nsec) {
        return ERROR_SHARING_VIOLATION;
    }
    return NO_ERROR;
}

bool SameInode(const char* hostA, const char* hostB) {
    struct stat a, b;
    if (stat(hostA, &a) != 0 || stat(hostB, &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The temporary names begin so, then the process number of the program
// that made them, so that one left by a killed run can be told from one a
// running copy is writing.
constexpr char TEMPORARY_PREFIX[] = ".qenta-copy-";

// A name beside target that nothing has: the host's bytes of the target's
// directory, a dot (hidden in listings), the process and a number.
std::string TemporaryName(const std::string& target, unsigned attempt) {
    static unsigned counter = 0;
    char tail[64];
    snprintf(tail, sizeof tail, "/%s%ld-%u-%u", TEMPORARY_PREFIX, long(getpid()), ++counter, attempt);
    return DirectoryOf(target) + tail;
}

// The process that made a temporary name; 0 when the name is none of ours.
long TemporaryOwner(const char* name) {
    size_t prefix = sizeof TEMPORARY_PREFIX - 1;
    if (strncmp(name, TEMPORARY_PREFIX, prefix) != 0) return 0;
    char* end = nullptr;
    long pid = strtol(name + prefix, &end, 10);
    return end != name + prefix && *end == '-' && pid > 0 ? pid : 0;
}

// The directories swept in this run, by identity: each is read once; the
// path swept last is not even looked at again (a copy of many files into
// one directory).
struct SweptDirs {
    std::vector<std::pair<dev_t, ino_t>> dirs;
    std::string last;
};
SweptDirs swept;

// Removes from the directory the temporary files of copies whose program is
// gone (killed in the middle of a copy where the file system has no unnamed
// files). A process that is there, whoever's it is, keeps its files.
void SweepStaleTemporaries(const std::string& directory) {
    if (directory == swept.last) return;
    swept.last = directory;
    struct stat info;
    if (stat(directory.c_str(), &info) != 0) return;
    for (const auto& dir : swept.dirs)
        if (dir.first == info.st_dev && dir.second == info.st_ino) return;
    swept.dirs.emplace_back(info.st_dev, info.st_ino);
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* stream = fdopendir(fd);
    if (stream == nullptr) {
        close(fd);
        return;
    }
    while (const struct dirent* entry = readdir(stream)) {
        long pid = TemporaryOwner(entry->d_name);
        if (pid == 0 || pid == long(getpid())) continue;
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat file;
        if (fstatat(dirfd(stream), entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode))
            unlinkat(dirfd(stream), entry->d_name, 0);
    }
    closedir(stream);
}

// Asked once: it does not change while the program runs.
bool UnnamedFilesLinkable() {
    static const bool linkable = access("/proc/self/fd", X_OK) == 0;
    return linkable;
}

int OpenNewFile(CopyJob& job) {
    std::string directory = DirectoryOf(job.targetHost);
    if (UnnamedFilesLinkable()) {
        job.target = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, CreationMode(job));
        if (job.target >= 0) {
            job.unnamed = true;
            return NO_ERROR;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return OsErrorForPath(errno, job.targetHost.c_str());
        }
    }
    for (unsigned attempt = 0; attempt < 100; attempt++) {
        std::string name = TemporaryName(job.targetHost, attempt);
        job.target = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, CreationMode(job));
        if (job.target >= 0) {
            job.tempName = name;
            return NO_ERROR;
        }
        if (errno != EEXIST) return OsErrorForPath(errno, job.targetHost.c_str());
    }
    return ERROR_ACCESS_DENIED;
}

// Gives the unnamed file the name `name`; false with errno set. Linking the
// descriptor itself spares the walk through /proc; kernels that allow it
// only to privileged programs refuse it (ENOENT), and the /proc way is
// taken from then on.
bool LinkUnnamed(int fd, const std::string& name) {
    static bool linkByDescriptor = true;
    if (linkByDescriptor) {
        if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != ENOENT && errno != EPERM && errno != EINVAL) return false;
    }
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
    linkByDescriptor = false;
    return true;
}

void NoteTargetNamed(const CopyJob& job) {
    NotePathAdded(job.targetHost);
}

// The whole new file takes the target's name.
int CommitNewFile(CopyJob& job) {
    if (hostFaults.commitErrno != 0) return OsErrorFromErrno(hostFaults.commitErrno);
    if (job.unnamed && !job.targetExisted) {
        if (LinkUnnamed(job.target, job.targetHost)) {
            NoteTargetNamed(job);
            return NO_ERROR;
        }
        return OsErrorForPath(errno, job.targetHost.c_str());
    }
    if (job.unnamed) {
        for (unsigned attempt = 0; job.tempName.empty(); attempt++) {
            std::string name = TemporaryName(job.targetHost, attempt);
            if (LinkUnnamed(job.target, name)) {
                job.tempName = name;
            } else if (errno != EEXIST || attempt >= 100) {
                return OsErrorForPath(errno, job.targetHost.c_str());
            }
        }
    }
    if (rename(job.tempName.c_str(), job.targetHost.c_str()) != 0) return ErrnoCode();
    job.tempName.clear();
    NoteTargetNamed(job);
    return NO_ERROR;
}

// Where the copy writes when the target exists: a link to a file writes
// that file (as writing through the link would), so the link stays.
std::string TargetBehindLinks(const char* targetHost, const struct stat& linkInfo) {
    if (!S_ISLNK(linkInfo.st_mode)) return targetHost;
    char* real = realpath(targetHost, nullptr);
    if (real == nullptr) return targetHost;
    std::string resolved = real;
    free(real);
    return resolved;
}

int OpenTargetOf(CopyJob& job, const char* targetHost) {
    // A target the look-up has just missed is made as a new file; one that
    // came in the meantime refuses the link that names the new file, so
    // nothing is replaced unasked.
    if (job.knownMissing && !job.append) {
        job.targetExisted = false;
        job.targetHost = targetHost;
        return OpenNewFile(job);
    }
    struct stat linkInfo, info;
    bool named = lstat(targetHost, &linkInfo) == 0;
    job.targetExisted = named && stat(targetHost, &info) == 0;
    job.targetHost = targetHost;
    if (!job.targetExisted) return job.append ? NO_ERROR : OpenNewFile(job);
    if (info.st_dev == job.sourceInfo.st_dev && info.st_ino == job.sourceInfo.st_ino) {
        return ERROR_ACCESS_DENIED;
    }
    if (S_ISDIR(info.st_mode)) return ERROR_ACCESS_DENIED;
    job.targetHost = TargetBehindLinks(targetHost, linkInfo);
    if (!S_ISREG(info.st_mode)) {
        // A FIFO would hold open() until a reader comes: without one it is
        // a device that is not ready (21); with one it is written as a
        // stream, as a device is.
        job.device = true;
        job.target = open(targetHost, O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (job.target < 0) return OsErrorForPath(errno, targetHost);
        if (fcntl(job.target, F_SETFL, fcntl(job.target, F_GETFL) & ~O_NONBLOCK) != 0) return ErrnoCode();
        return NO_ERROR;
    }
    // A read-only target is refused as the system refuses it; the engine
    // asks the user before it clears the bit.
    if ((info.st_mode & S_IWUSR) == 0 || access(job.targetHost.c_str(), W_OK) != 0) {
        return ERROR_ACCESS_DENIED;
    }
    return job.append ? NO_ERROR : OpenNewFile(job);
}

int OpenAppendTarget(CopyJob& job) {
    job.target = open(job.targetHost.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (job.target < 0) return OsErrorForPath(errno, job.targetHost.c_str());
    if (!job.targetExisted) NoteTargetNamed(job);
    struct stat info;
    if (fstat(job.target, &info) != 0) return ErrnoCode();
    job.base = info.st_size;
    return NO_ERROR;
}

// A failed copy leaves the target as it was.
void UndoCopy(CopyJob& job) {
    if (job.append && job.target >= 0) {
        if (job.targetExisted) {
            if (ftruncate(job.target, job.base) != 0) return;
        } else if (unlink(job.targetHost.c_str()) == 0) {
            NotePathRemoved(job.targetHost);
        }
    }
    if (!job.tempName.empty()) unlink(job.tempName.c_str());
    job.tempName.clear();
}

int RunCopy(CopyJob& job, const char* targetHost) {
    SweepStaleTemporaries(DirectoryOf(targetHost));
    int rc = OpenTargetOf(job, targetHost);
    if (rc == NO_ERROR && job.append && !job.device) rc = OpenAppendTarget(job);
    if (rc != NO_ERROR) return rc;
    bool whole = !job.append && !job.device;  // a new file with the source's metadata
    if (whole) rc = CopyAttributes(job.source, job.target);
    if (rc == NO_ERROR) rc = CopyData(job);
    if (rc == NO_ERROR) rc = CheckSourceUnchanged(job);
    if (rc == NO_ERROR && whole) rc = FinishCopy(job);
    if (rc == NO_ERROR && whole) rc = CommitNewFile(job);
    return rc;
}

int CopyFromSource(int source, const char* targetHost, bool append, bool knownMissing);

}  // namespace

int HostCopyFile(const char* sourceHost, const char* targetHost, bool append) {
    // Without O_NONBLOCK a FIFO in the list would hold the program in open()
    // until some writer appears; only a regular file's data is copied, since
    // a pipe or a device has no end that the copy could wait for.
    int source = open(sourceHost, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (source < 0) return OsErrorForPath(errno, sourceHost);
    return CopyFromSource(source, targetHost, append, false);
}

namespace {

// The copy from an open source, which it closes.
int CopyFromSource(int source, const char* targetHost, bool append, bool knownMissing) {
    CopyJob job{};
    job.knownMissing = knownMissing;
    job.source = source;
    job.target = -1;
    job.append = append;
    job.rangeCalls = true;
    int rc = NO_ERROR;
    if (fstat(job.source, &job.sourceInfo) != 0) rc = ErrnoCode();
    if (rc == NO_ERROR && !S_ISREG(job.sourceInfo.st_mode)) rc = ERROR_ACCESS_DENIED;
    if (rc == NO_ERROR) {
        if (job.sourceInfo.st_size >= off_t(FIRST_BLOCK)) posix_fadvise(job.source, 0, 0, POSIX_FADV_SEQUENTIAL);
        rc = RunCopy(job, targetHost);
    }
    if (rc != NO_ERROR) UndoCopy(job);
    close(job.source);
    if (job.target >= 0 && close(job.target) != 0 && rc == NO_ERROR) {
        // Only a device or an append can still fail here: a new file has its
        // name already, and its data went out without error.
        rc = ErrnoCode();
        if (job.append) UndoCopy(job);
    }
    return rc;
}

// The engine looks at a file's source and tests its target just before it
// copies the file: the look-ups made for those tests serve the copy, once,
// as long as the program has changed no name since. What another program
// changed in between is met by the copy's own calls: a source or target
// directory that is no longer there fails as not found, and the copy is
// made once more on paths resolved anew.
struct SeenPath {
    bool valid;
    std::string os2;
    unsigned nameChanges;  // NameChangeCount() when it was resolved
    HostPath path;
};
SeenPath seenSource, seenTarget;

// A whole path (X:\...) is the same place whatever the current directories.
bool WholePath(const char* os2Path) {
    return os2Path[0] != 0 && os2Path[1] == ':' && (os2Path[2] == '\\' || os2Path[2] == '/');
}

void RememberSeen(SeenPath* seen, const char* os2Path, const HostPath& path) {
    seen->valid = WholePath(os2Path);
    if (!seen->valid) return;
    seen->os2 = os2Path;
    seen->nameChanges = NameChangeCount();
    seen->path = path;
}

// The resolved path of os2Path: the one seen, when it still stands (used
// up by this), else resolved now.
int ResolveSeen(SeenPath* seen, const char* os2Path, HostPath* path, bool* fromSeen) {
    *fromSeen = seen->valid && seen->nameChanges == NameChangeCount() && seen->os2 == os2Path;
    seen->valid = false;
    if (*fromSeen) {
        *path = seen->path;
        return NO_ERROR;
    }
    return ResolveOs2Path(os2Path, path, true);
}

int ResolveAndCopy(const char* os2Source, const char* os2Target, bool append, bool* fromSeen) {
    HostPath from, to;
    bool sourceSeen = false, targetSeen = false;
    int rc = ResolveSeen(&seenSource, os2Source, &from, &sourceSeen);
    if (rc == NO_ERROR) rc = ResolveSeen(&seenTarget, os2Target, &to, &targetSeen);
    *fromSeen = sourceSeen || targetSeen;
    if (rc != NO_ERROR) return rc;
    return HostCopyFile(from.host.c_str(), to.host.c_str(), append);
}

}  // namespace

void HostForgetTestedPaths() {
    seenSource.valid = false;
    seenTarget.valid = false;
}

int HostCopyOs2(const char* os2Source, const char* os2Target, bool append) {
    bool fromSeen = false;
    int rc = ResolveAndCopy(os2Source, os2Target, append, &fromSeen);
    if (fromSeen && (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND)) {
        rc = ResolveAndCopy(os2Source, os2Target, append, &fromSeen);
    }
    return rc;
}

int HostCopyListed(const ListedFile& source, const char* os2Target, bool append) {
    seenSource.valid = false;
    HostPath to;
    bool targetSeen = false;
    int rc = ResolveSeen(&seenTarget, os2Target, &to, &targetSeen);
    if (rc != NO_ERROR) return rc;
    int fd = -1;
    // Read, not written: a link in the name's place is read through, as the
    // search listed what it points at.
    rc = ListedOpenSource(source, &fd);
    if (rc != NO_ERROR) return rc;
    rc = CopyFromSource(fd, to.host.c_str(), append, !to.lastFound);
    if (targetSeen && (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND)) {
        rc = ResolveOs2Path(os2Target, &to, true);
        if (rc == NO_ERROR) rc = ListedOpenSource(source, &fd);
        if (rc == NO_ERROR) rc = CopyFromSource(fd, to.host.c_str(), append, !to.lastFound);
    }
    return rc;
}

int HostSameFileListed(const ListedFile& file, const char* os2Path, int* same) {
    HostPath path;
    *same = 0;
    int rc = ResolveOs2Path(os2Path, &path, true);
    if (rc == ERROR_PATH_NOT_FOUND || rc == ERROR_FILE_NOT_FOUND) return NO_ERROR;
    if (rc != NO_ERROR) return rc;
    if (!path.lastFound) return NO_ERROR;
    bool one = false;
    rc = ListedSameFile(file, path.host.c_str(), &one);
    if (rc == ERROR_PATH_NOT_FOUND || rc == ERROR_FILE_NOT_FOUND) return NO_ERROR;
    *same = one ? 1 : 0;
    return rc;
}

int HostOpenCopySource(const char* os2Path, int* fd) {
    HostPath path;
    int rc = ResolveOs2Path(os2Path, &path, true);
    if (rc != NO_ERROR) return rc;
    if (!path.lastFound) return ERROR_FILE_NOT_FOUND;
    int opened = open(path.host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0) return OsErrorForPath(errno, path.host.c_str());
    *fd = opened;
    return NO_ERROR;
}

int HostCopySourceKind(const char* os2Path, bool* regular) {
    HostPath path;
    *regular = false;
    seenSource.valid = false;
    int rc = ResolveOs2Path(os2Path, &path, true);
    if (rc != NO_ERROR) return rc;
    if (!path.lastFound) return ERROR_FILE_NOT_FOUND;
    if (int injected = HostFault(CALL_OPEN); injected != 0) return OsErrorFromErrno(injected);
    RememberSeen(&seenSource, os2Path, path);
    // The look-up has seen the file already; a link is followed.
    struct stat info;
    info.st_mode = path.lastMode;
    if ((info.st_mode == 0 || S_ISLNK(info.st_mode)) && stat(path.host.c_str(), &info) != 0) {
        return OsErrorForPath(errno, path.host.c_str());
    }
    if (S_ISDIR(info.st_mode)) return ERROR_ACCESS_DENIED;
    *regular = S_ISREG(info.st_mode);
    return NO_ERROR;
}

int HostOpenCopyTarget(const char* os2Path, int* fd, bool* exists) {
    HostPath path;
    *fd = -1;
    *exists = false;
    seenTarget.valid = false;
    int rc = ResolveOs2Path(os2Path, &path, true);
    if (rc != NO_ERROR) return rc;
    *exists = path.lastFound;
    if (int injected = HostFault(CALL_OPEN); injected != 0) return OsErrorFromErrno(injected);
    if (!path.lastFound) {
        // The look-up that missed the name has just made sure of the
        // directory's change time: a directory found writable before, and
        // not changed in its owner or bits since, is asked no more.
        if (!DirKnownWritable(path.parentHost)) {
            if (access(path.parentHost.c_str(), W_OK | X_OK) != 0) {
                return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : OsErrorFromErrno(errno);
            }
            NoteDirWritable(path.parentHost);
        }
        RememberSeen(&seenTarget, os2Path, path);
        return NO_ERROR;
    }
    struct stat info;
    if (stat(path.host.c_str(), &info) != 0) return OsErrorForPath(errno, path.host.c_str());
    if (S_ISDIR(info.st_mode)) return ERROR_ACCESS_DENIED;
    int flags = S_ISREG(info.st_mode) ? O_WRONLY : O_RDONLY | O_NONBLOCK;
    if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) return ERROR_ACCESS_DENIED;
    int opened = open(path.host.c_str(), flags | O_CLOEXEC);
    if (opened < 0) return OsErrorForPath(errno, path.host.c_str());
    RememberSeen(&seenTarget, os2Path, path);
    *fd = opened;
    return NO_ERROR;
}

int HostSameFileOs2(const char* os2A, const char* os2B, int* same) {
    HostPath a, b;
    *same = 0;
    int rc = ResolveOs2Path(os2A, &a, true);
    if (rc == NO_ERROR) rc = ResolveOs2Path(os2B, &b, true);
    if (rc == ERROR_PATH_NOT_FOUND || rc == ERROR_FILE_NOT_FOUND) return NO_ERROR;
    if (rc != NO_ERROR) return rc;
    if (a.lastFound && b.lastFound) *same = SameInode(a.host.c_str(), b.host.c_str()) ? 1 : 0;
    return NO_ERROR;
}

void HostCloseCopyHandle(int fd) {
    if (fd >= 0) close(fd);
}
