// DiskGeometry, the built-in blocks and the acceptance rules.
#include "imager/disk_geometry.h"

#include <cstring>

#include "imager/imager_build.h"

// Turns a drive's parameter block into the geometry the run works with, and that geometry back
// into the block a build formats with. A read copies the block in, tests it against the acceptance
// rules or replaces it with a built-in block, then derives the cylinders and, from them, the image
// size. The drive and build code share this one object, so a later copy overwrites the format
// chosen before it.
DiskGeometry diskGeometry;

namespace {

constexpr DeviceParams BuiltIn(uint16_t total, uint8_t media, uint16_t perFat, uint16_t perTrack, uint8_t type) {
    // Zeroed first, so hidden sectors and the large total stay 0 and the 16-bit total counts.
    DeviceParams p{};
    p.bytesPerSector = 512;
    p.sectorsPerCluster = 1;
    p.reservedSectors = 1;
    p.fatCount = 2;
    p.rootEntries = 224;
    p.totalSectors = total;
    p.mediaDescriptor = media;
    p.sectorsPerFat = perFat;
    p.sectorsPerTrack = perTrack;
    p.heads = 2;
    p.cylinders = 80;
    p.deviceType = type;
    p.deviceAttributes = 2;
    return p;
}

}  // namespace

// Totals must agree with the shared 2 heads and 80 cylinders: 15 x 2 x 80 = 2400, and 18 x 2 x 80
// = 2880.
const DeviceParams builtIn12M = BuiltIn(2400, 0xF9, 7, 15, 1);
const DeviceParams builtIn144M = BuiltIn(2880, 0xF0, 9, 18, 7);

// CompareMedium divides by the medium's sectors per track after this test, so 0 has to stay
// refused.
bool KnownSectorsPerTrack(unsigned sectors) {
    switch (sectors) {
    case 8: case 9: case 15: case 18: case 25: case 36: return true;
    case 23: return IMAGER_HYT_BUILD;  // the 1.84M format of the second build
    default: return false;
    }
}

bool KnownCylinders(unsigned cylinders) {
    return cylinders == 40 || cylinders == 77 || cylinders == 80 || cylinders == OPTICAL_CYLINDERS;
}

// The cylinders come separately because ReadDiskGeometry asks before ComputeCylinders has run.
bool IsStandardGeometry(const DiskGeometry& g, unsigned blockCylinders) {
    bool sectorSize = g.bytesPerSector == 128 || g.bytesPerSector == 256 || g.bytesPerSector == 512 ||
                      g.bytesPerSector == 1024;
    return sectorSize && g.sectorsPerCluster >= 1 && g.sectorsPerCluster <= 8 &&
           KnownSectorsPerTrack(g.sectorsPerTrack) && (g.heads == 1 || g.heads == 2) &&
           KnownCylinders(blockCylinders);
}

// Leaves imageSize as it was; it is stale until ComputeImageSize runs.
void GeometryFromParams(const DeviceParams& p, DiskGeometry* g) {
    g->bytesPerSector = p.bytesPerSector;
    g->sectorsPerCluster = p.sectorsPerCluster;
    g->reservedSectors = p.reservedSectors;
    g->fatCount = p.fatCount;
    g->rootEntries = p.rootEntries;
    g->totalSectors = p.totalSectors;
    g->mediaDescriptor = p.mediaDescriptor;
    g->sectorsPerFat = p.sectorsPerFat;
    g->sectorsPerTrack = p.sectorsPerTrack;
    g->heads = p.heads;
    g->hiddenSectors = p.hiddenSectors;
    g->largeTotalSectors = p.largeTotalSectors;
    g->cylinders = p.cylinders;
    g->deviceType = p.deviceType;
    g->deviceAttributes = p.deviceAttributes;
}

uint32_t GeometryTotalSectors(const DiskGeometry& g) {
    return g.totalSectors != 0 ? g.totalSectors : g.largeTotalSectors;
}

// A partial last cylinder is dropped: 2880 / (18 x 2) gives 80.
void ComputeCylinders(DiskGeometry* g) {
    uint32_t perCylinder = uint32_t(g->sectorsPerTrack) * g->heads;
    if (g->totalSectors != 0) {
        uint16_t divisor = uint16_t(perCylinder);
        g->cylinders = divisor ? uint16_t(g->totalSectors / divisor) : 0;
    } else {
        g->cylinders = perCylinder ? uint16_t(g->largeTotalSectors / perCylinder) : 0;
    }
}

// Needs cylinders to be set first: 18 x 512 x 80 x 2 = 1474560 bytes.
void ComputeImageSize(DiskGeometry* g) {
    g->imageSize = uint32_t(g->sectorsPerTrack) * g->bytesPerSector * g->cylinders * g->heads;
}

void FormatParamsFromGeometry(const DiskGeometry& g, DeviceParams* p) {
    // Hidden sectors are not copied below, so they stay 0.
    memset(p, 0, sizeof *p);
    p->bytesPerSector = g.bytesPerSector;
    p->sectorsPerCluster = g.sectorsPerCluster;
    p->reservedSectors = g.reservedSectors;
    p->fatCount = g.fatCount;
    p->rootEntries = g.rootEntries;
    p->totalSectors = g.totalSectors;
    p->mediaDescriptor = g.mediaDescriptor;
    p->sectorsPerFat = g.sectorsPerFat;
    p->sectorsPerTrack = g.sectorsPerTrack;
    p->heads = g.heads;
    p->largeTotalSectors = g.largeTotalSectors;
    // 9952 cylinders become 224 here.
    p->cylinders = uint8_t(g.cylinders);  // the block carries one byte of it
    p->deviceType = g.deviceType;
    p->deviceAttributes = 1;
}

uint8_t SizeCode(unsigned bytesPerSector) {
    switch (bytesPerSector) {
    case 128: return 0;
    case 256: return 1;
    case 1024: return 3;
    // 512 lands here, as does any size not listed.
    default: return 2;
    }
}
