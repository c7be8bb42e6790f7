// The emudrive command: creates, shows and changes emulated diskette drives
// (imager/platform/emulated_drive.h) for tests and for users who want exact
// images. main.cpp parses the command line and dispatches through a table
// to the handlers of commands.cpp; medium.cpp moves a medium's bytes.
#pragma once

#include <cstdint>
#include <cstdio>

#include "imager/platform/emulated_drive.h"

// Exit codes of the command.
constexpr int EMUDRIVE_OK = 0;
constexpr int EMUDRIVE_USAGE = 1;   // the command line was wrong
constexpr int EMUDRIVE_FAILED = 2;  // the drive could not be made or changed

// Prints "emudrive: " and the message to standard error; returns EMUDRIVE_FAILED.
int Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A run of tracks named on the command line as c/h or c/h-c/h; "all" or
// nothing means every track of the drive.
bool ParseTrackRange(const char* text, const EmuDrive* drive, int* first, int* last);
// A track format named as a format ("720K", "1.44M") or as SECTORSxSIZE
// ("9x512"): the sectors per track and sector size, and for a format name
// the heads and cylinders it uses (else 2 heads, every cylinder).
struct TrackShape {
    unsigned sectors, sectorSize, heads, cylinders;
};
bool ParseTrackShape(const char* text, const EmuDrive* drive, TrackShape* shape);

// Gives tracks first..last the format, keeping to the shape's heads and
// cylinders (others in the run become unformatted when wholeMedium is set),
// and fills them with the format filler. Returns false with a message.
bool FormatTracks(EmuDrive* drive, int dataFd, const TrackShape& shape, int first, int last, bool wholeMedium);
// Marks tracks first..last unformatted.
void UnformatTracks(EmuDrive* drive, int first, int last);

// Bytes of the formatted tracks, in the order of an image file.
uint64_t MediumBytes(const EmuDrive* drive);
// Copies an image file's bytes into the formatted tracks, in order; the
// image may be shorter than the medium, not longer.
bool LoadImage(const EmuDrive* drive, int dataFd, const char* imagePath);
// Writes the formatted tracks' bytes, in order, to an image file.
bool SaveImage(const EmuDrive* drive, int dataFd, const char* imagePath);
// Writes a FAT boot sector with the format's parameter block, empty FATs
// and an empty root directory at the start of the medium.
bool WriteBootSector(const EmuDrive* drive, int dataFd, const DiskFormat* format);
