// The raw backend: any block device that is not a floppy drive, or a regular
// file, taken as a diskette that is always formatted in the geometry its
// size gives (a standard size, else the boot sector's own parameter block
// when it agrees with the size): its physical tracks. Forced parameters
// (command 2) change what a track call asks for, not where the tracks lie,
// as on a drive: forcing 18 sectors on a medium of 23-sector tracks reads
// the first 18 sectors of each track. Byte access maps offsets through the
// forced geometry onto those tracks in the same way. A regular file may be
// formatted in the forced geometry: that gives the whole file the format's
// layout and size, so that a build onto a file leaves an image of the format
// it wrote; a file with no physical geometry (empty, or of a size no format
// has) takes the forced one. Track calls are single preads and pwrites at
// the track's offset. The removable test of block devices reads sysfs.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "imager/platform/disk_formats.h"
#include "imager/platform/drive_backend.h"

namespace {

// How track calls map to bytes.
struct RawGeometry {
    uint16_t bytesPerSector;
    uint16_t sectorsPerTrack;
    uint16_t heads;
    uint32_t cylinders;
    uint64_t bytes;  // of the whole medium
};

// The state of one open raw drive.
struct RawDrive {
    bool isBlock;               // a block device (else a regular file)
    unsigned major, minor;      // of the block device
    uint64_t bytes;             // medium size now
    bool hasForced;             // command 2 forced a block
    DeviceParams forced;        // ... this one
    bool reformatted;           // a format in the forced block gave the file its layout
    bool hasDefault;            // command 1 changed the recommended block
    DeviceParams defaults;      // ... to this one
    bool mediumKnown;           // medium and mediumFound hold for the size and boot sector now
    bool mediumFound;           // the size or boot sector gave a block
    DeviceParams medium;        // ... this one
};

// The raw drives open, by slot.
struct RawDrives {
    RawDrive drives[MAX_OPEN_DRIVES];
};
RawDrives raw;

constexpr uint32_t RAW_TRACK_LIMIT = MAX_TRACK_SECTORS * 512;

RawDrive* RawOf(Drive* drive) { return &raw.drives[DriveSlotIndex(drive)]; }

bool GeometryFromParams(const DeviceParams* p, RawGeometry* g) {
    if (!ParamsUsable(p)) return false;
    g->bytesPerSector = p->bytesPerSector;
    g->sectorsPerTrack = p->sectorsPerTrack;
    g->heads = p->heads;
    uint32_t total = ParamsTotalSectors(p);
    g->cylinders = total ? total / (p->sectorsPerTrack * p->heads) : p->cylinders;
    g->bytes = uint64_t(g->cylinders) * g->heads * g->sectorsPerTrack * g->bytesPerSector;
    return g->cylinders != 0;
}

// The block of the medium as its size gives it; false when it gives none.
bool FindMediumParams(Drive* drive, DeviceParams* params) {
    RawDrive* r = RawOf(drive);
    if (const DiskFormat* format = FormatBySize(r->bytes)) {
        ParamsFromFormat(format, params);
        return true;
    }
    uint8_t sector[512];
    uint32_t got = 0;
    if (ReadFully(drive->fd, sector, sizeof sector, 0, &got) != 0 || got < sizeof sector) return false;
    DeviceParams found;
    if (!ParamsFromBootSector(sector, sizeof sector, &found) || !ParamsUsable(&found)) return false;
    if (uint64_t(ParamsTotalSectors(&found)) * found.bytesPerSector != r->bytes) return false;
    found.cylinders = uint16_t(ParamsTotalSectors(&found) / (found.sectorsPerTrack * found.heads));
    found.deviceType = DEVTYPE_OTHER;
    found.deviceAttributes = DEVATTR_CHANGELINE;
    *params = found;
    return true;
}

// FindMediumParams, remembered until the size or the boot sector changes, so
// that track calls cost no extra host call.
bool MediumParams(Drive* drive, DeviceParams* params) {
    RawDrive* r = RawOf(drive);
    if (!r->mediumKnown) {
        r->mediumFound = FindMediumParams(drive, &r->medium);
        r->mediumKnown = true;
    }
    if (r->mediumFound) *params = r->medium;
    return r->mediumFound;
}

// The physical tracks of the medium.
bool PhysicalGeometry(Drive* drive, RawGeometry* g) {
    DeviceParams params;
    return MediumParams(drive, &params) && GeometryFromParams(&params, g);
}

// Whether a forced block lays out the whole file: after a format in it, or
// for a file that has no layout of its own.
bool ForcedLaysOutFile(Drive* drive) {
    RawDrive* r = RawOf(drive);
    if (!r->hasForced || r->isBlock) return false;
    RawGeometry physical;
    return r->reformatted || !PhysicalGeometry(drive, &physical);
}

// Where the tracks of track calls lie.
bool TrackGeometry(Drive* drive, RawGeometry* g) {
    if (ForcedLaysOutFile(drive)) return GeometryFromParams(&RawOf(drive)->forced, g);
    return PhysicalGeometry(drive, g);
}

bool IsProtected(const Drive* drive) { return !drive->writable; }

uint64_t TrackOffset(const RawGeometry& g, unsigned cylinder, unsigned head) {
    return (uint64_t(cylinder) * g.heads + head) * g.sectorsPerTrack * g.bytesPerSector;
}

// The checks of a track call; on success the byte offset of its first
// sector (the sectors it names are consecutive: a raw medium has no other
// order to offer).
int CheckTrackCall(Drive* drive, const TrackLayout* layout, bool writing, uint64_t* offset, uint32_t* bytes) {
    int rc = LayoutBytes(layout, bytes);
    if (rc != NO_ERROR) return rc;
    if (*bytes > RAW_TRACK_LIMIT || layout->head >= 2) return ERROR_INVALID_PARAMETER;
    if (writing && IsProtected(drive)) return ERROR_WRITE_PROTECT;
    RawGeometry g;
    if (!TrackGeometry(drive, &g)) return ERROR_SECTOR_NOT_FOUND;
    if (layout->head >= g.heads || layout->cylinder >= g.cylinders) return ERROR_SECTOR_NOT_FOUND;
    unsigned first = layout->firstSector, count = layout->sectorCount;
    for (unsigned i = first; i < first + count; ++i) {
        const TrackSector& s = layout->sectorTable[i];
        bool next = i == first || s.number == layout->sectorTable[i - 1].number + 1;
        if (s.number == 0 || s.number > g.sectorsPerTrack || s.size != g.bytesPerSector || !next)
            return ERROR_SECTOR_NOT_FOUND;
    }
    *offset = TrackOffset(g, layout->cylinder, layout->head) +
              uint64_t(layout->sectorTable[first].number - 1) * g.bytesPerSector;
    return NO_ERROR;
}

// A sector the medium cannot give back is a CRC error, one it cannot take a
// write fault, as a diskette drive reports them.
const ErrnoOverride trackReadOverrides[] = {{EIO, ERROR_CRC}};
const ErrnoOverride trackWriteOverrides[] = {{EIO, ERROR_WRITE_FAULT}};

int ReadAt(Drive* drive, void* buffer, uint32_t bytes, uint64_t offset) {
    uint32_t got = 0;
    int err = ReadFully(drive->fd, buffer, bytes, offset, &got);
    if (err) return OsErrorFromErrno(err, trackReadOverrides);
    return got == bytes ? NO_ERROR : ERROR_SECTOR_NOT_FOUND;
}

int WriteAt(Drive* drive, const void* buffer, uint32_t bytes, uint64_t offset) {
    int err = WriteFully(drive->fd, buffer, bytes, offset);
    if (err == 0) {
        RawDrive* r = RawOf(drive);
        if (offset < 512) r->mediumKnown = false;
        if (!r->isBlock && offset + bytes > r->bytes) {
            r->bytes = offset + bytes;
            r->mediumKnown = false;
        }
        return NO_ERROR;
    }
    return OsErrorFromErrno(err, trackWriteOverrides);
}

// A regular file formatted in a forced geometry takes that format's size.
int ResizeToGeometry(Drive* drive, const RawGeometry& g) {
    RawDrive* r = RawOf(drive);
    if (r->isBlock || r->bytes == g.bytes) return NO_ERROR;
    if (ftruncate(drive->fd, off_t(g.bytes)) != 0) return OsErrorFromErrno(errno);
    r->bytes = g.bytes;
    r->mediumKnown = false;
    return NO_ERROR;
}

uint64_t HostSize(int fd, bool isBlock) {
    if (isBlock) {
        uint64_t bytes = 0;
        return ioctl(fd, BLKGETSIZE64, &bytes) == 0 ? bytes : 0;
    }
    struct stat info;
    return fstat(fd, &info) == 0 ? uint64_t(info.st_size) : 0;
}

// --- The operations -------------------------------------------------------

int RawOpen(Drive* drive, const char* hostPath) {
    RawDrive* r = RawOf(drive);
    *r = RawDrive{};
    drive->fd = open(hostPath, (drive->readOnlyOpen ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    drive->writable = drive->fd >= 0 && !drive->readOnlyOpen;
    if (drive->fd < 0 && (errno == EACCES || errno == EROFS)) drive->fd = open(hostPath, O_RDONLY | O_CLOEXEC);
    if (drive->fd < 0) return OsErrorFromErrno(errno);
    struct stat info;
    if (fstat(drive->fd, &info) != 0) return OsErrorFromErrno(errno);
    r->isBlock = S_ISBLK(info.st_mode);
    r->major = major(info.st_rdev);
    r->minor = minor(info.st_rdev);
    r->bytes = HostSize(drive->fd, r->isBlock);
    if (r->isBlock && r->bytes == 0) return ERROR_NOT_READY;  // a card reader without a card
    return NO_ERROR;
}

int RawClose(Drive* drive) {
    if (RawOf(drive)->isBlock && drive->writable && fsync(drive->fd) != 0) return OsErrorFromErrno(errno);
    return NO_ERROR;
}

int RawRemovable(Drive* drive, uint8_t* fixed) {
    RawDrive* r = RawOf(drive);
    *fixed = r->isBlock ? uint8_t(BlockDeviceIsFixed("/sys", r->major, r->minor)) : 0;
    return NO_ERROR;
}

int RawGetParams(Drive* drive, uint8_t command, DeviceParams* params) {
    RawDrive* r = RawOf(drive);
    if (command == PARAMS_MEDIUM) return MediumParams(drive, params) ? NO_ERROR : ERROR_GEN_FAILURE;
    if (r->hasDefault) *params = r->defaults;
    else if (!MediumParams(drive, params)) ParamsFromFormat(FormatByName("1.44M"), params);
    return NO_ERROR;
}

int RawSetParams(Drive* drive, uint8_t command, const DeviceParams* params) {
    RawDrive* r = RawOf(drive);
    if (command == PARAMS_REVERT) {
        r->hasForced = false;
        r->reformatted = false;  // the file's size and boot sector say its layout again
        return NO_ERROR;
    }
    if (!ParamsUsable(params)) return ERROR_INVALID_PARAMETER;
    bool& has = command == PARAMS_FORCE ? r->hasForced : r->hasDefault;
    has = true;
    (command == PARAMS_FORCE ? r->forced : r->defaults) = *params;
    return NO_ERROR;
}

int RawReadTrack(Drive* drive, const TrackLayout* layout, void* buffer) {
    uint64_t offset = 0;
    uint32_t bytes = 0;
    int rc = CheckTrackCall(drive, layout, false, &offset, &bytes);
    return rc != NO_ERROR ? rc : ReadAt(drive, buffer, bytes, offset);
}

int RawWriteTrack(Drive* drive, const TrackLayout* layout, const void* buffer) {
    uint64_t offset = 0;
    uint32_t bytes = 0;
    int rc = CheckTrackCall(drive, layout, true, &offset, &bytes);
    return rc != NO_ERROR ? rc : WriteAt(drive, buffer, bytes, offset);
}

// A file's bytes are there when it is long enough; a device is read, so
// that a bad sector shows.
int RawVerifyTrack(Drive* drive, const TrackLayout* layout) {
    uint64_t offset = 0;
    uint32_t bytes = 0;
    int rc = CheckTrackCall(drive, layout, false, &offset, &bytes);
    if (rc != NO_ERROR) return rc;
    if (!RawOf(drive)->isBlock) return offset + bytes <= RawOf(drive)->bytes ? NO_ERROR : ERROR_SECTOR_NOT_FOUND;
    uint8_t scratch[RAW_TRACK_LIMIT];
    return ReadAt(drive, scratch, bytes, offset);
}

int RawFormatTrack(Drive* drive, const TrackFormat* format) {
    uint16_t size = 0;
    int rc = FormatPacketCheck(format, &size);
    if (rc != NO_ERROR) return rc;
    if (uint32_t(format->sectorCount) * size > RAW_TRACK_LIMIT || format->head >= 2) return ERROR_INVALID_PARAMETER;
    if (IsProtected(drive)) return ERROR_WRITE_PROTECT;
    // A file formatted in the forced block takes its layout as a whole; a
    // device has one format only.
    RawDrive* r = RawOf(drive);
    bool relayout = r->hasForced && !r->isBlock;
    RawGeometry g;
    bool found = relayout ? GeometryFromParams(&r->forced, &g) : TrackGeometry(drive, &g);
    if (!found || format->sectorCount != g.sectorsPerTrack || size != g.bytesPerSector ||
        format->head >= g.heads || format->cylinder >= g.cylinders)
        return ERROR_SECTOR_NOT_FOUND;
    rc = ResizeToGeometry(drive, g);
    if (rc != NO_ERROR) return rc;
    if (relayout) r->reformatted = true;
    uint8_t filler[RAW_TRACK_LIMIT];
    memset(filler, FORMAT_FILLER, sizeof filler);
    return WriteAt(drive, filler, uint32_t(format->sectorCount) * size, TrackOffset(g, format->cylinder, format->head));
}

// The part of a byte access that lies in one track when a forced block is
// mapped onto the medium's own tracks: its file offset and length, or 27
// where the forced track asks for a sector the medium's track lacks.
int ForcedByteRun(const RawGeometry& f, const RawGeometry& p, uint64_t position, uint32_t length,
                  uint64_t* offset, uint32_t* run) {
    uint64_t sector = position / f.bytesPerSector, track = sector / f.sectorsPerTrack;
    unsigned cylinder = unsigned(track / f.heads), head = unsigned(track % f.heads);
    unsigned number = unsigned(sector % f.sectorsPerTrack) + 1;
    if (f.bytesPerSector != p.bytesPerSector || head >= p.heads || cylinder >= p.cylinders ||
        number > p.sectorsPerTrack)
        return ERROR_SECTOR_NOT_FOUND;
    unsigned sectors = f.sectorsPerTrack < p.sectorsPerTrack ? f.sectorsPerTrack : p.sectorsPerTrack;
    uint64_t trackEnd = (track * f.sectorsPerTrack + sectors) * f.bytesPerSector;
    *offset = TrackOffset(p, cylinder, head) + (number - 1) * uint64_t(p.bytesPerSector) + position % f.bytesPerSector;
    *run = uint32_t(std::min<uint64_t>(length, trackEnd - position));
    return NO_ERROR;
}

// The forced and physical geometries when byte access must map one onto
// the other; false when offsets go straight through.
bool MappedAccess(Drive* drive, RawGeometry* forced, RawGeometry* physical) {
    RawDrive* r = RawOf(drive);
    if (!r->hasForced || r->isBlock || ForcedLaysOutFile(drive)) return false;
    if (!GeometryFromParams(&r->forced, forced) || !PhysicalGeometry(drive, physical)) return false;
    return forced->sectorsPerTrack != physical->sectorsPerTrack || forced->heads != physical->heads ||
           forced->bytesPerSector != physical->bytesPerSector;
}

int MappedByteAccess(Drive* drive, const RawGeometry& f, const RawGeometry& p, uint8_t* buffer, uint32_t length,
                     uint32_t* actual, bool writing) {
    while (*actual < length && drive->position < f.bytes) {
        uint64_t offset = 0;
        uint32_t run = 0;
        uint32_t wanted = uint32_t(std::min<uint64_t>(length - *actual, f.bytes - drive->position));
        int rc = ForcedByteRun(f, p, drive->position, wanted, &offset, &run);
        if (rc == NO_ERROR) rc = writing ? WriteAt(drive, buffer + *actual, run, offset) : ReadAt(drive, buffer + *actual, run, offset);
        if (rc != NO_ERROR) return rc;
        *actual += run;
        drive->position += run;
    }
    return NO_ERROR;
}

int RawRead(Drive* drive, void* buffer, uint32_t length, uint32_t* actual) {
    RawGeometry forced, physical;
    if (MappedAccess(drive, &forced, &physical))
        return MappedByteAccess(drive, forced, physical, static_cast<uint8_t*>(buffer), length, actual, false);
    int err = ReadFully(drive->fd, buffer, length, drive->position, actual);
    drive->position += *actual;
    return err ? OsErrorFromErrno(err) : NO_ERROR;
}

int RawWrite(Drive* drive, const void* buffer, uint32_t length, uint32_t* actual) {
    if (IsProtected(drive)) return ERROR_WRITE_PROTECT;
    RawGeometry forced, physical;
    if (MappedAccess(drive, &forced, &physical))
        return MappedByteAccess(drive, forced, physical, static_cast<uint8_t*>(const_cast<void*>(buffer)), length,
                                actual, true);
    RawDrive* r = RawOf(drive);
    if (r->isBlock && drive->position + length > r->bytes)
        length = drive->position < r->bytes ? uint32_t(r->bytes - drive->position) : 0;
    int rc = WriteAt(drive, buffer, length, drive->position);
    if (rc != NO_ERROR) return rc;
    *actual = length;
    drive->position += length;
    return NO_ERROR;
}

int RawMediumBytes(Drive* drive, uint64_t* bytes) {
    RawGeometry forced, physical;
    *bytes = MappedAccess(drive, &forced, &physical) ? forced.bytes : RawOf(drive)->bytes;
    return NO_ERROR;
}

int RawExtent(Drive* drive, MediumExtent* extent) {
    RawDrive* r = RawOf(drive);
    extent->known = true;
    extent->plainFile = !r->isBlock;
    extent->bytes = r->bytes;
    return NO_ERROR;
}

bool ReadFlag(const char* path, char* value) {
    FILE* file = fopen(path, "r");
    if (!file) return false;
    int c = fgetc(file);
    fclose(file);
    if (c == EOF) return false;
    *value = char(c);
    return true;
}

}  // namespace

int BlockDeviceIsFixed(const char* sysfsRoot, unsigned major, unsigned minor) {
    char link[PATH_MAX], device[PATH_MAX], flag[PATH_MAX + 16];
    snprintf(link, sizeof link, "%s/dev/block/%u:%u", sysfsRoot, major, minor);
    if (!realpath(link, device)) return 1;
    char value = '0';
    snprintf(flag, sizeof flag, "%s/removable", device);
    if (!ReadFlag(flag, &value)) {  // a partition: its disk holds the flag
        char* slash = strrchr(device, '/');
        if (slash) *slash = '\0';
        snprintf(flag, sizeof flag, "%s/removable", device);
        if (!ReadFlag(flag, &value)) return 1;
    }
    return value == '1' ? 0 : 1;
}

const DriveOps rawDriveOps = {
    .name = "raw", .open = RawOpen, .close = RawClose, .removable = RawRemovable,
    .getParams = RawGetParams, .setParams = RawSetParams, .readTrack = RawReadTrack,
    .writeTrack = RawWriteTrack, .verifyTrack = RawVerifyTrack, .formatTrack = RawFormatTrack,
    .read = RawRead, .write = RawWrite, .mediumBytes = RawMediumBytes, .extent = RawExtent,
};
