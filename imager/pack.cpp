// The pack sequence: ReadDiskGeometry, CreateImage, CheckSpace and the
// track loop of PackTracks.
#include "imager/pack.h"

#include <cctype>
#include <new>

#include "imager/disk_geometry.h"
#include "imager/platform/dos_services.h"
#include "imager/drive_access.h"
#include "imager/drive_calls.h"
#include "imager/imager_build.h"
#include "imager/run_state.h"

PackState packState;

namespace {

constexpr uint16_t OUTPUT_OPEN_FLAG = OPEN_IF_EXISTS | CREATE_IF_MISSING;
constexpr uint16_t OUTPUT_OPEN_MODE = 0x0091;
constexpr uint16_t OUTPUT_ATTRIBUTE = 0x0020;
constexpr int TRACK_READ_TRIES = 7;

int OpenOutput(const char* name, uint16_t openFlag, uint16_t* action) {
    int rc = DosOpen(name, &packState.output, action, 0, OUTPUT_ATTRIBUTE, openFlag, OUTPUT_OPEN_MODE);
    if (rc) run.messageNumber = 217;
    return rc;
}

// The output is a plain file, or a link to one, or nothing yet; and not the
// diskette being packed. Anything else is refused before it is opened, so
// that no device, FIFO, socket or directory is touched or waited for, and
// the medium is never emptied under its own pack.
int RefuseOutput(const char* name, PathType type) {
    const char* what = nullptr;
    bool holds = false;
    if (type != PATH_MISSING && type != PATH_FILE && type != PATH_LINKED_FILE) what = "is not a plain file.";
    else if (driveCalls.holdsPath(driveState.handle, name, &holds) == NO_ERROR && holds) what = "is the diskette being packed.";
    if (!what) return NO_ERROR;
    Say("\n%s Output file:\n%s [%s]\n%s %s Nothing is written.", PREFIX, BLANK, name, BLANK, what);
    run.messageNumber = 217;
    return ERROR_ACCESS_DENIED;
}

bool AskOverwrite(const char* name) {
    SayErr("\n%s Output file:\n%s [%s]\n%s already exists.", PREFIX, BLANK, name, BLANK);
    SayErr("\n%s Do you want to delete it (Y / N) ?    ", BLANK);
    return toupper(ReadAnswerChar()) == 'Y';
}

// One track into the buffer: the track IOCtl up to seven times, then the
// bytes through the drive handle. A short read there means the medium
// ended before the geometry did; the track is not there to be packed.
int ReadOneTrack(unsigned cylinder, unsigned head, uint8_t* buffer, uint32_t trackBytes) {
    const DiskGeometry& g = diskGeometry;
    if (g.cylinders <= 80) {
        SetTrackLayout(head, cylinder, g.sectorsPerTrack);
        for (int i = 0; i < TRACK_READ_TRIES; ++i)
            if (driveCalls.readTrack(driveState.handle, &trackLayout, buffer) == NO_ERROR) return NO_ERROR;
    }
    int64_t offset = int64_t(uint32_t(cylinder) * g.heads + head) * trackBytes;
    int rc = driveCalls.seek(driveState.handle, offset, SEEK_FROM_START, nullptr);
    if (rc) ReportError(rc, 676);
    uint32_t actual = 0;
    rc = driveCalls.read(driveState.handle, buffer, trackBytes, &actual);
    if (rc == NO_ERROR && actual < trackBytes) rc = ERROR_READ_FAULT;
    // The code ends the run: its one report is the final one, with this number.
    if (rc) run.messageNumber = 677;
    return rc;
}

}  // namespace

int CreateImage(const char* name) {
    PathType type = DosQueryPathType(name);
    int rc = RefuseOutput(name, type);
    if (rc) return rc;
    uint16_t action = 0;
    rc = OpenOutput(name, OUTPUT_OPEN_FLAG, &action);
    if (rc) return rc;
    if (action != ACTION_EXISTED) return NO_ERROR;
    if (!AskOverwrite(name)) {
        DosClose(packState.output);
        run.messageNumber = 220;
        return 1;
    }
    rc = DosClose(packState.output);
    if (rc) ReportError(rc, 210);
    // Through a link the file it leads to is emptied and written, as dd
    // writes through one; deleting would take the link away instead.
    if (type == PATH_LINKED_FILE) return OpenOutput(name, REPLACE_IF_EXISTS, &action);
    rc = DosDelete(name);
    if (rc) ReportError(rc, 211);
    return OpenOutput(name, OUTPUT_OPEN_FLAG, &action);
}

uint64_t CheckSpace(const char* name, bool* noRoom) {
    const DiskGeometry& g = diskGeometry;
    packState.imageBytes = uint32_t(g.bytesPerSector) * GeometryTotalSectors(g);
    uint16_t driveNumber = 0;
    if (name[0] && name[1] == ':') driveNumber = uint16_t(toupper(static_cast<unsigned char>(name[0])) - 64);
    FsAllocation allocation;
    int rc = DosQFSInfo(driveNumber, name, &allocation);
    if (rc) ReportError(rc, 380);
    // In 64 bits: a host drive has more free bytes than 32 bits count.
    uint64_t freeBytes = uint64_t(allocation.bytesPerSector) * allocation.availableUnits * allocation.sectorsPerUnit;
    *noRoom = freeBytes <= packState.imageBytes;
    return *noRoom ? freeBytes : 0;
}

int PackTracks() {
    const DiskGeometry& g = diskGeometry;
    uint32_t trackBytes = uint32_t(g.bytesPerSector) * g.sectorsPerTrack;
    uint8_t* buffer = new (std::nothrow) uint8_t[TrackBufferBytes(trackBytes ? trackBytes : 1, g.sectorsPerTrack)]();
    if (!buffer) return ReportError(ERROR_NOT_ENOUGH_MEMORY, 419);
    for (unsigned cylinder = 0; cylinder < g.cylinders; ++cylinder) {
        for (unsigned head = 0; head < g.heads; ++head) {
            int rc = ReadOneTrack(cylinder, head, buffer, trackBytes);
            if (rc) {
                delete[] buffer;
                return rc;
            }
            if (g.cylinders > 80) SayErr("\rCylinder %02u", cylinder);
            else SayErr("\rCylinder %02u, Head %02u", cylinder, head);
            uint32_t written = 0;
            rc = DosWrite(packState.output, buffer, trackBytes, &written);
            if (rc) ReportError(rc, 420);
            if (written < trackBytes) {
                Say("\n%s Disk full error", PREFIX);
                delete[] buffer;
                return 1;
            }
        }
    }
    delete[] buffer;
    return NO_ERROR;
}

int PackDiskette(const char* driveName, const char* fileName) {
    int rc = ReadDiskGeometry(driveName);
    if (rc || driveState.isFixed) return rc;
    rc = CreateImage(fileName);
    if (rc == 1) return NO_ERROR;
    if (rc) return rc;
    bool noRoom = false;
    uint64_t freeBytes = CheckSpace(fileName, &noRoom);
    if (noRoom) {
        Say("\n%s Insufficient space available on output", PREFIX);
        Say(" disk .\nThe output file is %lu bytes long", static_cast<unsigned long>(packState.imageBytes));
        Say("\nThe Default or selected disk has %llu bytes left", static_cast<unsigned long long>(freeBytes));
        return 1;
    }
    Say("\n%s Creating a %lu bytes output file.\n", PREFIX, static_cast<unsigned long>(packState.imageBytes));
    rc = PackTracks();
    if (rc) return rc;
    rc = DosClose(packState.output);
    if (rc) ReportError(rc, 30);
    return NO_ERROR;
}
