// The emulated diskette drive backend: answers the disk IOCtls from a
// description file and a data file (emulated_drive.h) as a diskette drive
// would, with the drive type's limits, the medium's per-track format, write
// protection, an empty drive and injected faults. The description is
// written back only when the state changes (a track gets another format,
// device parameters are set), never for plain reads and writes; track data
// moves with one pread or pwrite per run of consecutive sectors.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "imager/platform/drive_backend.h"
#include "imager/platform/emulated_drive.h"

namespace {

// The state of each open emulated drive, by slot.
struct EmulatedDrives {
    EmuDrive drives[MAX_OPEN_DRIVES];  // loaded at open, saved on change
};
EmulatedDrives emulated;

EmuDrive* EmuOf(Drive* drive) { return &emulated.drives[DriveSlotIndex(drive)]; }

// The tab, or a data file the host will not let us write: either way the
// medium takes no writes.
bool IsProtected(Drive* drive) { return EmuOf(drive)->writeProtected || !drive->writable; }

// Reads bytes of the data file; what lies beyond its end reads as zeros.
int ReadData(Drive* drive, void* buffer, uint32_t length, uint64_t offset) {
    uint32_t got = 0;
    int err = ReadFully(drive->fd, buffer, length, offset, &got);
    if (err) return OsErrorFromErrno(err);
    memset(static_cast<uint8_t*>(buffer) + got, 0, length - got);
    return NO_ERROR;
}

int WriteData(Drive* drive, const void* buffer, uint32_t length, uint64_t offset) {
    int err = WriteFully(drive->fd, buffer, length, offset);
    return err ? OsErrorFromErrno(err) : NO_ERROR;
}

// The physical track for a cylinder and head: 87 for a head the drive lacks
// or a packet larger than a track holds, 27 for a cylinder beyond the last
// (the head stops at the last one and finds other sector IDs there).
int LocateTrack(const EmuDrive* emu, unsigned cylinder, unsigned head, uint32_t bytes, int* track) {
    if (head >= DRIVE_HEADS || bytes > emu->type->trackBytes) return ERROR_INVALID_PARAMETER;
    if (cylinder >= emu->type->cylinders) return ERROR_SECTOR_NOT_FOUND;
    *track = int(cylinder * DRIVE_HEADS + head);
    return NO_ERROR;
}

// Whether every sector a layout names exists on the track in its size.
bool LayoutMatches(const EmuTrack& track, const TrackLayout* layout) {
    if (track.sectors == 0 || track.fault == EMU_FAULT_MISSING) return false;
    for (unsigned i = layout->firstSector; i < unsigned(layout->firstSector + layout->sectorCount); ++i) {
        const TrackSector& s = layout->sectorTable[i];
        if (s.number == 0 || s.number > track.sectors || s.size != track.sectorSize) return false;
    }
    return true;
}

// The common checks of the track calls, in the order a drive meets them.
int CheckTrackCall(Drive* drive, const TrackLayout* layout, bool writing, int* track) {
    EmuDrive* emu = EmuOf(drive);
    uint32_t bytes = 0;
    int rc = LayoutBytes(layout, &bytes);
    if (rc == NO_ERROR) rc = LocateTrack(emu, layout->cylinder, layout->head, bytes, track);
    if (rc == ERROR_INVALID_PARAMETER) return rc;
    if (writing && IsProtected(drive)) return ERROR_WRITE_PROTECT;
    if (rc != NO_ERROR) return rc;
    if (!LayoutMatches(emu->tracks[*track], layout)) return ERROR_SECTOR_NOT_FOUND;
    if (!writing && emu->tracks[*track].fault == EMU_FAULT_CRC) return ERROR_CRC;
    return NO_ERROR;
}

// Moves the layout's sectors between the track's slot and the buffer, one
// host call per run of consecutive sector numbers.
int MoveSectors(Drive* drive, int track, const TrackLayout* layout, uint8_t* buffer, bool writing) {
    EmuDrive* emu = EmuOf(drive);
    uint64_t slot = EmuSlotOffset(emu, track);
    unsigned i = layout->firstSector, end = layout->firstSector + layout->sectorCount;
    while (i < end) {
        unsigned j = i + 1;
        while (j < end && layout->sectorTable[j].number == layout->sectorTable[j - 1].number + 1) ++j;
        uint32_t length = (j - i) * emu->tracks[track].sectorSize;
        uint64_t offset = slot + uint64_t(layout->sectorTable[i].number - 1) * emu->tracks[track].sectorSize;
        int rc = writing ? WriteData(drive, buffer, length, offset) : ReadData(drive, buffer, length, offset);
        if (rc != NO_ERROR) return rc;
        buffer += length;
        i = j;
    }
    return NO_ERROR;
}

void RecommendedParams(const EmuDrive* emu, DeviceParams* params) {
    if (emu->hasDefault) {
        *params = emu->defaultParams;
        return;
    }
    ParamsFromFormat(FormatByName(emu->type->nativeFormat), params);
    params->cylinders = emu->type->cylinders;
    params->deviceType = emu->type->deviceType;
}

// The block of the medium: its boot sector's BPB with the drive's cylinders,
// type and attributes; 31 when track 0 holds no boot sector with one, 30
// when the boot sector is there but does not read back.
int MediumParams(Drive* drive, DeviceParams* params) {
    EmuDrive* emu = EmuOf(drive);
    const EmuTrack& first = emu->tracks[0];
    if (first.sectors == 0 || first.fault == EMU_FAULT_MISSING) return ERROR_GEN_FAILURE;
    if (first.fault == EMU_FAULT_CRC) return ERROR_READ_FAULT;
    uint8_t sector[1024];
    int rc = ReadData(drive, sector, first.sectorSize, 0);
    if (rc != NO_ERROR) return rc;
    if (!ParamsFromBootSector(sector, first.sectorSize, params)) return ERROR_GEN_FAILURE;
    params->cylinders = emu->type->cylinders;
    params->deviceType = emu->type->deviceType;
    params->deviceAttributes = DEVATTR_CHANGELINE;
    return NO_ERROR;
}

// The geometry the byte access maps offsets through.
int AccessGeometry(Drive* drive, DeviceParams* geometry) {
    EmuDrive* emu = EmuOf(drive);
    if (emu->hasForced) {
        *geometry = emu->forcedParams;
        return NO_ERROR;
    }
    return MediumParams(drive, geometry);
}

uint64_t GeometryBytes(const EmuDrive* emu, const DeviceParams* g) {
    uint64_t sectors = ParamsTotalSectors(g);
    if (sectors == 0) sectors = uint64_t(emu->type->cylinders) * g->heads * g->sectorsPerTrack;
    return sectors * g->bytesPerSector;
}

// One step of the byte access: the part of [position, position + length)
// that lies in one track, checked; returns its data offset and length.
int ByteRun(Drive* drive, const DeviceParams* g, uint64_t position, uint32_t length, bool writing,
            uint64_t* dataOffset, uint32_t* runLength) {
    EmuDrive* emu = EmuOf(drive);
    uint64_t sector = position / g->bytesPerSector;
    uint64_t trackNumber = sector / g->sectorsPerTrack;
    unsigned cylinder = unsigned(trackNumber / g->heads), head = unsigned(trackNumber % g->heads);
    unsigned number = unsigned(sector % g->sectorsPerTrack) + 1;
    if (head >= DRIVE_HEADS || cylinder >= emu->type->cylinders) return ERROR_SECTOR_NOT_FOUND;
    const EmuTrack& track = emu->tracks[cylinder * DRIVE_HEADS + head];
    if (track.sectors == 0 || track.fault == EMU_FAULT_MISSING || track.sectorSize != g->bytesPerSector)
        return ERROR_SECTOR_NOT_FOUND;
    uint64_t trackEnd = (trackNumber + 1) * g->sectorsPerTrack * g->bytesPerSector;
    if (track.sectors < g->sectorsPerTrack) {
        if (number > track.sectors) return ERROR_SECTOR_NOT_FOUND;
        trackEnd = (trackNumber * g->sectorsPerTrack + track.sectors) * g->bytesPerSector;
    }
    if (!writing && track.fault == EMU_FAULT_CRC) return ERROR_CRC;
    uint64_t inSector = position % g->bytesPerSector;
    *dataOffset = EmuSlotOffset(emu, int(cylinder * DRIVE_HEADS + head)) +
                  uint64_t(number - 1) * g->bytesPerSector + inSector;
    *runLength = uint32_t(std::min<uint64_t>(length, trackEnd - position));
    return NO_ERROR;
}

int ByteAccess(Drive* drive, uint8_t* buffer, uint32_t length, uint32_t* actual, bool writing) {
    EmuDrive* emu = EmuOf(drive);
    if (writing && IsProtected(drive)) return ERROR_WRITE_PROTECT;
    DeviceParams g;
    int rc = AccessGeometry(drive, &g);
    if (rc != NO_ERROR) return rc;
    if (!ParamsUsable(&g)) return ERROR_GEN_FAILURE;
    uint64_t end = GeometryBytes(emu, &g);
    while (*actual < length && drive->position < end) {
        uint64_t offset = 0;
        uint32_t run = 0;
        uint32_t wanted = uint32_t(std::min<uint64_t>(length - *actual, end - drive->position));
        rc = ByteRun(drive, &g, drive->position, wanted, writing, &offset, &run);
        if (rc == NO_ERROR)
            rc = writing ? WriteData(drive, buffer + *actual, run, offset) : ReadData(drive, buffer + *actual, run, offset);
        if (rc != NO_ERROR) return rc;
        *actual += run;
        drive->position += run;
    }
    return NO_ERROR;
}

// --- The operations -------------------------------------------------------

int EmuOpen(Drive* drive, const char* hostPath) {
    EmuDrive* emu = EmuOf(drive);
    int rc = EmuLoad(hostPath, emu);
    if (rc == ERROR_FILE_NOT_FOUND) return ERROR_INVALID_DRIVE;
    if (rc == ERROR_GEN_FAILURE) SetDriveOpenDetail("%s: %s", hostPath, EmuLoadError());
    if (rc != NO_ERROR) return rc;
    if (!emu->mediumIn) return ERROR_NOT_READY;
    char dataPath[EMU_PATH_MAX];
    EmuDataPath(emu, dataPath, sizeof dataPath);
    // Non-blocking, so that a FIFO named as the data file cannot hold the open.
    int flags = O_CLOEXEC | O_NONBLOCK;
    drive->fd = open(dataPath, (drive->readOnlyOpen ? O_RDONLY : O_RDWR) | flags);
    drive->writable = drive->fd >= 0 && !drive->readOnlyOpen;
    if (drive->fd < 0 && (errno == EACCES || errno == EROFS)) drive->fd = open(dataPath, O_RDONLY | flags);
    if (drive->fd < 0 && errno == ENOENT) {
        SetDriveOpenDetail("%s: the data file %s is missing", hostPath, dataPath);
        return ERROR_GEN_FAILURE;
    }
    if (drive->fd < 0) return OsErrorFromErrno(errno);
    struct stat info;
    if (fstat(drive->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        SetDriveOpenDetail("%s: the data file %s is not a plain file", hostPath, dataPath);
        return ERROR_GEN_FAILURE;
    }
    fcntl(drive->fd, F_SETFL, fcntl(drive->fd, F_GETFL) & ~O_NONBLOCK);
    return NO_ERROR;
}

int EmuClose(Drive*) { return NO_ERROR; }

int EmuRemovable(Drive* drive, uint8_t* fixed) {
    *fixed = EmuOf(drive)->fixedDisk ? 1 : 0;
    return NO_ERROR;
}

int EmuGetParams(Drive* drive, uint8_t command, DeviceParams* params) {
    if (command == PARAMS_RECOMMENDED) {
        RecommendedParams(EmuOf(drive), params);
        return NO_ERROR;
    }
    return MediumParams(drive, params);
}

int EmuSetParams(Drive* drive, uint8_t command, const DeviceParams* params) {
    EmuDrive* emu = EmuOf(drive);
    EmuDrive before = *emu;
    if (command == PARAMS_REVERT) {
        emu->hasForced = false;
    } else if (!ParamsUsable(params)) {
        return ERROR_INVALID_PARAMETER;
    } else if (command == PARAMS_FORCE) {
        emu->hasForced = true;
        emu->forcedParams = *params;
    } else {
        emu->hasDefault = false;
        DeviceParams native;
        RecommendedParams(emu, &native);
        emu->hasDefault = memcmp(&native, params, sizeof native) != 0;
        emu->defaultParams = emu->hasDefault ? *params : DeviceParams{};
    }
    bool changed = before.hasForced != emu->hasForced || before.hasDefault != emu->hasDefault ||
                   memcmp(&before.forcedParams, &emu->forcedParams, sizeof(DeviceParams)) != 0 ||
                   memcmp(&before.defaultParams, &emu->defaultParams, sizeof(DeviceParams)) != 0;
    return changed ? EmuSave(emu) : NO_ERROR;
}

int EmuReadTrack(Drive* drive, const TrackLayout* layout, void* buffer) {
    int track = 0;
    int rc = CheckTrackCall(drive, layout, false, &track);
    return rc != NO_ERROR ? rc : MoveSectors(drive, track, layout, static_cast<uint8_t*>(buffer), false);
}

int EmuWriteTrack(Drive* drive, const TrackLayout* layout, const void* buffer) {
    int track = 0;
    int rc = CheckTrackCall(drive, layout, true, &track);
    if (rc != NO_ERROR) return rc;
    return MoveSectors(drive, track, layout, static_cast<uint8_t*>(const_cast<void*>(buffer)), true);
}

int EmuVerifyTrack(Drive* drive, const TrackLayout* layout) {
    int track = 0;
    return CheckTrackCall(drive, layout, false, &track);
}

int EmuFormatTrack(Drive* drive, const TrackFormat* format) {
    EmuDrive* emu = EmuOf(drive);
    uint16_t size = 0;
    int track = 0;
    int rc = FormatPacketCheck(format, &size);
    if (rc == NO_ERROR) rc = LocateTrack(emu, format->cylinder, format->head, uint32_t(format->sectorCount) * size, &track);
    if (rc == ERROR_INVALID_PARAMETER) return rc;
    if (IsProtected(drive)) return ERROR_WRITE_PROTECT;
    if (rc != NO_ERROR) return rc;
    EmuTrack& t = emu->tracks[track];
    bool changed = t.sectors != format->sectorCount || t.sectorSize != size;
    t.sectors = uint8_t(format->sectorCount);
    t.sectorSize = size;
    uint8_t filler[MAX_TRACK_SECTORS * 512];
    memset(filler, FORMAT_FILLER, sizeof filler);
    rc = WriteData(drive, filler, uint32_t(t.sectors) * size, EmuSlotOffset(emu, track));
    if (rc == NO_ERROR && changed) rc = EmuSave(emu);
    if (rc != NO_ERROR) return rc;
    if (t.fault == EMU_FAULT_CRC) return ERROR_CRC;  // the verify half of the call
    if (t.fault == EMU_FAULT_MISSING) return ERROR_SECTOR_NOT_FOUND;
    return NO_ERROR;
}

int EmuRead(Drive* drive, void* buffer, uint32_t length, uint32_t* actual) {
    return ByteAccess(drive, static_cast<uint8_t*>(buffer), length, actual, false);
}

int EmuWrite(Drive* drive, const void* buffer, uint32_t length, uint32_t* actual) {
    return ByteAccess(drive, static_cast<uint8_t*>(const_cast<void*>(buffer)), length, actual, true);
}

int EmuMediumBytes(Drive* drive, uint64_t* bytes) {
    DeviceParams g;
    int rc = AccessGeometry(drive, &g);
    if (rc == NO_ERROR) *bytes = GeometryBytes(EmuOf(drive), &g);
    return rc;
}

// The sectors of every formatted track: what the diskette holds.
int EmuExtent(Drive* drive, MediumExtent* extent) {
    const EmuDrive* emu = EmuOf(drive);
    extent->known = true;
    for (int t = 0; t < EmuTrackCount(emu); ++t)
        extent->bytes += uint64_t(emu->tracks[t].sectors) * emu->tracks[t].sectorSize;
    return NO_ERROR;
}

}  // namespace

const DriveOps emulatedDriveOps = {
    .name = "emulated", .open = EmuOpen, .close = EmuClose, .removable = EmuRemovable,
    .getParams = EmuGetParams, .setParams = EmuSetParams, .readTrack = EmuReadTrack,
    .writeTrack = EmuWriteTrack, .verifyTrack = EmuVerifyTrack, .formatTrack = EmuFormatTrack,
    .read = EmuRead, .write = EmuWrite, .mediumBytes = EmuMediumBytes, .extent = EmuExtent,
};
