// The attribute word over mode bits and user.DOSATTRIB. The extended
// attribute is written as "0x" and hex digits without a closing NUL; reading
// accepts that, the NUL-terminated legacy form, and the binary blob whose
// string part is empty from version 4 on. The load reads it later, by name
// in an open directory, so the kernel does not walk the whole path again for
// every file.
#include "qenta/platform/dos_attrib.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "qenta/platform/find_record.h"
#include "qenta/platform/host_faults.h"
#include "qenta/platform/host_errors.h"

namespace {

const char* const DOSATTRIB_NAME = "user.DOSATTRIB";

// "0x" and hex digits up to length or a NUL.
bool ParseHexText(const uint8_t* data, size_t length, uint32_t* attributes) {
    if (length < 3 || data[0] != '0' || (data[1] != 'x' && data[1] != 'X')) return false;
    uint32_t value = 0;
    size_t i = 2;
    for (; i < length && data[i] != '\0'; i++) {
        uint8_t c = data[i];
        int digit = (c >= '0' && c <= '9') ? c - '0'
                  : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                  : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (digit < 0 || i > 9) return false;
        value = value << 4 | uint32_t(digit);
    }
    if (i == 2) return false;
    *attributes = value;
    return true;
}

uint32_t LittleEndian(const uint8_t* data, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = bytes; i-- > 0;) value = value << 8 | data[i];
    return value;
}

size_t AlignUp(size_t offset, size_t size) {
    return (offset + size - 1) / size * size;
}

// The blob after the string: 16-bit version, 32-bit copy of it, then for
// versions 3 to 5 the valid-flags word and the attribute word.
bool ParseBlob(const uint8_t* data, size_t length, size_t offset, uint32_t* attributes) {
    offset = AlignUp(offset, 2);
    if (offset + 2 > length) return false;
    uint32_t version = LittleEndian(data + offset, 2);
    offset = AlignUp(offset + 2, 4);
    if (offset + 4 > length || LittleEndian(data + offset, 4) != version) return false;
    if (version < 3 || version > 5) return false;
    offset += 4;
    if (offset + 8 > length) return false;
    if ((LittleEndian(data + offset, 4) & 1) == 0) return false;
    *attributes = LittleEndian(data + offset + 4, 4);
    return true;
}

// The file systems met without user extended attributes (tmpfs before
// Linux 6.6, for one): asking again for every file would cost a call each.
struct XattrMemory {
    std::vector<dev_t> without;  // devices whose reads said ENOTSUP
    bool noGetxattrat;           // the kernel lacks getxattrat (before 6.13)
    int procFd;                  // 1 /proc/self/fd paths work, 0 not, -1 not tried
};
XattrMemory xattrMemory = {.without = {}, .noGetxattrat = false, .procFd = -1};

bool KnownWithout(dev_t device) {
    for (dev_t d : xattrMemory.without) {
        if (d == device) return true;
    }
    return false;
}

// Where an extended attribute is read: a whole path, or a name in a
// directory open as dirFd (hostDir its path, for the last fallback).
struct XattrPlace {
    const char* hostPath;  // null for the directory form
    int dirFd;
    const char* hostDir;
    const char* name;
};

#ifndef SYS_getxattrat
#if defined(__x86_64__) || defined(__aarch64__) || defined(__riscv)
#define SYS_getxattrat 464
#endif
#endif

// The argument block of getxattrat (struct xattr_args of the kernel).
struct XattrArgs {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};

// getxattr of a name in an open directory: getxattrat where the kernel has
// it, else the directory's /proc/self/fd path, else the full path.
ssize_t GetXattrAt(const XattrPlace& at, const char* attribute, void* data, size_t size) {
#ifdef SYS_getxattrat
    int fault = HostFault(CALL_GETXATTRAT);
    if (!xattrMemory.noGetxattrat && fault == 0) {
        XattrArgs args = {uint64_t(uintptr_t(data)), uint32_t(size), 0};
        long length = syscall(SYS_getxattrat, at.dirFd, at.name, 0, attribute, &args, sizeof args);
        if (length >= 0 || errno != ENOSYS) return ssize_t(length);
        xattrMemory.noGetxattrat = true;
    }
#endif
    if (xattrMemory.procFd < 0) xattrMemory.procFd = access("/proc/self/fd", F_OK) == 0 ? 1 : 0;
    std::string path = xattrMemory.procFd == 1 ? "/proc/self/fd/" + std::to_string(at.dirFd)
                                               : std::string(at.hostDir);
    path += '/';
    path += at.name;
    return getxattr(path.c_str(), attribute, data, size);
}

ssize_t GetXattr(const XattrPlace& at, const char* attribute, void* data, size_t size) {
    if (at.hostPath != nullptr) return getxattr(at.hostPath, attribute, data, size);
    return GetXattrAt(at, attribute, data, size);
}

// The whole stored word, every bit of it (Samba and Windows keep 0x80
// normal, 0x100 temporary, 0x2000 not indexed and more beside ours); an
// errno when there is none (ENOTSUP at once for a file system already found
// without them).
int ReadStoredWord(const XattrPlace& at, dev_t device, uint32_t* word) {
    if (KnownWithout(device)) return ENOTSUP;
    uint8_t data[256];
    int fault = HostFault(CALL_GETXATTR);
    if (fault != 0) errno = fault;
    ssize_t length = fault != 0 ? -1 : GetXattr(at, DOSATTRIB_NAME, data, sizeof data);
    if (length < 0) {
        if (errno == ENOTSUP) xattrMemory.without.push_back(device);
        return errno;
    }
    if (!ParseDosAttrib(data, size_t(length), word)) return ENODATA;
    return 0;
}

// The stored hidden, system and archive bits, as ReadStoredWord.
int ReadDosAttrib(const XattrPlace& at, dev_t device, uint32_t* bits) {
    int rc = ReadStoredWord(at, device, bits);
    *bits &= DOSATTRIB_BITS;
    return rc;
}

// The word to store for the attributes asked for: the stored word with its
// hidden, system and archive bits replaced, its read-only bit following a
// change of the file's, and every other bit as it was; without a stored
// word the bits this program has always written (the directory bit,
// read-only, hidden, system, archive).
uint32_t WordToStore(bool hasStored, uint32_t stored, uint32_t attributes, uint32_t current) {
    if (!hasStored) return (current & FILE_DIRECTORY) | (attributes & (DOSATTRIB_BITS | FILE_READONLY));
    uint32_t word = (stored & ~DOSATTRIB_BITS) | (attributes & DOSATTRIB_BITS);
    if (((current ^ attributes) & FILE_READONLY) != 0) word = (word & ~FILE_READONLY) | (attributes & FILE_READONLY);
    return word;
}

// One of our extended attributes, as text; 50 where the file system keeps
// no user extended attributes.
int WriteTextXattr(const char* hostPath, const char* name, const char* text, int length) {
    if (hostFaults.setXattrErrno != 0) errno = hostFaults.setXattrErrno;
    if (hostFaults.setXattrErrno != 0 || setxattr(hostPath, name, text, size_t(length), 0) != 0) {
        return errno == ENOTSUP ? ERROR_NOT_SUPPORTED : OsErrorForPath(errno, hostPath);
    }
    return NO_ERROR;
}

int WriteDosAttrib(const char* hostPath, uint32_t attributes) {
    char text[16];
    int length = snprintf(text, sizeof text, "0x%x", unsigned(attributes));
    return WriteTextXattr(hostPath, DOSATTRIB_NAME, text, length);
}

// The archive record: the modification time (nanoseconds, decimal) that the
// file had when its archive bit was cleared. Other programs that write the
// file do not set the bit as OS/2 programs would; a modification time that
// differs from the record shows that they wrote, and the bit reads as set.
long long MtimeNanoseconds(const struct stat& info) {
    return (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
}

// True when the record is there and names another modification time.
bool ChangedSinceCleared(const XattrPlace& at, const struct stat& info) {
    char text[32];
    ssize_t length = GetXattr(at, ARCHIVED_RECORD_NAME, text, sizeof text - 1);
    if (length <= 0) return false;
    text[length] = 0;
    char* end = nullptr;
    long long recorded = strtoll(text, &end, 10);
    return end == text || recorded != MtimeNanoseconds(info);
}

// Drops the record: the bit is set, or the clear it stood for failed.
int DropArchivedRecord(const char* hostPath) {
    if (removexattr(hostPath, ARCHIVED_RECORD_NAME) != 0 && errno != ENODATA && errno != ENOTSUP) {
        return OsErrorForPath(errno, hostPath);
    }
    return NO_ERROR;
}

// Records the modification time for a clear of the bit. Extended-attribute
// writes leave the modification time alone (only the change time moves), so
// the record stays true through the DOSATTRIB write that follows.
int WriteArchivedRecord(const char* hostPath) {
    struct stat info;
    if (stat(hostPath, &info) != 0) return OsErrorForPath(errno, hostPath);
    char text[32];
    int length = snprintf(text, sizeof text, "%lld", MtimeNanoseconds(info));
    return WriteTextXattr(hostPath, ARCHIVED_RECORD_NAME, text, length);
}

// The word and its record in the order that is safe when the program stops
// between the two writes: a clear writes the record first, a set drops it
// last, so a leftover record always sits beside a set bit, where it is not
// read. A failure leaves the old word, or no word where there was none.
int WriteWordAndRecord(const char* hostPath, uint32_t word, bool hadWord, uint32_t oldWord) {
    if ((word & FILE_ARCHIVED) == 0) {
        int rc = WriteArchivedRecord(hostPath);
        if (rc == NO_ERROR) rc = WriteDosAttrib(hostPath, word);
        if (rc != NO_ERROR && (oldWord & FILE_ARCHIVED) != 0) DropArchivedRecord(hostPath);
        return rc;
    }
    int rc = WriteDosAttrib(hostPath, word);
    if (rc == NO_ERROR) rc = DropArchivedRecord(hostPath);
    if (rc != NO_ERROR) {
        if (hadWord) WriteDosAttrib(hostPath, oldWord);
        else removexattr(hostPath, DOSATTRIB_NAME);
    }
    return rc;
}

// The mode with the write bits for readOnly: setting clears every write bit,
// clearing gives the owner write permission.
mode_t ModeFor(mode_t mode, bool readOnly) {
    mode &= 07777;
    return readOnly ? mode & ~mode_t(0222) : mode | S_IWUSR;
}

// The hidden, system and archive bits of a file whose stat is info (null:
// taken only when the archive record has to be checked against it).
uint32_t StoredBits(const XattrPlace& at, dev_t device, const struct stat* info) {
    uint32_t stored = 0;
    if (ReadDosAttrib(at, device, &stored) != 0) return FILE_ARCHIVED;
    if ((stored & FILE_ARCHIVED) != 0) return stored;
    struct stat own;
    if (info == nullptr) {
        bool known = at.hostPath != nullptr ? stat(at.hostPath, &own) == 0 : fstatat(at.dirFd, at.name, &own, 0) == 0;
        if (!known) return stored;
        info = &own;
    }
    return ChangedSinceCleared(at, *info) ? stored | FILE_ARCHIVED : stored;
}

XattrPlace PathPlace(const char* hostPath) {
    return XattrPlace{hostPath, -1, nullptr, nullptr};
}

int ChangeMode(const char* hostPath, mode_t from, mode_t to) {
    if ((from & 07777) == to) return NO_ERROR;
    if (chmod(hostPath, to) != 0) return OsErrorForPath(errno, hostPath);
    return NO_ERROR;
}

}  // namespace

bool ParseDosAttrib(const uint8_t* data, size_t length, uint32_t* attributes) {
    if (ParseHexText(data, length, attributes)) return true;
    const void* nul = memchr(data, 0, length);
    if (nul == nullptr) return false;
    size_t stringEnd = size_t(static_cast<const uint8_t*>(nul) - data) + 1;
    return ParseBlob(data, length, stringEnd, attributes);
}

uint32_t ModeAttributes(const struct stat& info) {
    uint32_t bits = 0;
    if (S_ISDIR(info.st_mode)) bits |= FILE_DIRECTORY;
    if ((info.st_mode & S_IWUSR) == 0) bits |= FILE_READONLY;
    return bits;
}

uint32_t HostAttributes(const char* hostPath, const struct stat& info) {
    return StoredBits(PathPlace(hostPath), info.st_dev, &info) | ModeAttributes(info);
}

uint32_t HostAttributesAt(int dirFd, const char* hostDir, const char* name, const struct stat& info) {
    return StoredBits(XattrPlace{nullptr, dirFd, hostDir, name}, info.st_dev, &info) | ModeAttributes(info);
}

int HostDirAttributes(const char* hostDir, const char* const* names, int count, uint32_t* bits) {
    for (int i = 0; i < count; i++) bits[i] = FILE_ARCHIVED;
    // O_PATH: the names are looked up in it, never read, so search
    // permission on the directory is enough.
    int fd = open(hostDir, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return OsErrorForPath(errno, hostDir);
    int rc = HostDirAttributesAt(fd, hostDir, names, count, bits);
    close(fd);
    return rc;
}

int HostDirAttributesAt(int dirFd, const char* hostDir, const char* const* names, int count, uint32_t* bits) {
    for (int i = 0; i < count; i++) bits[i] = FILE_ARCHIVED;
    struct stat info;
    if (fstat(dirFd, &info) != 0) return OsErrorFromErrno(errno);
    for (int i = 0; i < count; i++)
        bits[i] = StoredBits(XattrPlace{nullptr, dirFd, hostDir, names[i]}, info.st_dev, nullptr);
    return NO_ERROR;
}

void HostDosAttribForget() {
    xattrMemory.without.clear();
}

int HostQueryAttributes(const char* hostPath, uint32_t* attributes) {
    struct stat info;
    if (stat(hostPath, &info) != 0) return OsErrorForPath(errno, hostPath);
    *attributes = HostAttributes(hostPath, info);
    return NO_ERROR;
}

int HostSetAttributes(const char* hostPath, uint32_t attributes) {
    struct stat info;
    if (stat(hostPath, &info) != 0) return OsErrorForPath(errno, hostPath);
    uint32_t current = HostAttributes(hostPath, info);
    bool readOnly = (attributes & FILE_READONLY) != 0;
    uint32_t stored = 0;
    bool hasStored = ReadStoredWord(PathPlace(hostPath), info.st_dev, &stored) == 0;
    uint32_t word = WordToStore(hasStored, stored, attributes, current);
    // The stored word is written where the bits of ours change, and where a
    // change of the read-only state would leave its read-only bit telling
    // another program otherwise.
    bool eaChanges = (current & DOSATTRIB_BITS) != (attributes & DOSATTRIB_BITS) ||
                     (hasStored && ((stored ^ word) & FILE_READONLY) != 0);
    // Setting an extended attribute needs write permission: a file that is
    // read-only gets the owner's write bit for the moment of the write, and
    // one that becomes read-only loses it only afterwards.
    mode_t mode = info.st_mode & 07777;
    if (eaChanges) {
        int rc = ChangeMode(hostPath, mode, ModeFor(mode, false));
        if (rc != NO_ERROR) return rc;
        mode_t writable = ModeFor(mode, false);
        rc = WriteWordAndRecord(hostPath, word, hasStored, hasStored ? stored : current & DOSATTRIB_BITS);
        if (rc != NO_ERROR) {
            ChangeMode(hostPath, writable, mode);
            return rc;
        }
        return ChangeMode(hostPath, writable, ModeFor(mode, readOnly));
    }
    return ChangeMode(hostPath, mode, ModeFor(mode, readOnly));
}

int HostMarkArchived(const char* hostPath) {
    // A file that cannot be reached has no stored word to change either.
    struct stat info;
    if (stat(hostPath, &info) != 0) return NO_ERROR;
    uint32_t stored = 0;
    if (ReadDosAttrib(PathPlace(hostPath), info.st_dev, &stored) != 0 || (stored & FILE_ARCHIVED) != 0)
        return NO_ERROR;
    return HostSetAttributes(hostPath, HostAttributes(hostPath, info) | FILE_ARCHIVED);
}
