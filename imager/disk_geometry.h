// The imager's description of one diskette format (DiskGeometry), the two
// built-in parameter blocks, the rules that make a format standard, and the
// copies between a DeviceParams block and the geometry. Pure data and
// arithmetic; the drive is touched in drive_access.cpp.
#pragma once

#include <cstdint>

#include "imager/platform/disk_io.h"

struct DiskGeometry {
    uint16_t bytesPerSector;     // sector size
    uint8_t sectorsPerCluster;   // allocation unit of the file system
    uint16_t reservedSectors;    // sectors before the first FAT (the boot sector)
    uint8_t fatCount;            // copies of the FAT
    uint16_t rootEntries;        // entries of the root directory
    uint16_t totalSectors;       // 0 means that largeTotalSectors counts
    uint8_t mediaDescriptor;     // media byte of the boot sector and the FAT
    uint16_t sectorsPerFat;      // length of one FAT
    uint16_t sectorsPerTrack;    // sectors of one track, numbered from 1
    uint16_t heads;              // sides
    uint32_t hiddenSectors;      // sectors before the medium's own (0 on diskettes)
    uint32_t largeTotalSectors;  // total sectors when they do not fit in 16 bits
    uint16_t cylinders;          // tracks per side
    uint8_t deviceType;          // as in the device parameter block
    uint16_t deviceAttributes;   // as in the device parameter block
    uint32_t imageSize;          // sectors per track x bytes per sector x cylinders x heads
};
// The geometry of the run: the diskette read, or the format a build writes.
extern DiskGeometry diskGeometry;

extern const DeviceParams builtIn12M;   // 5.25-inch 1.2M
extern const DeviceParams builtIn144M;  // 3.5-inch 1.44M

// Cylinder counts the imager knows; the optical format has 9952.
constexpr uint16_t OPTICAL_CYLINDERS = 9952;
constexpr uint16_t OPTICAL_SECTORS = 25;

bool KnownSectorsPerTrack(unsigned sectors);
bool KnownCylinders(unsigned cylinders);
// The acceptance rules, with the cylinders of the drive's block.
bool IsStandardGeometry(const DiskGeometry& g, unsigned blockCylinders);

// Every field of the block, by name.
void GeometryFromParams(const DeviceParams& p, DiskGeometry* g);
// Total sectors, or the large count when the 16-bit one is 0.
uint32_t GeometryTotalSectors(const DiskGeometry& g);
// cylinders := total / (sectors per track x heads), in 16-bit arithmetic
// for a 16-bit total and 32-bit for a large one; 0 when the divisor is 0.
void ComputeCylinders(DiskGeometry* g);
void ComputeImageSize(DiskGeometry* g);
// The block a build formats with: bytes 0 to 16 from the geometry, large
// total sectors, the low byte of cylinders, device type, attributes 1.
void FormatParamsFromGeometry(const DiskGeometry& g, DeviceParams* p);
// The size code of a format packet for a sector size (2 for 512).
uint8_t SizeCode(unsigned bytesPerSector);
