// Building: an image file written onto a diskette track by track, in the
// format IdentifyImage chose, formatting only where it has to: before the
// first track when the diskette needs it, and from any track on that
// cannot be written or verified ("Formatting while copying").
#pragma once

#include <cstdint>

// What PrepareTarget found.
enum TargetOutcome {
    TARGET_SAME_FORMAT = 0,  // the diskette already has the image's format
    TARGET_MUST_FORMAT = 1,  // it has to be formatted
    TARGET_OPEN_FAILED,      // with the OS/2 code
    TARGET_FIXED,            // a fixed disk: refused
    TARGET_UNREADABLE,       // the medium's parameters cannot be read (30 or 31)
};

TargetOutcome PrepareTarget(const char* driveName, int* rc);
int FormatTrack(unsigned bytesPerSector, unsigned sectors, unsigned head, unsigned cylinder);
// Whether every byte of the track buffer is the format filler.
bool IsFillerTrack(const uint8_t* buffer, uint32_t length);
// 0, 1, 8, 25 or an OS/2 return code.
int BuildTracks();
// The whole build sequence; the code the run ends with (0 for a normal end).
int BuildDiskette(const char* fileName, const char* driveName);
