// The build sequence: PrepareTarget with its six comparisons, FormatTrack
// with its second try after "sector not found", and the copy loop of
// BuildTracks with its per-track retry counter.
#include "imager/diskette_build.h"

#include <cctype>
#include <new>

#include "imager/disk_geometry.h"
#include "imager/platform/dos_services.h"
#include "imager/drive_access.h"
#include "imager/drive_calls.h"
#include "imager/image_file.h"
#include "imager/imager_build.h"
#include "imager/run_state.h"

namespace {

constexpr uint32_t OPTICAL_BUFFER_BYTES = 51200;  // four cylinders of 25 sectors
constexpr int TRACK_PASSES = 3;
// The program's own code for an image that ends before its last track.
constexpr int IMAGE_ENDS_EARLY = 25;
// The wrong diskette is in the drive: a target file of another size.
constexpr int ERROR_WRONG_DISK = 34;

// The copy loop's working state.
struct BuildState {
    uint8_t* buffer = nullptr;  // one track, or four optical cylinders
    uint32_t bufferBytes = 0;   // its length
    bool optical = false;       // more than 80 cylinders: written through the drive handle
};
BuildState build;

void SayFormattingWhileCopying() { Say("%s Formatting while copying\n", PREFIX); }

// Sets the flag, saying so the first time.
void StartFormatting() {
    if (!run.formatFlag) SayFormattingWhileCopying();
    run.formatFlag = true;
}

int FreeAndReturn(int rc, int number) {
    delete[] build.buffer;
    build.buffer = nullptr;
    if (number) run.messageNumber = uint16_t(number);
    return rc;
}

uint16_t TargetOpenMode() {
    uint8_t major = 0, minor = 0;
    DosGetVersion(&major, &minor);
    return major == 10 && minor <= 10 ? TARGET_OPEN_MODE_OLD : TARGET_OPEN_MODE;
}

// The six comparisons of the medium with the image; 0 or the number of
// the first that fails.
int CompareMedium() {
    const DeviceParams& m = driveState.mediumParams;
    const DiskGeometry& g = diskGeometry;
    if (!KnownSectorsPerTrack(m.sectorsPerTrack)) return 50;
    if (m.heads != 1 && m.heads != 2) return 53;
    uint32_t cylinders = GeometryTotalSectors(g) / (uint32_t(m.sectorsPerTrack) * m.heads);
    if (!KnownCylinders(cylinders)) return 57;
    if (m.sectorsPerTrack != g.sectorsPerTrack) return 67;
    if (m.heads != g.heads) return 63;
    if (cylinders != g.cylinders) return 60;
    return 0;
}

void SayFormatFailure() {
    Say("\n%s Error formatting the output diskette", PREFIX);
    static const char* const lines[] = {
        "Replace it, format it with OS/2 or choose",
        "another output drive type.\n\a",
        "The most probable reasons for this message are:",
        "- the output diskette is defective",
        "- the OS/2 system do not recognize the output diskette format",
        "- you exited the last TELVARION run with Cntrl-Break",
        "If the error persists with a good diskette",
        "and (or) OS/2 \"FORMAT\" command does not work against",
        "the output diskette, stop your jobs and",
        "restart your system",
    };
    for (const char* line : lines) Say("\n%s %s", BLANK, line);
}

int WriteTrack() {
    if (run.formatFlag && IsFillerTrack(build.buffer, build.bufferBytes)) return NO_ERROR;
    return driveCalls.writeTrack(driveState.handle, &trackLayout, build.buffer);
}

// Step 4 of the copy: whether the diskette is formatted from track 0 on.
void DecideFormatting() {
    const DiskGeometry& g = diskGeometry;
    SetTrackLayout(0, 0, g.sectorsPerTrack);
    if (driveCalls.verifyTrack(driveState.handle, &trackLayout) != NO_ERROR) {
        run.formatFlag = true;
        if (build.optical) Say("\n%s The diskette has to be formatted", PREFIX);
        else SayFormattingWhileCopying();
    } else if (run.formatFlag) {
        SayFormattingWhileCopying();
    } else if ((driveState.mediumParams.sectorsPerTrack & 0xFF) != g.sectorsPerTrack) {
        StartFormatting();
    }
}

// One pass of the optical write: four cylinders through the drive handle.
int WriteOpticalBlock() {
    uint32_t actual = 0;
    int rc = driveCalls.write(driveState.handle, build.buffer, build.bufferBytes, &actual);
    // Either code ends the run, and is reported once, at its end.
    if (rc == ERROR_WRITE_PROTECT) return FreeAndReturn(rc, 110);
    return rc ? FreeAndReturn(rc, 677) : NO_ERROR;
}

// Writes one track with up to three passes; 0 to go on, else the code that
// ends the build (the buffer then freed).
int CopyTrack(unsigned cylinder, unsigned head) {
    const DiskGeometry& g = diskGeometry;
    SetTrackLayout(head, cylinder, g.sectorsPerTrack);
    for (int counter = TRACK_PASSES; counter != 0;) {
        if (run.formatFlag) {
            int rc = FormatTrack(g.bytesPerSector, g.sectorsPerTrack, head, cylinder);
            if (rc) {
                Say("\n%s Write error, diskette may be unuseable", PREFIX);
                return FreeAndReturn(rc, 107);
            }
        }
        int rc = WriteTrack();
        if (rc == ERROR_WRITE_PROTECT) return FreeAndReturn(rc, 110);
        if (rc) {
            StartFormatting();
            rc = FormatTrack(g.bytesPerSector, g.sectorsPerTrack, head, cylinder);
            if (rc) {
                Say("\n%s Write error, diskette may be unusable", PREFIX);
                return FreeAndReturn(rc, 113);
            }
            SetTrackLayout(head, cylinder, g.sectorsPerTrack);
            rc = WriteTrack();
            if (rc) {
                --counter;
                run.finalError = uint16_t(rc);
            }
        } else if (run.formatFlag) {
            counter = 0;
        }
        SayErr("\rCylinder %02u, Head %02u", cylinder, head);
        if (!run.formatFlag) {
            if (driveCalls.verifyTrack(driveState.handle, &trackLayout) == NO_ERROR) {
                counter = 0;
            } else {
                StartFormatting();
                --counter;
            }
        }
    }
    return NO_ERROR;
}

int CopyOptical(unsigned* cylinder) {
    if (run.formatFlag) {
        Say("\n%s ORV R/W optical disks must be formated before use", PREFIX);
        Say("\n%s Use the OS/2 command: FORMAT D: /L", BLANK);
        Say("\n%s Where D is the Optical drive letter.", BLANK);
        return FreeAndReturn(1, 0);
    }
    int rc = WriteOpticalBlock();
    if (rc) return rc;
    SayErr("\rCylinder %02u", *cylinder + 4);
    *cylinder += 3;
    return NO_ERROR;
}

// A format that the track packet can write: 512-byte sectors (its sector
// table names no other size), 1 to 36 sectors a track, one or two sides and
// at least one cylinder. Any other shape, from a boot block that says 0 or 1
// bytes per sector for one, would format the diskette away and then write
// nothing, or the wrong bytes; it is refused before the drive is opened.
int RefuseUnwritableImage() {
    const DiskGeometry& g = diskGeometry;
    if (g.bytesPerSector == LAYOUT_SECTOR_BYTES && g.sectorsPerTrack >= 1 && g.sectorsPerTrack <= MAX_TRACK_SECTORS &&
        (g.heads == 1 || g.heads == 2) && g.cylinders >= 1)
        return NO_ERROR;
    Say("\n%s This image cannot be written to a diskette: %u bytes per sector,", PREFIX, unsigned(g.bytesPerSector));
    Say("\n%s %u sectors per track, %u sides, %u tracks. Nothing is written.", BLANK, unsigned(g.sectorsPerTrack),
        unsigned(g.heads), unsigned(g.cylinders));
    run.messageNumber = 45;
    return ERROR_NOT_DOS_DISK;
}

// What a target that is a plain file of the host needs beyond a diskette:
// it must not be the image itself; an empty one is a blank medium, formatted
// to the image's size; one of another size is formatted to the image's size
// only with /f, since that resizes the file. 0 to go on, else the code the
// run ends with. A diskette drive or an emulated one goes on unchanged.
int RefuseTargetFile(const char* fileName, TargetOutcome* outcome) {
    bool holds = false;
    if (driveCalls.holdsPath(driveState.handle, fileName, &holds) == NO_ERROR && holds) {
        Say("\n%s The image file is the target diskette itself.", PREFIX);
        run.messageNumber = 46;
        return ERROR_ACCESS_DENIED;
    }
    MediumExtent extent{};
    if (driveCalls.extent(driveState.handle, &extent) != NO_ERROR || !extent.plainFile) return NO_ERROR;
    if (extent.bytes == 0) {
        *outcome = TARGET_MUST_FORMAT;
        return NO_ERROR;
    }
    if (extent.bytes == diskGeometry.imageSize || run.formatSwitch) return NO_ERROR;
    Say("\n%s The target file holds %llu bytes, not the %lu bytes of the image;", PREFIX,
        static_cast<unsigned long long>(extent.bytes), static_cast<unsigned long>(diskGeometry.imageSize));
    Say("\n%s give /f to format it to the image's size. Nothing is written.", BLANK);
    run.messageNumber = 44;
    return ERROR_WRONG_DISK;
}

}  // namespace

TargetOutcome PrepareTarget(const char* driveName, int* rc) {
    *rc = driveCalls.open(driveName, TargetOpenMode(), &driveState.handle);
    if (*rc) {
        // Reported once, by the end of the run, with its number.
        SayOpenDetail();
        Say("\n%s Opening drive %c:", PREFIX, toupper(static_cast<unsigned char>(driveName[0])));
        run.messageNumber = *rc == ERROR_NOT_READY ? 37 : 62;
        return TARGET_OPEN_FAILED;
    }
    int lock = driveCalls.lock(driveState.handle);
    if (lock == NO_ERROR) driveState.driveLocked = true;
    else ReportError(lock, 64);
    uint8_t fixed = 0;
    int removable = driveCalls.removable(driveState.handle, &fixed);
    if (removable) ReportError(removable, 66);
    if (fixed) {
        Say("\n%s Will not process non removable media", PREFIX);
        run.messageNumber = 43;
        return TARGET_FIXED;
    }
    int params = driveCalls.getParams(driveState.handle, PARAMS_MEDIUM, &driveState.mediumParams);
    if (params == ERROR_READ_FAULT || params == ERROR_GEN_FAILURE) {
        run.messageNumber = 47;
        *rc = params;
        return TARGET_UNREADABLE;
    }
    int failed = CompareMedium();
    if (failed) {
        run.messageNumber = uint16_t(failed);
        return TARGET_MUST_FORMAT;
    }
    return TARGET_SAME_FORMAT;
}

int FormatTrack(unsigned bytesPerSector, unsigned sectors, unsigned head, unsigned cylinder) {
    static TrackFormat format;
    format.command = 1;
    format.head = uint16_t(head);
    format.cylinder = uint16_t(cylinder);
    format.reserved = 0;
    format.sectorCount = uint16_t(sectors);
    for (unsigned j = 0; j < sectors && j < MAX_TRACK_SECTORS; ++j)
        format.sectors[j] = {uint8_t(cylinder), uint8_t(head), uint8_t(j + 1), SizeCode(bytesPerSector)};
    int rc = driveCalls.formatVerify(driveState.handle, &format);
    if (rc == ERROR_SECTOR_NOT_FOUND) {
        // The drive may still hold another format's parameters: give it
        // back its own, then the image's as its default, and try again.
        int set = SetDeviceParams(PARAMS_REVERT, &driveState.defaultParams);
        if (set) ReportError(set, 290);
        driveCalls.getParams(driveState.handle, PARAMS_MEDIUM, &driveState.mediumParams);
        set = SetDeviceParams(PARAMS_SET_DEFAULT, &driveState.formatParams);
        if (set) ReportError(set, 310);
        rc = driveCalls.formatVerify(driveState.handle, &format);
        if (rc == ERROR_SECTOR_NOT_FOUND) SayFormatFailure();
    }
    run.messageNumber = 33;
    return rc;
}

bool IsFillerTrack(const uint8_t* buffer, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i)
        if (buffer[i] != FORMAT_FILLER) return false;
    return true;
}

int BuildTracks() {
    const DiskGeometry& g = diskGeometry;
    int rc = driveCalls.getParams(driveState.handle, PARAMS_RECOMMENDED, &driveState.defaultParams);
    if (rc) ReportError(rc, 440);
    driveCalls.getParams(driveState.handle, PARAMS_MEDIUM, &driveState.mediumParams);
    build.optical = g.cylinders > 80;
    build.bufferBytes = build.optical ? OPTICAL_BUFFER_BYTES : uint32_t(g.bytesPerSector) * g.sectorsPerTrack;
    // Zeroed and never shorter than a track call: what the image does not
    // fill is written as zeros.
    uint32_t allocation = build.optical ? build.bufferBytes : TrackBufferBytes(build.bufferBytes, g.sectorsPerTrack);
    build.buffer = new (std::nothrow) uint8_t[allocation]();
    if (!build.buffer) {
        run.messageNumber = 451;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    rc = DosChgFilePtr(imageFile.handle, 0, FILE_BEGIN, nullptr);
    if (rc) ReportError(rc, 460);
    DecideFormatting();
    FormatParamsFromGeometry(g, &driveState.formatParams);
    if (run.formatFlag) {
        rc = SetDeviceParams(PARAMS_FORCE, &driveState.formatParams);
        if (rc) ReportError(rc, 480);
    }
    if (build.optical) {
        rc = driveCalls.seek(driveState.handle, 0, SEEK_FROM_START, nullptr);
        if (rc) ReportError(rc, 676);
    }
    for (unsigned cylinder = 0; cylinder < g.cylinders; ++cylinder) {
        for (unsigned head = 0; head < g.heads; ++head) {
            uint32_t actual = 0;
            rc = DosRead(imageFile.handle, build.buffer, build.bufferBytes, &actual);
            if (rc) return FreeAndReturn(rc, 490);  // reported once, at the run's end
            if (actual < build.bufferBytes) {
                Say("\n%s Unexpected end of file encountered", PREFIX);
                return FreeAndReturn(IMAGE_ENDS_EARLY, 103);
            }
            rc = build.optical ? CopyOptical(&cylinder) : CopyTrack(cylinder, head);
            if (rc) return rc;
        }
    }
    delete[] build.buffer;
    build.buffer = nullptr;
    if (run.finalError) {
        Say("\n%s Write error, diskette may be unusable,\n", PREFIX);
        run.messageNumber = 123;
        return run.finalError;
    }
    return NO_ERROR;
}

int BuildDiskette(const char* fileName, const char* driveName) {
    int rc = OpenImage(fileName);
    if (rc) {
        ReportError(rc, 40);
        return NO_ERROR;
    }
    Say("\n%s Input file size = %lu", PREFIX, static_cast<unsigned long>(ReadImageHeader()));
    IdentifyImage();
    rc = RefuseUnwritableImage();
    if (rc) return rc;
    TargetOutcome outcome = PrepareTarget(driveName, &rc);
    if (outcome == TARGET_OPEN_FAILED) return rc;
    if (outcome != TARGET_FIXED) {
        int refused = RefuseTargetFile(fileName, &outcome);
        if (refused) return refused;
    }
    switch (outcome) {
    case TARGET_OPEN_FAILED:
        return rc;
    case TARGET_FIXED:
        rc = DosClose(imageFile.handle);
        if (rc) ReportError(rc, 50);
        return NO_ERROR;
    case TARGET_MUST_FORMAT:
        run.formatFlag = true;
        break;
    case TARGET_UNREADABLE:
        if (!run.formatSwitch) return rc;
        break;
    case TARGET_SAME_FORMAT:
        break;
    }
    rc = BuildTracks();
    if (rc) return rc;
    rc = DosClose(imageFile.handle);
    if (rc) ReportError(rc, 50);
    return NO_ERROR;
}
