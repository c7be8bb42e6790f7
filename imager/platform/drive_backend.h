// What the three drive backends share below the surface of disk_io.h: the
// table of open drives, the fixed set of operations every backend offers
// (one table of function pointers per backend, chosen at open time by
// drive_map.cpp), and small helpers over the track packets. Only the files
// of imager/platform include it.
#pragma once

#include <cstdint>

#include "imager/platform/disk_io.h"

constexpr int MAX_OPEN_DRIVES = 8;
constexpr int MAX_HOST_PATH = 4096;
constexpr int OPEN_DETAIL_MAX = MAX_HOST_PATH + 160;  // a path and a reason

struct Drive;

// The operations of one backend. Each gets the open drive's slot; the
// generic checks (handle valid) are done before.
struct DriveOps {
    const char* name;  // for messages of the emudrive command and tests
    int (*open)(Drive* drive, const char* hostPath);
    int (*close)(Drive* drive);
    int (*removable)(Drive* drive, uint8_t* fixed);
    int (*getParams)(Drive* drive, uint8_t command, DeviceParams* params);
    int (*setParams)(Drive* drive, uint8_t command, const DeviceParams* params);
    int (*readTrack)(Drive* drive, const TrackLayout* layout, void* buffer);
    int (*writeTrack)(Drive* drive, const TrackLayout* layout, const void* buffer);
    int (*verifyTrack)(Drive* drive, const TrackLayout* layout);
    int (*formatTrack)(Drive* drive, const TrackFormat* format);
    // Byte access at drive->position; advance it by what was moved.
    int (*read)(Drive* drive, void* buffer, uint32_t length, uint32_t* actual);
    int (*write)(Drive* drive, const void* buffer, uint32_t length, uint32_t* actual);
    // Bytes of the medium as the byte access sees it.
    int (*mediumBytes)(Drive* drive, uint64_t* bytes);
    // What the host knows of the medium's size (DriveMediumExtent).
    int (*extent)(Drive* drive, MediumExtent* extent);
};

extern const DriveOps emulatedDriveOps;
extern const DriveOps floppyDriveOps;
extern const DriveOps rawDriveOps;

// One open drive.
struct Drive {
    bool inUse = false;            // the slot holds an open drive
    const DriveOps* ops = nullptr; // its backend
    int fd = -1;                   // host descriptor: data file, device or file
    bool writable = false;         // fd is open for writing
    bool readOnlyOpen = false;     // opened with read-only access: writes are refused with 5
    bool writeThrough = false;     // open mode asked for write-through
    bool locked = false;           // DSK_LOCKDRIVE succeeded and no unlock since
    uint64_t position = 0;         // byte position of DriveSeek/DriveRead/DriveWrite
    uint64_t pathDevice = 0;       // identity of the host path opened (the description
    uint64_t pathInode = 0;        // file of an emulated drive, else the medium itself)
    bool createdEmpty = false;     // the open created the medium file: removed if still empty
    char createdPath[MAX_HOST_PATH] = {};  // ... at this path
};

// The table of open drives; a handle is a slot index plus one.
struct DriveTable {
    Drive slots[MAX_OPEN_DRIVES];  // by handle - 1
};
extern DriveTable driveTable;

// The slot index of a drive (for the backends' own per-slot state).
int DriveSlotIndex(const Drive* drive);

// The bytes a track layout moves, after checking the packet: 87 when the
// count is 0, runs past the table, or a size is no sector size.
int LayoutBytes(const TrackLayout* layout, uint32_t* bytes);
// Checks a format packet: count 1 to 36, one size code 0 to 3 for all
// sectors, sector numbers 1 to count each once. Returns 0 or 87 and gives
// the sector size.
int FormatPacketCheck(const TrackFormat* format, uint16_t* sectorSize);

// Read and write the whole length at an offset, retrying short transfers and
// interrupts; 0, or the errno of the failure. A read stops early only at end
// of file, with *got telling how far it came.
int ReadFully(int fd, void* buffer, uint32_t length, uint64_t offset, uint32_t* got);
int WriteFully(int fd, const void* buffer, uint32_t length, uint64_t offset);

// Sets the detail DriveOpenDetail gives for the open that is failing.
void SetDriveOpenDetail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// flock-based lock shared by the backends: 0, or 33 when another open holds it.
int LockDescriptor(int fd, bool lock);
