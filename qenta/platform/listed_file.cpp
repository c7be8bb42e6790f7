// The calls on listed files, relative to the descriptor of their directory.
// The directories used last are kept open in a small table; a call first
// looks at the directory's path (one stat) to prove that the path still
// leads to the directory found, then acts through the kept descriptor, so
// a directory swapped for another after the look is still not the one acted
// in: whatever is done happens in the directory that was listed.
#include "qenta/platform/listed_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "qenta/platform/dos_attrib.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/find_record.h"
#include "qenta/platform/host_faults.h"
#include "qenta/platform/host_file.h"
#include "qenta/platform/host_time.h"
#include "qenta/platform/path_resolve.h"

namespace {

constexpr size_t KEPT_DIRS = 32;

struct KeptDir {
    std::string host;  // the path it was opened by
    DirIdentity id;    // what it is
    int fd;            // O_PATH | O_DIRECTORY
};

struct KeptDirs {
    std::vector<KeptDir> dirs;  // the one used last at the end
};
KeptDirs kept;

// The directory that a look at a copy's source proved, for the open of the
// same source that comes next (once, and only while the program has changed
// no name since), as the copy's look-ups serve its copy.
struct ProvenSource {
    bool valid;
    std::string host;
    std::string name;
    unsigned changes;  // NameChangeCount() then
    int fd;
};
ProvenSource provenSource = {false, "", "", 0, -1};

bool SameIdentity(const struct stat& info, const DirIdentity& id) {
    return uint64_t(info.st_dev) == id.device && uint64_t(info.st_ino) == id.inode;
}

// errno of the injected fault for call, else 0.
int Injected(HostCall call) {
    int injected = HostFault(call);
    if (injected != 0) errno = injected;
    return injected;
}

int DirFailure(int error) {
    return error == ENOENT || error == ENOTDIR || error == ELOOP ? ERROR_PATH_NOT_FOUND
                                                                 : OsErrorFromErrno(error);
}

// The name's own failures: gone is 2 (the directory was proven before).
int NameFailure(int error) {
    if (error == ENOENT) return ERROR_FILE_NOT_FOUND;
    if (error == ELOOP || error == EISDIR) return ERROR_ACCESS_DENIED;
    return OsErrorFromErrno(error);
}

int OpenKept(const ListedFile& file, int* fd) {
    int opened = open(file.dirHost, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) return DirFailure(errno);
    struct stat info;
    // Swapped between the look and the open: not the directory found.
    if (fstat(opened, &info) != 0 || !SameIdentity(info, file.dir)) {
        close(opened);
        return ERROR_PATH_NOT_FOUND;
    }
    if (kept.dirs.size() == KEPT_DIRS) {
        if (provenSource.fd == kept.dirs.front().fd) provenSource.valid = false;
        close(kept.dirs.front().fd);
        kept.dirs.erase(kept.dirs.begin());
    }
    kept.dirs.push_back(KeptDir{file.dirHost, file.dir, opened});
    *fd = opened;
    return NO_ERROR;
}

bool IsDotName(const char* name) {
    return name[0] == '\0' || strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

int RenameByLinkAt(int fromDir, const char* from, int toDir, const char* to) {
    if (linkat(fromDir, from, toDir, to, 0) == 0) {
        if (unlinkat(fromDir, from, 0) == 0) return NO_ERROR;
        int rc = NameFailure(errno);
        unlinkat(toDir, to, 0);
        return rc;
    }
    if (errno == EEXIST) return ERROR_ACCESS_DENIED;
    if (errno == EXDEV) return ERROR_NOT_SAME_DEVICE;
    if (errno != EPERM && errno != ENOTSUP && errno != EMLINK) return NameFailure(errno);
    // No hard links here (or a directory): look, then rename.
    struct stat info;
    if (fstatat(toDir, to, &info, AT_SYMLINK_NOFOLLOW) == 0) return ERROR_ACCESS_DENIED;
    if (renameat(fromDir, from, toDir, to) == 0) return NO_ERROR;
    return errno == EXDEV ? ERROR_NOT_SAME_DEVICE : NameFailure(errno);
}

int RenameAt(int fromDir, const char* from, int toDir, const char* to, bool replacing) {
    if (Injected(CALL_RENAME) != 0) return errno == EXDEV ? ERROR_NOT_SAME_DEVICE : NameFailure(errno);
    if (replacing) {
        if (renameat(fromDir, from, toDir, to) == 0) return NO_ERROR;
        if (errno == EXDEV) return ERROR_NOT_SAME_DEVICE;
        if (errno == EEXIST || errno == ENOTEMPTY) return ERROR_ACCESS_DENIED;
        return NameFailure(errno);
    }
    if (renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0) return NO_ERROR;
    if (errno == EEXIST) return ERROR_ACCESS_DENIED;
    if (errno == EXDEV) return ERROR_NOT_SAME_DEVICE;
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) return RenameByLinkAt(fromDir, from, toDir, to);
    return NameFailure(errno);
}

void NoteRemoved(const ListedFile& file) {
    NoteNameRemoved(file.dirHost, file.name);
}

}  // namespace

int HostDirIdentity(const char* hostDir, DirIdentity* id) {
    struct stat info;
    if (stat(hostDir, &info) != 0) return DirFailure(errno);
    if (!S_ISDIR(info.st_mode)) return ERROR_PATH_NOT_FOUND;
    id->device = uint64_t(info.st_dev);
    id->inode = uint64_t(info.st_ino);
    return NO_ERROR;
}

namespace {

// The kept descriptor of the directory found as id at host; -1.
int KeptFd(const char* host, DirIdentity id) {
    for (size_t i = kept.dirs.size(); i-- > 0;) {
        const KeptDir& dir = kept.dirs[i];
        if (dir.id.device == id.device && dir.id.inode == id.inode && dir.host == host) return dir.fd;
    }
    return -1;
}

}  // namespace

int ListedDirFd(const ListedFile& file, int* fd) {
    if (Injected(CALL_OPENDIR) != 0) return DirFailure(errno);
    struct stat now;
    if (stat(file.dirHost, &now) != 0) return DirFailure(errno);
    if (!S_ISDIR(now.st_mode) || !SameIdentity(now, file.dir)) return ERROR_PATH_NOT_FOUND;
    *fd = KeptFd(file.dirHost, file.dir);
    return *fd >= 0 ? NO_ERROR : OpenKept(file, fd);
}

void ListedDirsRelease() {
    provenSource.valid = false;
    for (const KeptDir& dir : kept.dirs) close(dir.fd);
    kept.dirs.clear();
}

int ListedDirsOpen() {
    return int(kept.dirs.size());
}

int ListedQuery(const ListedFile& file, ListedInfo* info) {
    int dirFd = -1;
    int rc = ListedDirFd(file, &dirFd);
    if (rc != NO_ERROR) return rc;
    struct stat own;
    if (fstatat(dirFd, file.name, &own, AT_SYMLINK_NOFOLLOW) != 0) return NameFailure(errno);
    struct stat target = own;
    info->symbolicLink = S_ISLNK(own.st_mode);
    // A link shows what it points at, as the search listed it; one to
    // nowhere shows as itself.
    if (info->symbolicLink && fstatat(dirFd, file.name, &target, 0) != 0) target = own;
    info->links = uint64_t(own.st_nlink);
    info->size = S_ISDIR(target.st_mode) ? 0 : uint64_t(target.st_size);
    info->attributes = HostAttributesAt(dirFd, file.dirHost, file.name, target);
    PackHostTime(target.st_mtime, &info->date, &info->time);
    return NO_ERROR;
}


int ListedKind(const ListedFile& file, bool* regular, bool* directory) {
    int dirFd = -1;
    provenSource.valid = false;
    int rc = ListedDirFd(file, &dirFd);
    if (rc != NO_ERROR) return rc;
    provenSource = ProvenSource{true, file.dirHost, file.name, NameChangeCount(), dirFd};
    struct stat info;
    if (fstatat(dirFd, file.name, &info, 0) != 0 && fstatat(dirFd, file.name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return NameFailure(errno);
    *regular = S_ISREG(info.st_mode);
    *directory = S_ISDIR(info.st_mode);
    return NO_ERROR;
}

int ListedOpenSource(const ListedFile& file, int* fd) {
    int dirFd = -1;
    bool proven = provenSource.valid && provenSource.changes == NameChangeCount() &&
                  provenSource.host == file.dirHost && provenSource.name == file.name;
    provenSource.valid = false;
    int rc = proven ? NO_ERROR : ListedDirFd(file, &dirFd);
    if (rc != NO_ERROR) return rc;
    if (proven) dirFd = provenSource.fd;
    if (Injected(CALL_OPEN) != 0) return NameFailure(errno);
    *fd = openat(dirFd, file.name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    return *fd < 0 ? NameFailure(errno) : NO_ERROR;
}

int ListedDelete(const ListedFile& file) {
    int dirFd = -1;
    int rc = ListedDirFd(file, &dirFd);
    if (rc != NO_ERROR) return rc;
    if (IsDotName(file.name)) return ERROR_ACCESS_DENIED;
    if (Injected(CALL_UNLINK) != 0 || unlinkat(dirFd, file.name, 0) != 0) {
        return errno == EISDIR || errno == EPERM ? ERROR_ACCESS_DENIED : NameFailure(errno);
    }
    NoteRemoved(file);
    return NO_ERROR;
}

int ListedOpen(const ListedFile& file, int flags, int* fd) {
    int dirFd = -1;
    int rc = ListedDirFd(file, &dirFd);
    if (rc != NO_ERROR) return rc;
    int host = HostOpenFlags(flags & ~(OPEN_CREATE | OPEN_EXCLUSIVE));
    if ((flags & OPEN_WRITE) != 0) host |= O_NOFOLLOW;
    if (Injected(CALL_OPEN) != 0) return NameFailure(errno);
    int opened = openat(dirFd, file.name, host);
    if (opened < 0) return NameFailure(errno);
    rc = HostAcceptOpened(opened);
    if (rc == NO_ERROR) *fd = opened;
    return rc;
}

int ListedSetAttributes(const ListedFile& file, uint32_t attributes) {
    int dirFd = -1;
    int rc = ListedDirFd(file, &dirFd);
    if (rc != NO_ERROR) return rc;
    int opened = openat(dirFd, file.name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0) return NameFailure(errno);
    struct stat info;
    if (fstat(opened, &info) != 0 || S_ISLNK(info.st_mode)) {
        close(opened);
        return ERROR_ACCESS_DENIED;
    }
    // The descriptor's own path in /proc names exactly the file opened,
    // whatever is done to its name meanwhile.
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", opened);
    rc = HostSetAttributes(self, attributes);
    close(opened);
    return rc;
}

void ListedDirAttributes(const ListedFile& file, const char* const* names, int count, uint32_t* bits) {
    int dirFd = -1;
    for (int i = 0; i < count; i++) bits[i] = FILE_ARCHIVED;
    if (ListedDirFd(file, &dirFd) != NO_ERROR) return;
    HostDirAttributesAt(dirFd, file.dirHost, names, count, bits);
}

int ListedRename(const ListedFile& file, const char* newName, bool replacing) {
    int dirFd = -1;
    int rc = ListedDirFd(file, &dirFd);
    if (rc != NO_ERROR) return rc;
    if (IsDotName(file.name) || IsDotName(newName) || strchr(newName, '/') != nullptr)
        return ERROR_ACCESS_DENIED;
    if (strcmp(file.name, newName) == 0) return NO_ERROR;
    rc = RenameAt(dirFd, file.name, dirFd, newName, replacing);
    if (rc == ERROR_ACCESS_DENIED && !replacing && SameNameIgnoringCase(file.name, newName)) {
        // A file system that folds case finds the file itself under the new
        // case: the rename only gives it that case, replacing nothing.
        struct stat a, b;
        if (fstatat(dirFd, file.name, &a, AT_SYMLINK_NOFOLLOW) == 0 &&
            fstatat(dirFd, newName, &b, AT_SYMLINK_NOFOLLOW) == 0 && a.st_dev == b.st_dev &&
            a.st_ino == b.st_ino)
            rc = RenameAt(dirFd, file.name, dirFd, newName, true);
    }
    if (rc != NO_ERROR) return rc;
    NoteRemoved(file);
    NoteNameAdded(file.dirHost, newName);
    return NO_ERROR;
}

int ListedMoveTo(const ListedFile& file, const char* targetHost, bool replacing) {
    int dirFd = -1;
    int rc = ListedDirFd(file, &dirFd);
    if (rc != NO_ERROR) return rc;
    if (IsDotName(file.name)) return ERROR_ACCESS_DENIED;
    rc = RenameAt(dirFd, file.name, AT_FDCWD, targetHost, replacing);
    struct stat info;
    // Not found, but the name is there: the target's directory is missing.
    if (rc == ERROR_FILE_NOT_FOUND && fstatat(dirFd, file.name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        rc = ERROR_PATH_NOT_FOUND;
    if (rc != NO_ERROR) return rc;
    NoteRemoved(file);
    NotePathAdded(targetHost);
    return NO_ERROR;
}

namespace {

// The descriptor of a directory that this run holds already (proven when it
// was opened), else the directory at host proven to be id and kept.
int HeldDirFd(const char* host, DirIdentity id, int* fd) {
    *fd = KeptFd(host, id);
    if (*fd >= 0) return NO_ERROR;
    struct stat now;
    if (stat(host, &now) != 0) return DirFailure(errno);
    if (!S_ISDIR(now.st_mode) || !SameIdentity(now, id)) return ERROR_PATH_NOT_FOUND;
    return OpenKept(ListedFile{host, id, ""}, fd);
}

}  // namespace

int ListedMoveInto(const ListedFile& file, const char* toDirHost, DirIdentity toDir, bool* tried) {
    int toFd = -1;
    // A name there in any case, or a target that cannot be told, is for
    // the whole way, which asks.
    *tried = !IsDotName(file.name) && HeldDirFd(toDirHost, toDir, &toFd) == NO_ERROR &&
             FoldedNameAt(toFd, toDirHost, file.name) == 0;
    if (!*tried) return NO_ERROR;
    int dirFd = -1;
    int rc = ListedDirFd(file, &dirFd);
    if (rc != NO_ERROR) return rc;
    rc = RenameAt(dirFd, file.name, toFd, file.name, false);
    struct stat info;
    // Not found, but the name is there: the target directory has gone.
    if (rc == ERROR_FILE_NOT_FOUND && fstatat(dirFd, file.name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        rc = ERROR_PATH_NOT_FOUND;
    if (rc != NO_ERROR) return rc;
    NoteRemoved(file);
    NoteNameAddedAt(toFd, toDirHost, file.name);
    return NO_ERROR;
}

int ListedSameFile(const ListedFile& file, const char* hostPath, bool* same) {
    *same = false;
    int dirFd = -1;
    int rc = ListedDirFd(file, &dirFd);
    if (rc != NO_ERROR) return rc;
    struct stat a, b;
    if (fstatat(dirFd, file.name, &a, 0) != 0 || stat(hostPath, &b) != 0) return NO_ERROR;
    *same = a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    return NO_ERROR;
}

bool ListedHostPath(const ListedFile& file, char* buffer, size_t size) {
    size_t dir = strlen(file.dirHost), name = strlen(file.name);
    bool root = dir == 1 && file.dirHost[0] == '/';
    size_t need = dir + (root ? 0 : 1) + name + 1;
    if (need > size) return false;
    memcpy(buffer, file.dirHost, dir);
    if (!root) buffer[dir++] = '/';
    memcpy(buffer + dir, file.name, name + 1);
    return true;
}

int HostMoveListed(const ListedFile& file, const char* toOs2, bool replacing) {
    HostPath to;
    int rc = ResolveOs2Path(toOs2, &to, true);
    if (rc != NO_ERROR) return rc;
    if (!to.lastFound || replacing) return ListedMoveTo(file, to.host.c_str(), replacing);
    // The name found is the file itself in another case (not another link
    // to it) in its own directory: the move gives it the case asked for.
    bool same = false;
    rc = ListedSameFile(file, to.host.c_str(), &same);
    if (rc != NO_ERROR) return rc;
    bool caseOnly = same && to.parentHost == file.dirHost && SameNameIgnoringCase(to.lastName.c_str(), file.name);
    if (!caseOnly) return ERROR_ACCESS_DENIED;
    HostPath typed;
    rc = ResolveOs2Path(toOs2, &typed, false);
    if (rc != NO_ERROR) return rc;
    return ListedRename(file, typed.lastName.c_str(), false);
}

int HostRenameListed(const ListedFile& file, const char* newName) {
    // Names are one in any case here, as on OS/2: another file whose name
    // differs only in case is an existing target; the file itself under
    // another case only gets the case asked for.
    std::string found;
    if (MatchDirEntry(file.dirHost, newName, &found) && found != file.name) {
        int dirFd = -1;
        int rc = ListedDirFd(file, &dirFd);
        if (rc != NO_ERROR) return rc;
        struct stat a, b;
        bool itself = fstatat(dirFd, file.name, &a, AT_SYMLINK_NOFOLLOW) == 0 &&
                      fstatat(dirFd, found.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 && a.st_dev == b.st_dev &&
                      a.st_ino == b.st_ino;
        if (!itself) return ERROR_ACCESS_DENIED;
    }
    return ListedRename(file, newName, false);
}

int HostFindNamed(const char* os2Dir, const char* name, NamedFile* out) {
    if (name[0] == '\0' || strchr(name, '\\') != nullptr || strchr(name, '/') != nullptr) return ERROR_FILE_NOT_FOUND;
    HostPath dir;
    int rc = ResolveOs2Path(os2Dir, &dir, true);
    if (rc != NO_ERROR) return rc;
    if (!dir.lastFound && !dir.lastName.empty()) return ERROR_PATH_NOT_FOUND;
    if (dir.host.size() >= sizeof out->hostDir) return ERROR_FILENAME_EXCED_RANGE;
    int fd = open(dir.host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return DirFailure(errno);
    struct stat self, own;
    if (fstat(fd, &self) != 0) {
        close(fd);
        return DirFailure(errno);
    }
    // The name as written when the directory has it; another case only when
    // it has no name of exactly that case.
    std::string found = name;
    if (fstatat(fd, name, &own, AT_SYMLINK_NOFOLLOW) != 0 &&
        (!MatchDirEntry(dir.host, name, &found) || fstatat(fd, found.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0)) {
        close(fd);
        return ERROR_FILE_NOT_FOUND;
    }
    struct stat target = own;
    if (S_ISLNK(own.st_mode) && fstatat(fd, found.c_str(), &target, 0) != 0) target = own;
    FindRecord& record = out->record;
    PackHostTime(target.st_mtime, &record.date, &record.time);
    record.size = S_ISDIR(target.st_mode) ? 0 : uint64_t(target.st_size);
    record.allocated = uint64_t(target.st_blocks) * 512;
    record.attributes = HostAttributesAt(fd, dir.host.c_str(), found.c_str(), target);
    record.nameLength = uint8_t(found.size());
    memcpy(record.name, found.c_str(), found.size() + 1);
    close(fd);
    memcpy(out->hostDir, dir.host.c_str(), dir.host.size() + 1);
    out->dir.device = uint64_t(self.st_dev);
    out->dir.inode = uint64_t(self.st_ino);
    std::string os2 = std::string(1, char('A' + dir.drive)) + ":";
    if (!dir.os2Rest.empty()) os2 += "\\" + dir.os2Rest;
    if (os2.size() >= sizeof out->os2Dir) return ERROR_FILENAME_EXCED_RANGE;
    memcpy(out->os2Dir, os2.c_str(), os2.size() + 1);
    return NO_ERROR;
}
