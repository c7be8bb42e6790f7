// Packing: every track of a diskette, in image order, into a new image
// file, with the overwrite question, the free-space test, and track reads
// that fall back to reading through the drive handle.
#pragma once

#include <cstdint>

struct PackState {
    int output = -1;         // the output file
    uint32_t imageBytes = 0; // bytes per sector x total sectors: the file's length
};
extern PackState packState;

// 0 (file open and empty), 1 (the user declined to overwrite) or an OS/2 code.
int CreateImage(const char* name);
// 0 when the output's drive has room for the image, else its free bytes;
// *noRoom tells the two apart, as a drive with no free byte returns 0 too.
uint64_t CheckSpace(const char* name, bool* noRoom);
// 0, 1 (the output disk is full) or an OS/2 code.
int PackTracks();
// The whole pack sequence; the code the run ends with (0 for a normal end).
int PackDiskette(const char* driveName, const char* fileName);
