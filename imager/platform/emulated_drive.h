// The emulated diskette drive's state and its description file, shared by
// the emulated backend (drive_emulated.cpp) and the emudrive command.
//
// A drive is two files: the description, a short text file, and the data
// file beside it that holds every track's bytes. The description reads:
//
//   EMULATED DISKETTE DRIVE 1        first line, always; it marks the file
//   type 1.44M                       360K, 1.2M, 720K, 1.44M or 2.88M
//   data a.dat                       data file, relative to this file's folder
//   medium in                        in, or out (no diskette in the drive)
//   protect off                      on: the diskette is write protected
//   fixed off                        on: the drive says it is a fixed disk
//   tracks 0/0-79/1 18 512           low-level format of a run of tracks
//   fault 12/0 crc                   injected fault: crc or missing
//   default 0002010100...            36-byte block set as the drive default
//   forced 0002010100...             36-byte block forced for all I/O
//
// A track is cylinder/head; a run goes from one track to another in the
// order cylinder 0 head 0, cylinder 0 head 1, cylinder 1 head 0 ... and
// gives the sectors per track and the sector size of every track in it.
// Tracks that no run names are unformatted. "fault" lines name one track
// each: crc makes reads and verifies of the track fail with 23 (writes go
// through; on track 0 the medium's parameter block then fails with 30, read
// fault), missing makes every access fail with 27 (sector not found).
// Faults stay through formatting, as a damaged surface does. The "default"
// and "forced" lines, written in hex, appear only while such a block is set.
// The "fixed" line, written only when on, stands in for a hard disk named
// as a drive, which the imager must refuse. Blank lines and lines starting
// with '#' are ignored.
//
// The data file gives every track a slot of the drive type's track capacity
// (18 x 512 bytes on a 1.44M drive), at track number x capacity, whatever
// the track's format: sector n of a track of sector size s lies at
// (n - 1) x s in its slot. For a medium formatted in the drive's own format
// the data file is thus the plain image of the diskette.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imager/platform/disk_formats.h"
#include "imager/platform/disk_io.h"

constexpr int EMU_MAX_TRACKS = 80 * DRIVE_HEADS;
constexpr size_t EMU_PATH_MAX = 4096;
extern const char EMU_MAGIC[];  // the first line of a description file

enum EmuFault : uint8_t {
    EMU_FAULT_NONE = 0,
    EMU_FAULT_CRC = 1,      // reads and verifies fail with 23
    EMU_FAULT_MISSING = 2,  // every access fails with 27
};

// One track's low-level format and fault.
struct EmuTrack {
    uint8_t sectors = 0;        // sectors per track; 0 unformatted
    uint16_t sectorSize = 0;    // bytes per sector
    EmuFault fault = EMU_FAULT_NONE;
};

// One emulated drive as its description file holds it.
struct EmuDrive {
    char descriptionPath[EMU_PATH_MAX] = {};  // where it was loaded from / is saved to
    char dataName[EMU_PATH_MAX] = {};         // the data file as the description names it
    const DriveType* type = nullptr;          // drive type
    bool mediumIn = true;                     // a diskette is in the drive
    bool writeProtected = false;              // the diskette's write-protect tab
    bool fixedDisk = false;                   // DSK_BLOCKREMOVABLE reports a fixed disk
    EmuTrack tracks[EMU_MAX_TRACKS];          // by cylinder x 2 + head
    bool hasDefault = false;                  // DSK_SETDEVICEPARAMS 1 changed the default
    DeviceParams defaultParams = {};          // ... to this block
    bool hasForced = false;                   // DSK_SETDEVICEPARAMS 2 forced a block
    DeviceParams forcedParams = {};           // ... this one
};

// Whether a file starts with the description's first line.
bool EmuIsDescriptionFile(const char* path);
// Loads a description. Returns 0, 2 when the file is missing, 5 when it
// cannot be read, 31 when it is malformed (EmuLoadError tells where).
int EmuLoad(const char* path, EmuDrive* drive);
// The reason of the last malformed load, as "line 4: unknown drive type".
const char* EmuLoadError();
// Writes the description back (to a temporary file renamed over it, so a
// crash never leaves half a description). Returns 0 or an OS/2 code.
int EmuSave(const EmuDrive* drive);
// The description's text, as EmuSave writes it.
size_t EmuFormatText(const EmuDrive* drive, char* text, size_t size);

// The host path of the data file (dataName resolved against the folder of
// the description).
void EmuDataPath(const EmuDrive* drive, char* path, size_t size);
// Tracks the drive has, bytes per track slot and bytes of the data file.
int EmuTrackCount(const EmuDrive* drive);
uint64_t EmuSlotOffset(const EmuDrive* drive, int track);
uint64_t EmuDataBytes(const EmuDrive* drive);
