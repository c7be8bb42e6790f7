// The parts of the Linux floppy backend that need no drive: the error table
// and the driver geometry for a parameter block.
#include "tests/imager/platform/drive_fixture.h"

#include <cerrno>

#include "imager/platform/drive_floppy.h"

namespace {

// Checks two conversions that can be called without a device: a host errno plus the kind of call
// into a return code, and a parameter block plus the drive's type and track count into the
// driver's floppy_struct. The kind of call matters because EIO alone gives three codes: sector not
// found for track reads and writes, a general failure for a format, and a CRC error for byte
// access.
TEST(DriveFloppy, DriverErrorsBecomeTheCodesTheImagerTests) {
    const struct { int hostErrno; FloppyCall call; int rc; } cases[] = {
        {ENXIO, FLOPPY_TRACK_READ, ERROR_NOT_READY},     {ENOMEDIUM, FLOPPY_PARAMS, ERROR_NOT_READY},
        {EROFS, FLOPPY_TRACK_WRITE, ERROR_WRITE_PROTECT}, {EROFS, FLOPPY_FORMAT, ERROR_WRITE_PROTECT},
        {EIO, FLOPPY_TRACK_READ, ERROR_SECTOR_NOT_FOUND}, {EIO, FLOPPY_TRACK_WRITE, ERROR_SECTOR_NOT_FOUND},
        {EIO, FLOPPY_FORMAT, ERROR_GEN_FAILURE},          {EIO, FLOPPY_BYTES, ERROR_CRC},
        {EINVAL, FLOPPY_PARAMS, ERROR_INVALID_PARAMETER}, {EPERM, FLOPPY_PARAMS, ERROR_ACCESS_DENIED},
        {EBUSY, FLOPPY_PARAMS, ERROR_SHARING_VIOLATION},  {EOVERFLOW, FLOPPY_TRACK_READ, ERROR_GEN_FAILURE},
    };
    for (const auto& c : cases) EXPECT_EQ(FloppyErrorCode(c.hostErrno, c.call), c.rc) << c.hostErrno << "/" << c.call;
}

// The cylinder count is 80 whatever the medium, so the 40 tracks expected for 360K have to come
// from the total: 720 / (9 * 2) = 40.
DeviceParams Block(uint16_t sectors, uint16_t heads, uint16_t total, uint16_t bytes = 512) {
    DeviceParams p{};
    p.bytesPerSector = bytes, p.sectorsPerCluster = 1, p.reservedSectors = 1, p.fatCount = 2;
    p.totalSectors = total, p.sectorsPerTrack = sectors, p.heads = heads, p.cylinders = 80;
    return p;
}

TEST(DriveFloppy, GeometryForEachDensity) {
    // The size column counts 512-byte units, so 1440 sectors of 1024 bytes give 2880. Stretch is
    // set where a 40-track medium sits in an 80-track drive. The rate depends on the drive too:
    // the same 360K block gives 0x01 in a 1.2M drive and 0x02 in a 360K one.
    const struct {
        const char* name;
        DeviceParams block;
        int cmos, tracks;
        unsigned size, sect, head, track, stretch, rate;
    } cases[] = {
        {"1.44M in 1.44M drive", Block(18, 2, 2880), 4, 80, 2880, 18, 2, 80, 0, 0x00},
        {"720K in 1.44M drive", Block(9, 2, 1440), 4, 80, 1440, 9, 2, 80, 0, 0x02},
        {"2.88M in 2.88M drive", Block(36, 2, 5760), 6, 80, 5760, 36, 2, 80, 0, 0x43},
        {"1.2M in 1.2M drive", Block(15, 2, 2400), 2, 80, 2400, 15, 2, 80, 0, 0x00},
        {"360K in 1.2M drive", Block(9, 2, 720), 2, 80, 720, 9, 2, 40, FD_STRETCH, 0x01},
        {"360K in 360K drive", Block(9, 2, 720), 1, 40, 720, 9, 2, 40, 0, 0x02},
        {"1024-byte sectors", Block(9, 2, 1440, 1024), 4, 80, 2880, 9, 2, 80, 0, 0x08},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        floppy_struct fs{};
        ASSERT_TRUE(FloppyStructFromParams(&c.block, c.cmos, c.tracks, &fs));
        EXPECT_EQ(fs.size, c.size);
        EXPECT_EQ(fs.sect, c.sect);
        EXPECT_EQ(fs.head, c.head);
        EXPECT_EQ(fs.track, c.track);
        EXPECT_EQ(fs.stretch, c.stretch);
        EXPECT_EQ(fs.rate, c.rate);
        // FD_SECTSIZE works the sector size out from bits in the rate field, so this checks that
        // 0x08 really means 1024 bytes.
        EXPECT_EQ(unsigned(FD_SECTSIZE(&fs)), c.block.bytesPerSector);
    }
    DeviceParams optical = Block(25, 1, 0);
    // The total does not fit 16 bits, so totalSectors is 0 and the large field holds it.
    optical.largeTotalSectors = 248800;
    floppy_struct fs{};
    EXPECT_FALSE(FloppyStructFromParams(&optical, 4, 80, &fs));  // 9952 cylinders are no floppy
    // No cylinder count can be worked out with 0 sectors per track.
    DeviceParams zero = Block(0, 2, 2880);
    EXPECT_FALSE(FloppyStructFromParams(&zero, 4, 80, &fs));
}

}  // namespace
