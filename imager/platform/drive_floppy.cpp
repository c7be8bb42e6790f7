// The Linux floppy backend: a floppy device (block major 2) driven through
// the floppy driver's ioctls. The geometry is set with FDSETPRM (forced),
// FDDEFPRM (drive default) and cleared with FDCLRPRM; tracks are read and
// written at their offsets in the geometry in force, formatted with
// FDFMTBEG/FDFMTTRK/FDFMTEND and read back to verify. The device is opened
// with O_NDELAY, so that an empty drive can be opened and told apart, and
// with O_DIRECT where the driver allows it, so that every read reaches the
// diskette instead of the page cache (a verify must see the medium).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "imager/platform/disk_formats.h"
#include "imager/platform/drive_backend.h"
#include "imager/platform/drive_floppy.h"

namespace {

// The state of one open floppy drive.
struct FloppyDrive {
    int cmosType;               // drive type as the driver knows it, 0 unknown
    int tracks;                 // cylinders the drive can step to
    const DriveType* type;      // the matching drive type
    bool direct;                // fd is O_DIRECT: transfers go through the bounce buffer
    bool hasDefault;            // command 1 set a default other than the native one
    DeviceParams defaults;      // ... this one
};

// The floppy drives open, by slot, and the aligned buffer of direct I/O.
struct FloppyDrives {
    FloppyDrive drives[MAX_OPEN_DRIVES];
    alignas(4096) uint8_t bounce[MAX_TRACK_SECTORS * 1024];  // one track at most
};
FloppyDrives floppy;

// What the floppy driver's errors mean by kind of call, where that differs
// from the common errno table: the driver reports most media trouble as
// EIO, and an empty or busy drive as ENODEV or EBUSY.
const struct { int hostErrno; int rc[FLOPPY_CALL_KINDS]; } floppyErrors[] = {
    //             track read              track write             format                  params                  bytes
    {ENODEV, {ERROR_NOT_READY, ERROR_NOT_READY, ERROR_NOT_READY, ERROR_NOT_READY, ERROR_NOT_READY}},
    {EIO, {ERROR_SECTOR_NOT_FOUND, ERROR_SECTOR_NOT_FOUND, ERROR_GEN_FAILURE, ERROR_GEN_FAILURE, ERROR_CRC}},
    {EBUSY, {ERROR_NOT_READY, ERROR_NOT_READY, ERROR_NOT_READY, ERROR_SHARING_VIOLATION, ERROR_NOT_READY}},
};

// Data rate, gaps and step rate by density (values of the PC floppy formats).
struct Density {
    uint8_t gap, rate, spec1, fmtGap;
};
constexpr Density DD_IN_DD_DRIVE = {.gap = 0x2A, .rate = 0x02, .spec1 = 0xDF, .fmtGap = 0x50};
constexpr Density DD_IN_HD_525_DRIVE = {.gap = 0x23, .rate = 0x01, .spec1 = 0xDF, .fmtGap = 0x50};
constexpr Density HD_525 = {.gap = 0x1B, .rate = 0x00, .spec1 = 0xDF, .fmtGap = 0x54};
constexpr Density HD_35 = {.gap = 0x1B, .rate = 0x00, .spec1 = 0xCF, .fmtGap = 0x6C};
constexpr Density ED_35 = {.gap = 0x1B, .rate = 0x43, .spec1 = 0xAF, .fmtGap = 0x54};

FloppyDrive* FloppyOf(Drive* drive) { return &floppy.drives[DriveSlotIndex(drive)]; }

const DriveType* TypeForCmos(int cmosType) {
    switch (cmosType) {
    case 1: return &driveTypes[0];
    case 2: return &driveTypes[1];
    case 3: return &driveTypes[2];
    case 5: case 6: return &driveTypes[4];
    default: return &driveTypes[3];
    }
}

uint8_t SizeCodeBits(unsigned bytesPerSector) {
    unsigned code = bytesPerSector == 128 ? 0 : bytesPerSector == 256 ? 1 : bytesPerSector == 1024 ? 3 : 2;
    return uint8_t(((code + 6) % 8) << 3);
}

// Whether the disk in the drive is writable, from a fresh poll of its status.
bool DiskWritable(Drive* drive) {
    floppy_drive_struct state{};
    if (ioctl(drive->fd, FDPOLLDRVSTAT, &state) != 0) return drive->writable;
    return drive->writable && (state.flags & FD_DISK_WRITABLE);
}

// Transfers through the bounce buffer when the descriptor is direct.
int Transfer(Drive* drive, void* buffer, uint32_t bytes, uint64_t offset, bool writing, FloppyCall call) {
    FloppyDrive* f = FloppyOf(drive);
    if (bytes > sizeof floppy.bounce) return ERROR_INVALID_PARAMETER;
    uint8_t* io = (f->direct || !buffer) ? floppy.bounce : static_cast<uint8_t*>(buffer);
    int err = 0;
    uint32_t got = 0;
    if (writing) {
        if (io != buffer) memcpy(io, buffer, bytes);
        err = WriteFully(drive->fd, io, bytes, offset);
        if (!err && !f->direct && fdatasync(drive->fd) != 0) err = errno;
    } else {
        if (!f->direct) posix_fadvise(drive->fd, off_t(offset), off_t(bytes), POSIX_FADV_DONTNEED);
        err = ReadFully(drive->fd, io, bytes, offset, &got);
        if (!err && got < bytes) return ERROR_SECTOR_NOT_FOUND;
        if (!err && buffer && io != buffer) memcpy(buffer, io, bytes);
    }
    if (err == EIO && writing && !DiskWritable(drive)) return ERROR_WRITE_PROTECT;
    return err ? FloppyErrorCode(err, call) : NO_ERROR;
}

// The driver's geometry in force; a drive that has not seen the medium yet
// learns it from a read of the first sector.
int CurrentGeometry(Drive* drive, floppy_struct* fs) {
    if (ioctl(drive->fd, FDGETPRM, fs) == 0 && fs->sect && fs->head && fs->track) return NO_ERROR;
    uint8_t probe[512];
    Transfer(drive, probe, sizeof probe, 0, false, FLOPPY_TRACK_READ);
    if (ioctl(drive->fd, FDGETPRM, fs) == 0 && fs->sect && fs->head && fs->track) return NO_ERROR;
    return ERROR_SECTOR_NOT_FOUND;
}

unsigned SectorSize(const floppy_struct& fs) { return FD_SECTSIZE(&fs); }

int CheckTrackCall(Drive* drive, const TrackLayout* layout, bool writing, uint64_t* offset, uint32_t* bytes) {
    int rc = LayoutBytes(layout, bytes);
    if (rc != NO_ERROR) return rc;
    if (*bytes > FloppyOf(drive)->type->trackBytes || layout->head >= 2) return ERROR_INVALID_PARAMETER;
    if (writing && !DiskWritable(drive)) return ERROR_WRITE_PROTECT;
    floppy_struct fs{};
    rc = CurrentGeometry(drive, &fs);
    if (rc != NO_ERROR) return rc;
    if (layout->head >= fs.head || layout->cylinder >= fs.track) return ERROR_SECTOR_NOT_FOUND;
    unsigned first = layout->firstSector, count = layout->sectorCount;
    for (unsigned i = first; i < first + count; ++i) {
        const TrackSector& s = layout->sectorTable[i];
        bool next = i == first || s.number == layout->sectorTable[i - 1].number + 1;
        if (s.number == 0 || s.number > fs.sect || s.size != SectorSize(fs) || !next) return ERROR_SECTOR_NOT_FOUND;
    }
    *offset = ((uint64_t(layout->cylinder) * fs.head + layout->head) * fs.sect + layout->sectorTable[first].number - 1) *
              SectorSize(fs);
    return NO_ERROR;
}

void NativeParams(const FloppyDrive* f, DeviceParams* params) {
    ParamsFromFormat(FormatByName(f->type->nativeFormat), params);
    params->cylinders = uint16_t(f->tracks);
    params->deviceType = f->type->deviceType;
}

int SetGeometry(Drive* drive, unsigned long request, const DeviceParams* params) {
    FloppyDrive* f = FloppyOf(drive);
    floppy_struct fs{};
    if (!FloppyStructFromParams(params, f->cmosType, f->tracks, &fs)) return ERROR_INVALID_PARAMETER;
    if (ioctl(drive->fd, request, &fs) != 0) return FloppyErrorCode(errno, FLOPPY_PARAMS);
    return NO_ERROR;
}

// --- The operations -------------------------------------------------------

int FloppyOpen(Drive* drive, const char* hostPath) {
    FloppyDrive* f = FloppyOf(drive);
    *f = FloppyDrive{};
    int access = drive->readOnlyOpen ? O_RDONLY : O_RDWR;
    f->direct = true;
    drive->fd = open(hostPath, access | O_NDELAY | O_DIRECT | O_CLOEXEC);
    if (drive->fd < 0 && errno == EINVAL) {
        f->direct = false;
        drive->fd = open(hostPath, access | O_NDELAY | O_CLOEXEC);
    }
    drive->writable = drive->fd >= 0 && !drive->readOnlyOpen;
    if (drive->fd < 0 && (errno == EACCES || errno == EROFS))
        drive->fd = open(hostPath, O_RDONLY | O_NDELAY | (f->direct ? O_DIRECT : 0) | O_CLOEXEC);
    if (drive->fd < 0) return FloppyErrorCode(errno, FLOPPY_PARAMS);
    floppy_drive_params params{};
    if (ioctl(drive->fd, FDGETDRVPRM, &params) == 0) {
        f->cmosType = params.cmos;
        f->tracks = params.tracks;
    }
    f->type = TypeForCmos(f->cmosType);
    if (f->tracks == 0) f->tracks = f->type->cylinders;
    // The change line stays active while the drive is empty: after a read
    // that would have cleared it, it still says so.
    floppy_drive_struct state{};
    if (ioctl(drive->fd, FDPOLLDRVSTAT, &state) == 0 && (state.flags & FD_DISK_CHANGED)) {
        uint8_t probe[512];
        int rc = Transfer(drive, probe, sizeof probe, 0, false, FLOPPY_TRACK_READ);
        if (rc == ERROR_NOT_READY) return rc;
        if (ioctl(drive->fd, FDPOLLDRVSTAT, &state) == 0 && (state.flags & FD_DISK_CHANGED)) return ERROR_NOT_READY;
    }
    return NO_ERROR;
}

int FloppyClose(Drive* drive) {
    ioctl(drive->fd, FDFLUSH);
    return NO_ERROR;
}

int FloppyRemovable(Drive*, uint8_t* fixed) {
    *fixed = 0;
    return NO_ERROR;
}

int FloppyGetParams(Drive* drive, uint8_t command, DeviceParams* params) {
    FloppyDrive* f = FloppyOf(drive);
    if (command == PARAMS_RECOMMENDED) {
        if (f->hasDefault) *params = f->defaults;
        else NativeParams(f, params);
        return NO_ERROR;
    }
    uint8_t sector[512];
    int rc = Transfer(drive, sector, sizeof sector, 0, false, FLOPPY_TRACK_READ);
    if (rc == ERROR_NOT_READY) return rc;
    if (rc != NO_ERROR || !ParamsFromBootSector(sector, sizeof sector, params)) return ERROR_GEN_FAILURE;
    params->cylinders = uint16_t(f->tracks);
    params->deviceType = f->type->deviceType;
    params->deviceAttributes = DEVATTR_CHANGELINE;
    return NO_ERROR;
}

int FloppySetParams(Drive* drive, uint8_t command, const DeviceParams* params) {
    FloppyDrive* f = FloppyOf(drive);
    if (command == PARAMS_REVERT)
        return ioctl(drive->fd, FDCLRPRM) == 0 ? NO_ERROR : FloppyErrorCode(errno, FLOPPY_PARAMS);
    if (!ParamsUsable(params)) return ERROR_INVALID_PARAMETER;
    if (command == PARAMS_FORCE) return SetGeometry(drive, FDSETPRM, params);
    // Setting the native block as default gives the drive its own default
    // back: the driver keeps detecting the medium instead of pinning one format.
    DeviceParams native;
    NativeParams(f, &native);
    if (memcmp(&native, params, sizeof native) == 0) {
        f->hasDefault = false;
        return NO_ERROR;
    }
    int rc = SetGeometry(drive, FDDEFPRM, params);
    if (rc == NO_ERROR) {
        f->hasDefault = true;
        f->defaults = *params;
    }
    return rc;
}

int FloppyReadTrack(Drive* drive, const TrackLayout* layout, void* buffer) {
    uint64_t offset = 0;
    uint32_t bytes = 0;
    int rc = CheckTrackCall(drive, layout, false, &offset, &bytes);
    return rc != NO_ERROR ? rc : Transfer(drive, buffer, bytes, offset, false, FLOPPY_TRACK_READ);
}

int FloppyWriteTrack(Drive* drive, const TrackLayout* layout, const void* buffer) {
    uint64_t offset = 0;
    uint32_t bytes = 0;
    int rc = CheckTrackCall(drive, layout, true, &offset, &bytes);
    if (rc != NO_ERROR) return rc;
    return Transfer(drive, const_cast<void*>(buffer), bytes, offset, true, FLOPPY_TRACK_WRITE);
}

int FloppyVerifyTrack(Drive* drive, const TrackLayout* layout) {
    uint64_t offset = 0;
    uint32_t bytes = 0;
    int rc = CheckTrackCall(drive, layout, false, &offset, &bytes);
    return rc != NO_ERROR ? rc : Transfer(drive, nullptr, bytes, offset, false, FLOPPY_TRACK_READ);
}

// Makes the driver's geometry hold tracks of this count and sector size.
int GeometryForFormat(Drive* drive, unsigned count, unsigned size, floppy_struct* fs) {
    if (CurrentGeometry(drive, fs) != NO_ERROR) {
        DeviceParams native;
        NativeParams(FloppyOf(drive), &native);
        FloppyStructFromParams(&native, FloppyOf(drive)->cmosType, FloppyOf(drive)->tracks, fs);
    }
    if (fs->sect == count && SectorSize(*fs) == size) return NO_ERROR;
    fs->sect = count;
    fs->size = count * size * fs->head * fs->track / 512;
    fs->rate = uint8_t((fs->rate & ~FD_SIZECODEMASK) | SizeCodeBits(size));
    return ioctl(drive->fd, FDSETPRM, fs) == 0 ? NO_ERROR : FloppyErrorCode(errno, FLOPPY_FORMAT);
}

int FloppyFormatTrack(Drive* drive, const TrackFormat* format) {
    uint16_t size = 0;
    int rc = FormatPacketCheck(format, &size);
    if (rc != NO_ERROR) return rc;
    uint32_t bytes = uint32_t(format->sectorCount) * size;
    if (bytes > FloppyOf(drive)->type->trackBytes || format->head >= 2) return ERROR_INVALID_PARAMETER;
    if (!DiskWritable(drive)) return ERROR_WRITE_PROTECT;
    floppy_struct fs{};
    rc = GeometryForFormat(drive, format->sectorCount, size, &fs);
    if (rc != NO_ERROR) return rc;
    if (format->head >= fs.head || format->cylinder >= fs.track) return ERROR_SECTOR_NOT_FOUND;
    format_descr track{0, format->head, format->cylinder};
    if (ioctl(drive->fd, FDFMTBEG) != 0 || ioctl(drive->fd, FDFMTTRK, &track) != 0) {
        int err = errno;
        ioctl(drive->fd, FDFMTEND);
        return err == EIO && !DiskWritable(drive) ? ERROR_WRITE_PROTECT : FloppyErrorCode(err, FLOPPY_FORMAT);
    }
    if (ioctl(drive->fd, FDFMTEND) != 0) return FloppyErrorCode(errno, FLOPPY_FORMAT);
    uint64_t offset = (uint64_t(format->cylinder) * fs.head + format->head) * fs.sect * size;
    return Transfer(drive, nullptr, bytes, offset, false, FLOPPY_TRACK_READ);
}

int ByteAccess(Drive* drive, uint8_t* buffer, uint32_t length, uint32_t* actual, bool writing) {
    if (FloppyOf(drive)->direct && (drive->position % 512 || length % 512)) return ERROR_INVALID_PARAMETER;
    if (writing && !DiskWritable(drive)) return ERROR_WRITE_PROTECT;
    while (*actual < length) {
        uint32_t chunk = std::min<uint32_t>(length - *actual, sizeof floppy.bounce);
        int rc = Transfer(drive, buffer + *actual, chunk, drive->position, writing, FLOPPY_BYTES);
        if (rc == ERROR_SECTOR_NOT_FOUND) return NO_ERROR;  // a short read: the end of the medium
        if (rc != NO_ERROR) return rc;
        *actual += chunk;
        drive->position += chunk;
    }
    return NO_ERROR;
}

int FloppyRead(Drive* drive, void* buffer, uint32_t length, uint32_t* actual) {
    return ByteAccess(drive, static_cast<uint8_t*>(buffer), length, actual, false);
}

int FloppyWrite(Drive* drive, const void* buffer, uint32_t length, uint32_t* actual) {
    return ByteAccess(drive, static_cast<uint8_t*>(const_cast<void*>(buffer)), length, actual, true);
}

int FloppyMediumBytes(Drive* drive, uint64_t* bytes) {
    floppy_struct fs{};
    int rc = CurrentGeometry(drive, &fs);
    if (rc == NO_ERROR) *bytes = uint64_t(fs.size) * 512;
    return rc;
}

// A drive tells nothing of what its diskette holds.
int FloppyExtent(Drive*, MediumExtent* extent) {
    extent->known = false;
    return NO_ERROR;
}

}  // namespace

int FloppyErrorCode(int hostErrno, FloppyCall call) {
    for (const auto& e : floppyErrors)
        if (e.hostErrno == hostErrno) return e.rc[call];
    return OsErrorFromErrno(hostErrno);
}

bool FloppyStructFromParams(const DeviceParams* params, int cmosType, int driveTracks, floppy_struct* fs) {
    if (!ParamsUsable(params)) return false;
    unsigned spt = params->sectorsPerTrack, heads = params->heads, bps = params->bytesPerSector;
    uint32_t total = ParamsTotalSectors(params);
    unsigned cylinders = total ? total / (spt * heads) : params->cylinders;
    if (cylinders == 0 || cylinders > 85) return false;
    bool drive525 = cmosType == 1 || cmosType == 2;
    unsigned trackBytes = spt * bps;
    Density d = trackBytes <= 10 * 512 ? (cmosType == 2 ? DD_IN_HD_525_DRIVE : DD_IN_DD_DRIVE)
                : drive525            ? HD_525
                : trackBytes <= 21 * 512 ? HD_35
                                         : ED_35;
    *fs = floppy_struct{};
    fs->sect = spt;
    fs->head = heads;
    fs->track = cylinders;
    fs->size = spt * heads * cylinders * bps / 512;  // in 512-byte units
    fs->stretch = (driveTracks >= 80 && cylinders <= 42) ? FD_STRETCH : 0;
    fs->gap = d.gap;
    fs->rate = uint8_t(d.rate | SizeCodeBits(bps));
    fs->spec1 = d.spec1;
    fs->fmt_gap = d.fmtGap;
    return true;
}

const DriveOps floppyDriveOps = {
    .name = "floppy", .open = FloppyOpen, .close = FloppyClose, .removable = FloppyRemovable,
    .getParams = FloppyGetParams, .setParams = FloppySetParams, .readTrack = FloppyReadTrack,
    .writeTrack = FloppyWriteTrack, .verifyTrack = FloppyVerifyTrack,
    .formatTrack = FloppyFormatTrack, .read = FloppyRead, .write = FloppyWrite,
    .mediumBytes = FloppyMediumBytes, .extent = FloppyExtent,
};
