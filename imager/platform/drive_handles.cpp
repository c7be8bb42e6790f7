// The table of open drives and the calls of disk_io.h that work on a handle:
// each checks the handle and hands the call to the drive's backend. Also the
// packet checks and host I/O helpers the backends share.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "imager/platform/drive_backend.h"

// Turns a caller's handle into an open drive and forwards the work through that drive's ops table.
// A handle is a slot number plus one; DriveOpenPath fills the slot and sets inUse last, and
// DriveClose resets it. DriveSeek, DriveRead and DriveWrite share the position kept in the slot,
// while track calls carry their own cylinder, head and sectors. Refusals that don't depend on the
// backend are made here, so backends see resolved drives and checked command bytes.
DriveTable driveTable;

namespace {

// What DriveOpenDetail gives.
struct OpenDetail {
    // Empty until first set, being static, and emptied again by DriveOpenPath as each open starts.
    char text[OPEN_DETAIL_MAX];  // for the open that failed last
};
OpenDetail openDetail;

// Handle 1 is slot 0, so 0 is never a valid handle. A closed handle is refused until its slot is
// taken again.
Drive* DriveOf(int handle) {
    if (handle < 1 || handle > MAX_OPEN_DRIVES) return nullptr;
    Drive* drive = &driveTable.slots[handle - 1];
    return drive->inUse ? drive : nullptr;
}

// Writes through a drive opened read-only are refused as DosWrite refuses them.
bool RefusesWrites(const Drive* drive) { return drive->readOnlyOpen; }

}  // namespace

// The pointer must point into driveTable.slots. The raw backend uses the index to find its own
// state for the drive, already during open, before inUse is set.
int DriveSlotIndex(const Drive* drive) { return int(drive - driveTable.slots); }

void SetDriveOpenDetail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Text too long for the buffer is cut off, still terminated.
    vsnprintf(openDetail.text, sizeof openDetail.text, format, args);
    va_end(args);
}

// The pointer is to the shared buffer, so the next open changes the text behind it.
const char* DriveOpenDetail() { return openDetail.text; }

int DriveClose(int handle) {
    Drive* drive = DriveOf(handle);
    if (!drive) return ERROR_INVALID_HANDLE;
    if (drive->writeThrough && drive->writable) fsync(drive->fd);
    // The backend closes first because it may still need the descriptor: RawClose syncs a block
    // device through it.
    int rc = drive->ops->close(drive);
    // A blank medium the open made and nothing was written to goes again,
    // so that a refused build leaves no empty file behind.
    struct stat info;
    // The size is taken through the descriptor, so this must come before close.
    if (drive->createdEmpty && fstat(drive->fd, &info) == 0 && info.st_size == 0) unlink(drive->createdPath);
    if (drive->fd >= 0) close(drive->fd);
    *drive = Drive{};
    // A backend error is reported, but the slot is already free; the close can't be tried again
    // with this handle.
    return rc;
}

int DriveMediumExtent(int handle, MediumExtent* extent) {
    Drive* drive = DriveOf(handle);
    *extent = MediumExtent{};
    return drive ? drive->ops->extent(drive, extent) : ERROR_INVALID_HANDLE;
}

// Compares device and inode numbers instead of names, so a link or another spelling of the path
// still matches. Either the open descriptor or the identity recorded at open may match, which also
// covers a drive without a descriptor.
int DriveHoldsPath(int handle, const char* hostPath, bool* holds) {
    Drive* drive = DriveOf(handle);
    *holds = false;
    if (!drive) return ERROR_INVALID_HANDLE;
    struct stat path, medium;
    if (stat(hostPath, &path) != 0) return NO_ERROR;  // nothing there is ours
    bool isMedium = drive->fd >= 0 && fstat(drive->fd, &medium) == 0 && medium.st_dev == path.st_dev &&
                    medium.st_ino == path.st_ino;
    *holds = isMedium || (uint64_t(path.st_dev) == drive->pathDevice && uint64_t(path.st_ino) == drive->pathInode);
    return NO_ERROR;
}

int DskLockDrive(int handle) {
    Drive* drive = DriveOf(handle);
    if (!drive) return ERROR_INVALID_HANDLE;
    int rc = LockDescriptor(drive->fd, true);
    if (rc == NO_ERROR) drive->locked = true;
    return rc;
}

int DskUnlockDrive(int handle) {
    Drive* drive = DriveOf(handle);
    if (!drive) return ERROR_INVALID_HANDLE;
    // Unlocking a drive that holds no lock succeeds without a host call.
    if (drive->locked) LockDescriptor(drive->fd, false);
    drive->locked = false;
    return NO_ERROR;
}

// The answer is inverted relative to the name: the raw backend stores 0 for a removable medium and
// 1 for a fixed one.
int DskBlockRemovable(int handle, uint8_t* fixed) {
    Drive* drive = DriveOf(handle);
    return drive ? drive->ops->removable(drive, fixed) : ERROR_INVALID_HANDLE;
}

int DskGetDeviceParams(int handle, uint8_t command, DeviceParams* params) {
    Drive* drive = DriveOf(handle);
    if (!drive) return ERROR_INVALID_HANDLE;
    // RawGetParams answers every command but PARAMS_MEDIUM with the recommended block, so unknown
    // commands have to stop here.
    if (command > PARAMS_MEDIUM) return ERROR_INVALID_PARAMETER;
    return drive->ops->getParams(drive, command, params);
}

int DskSetDeviceParams(int handle, uint8_t command, const DeviceParams* params) {
    Drive* drive = DriveOf(handle);
    if (!drive) return ERROR_INVALID_HANDLE;
    // RawSetParams would store the block of an unknown command as the recommended one, so the
    // range is checked first.
    if (command > PARAMS_FORCE) return ERROR_INVALID_PARAMETER;
    return drive->ops->setParams(drive, command, params);
}

int DskReadTrack(int handle, const TrackLayout* layout, void* buffer) {
    Drive* drive = DriveOf(handle);
    return drive ? drive->ops->readTrack(drive, layout, buffer) : ERROR_INVALID_HANDLE;
}

int DskWriteTrack(int handle, const TrackLayout* layout, const void* buffer) {
    Drive* drive = DriveOf(handle);
    if (!drive) return ERROR_INVALID_HANDLE;
    // This depends on how the drive was opened. A medium that turned out not to be writable gets
    // ERROR_WRITE_PROTECT from the raw backend instead.
    if (RefusesWrites(drive)) return ERROR_ACCESS_DENIED;
    return drive->ops->writeTrack(drive, layout, buffer);
}

int DskVerifyTrack(int handle, const TrackLayout* layout) {
    Drive* drive = DriveOf(handle);
    return drive ? drive->ops->verifyTrack(drive, layout) : ERROR_INVALID_HANDLE;
}

int DskFormatVerify(int handle, const TrackFormat* format) {
    Drive* drive = DriveOf(handle);
    if (!drive) return ERROR_INVALID_HANDLE;
    if (RefusesWrites(drive)) return ERROR_ACCESS_DENIED;
    return drive->ops->formatTrack(drive, format);
}

int DiskIOCtl(void* data, void* parameters, uint16_t function, uint16_t category, int handle) {
    if (category != IOCTL_DISK) return ERROR_INVALID_FUNCTION;
    // The command is the first byte of the parameter packet, 0 without one. Only the two device
    // parameter calls use it.
    uint8_t command = parameters ? *static_cast<uint8_t*>(parameters) : 0;
    switch (function) {
    case DSK_LOCKDRIVE: return DskLockDrive(handle);
    case DSK_UNLOCKDRIVE: return DskUnlockDrive(handle);
    case DSK_BLOCKREMOVABLE: return DskBlockRemovable(handle, static_cast<uint8_t*>(data));
    case DSK_GETDEVICEPARAMS:
        return DskGetDeviceParams(handle, command, static_cast<DeviceParams*>(data));
    case DSK_SETDEVICEPARAMS:
        return DskSetDeviceParams(handle, command, static_cast<const DeviceParams*>(data));
    case DSK_READTRACK:
        return DskReadTrack(handle, static_cast<const TrackLayout*>(parameters), data);
    case DSK_WRITETRACK:
        return DskWriteTrack(handle, static_cast<const TrackLayout*>(parameters), data);
    case DSK_VERIFYTRACK:
        return DskVerifyTrack(handle, static_cast<const TrackLayout*>(parameters));
    case DSK_FORMATVERIFY:
        return DskFormatVerify(handle, static_cast<const TrackFormat*>(parameters));
    default: return ERROR_INVALID_FUNCTION;
    }
}

int DriveSeek(int handle, int64_t offset, int origin, uint64_t* newPosition) {
    Drive* drive = DriveOf(handle);
    if (!drive) return ERROR_INVALID_HANDLE;
    int64_t base = 0;
    if (origin == SEEK_FROM_CURRENT) {
        base = int64_t(drive->position);
    } else if (origin == SEEK_FROM_END) {
        uint64_t bytes = 0;
        // The backend decides where the end is: with a forced geometry mapped onto other tracks,
        // the raw one gives the forced size, not the file's.
        int rc = drive->ops->mediumBytes(drive, &bytes);
        if (rc != NO_ERROR) return rc;
        base = int64_t(bytes);
    } else if (origin != SEEK_FROM_START) {
        return ERROR_INVALID_FUNCTION;
    }
    // From position 512 an offset of -1024 gives -512 and is refused with the position unchanged.
    // Positions past the end are accepted.
    if (base + offset < 0) return ERROR_SEEK;  // OS/2 names this a negative seek
    drive->position = uint64_t(base + offset);
    if (newPosition) *newPosition = drive->position;
    return NO_ERROR;
}

int DriveRead(int handle, void* buffer, uint32_t length, uint32_t* actual) {
    Drive* drive = DriveOf(handle);
    *actual = 0;
    // The count must be zero beforehand, since MappedByteAccess adds to it and uses it as its
    // buffer index.
    return drive ? drive->ops->read(drive, buffer, length, actual) : ERROR_INVALID_HANDLE;
}

int DriveWrite(int handle, const void* buffer, uint32_t length, uint32_t* actual) {
    Drive* drive = DriveOf(handle);
    *actual = 0;
    if (!drive) return ERROR_INVALID_HANDLE;
    if (RefusesWrites(drive)) return ERROR_ACCESS_DENIED;
    return drive->ops->write(drive, buffer, length, actual);
}

int LayoutBytes(const TrackLayout* layout, uint32_t* bytes) {
    unsigned first = layout->firstSector, count = layout->sectorCount;
    // firstSector is an index into sectorTable, not a sector number: first 2 with count 3 covers
    // entries 2 to 4. The bound keeps the loop inside the table.
    if (count == 0 || first + count > MAX_TRACK_SECTORS) return ERROR_INVALID_PARAMETER;
    uint32_t total = 0;
    for (unsigned i = first; i < first + count; ++i) {
        unsigned size = layout->sectorTable[i].size;
        if (size != 128 && size != 256 && size != 512 && size != 1024) return ERROR_INVALID_PARAMETER;
        total += size;
    }
    *bytes = total;
    return NO_ERROR;
}

int FormatPacketCheck(const TrackFormat* format, uint16_t* sectorSize) {
    unsigned count = format->sectorCount;
    if (count == 0 || count > MAX_TRACK_SECTORS) return ERROR_INVALID_PARAMETER;
    uint8_t code = format->sectors[0].sizeCode;
    if (SectorSizeFromCode(code) == 0) return ERROR_INVALID_PARAMETER;
    // One element more than the sector limit, because sector numbers start at 1 and index the
    // array directly.
    bool seen[MAX_TRACK_SECTORS + 1] = {};
    for (unsigned i = 0; i < count; ++i) {
        const FormatSector& s = format->sectors[i];
        // With count entries, all within 1 to count and none repeated, every sector appears
        // exactly once, in whatever order. For count 3, the order 1, 3, 2 passes and 1, 3, 3 fails
        // at the third entry.
        if (s.sizeCode != code || s.sector == 0 || s.sector > count || seen[s.sector])
            return ERROR_INVALID_PARAMETER;
        seen[s.sector] = true;
    }
    *sectorSize = SectorSizeFromCode(code);
    return NO_ERROR;
}

// Returns a host errno, not an OS/2 code. Reaching the end of the medium is no error: the result
// is 0 with got below length, which ReadAt turns into ERROR_SECTOR_NOT_FOUND.
int ReadFully(int fd, void* buffer, uint32_t length, uint64_t offset, uint32_t* got) {
    uint8_t* p = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < length) {
        ssize_t n = pread(fd, p + done, length - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *got = done;
            return errno;
        }
        if (n == 0) break;
        done += uint32_t(n);
    }
    *got = done;
    return 0;
}

// On failure the caller isn't told how much was written, though earlier parts may already be on
// the medium.
int WriteFully(int fd, const void* buffer, uint32_t length, uint64_t offset) {
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < length) {
        ssize_t n = pwrite(fd, p + done, length - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // Without this, a write that makes no progress would repeat forever.
        if (n == 0) return ENOSPC;
        done += uint32_t(n);
    }
    return 0;
}

int LockDescriptor(int fd, bool lock) {
    // Another open holding the lock is what OS/2 calls a lock violation.
    static const ErrnoOverride heldElsewhere[] = {{EWOULDBLOCK, ERROR_LOCK_VIOLATION}};
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK; otherwise the call would
    // wait for its release.
    if (flock(fd, lock ? LOCK_EX | LOCK_NB : LOCK_UN) == 0) return NO_ERROR;
    return OsErrorFromErrno(errno, heldElsewhere);
}
