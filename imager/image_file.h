// The image file: a raw run of sectors, track by track, with no header.
// Opening it for building or analysing, reading its size and the boot
// sector's parameter block, and working out its format (IdentifyImage).
#pragma once

#include <cstdint>

#include "imager/platform/disk_io.h"

struct ImageFile {
    int handle = -1;            // open from OpenImage to the end of the run
    uint32_t size = 0;          // bytes, from ReadImageHeader
    DeviceParams bpb{};         // the 31 bytes at byte 11; the rest zero
};
extern ImageFile imageFile;

// One row of the table of known image sizes.
struct ImageSizeRow {
    uint32_t fileSize;
    const char* format;
    uint16_t sectorsPerTrack, heads, cylinders;
    uint8_t sectorsPerCluster;
    uint16_t rootEntries, totalSectors;
    uint32_t largeTotalSectors;
    uint8_t mediaDescriptor;
    uint16_t sectorsPerFat;
    uint8_t deviceType;
    bool bpbCheck;              // the file's own block is tested against the size
};
// The row of a file size, or nullptr.
const ImageSizeRow* ImageSizeRowFor(uint32_t fileSize);

int OpenImage(const char* name);
// The file size; fills imageFile.bpb. Prints the end-of-file line for a
// file too short to hold the block.
uint32_t ReadImageHeader();
// Fills diskGeometry from the size and the block and prints the outcome;
// returns 0 in every case (a mismatch is a warning).
int IdentifyImage();
