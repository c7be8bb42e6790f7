// The diskette formats and drive types that the drive backends know: the
// standard formats by name and by image size (the raw backend takes a
// medium's format from its size), the emulated drive types with what each
// can hold, and the parameter blocks built from them or read out of a boot
// sector. Pure tables and arithmetic; no I/O.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imager/platform/disk_io.h"

// One standard diskette format.
struct DiskFormat {
    const char* name;           // as emudrive takes it: "1.44M", "360K" ...
    uint16_t sectorsPerTrack;
    uint16_t heads;
    uint16_t cylinders;
    uint8_t sectorsPerCluster;
    uint16_t rootEntries;
    uint16_t totalSectors;      // 0 when largeTotalSectors counts
    uint32_t largeTotalSectors;
    uint8_t mediaDescriptor;
    uint16_t sectorsPerFat;
    uint8_t deviceType;
};

// Bytes of a whole medium in the format (512-byte sectors).
uint64_t FormatBytes(const DiskFormat* format);
// The format of that name (case-insensitive, "1.4M" and "1440K" style
// aliases included), or nullptr.
const DiskFormat* FormatByName(const char* name);
// The format whose medium has exactly this many bytes, or nullptr.
const DiskFormat* FormatBySize(uint64_t bytes);
// The parameter block of a format; cylinders, device type and attributes
// as a removable drive reports them for that format.
void ParamsFromFormat(const DiskFormat* format, DeviceParams* params);

// One drive type of the emulated drive.
struct DriveType {
    const char* name;            // "360K", "1.2M", "720K", "1.44M", "2.88M"
    uint8_t deviceType;          // of its parameter block
    uint16_t cylinders;          // tracks per side
    uint16_t trackBytes;         // what one track can hold
    const char* nativeFormat;    // the format it recommends
};
constexpr int DRIVE_TYPE_COUNT = 5;
extern const DriveType driveTypes[DRIVE_TYPE_COUNT];
constexpr uint16_t DRIVE_HEADS = 2;
// The type of that name (case-insensitive), or nullptr.
const DriveType* DriveTypeByName(const char* name);

// The parameter block of a boot sector (BPB at byte 11), when it is one a
// drive would accept: bytes per sector 128 to 1024, sectors per track 1 to
// 63, heads 1 to 255, sectors per cluster at least 1, a total sector count,
// and the 0x55 0xAA signature or a plausible jump at byte 0. Fields beyond
// the BPB are zero. Returns false when the sector holds no such block.
bool ParamsFromBootSector(const uint8_t* sector, size_t length, DeviceParams* params);

// The total sector count of a block (largeTotalSectors when totalSectors is 0).
uint32_t ParamsTotalSectors(const DeviceParams* params);
// Whether a block can be set on a drive: bytes per sector 128 to 1024 (a power
// of two), sectors per track 1 to 36, heads 1 or 2.
bool ParamsUsable(const DeviceParams* params);
