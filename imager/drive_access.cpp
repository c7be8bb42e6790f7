// The drive's run-wide state, ReadDiskGeometry with its forced 1.2M and
// 1.44M paths, and RestoreDrive.
#include "imager/drive_access.h"

#include <new>

#include "imager/disk_geometry.h"
#include "imager/platform/dos_services.h"
#include "imager/drive_calls.h"
#include "imager/imager_build.h"
#include "imager/run_state.h"

DriveState driveState;

namespace {

constexpr TrackLayout BuiltInLayout() {
    TrackLayout layout{};
    layout.command = 1;
    for (int n = 0; n < MAX_TRACK_SECTORS; ++n) layout.sectorTable[n] = {uint16_t(n + 1), LAYOUT_SECTOR_BYTES};
    return layout;
}

// Where the forced 1.2M path was entered from: the number it leaves for
// the final message when setting the block fails.
enum ForcedFrom { FROM_NO_BLOCK = 23, FROM_EIGHT_SECTORS = 17 };

constexpr uint32_t FORCED_BUFFER_BYTES = 10000;
// The buffer of the forced 1.44M path: a track of 36 sectors and one byte.
constexpr uint32_t STANDARD_BUFFER_BYTES = 36 * 512 + 1;

int FinishGeometry() {
    ComputeCylinders(&diskGeometry);
    SayPackingLine();
    ComputeImageSize(&diskGeometry);
    return NO_ERROR;
}

// The medium has no block a drive reads, or the 8-sector block of an
// 80-cylinder drive: read it as a 1.2M diskette.
int ForceHighDensity(ForcedFrom from) {
    int rc = driveCalls.getParams(driveState.handle, PARAMS_RECOMMENDED, &driveState.defaultParams);
    if (rc) ReportError(rc, 28);
    GeometryFromParams(builtIn12M, &diskGeometry);
    uint8_t* buffer = new (std::nothrow) uint8_t[FORCED_BUFFER_BYTES];
    if (!buffer) {
        run.messageNumber = 227;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    rc = SetDeviceParams(PARAMS_FORCE, &builtIn12M);
    if (rc) {
        ReportError(rc, 32);
        run.messageNumber = uint16_t(from);
    }
    SetTrackLayout(0, 0, 15);
    driveCalls.readTrack(driveState.handle, &trackLayout, buffer);  // settles the drive on the format
    delete[] buffer;
    return FinishGeometry();
}

// A medium outside the rules: take it as 1.44M, or as 1.2M when the drive
// cannot hold 18 sectors on a track. 0, or 8 when there is no memory for
// the track buffer, which ends the run.
int ForceStandard() {
    int rc = driveCalls.getParams(driveState.handle, PARAMS_RECOMMENDED, &driveState.defaultParams);
    if (rc) ReportError(rc, 120);
    GeometryFromParams(builtIn144M, &diskGeometry);
    SetDeviceParams(PARAMS_FORCE, &builtIn144M);
    uint8_t* buffer = new (std::nothrow) uint8_t[STANDARD_BUFFER_BYTES];
    if (!buffer) return ReportError(ERROR_NOT_ENOUGH_MEMORY, 300);
    delete[] buffer;
    SetTrackLayout(0, 0, 18);
    if (driveCalls.verifyTrack(driveState.handle, &trackLayout) != ERROR_INVALID_PARAMETER) return NO_ERROR;
    GeometryFromParams(builtIn12M, &diskGeometry);
    diskGeometry.sectorsPerTrack = 15;
    rc = SetDeviceParams(PARAMS_FORCE, &builtIn12M);
    if (rc) ReportError(rc, 36);
    SetTrackLayout(0, 0, 15);
    driveCalls.verifyTrack(driveState.handle, &trackLayout);
    return NO_ERROR;
}

// A forced format is read from a medium whose size the host knows (a file,
// an emulated diskette) only when it covers all of it; otherwise part of the
// medium would be left out, or read past its end, without a word. A real
// drive cannot tell, and is read as the forced format says.
int RefuseUncoveredMedium(int rc) {
    MediumExtent extent{};
    if (rc || driveCalls.extent(driveState.handle, &extent) != NO_ERROR || !extent.known ||
        extent.bytes == diskGeometry.imageSize)
        return rc;
    Say("\n%s The medium holds %llu bytes, not the %lu bytes of that format:", PREFIX,
        static_cast<unsigned long long>(extent.bytes), static_cast<unsigned long>(diskGeometry.imageSize));
    Say("\n%s its format cannot be worked out, and it is not read.", BLANK);
    run.messageNumber = 24;
    return ERROR_NOT_DOS_DISK;
}

}  // namespace

TrackLayout trackLayout = BuiltInLayout();

void SetTrackLayout(unsigned head, unsigned cylinder, unsigned sectors) {
    trackLayout.head = uint16_t(head);
    trackLayout.cylinder = uint16_t(cylinder);
    trackLayout.firstSector = 0;
    trackLayout.sectorCount = uint16_t(sectors);
}

uint32_t TrackBufferBytes(uint32_t bytes, unsigned sectors) {
    uint32_t packet = LAYOUT_SECTOR_BYTES * (sectors < MAX_TRACK_SECTORS ? sectors : MAX_TRACK_SECTORS);
    return bytes > packet ? bytes : packet;
}

int SetDeviceParams(uint8_t command, const DeviceParams* params) {
    driveState.paramsChanged = true;
    return driveCalls.setParams(driveState.handle, command, params);
}

void SayOpenDetail() {
    const char* detail = DriveOpenDetail();
    if (detail[0]) Say("\n%s %s", PREFIX, detail);
}

void SayPackingLine() {
    Say("\n%s Packing a %02u sided %02u tracks , %02u sectors per track diskette", PREFIX,
        unsigned(diskGeometry.heads), unsigned(diskGeometry.cylinders), unsigned(diskGeometry.sectorsPerTrack));
}

int ReadDiskGeometry(const char* driveName) {
    int rc = driveCalls.open(driveName, SOURCE_OPEN_MODE, &driveState.handle);
    if (rc == ERROR_NOT_READY) {
        run.messageNumber = 10;
        return rc;
    }
    if (rc) {
        // Reported once, by the end of the run, with its number.
        SayOpenDetail();
        run.messageNumber = 80;
        return rc;
    }
    uint8_t fixed = 0;
    rc = driveCalls.removable(driveState.handle, &fixed);
    if (rc) ReportError(rc, 100);
    if (fixed) {
        Say("\n%s Will not process a not removable media", PREFIX);
        driveState.isFixed = true;
        return NO_ERROR;
    }
    rc = driveCalls.getParams(driveState.handle, PARAMS_MEDIUM, &driveState.mediumParams);
    if (rc == ERROR_GEN_FAILURE) return RefuseUncoveredMedium(ForceHighDensity(FROM_NO_BLOCK));
    GeometryFromParams(driveState.mediumParams, &diskGeometry);
    unsigned blockCylinders = driveState.mediumParams.cylinders;
    if (diskGeometry.sectorsPerTrack == OPTICAL_SECTORS) blockCylinders = diskGeometry.cylinders = OPTICAL_CYLINDERS;
    if (diskGeometry.sectorsPerTrack == 8 && blockCylinders == 80)
        return RefuseUncoveredMedium(ForceHighDensity(FROM_EIGHT_SECTORS));
    if (IsStandardGeometry(diskGeometry, blockCylinders)) return FinishGeometry();
    rc = ForceStandard();
    return RefuseUncoveredMedium(rc ? rc : FinishGeometry());
}

void RestoreDrive(bool fatal) {
    if (driveState.paramsChanged) {
        int rc = SetDeviceParams(PARAMS_SET_DEFAULT, &driveState.defaultParams);
        if (rc) ReportError(rc, fatal ? 270 : 60);
        rc = SetDeviceParams(PARAMS_REVERT, &driveState.defaultParams);
        driveState.paramsChanged = false;
        if (rc) {
            ReportError(rc, fatal ? 280 : 70);
            if (fatal) FatalExit(rc, 29);
        }
    }
    if (driveState.driveLocked) {
        int rc = driveCalls.getParams(driveState.handle, PARAMS_RECOMMENDED, &driveState.defaultParams);
        if (rc) ReportError(rc, 390);
        rc = driveCalls.unlock(driveState.handle);
        if (rc == NO_ERROR) driveState.driveLocked = false;
        else if (rc != ERROR_INVALID_HANDLE) ReportError(rc, 400);
        rc = driveCalls.close(driveState.handle);
        if (rc) ReportError(rc, 410);
        // The handle is gone: a later restore has nothing left to unlock.
        driveState.driveLocked = false;
        driveState.handle = 0;
    }
}
