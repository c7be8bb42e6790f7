// The tables of standard diskette formats and emulated drive types, and the
// parameter blocks built from them or found in a boot sector.
#include "imager/platform/disk_formats.h"

#include <cstring>
#include <strings.h>

namespace {

// In each row sectors per track x heads x cylinders equals the total: 18 x 2 x 80 = 2880 for
// 1.44M. The 128M row has 25 x 1 x 9952 = 248800 sectors, too many for the 16-bit total, so that
// field is 0 and the large one counts. No two rows have the same size, which lets FormatBySize
// take the first match.
const DiskFormat formats[] = {
    // name    spt heads cyl spc root total  large   media spf  devtype
    {"160K", 8, 1, 40, 1, 64, 320, 0, 0xFE, 1, DEVTYPE_360K},
    {"180K", 9, 1, 40, 1, 64, 360, 0, 0xFC, 2, DEVTYPE_360K},
    {"320K", 8, 2, 40, 2, 112, 640, 0, 0xFF, 1, DEVTYPE_360K},
    {"360K", 9, 2, 40, 2, 112, 720, 0, 0xFD, 2, DEVTYPE_360K},
    {"720K", 9, 2, 80, 2, 112, 1440, 0, 0xF9, 3, DEVTYPE_720K},
    {"1.2M", 15, 2, 80, 1, 224, 2400, 0, 0xF9, 7, DEVTYPE_1200K},
    {"1.44M", 18, 2, 80, 1, 224, 2880, 0, 0xF0, 9, DEVTYPE_OTHER},
    {"1.84M", 23, 2, 80, 1, 224, 3680, 0, 0xF0, 11, DEVTYPE_OTHER},
    {"2.88M", 36, 2, 80, 2, 240, 5760, 0, 0xF0, 9, DEVTYPE_2880K},
    {"128M", 25, 1, 9952, 4, 512, 0, 248800, 0xF0, 243, DEVTYPE_OTHER},
};

// Other spellings users write for the same formats.
const struct { const char* alias; const char* name; } formatAliases[] = {
    {"1.4M", "1.44M"}, {"1440K", "1.44M"}, {"1200K", "1.2M"}, {"2.8M", "2.88M"},
    {"2880K", "2.88M"}, {"1.8M", "1.84M"}, {"1840K", "1.84M"},
};

// Larger powers of two such as 2048 are refused too; the four sizes are those SectorSizeFromCode
// yields.
bool IsPowerOfTwoSectorSize(unsigned bytes) {
    return bytes == 128 || bytes == 256 || bytes == 512 || bytes == 1024;
}

}  // namespace

const DriveType driveTypes[DRIVE_TYPE_COUNT] = {
    {"360K", DEVTYPE_360K, 40, 9 * 512, "360K"},
    {"1.2M", DEVTYPE_1200K, 80, 15 * 512, "1.2M"},
    {"720K", DEVTYPE_720K, 80, 9 * 512, "720K"},
    {"1.44M", DEVTYPE_OTHER, 80, 18 * 512, "1.44M"},
    {"2.88M", DEVTYPE_2880K, 80, 36 * 512, "2.88M"},
};

uint16_t SectorSizeFromCode(uint8_t sizeCode) {
    // Code 2 gives 128 << 2 = 512.
    return sizeCode <= 3 ? uint16_t(128u << sizeCode) : 0;
}

uint64_t FormatBytes(const DiskFormat* format) {
    return uint64_t(format->sectorsPerTrack) * format->heads * format->cylinders * 512;
}

const DiskFormat* FormatByName(const char* name) {
    // The loop runs on after replacing the name, which is harmless because no replacement is
    // itself an alias.
    for (const auto& a : formatAliases)
        if (strcasecmp(a.alias, name) == 0) name = a.name;
    for (const auto& f : formats)
        if (strcasecmp(f.name, name) == 0) return &f;
    return nullptr;
}

const DiskFormat* FormatBySize(uint64_t bytes) {
    // The match is exact: 1474560 bytes give 1.44M, one byte more gives nullptr.
    for (const auto& f : formats)
        if (FormatBytes(&f) == bytes) return &f;
    return nullptr;
}

void ParamsFromFormat(const DiskFormat* format, DeviceParams* params) {
    // Clears hiddenSectors and the reserved bytes, which no line below sets.
    memset(params, 0, sizeof *params);
    params->bytesPerSector = 512;
    params->sectorsPerCluster = format->sectorsPerCluster;
    params->reservedSectors = 1;
    params->fatCount = 2;
    params->rootEntries = format->rootEntries;
    params->totalSectors = format->totalSectors;
    params->mediaDescriptor = format->mediaDescriptor;
    params->sectorsPerFat = format->sectorsPerFat;
    params->sectorsPerTrack = format->sectorsPerTrack;
    params->heads = format->heads;
    params->largeTotalSectors = format->largeTotalSectors;
    params->cylinders = format->cylinders;
    params->deviceType = format->deviceType;
    params->deviceAttributes = DEVATTR_CHANGELINE;
}

const DriveType* DriveTypeByName(const char* name) {
    const DiskFormat* format = FormatByName(name);  // lets "1.4M" name the 1.44M drive
    // A name that is no format stays as given and fails below; so does a format without a drive
    // type, such as 128M.
    if (format) name = format->name;
    for (const auto& t : driveTypes)
        if (strcasecmp(t.name, name) == 0) return &t;
    return nullptr;
}

bool ParamsFromBootSector(const uint8_t* sector, size_t length, DeviceParams* params) {
    // At least 11 + 31 = 42 bytes are needed; below 512 the signature can't be tested, so only the
    // jump byte can qualify the sector.
    if (length < BPB_OFFSET + BPB_SIZE) return false;
    bool signature = length >= 512 && sector[510] == 0x55 && sector[511] == 0xAA;
    bool jump = sector[0] == 0xEB || sector[0] == 0xE9;
    if (!signature && !jump) return false;
    // Checks run on this zeroed local copy, so a refused sector leaves the caller's block
    // untouched, and cylinders, device type and attributes come back as 0.
    DeviceParams found{};
    memcpy(&found, sector + BPB_OFFSET, BPB_SIZE);
    if (!IsPowerOfTwoSectorSize(found.bytesPerSector)) return false;
    if (found.sectorsPerCluster == 0) return false;
    // Wider than ParamsUsable, which stops at 36 sectors and 2 heads: a block accepted here may
    // still fail there.
    if (found.sectorsPerTrack == 0 || found.sectorsPerTrack > 63) return false;
    if (found.heads == 0 || found.heads > 255) return false;
    if (ParamsTotalSectors(&found) == 0) return false;
    *params = found;
    return true;
}

uint32_t ParamsTotalSectors(const DeviceParams* params) {
    return params->totalSectors ? params->totalSectors : params->largeTotalSectors;
}

bool ParamsUsable(const DeviceParams* params) {
    // The sector limit is the length of the table in a track packet. Totals and cylinders are not
    // looked at.
    return IsPowerOfTwoSectorSize(params->bytesPerSector) && params->sectorsPerTrack >= 1 &&
           params->sectorsPerTrack <= MAX_TRACK_SECTORS && params->heads >= 1 && params->heads <= 2;
}
