// Everything that touches the diskette drive below the copy loops: the
// drive's run-wide state, the track packet, setting device parameters, how
// the format of a source diskette is worked out (ReadDiskGeometry) and how
// the drive is given back as it was (RestoreDrive).
#pragma once

#include <cstdint>

#include "imager/platform/disk_io.h"

// Open modes of a source drive and of a target drive (by OS/2 version).
constexpr uint16_t SOURCE_OPEN_MODE = 0x8092;
constexpr uint16_t TARGET_OPEN_MODE_OLD = 0xC0C2;
constexpr uint16_t TARGET_OPEN_MODE = 0xD0C2;

struct DriveState {
    int handle = 0;               // the drive, from its open to the end of the process
    bool driveLocked = false;     // DSK_LOCKDRIVE succeeded
    bool paramsChanged = false;   // DSK_SETDEVICEPARAMS was called, whatever its result
    bool isFixed = false;         // the source drive is a fixed disk
    DeviceParams defaultParams{}; // what the drive recommends, read before any change
    DeviceParams mediumParams{};  // of the medium in the drive
    DeviceParams formatParams{};  // built from the geometry for formatting
};
extern DriveState driveState;

// The one track packet, its sector table built in; only head, cylinder and
// count change.
extern TrackLayout trackLayout;
void SetTrackLayout(unsigned head, unsigned cylinder, unsigned sectors);
// The sector size every entry of the packet's table names.
constexpr uint32_t LAYOUT_SECTOR_BYTES = 512;
// How large a track buffer of `bytes` must be allocated so that a track call
// of `sectors` sectors stays inside it: the packet moves 512-byte sectors
// even when the geometry's own sectors are smaller.
uint32_t TrackBufferBytes(uint32_t bytes, unsigned sectors);

int SetDeviceParams(uint8_t command, const DeviceParams* params);
// Opens the drive named "A:" as a source and fills diskGeometry; 0 or an
// OS/2 return code, with run.messageNumber set where it fails.
int ReadDiskGeometry(const char* driveName);
// Gives the drive its recommended parameters back, unlocks and closes a
// locked drive. fatal: called from FatalExit (other message numbers, and a
// failed revert ends the process).
void RestoreDrive(bool fatal);
// Prints what the drive layer knows of a failed open beyond its code (where
// an emulated drive's description is malformed), when it knows something.
void SayOpenDetail();
// Prints the "Packing a" line of the geometry.
void SayPackingLine();
