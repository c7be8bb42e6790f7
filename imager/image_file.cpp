// OpenImage, ReadImageHeader and IdentifyImage with the table of known
// image sizes.
#include "imager/image_file.h"

#include <cstring>

#include "imager/disk_geometry.h"
#include "imager/platform/dos_services.h"
#include "imager/imager_build.h"
#include "imager/run_state.h"

ImageFile imageFile;

namespace {

constexpr uint16_t IMAGE_OPEN_MODE = 0x01A0;
constexpr uint16_t IMAGE_ATTRIBUTE = 0x0027;

// Looked up by exact file size, so sizes must be unique. A size is 512 times the sector count: 18
// sectors, 2 heads and 80 cylinders give 2880 sectors and 1474560 bytes. The optical row has
// 248800 sectors, too many for 16 bits, so its totalSectors is 0 and largeTotalSectors holds the
// count.
const ImageSizeRow imageSizes[] = {
    {163840, "5.25-inch 160k", 8, 1, 40, 1, 64, 320, 0, 0xFE, 1, 0, false},
    {327680, "5.25-inch 320k", 8, 2, 40, 2, 112, 640, 0, 0xFF, 1, 0, false},
    {184320, "5.25-inch 180k", 9, 1, 40, 1, 64, 360, 0, 0xFC, 2, 0, false},
    {368640, "5.25-inch 360k", 9, 2, 40, 2, 112, 720, 0, 0xFD, 2, 0, true},
    {1228800, "5.25-inch 1.2M", 15, 2, 80, 1, 224, 2400, 0, 0xF9, 7, 1, true},
    {737280, "3.5-inch 720k", 9, 2, 80, 2, 112, 1440, 0, 0xF9, 3, 2, true},
    {1474560, "3.5-inch 1.4M", 18, 2, 80, 1, 224, 2880, 0, 0xF0, 9, 7, true},
#ifdef IMAGER_HYT
    {1884160, "3.5-inch 1.84M", 23, 2, 80, 1, 224, 3680, 0, 0xF0, 11, 7, true},
#endif
    {2949120, "3.5-inch 2.8M", 36, 2, 80, 2, 240, 5760, 0, 0xF0, 9, 7, true},
    {127385600, "128M optical", 25, 1, 9952, 4, 512, 0, 248800, 0xF0, 243, 7, true},
};

// The sector size, reserved sectors and FAT count are the same for every row and so are set here
// instead of in the table.
void GeometryFromRow(const ImageSizeRow& row, DiskGeometry* g) {
    *g = DiskGeometry{};
    g->bytesPerSector = 512;
    g->sectorsPerCluster = row.sectorsPerCluster;
    g->reservedSectors = 1;
    g->fatCount = 2;
    g->rootEntries = row.rootEntries;
    g->totalSectors = row.totalSectors;
    g->largeTotalSectors = row.largeTotalSectors;
    g->mediaDescriptor = row.mediaDescriptor;
    g->sectorsPerFat = row.sectorsPerFat;
    g->sectorsPerTrack = row.sectorsPerTrack;
    g->heads = row.heads;
    g->cylinders = row.cylinders;
    g->deviceType = row.deviceType;
}

// The file's own block against the size of its row.
bool BpbMatchesSize(const ImageSizeRow& row, const DeviceParams& bpb, uint32_t size) {
    // The row, not the block, decides which count is read. For the 1.4M row a block with 512 and
    // 2880 matches, while one that has its count only in the large field does not.
    uint32_t sectors = row.totalSectors != 0 ? bpb.totalSectors : bpb.largeTotalSectors;
    return uint32_t(bpb.bytesPerSector) * sectors == size;
}

// A size outside the table: the geometry the block gives. A block with no
// track shape (0 sectors per track or 0 heads, or a cylinder of more than
// 16 bits of sectors) has no cylinder count: 0, which never matches.
bool GeometryFromBpb(const DeviceParams& bpb, uint32_t size, DiskGeometry* g) {
    *g = DiskGeometry{};
    g->sectorsPerFat = bpb.sectorsPerFat;
    g->totalSectors = bpb.totalSectors;
    g->rootEntries = bpb.rootEntries;
    g->fatCount = bpb.fatCount;
    g->sectorsPerCluster = bpb.sectorsPerCluster;
    g->reservedSectors = bpb.reservedSectors;
    g->mediaDescriptor = bpb.mediaDescriptor;
    g->sectorsPerTrack = bpb.sectorsPerTrack;
    g->bytesPerSector = bpb.bytesPerSector;
    g->heads = bpb.heads;
    // The block read from the file is not asked for a device type.
    g->deviceType = DEVTYPE_OTHER;
    // Widened before multiplying, so that the product can be tested against 16 bits below.
    uint32_t perCylinder = uint32_t(bpb.sectorsPerTrack) * bpb.heads;
    // Rounds down to whole cylinders. With 10 sectors and 2 heads, 1600 sectors give 80 cylinders,
    // and so do 1605, but then the byte count below falls short of the file. Only the 16-bit total
    // is used: a block with 0 there gets no cylinders.
    g->cylinders = perCylinder != 0 && perCylinder <= 0xFFFF ? uint16_t(bpb.totalSectors / perCylinder) : 0;
    uint32_t bytes = uint32_t(g->bytesPerSector) * g->sectorsPerTrack * g->heads * g->cylinders;
    // Without the cylinder test an empty file would match, its zeroed block giving 0 bytes for a
    // size of 0.
    return g->cylinders != 0 && bytes == size;
}

}  // namespace

// The row belongs to the static table and is not to be freed.
const ImageSizeRow* ImageSizeRowFor(uint32_t fileSize) {
    for (const ImageSizeRow& row : imageSizes)
        if (row.fileSize == fileSize) return &row;
    return nullptr;
}

// Opens an existing file only. The handle goes into imageFile, where ReadImageHeader expects it,
// so a non-zero result must stop the caller first.
int OpenImage(const char* name) {
    uint16_t action = 0;
    return DosOpen(name, &imageFile.handle, &action, 0, IMAGE_ATTRIBUTE, OPEN_IF_EXISTS, IMAGE_OPEN_MODE);
}

// Needs an open image. It leaves the file position behind the block, so reading the sectors
// afterwards has to start with a seek to the beginning.
uint32_t ReadImageHeader() {
    uint32_t size = 0, actual = 0;
    // Moving 0 bytes from the end yields the end position, which is the file size.
    int rc = DosChgFilePtr(imageFile.handle, 0, FILE_END, &size);
    if (rc) ReportError(rc, 230);
    rc = DosChgFilePtr(imageFile.handle, int32_t(BPB_OFFSET), FILE_BEGIN, nullptr);
    if (rc) ReportError(rc, 240);
    // Clears what a short read would leave untouched, and the fields beyond the block.
    memset(&imageFile.bpb, 0, sizeof imageFile.bpb);
    // Read straight into the struct, whose first BPB_SIZE bytes must therefore keep the on-disk
    // layout.
    rc = DosRead(imageFile.handle, &imageFile.bpb, BPB_SIZE, &actual);
    if (rc) ReportError(rc, 250);
    if (actual < BPB_SIZE) Say("\n%s Unexpected end of file encountered", PREFIX);
    imageFile.size = size;
    return size;
}

// Call ReadImageHeader first, for the size and the block. A known size settles the geometry
// whatever the block says; the block then only decides which message appears.
int IdentifyImage() {
    bool matches;
    if (const ImageSizeRow* row = ImageSizeRowFor(imageFile.size)) {
        GeometryFromRow(*row, &diskGeometry);
        matches = !row->bpbCheck || BpbMatchesSize(*row, imageFile.bpb, imageFile.size);
    } else {
        Say("\n%s Non standard format.", PREFIX);
        matches = GeometryFromBpb(imageFile.bpb, imageFile.size, &diskGeometry);
    }
    // Comes after both branches, since it works on the geometry they have just filled.
    ComputeImageSize(&diskGeometry);
    if (!matches) {
        Say("\n%s Not an OS/2 format diskette TELVARIS file", PREFIX);
        // For a size outside the table the cylinder count shown here can be 0.
        Say("\n%s Trying to write a %2d sided %02u sectors %04u tracks diskette\n", PREFIX, int(diskGeometry.heads),
            unsigned(diskGeometry.sectorsPerTrack), unsigned(diskGeometry.cylinders));
    } else {
        Say("\n%s Writing a %2d sided %02u sectors %04u tracks diskette\n", PREFIX, int(diskGeometry.heads),
            unsigned(diskGeometry.sectorsPerTrack), unsigned(diskGeometry.cylinders));
    }
    return NO_ERROR;
}
