// Regular files (and, by the same code, block devices other than floppy
// drives) as a medium formatted in the geometry its size gives; and the
// sysfs test that refuses fixed disks.
#include "tests/imager/platform/drive_fixture.h"

#include <sys/stat.h>

namespace {

class DriveRaw : public DriveTempDir {};

TEST_F(DriveRaw, GeometryComesFromTheSize) {
    // Each row must agree with itself: sectors x heads x cylinders is the total, and the total
    // times 512 is the size. For 1884160 bytes that is 23 x 2 x 80 = 3680 sectors.
    const struct { uint64_t size; unsigned sectors, heads, cylinders, total; uint8_t media; } sizes[] = {
        {163840, 8, 1, 40, 320, 0xFE},    {368640, 9, 2, 40, 720, 0xFD},   {737280, 9, 2, 80, 1440, 0xF9},
        {1228800, 15, 2, 80, 2400, 0xF9}, {1474560, 18, 2, 80, 2880, 0xF0}, {1884160, 23, 2, 80, 3680, 0xF0},
        {2949120, 36, 2, 80, 5760, 0xF0},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.size);
        std::string file = Path("m" + std::to_string(s.size) + ".img");
        // The comma operator creates the file empty first and then hands its name to truncate,
        // which stretches it with zero bytes. The medium thus has no boot sector to read, so the
        // geometry can come from the length alone.
        ASSERT_EQ(truncate((WriteFile(file, {}), file).c_str(), off_t(s.size)), 0);
        int handle = OpenPath(file);
        DeviceParams p{};
        ASSERT_EQ(DskGetDeviceParams(handle, PARAMS_MEDIUM, &p), NO_ERROR);
        EXPECT_EQ(unsigned(p.sectorsPerTrack), s.sectors);
        EXPECT_EQ(unsigned(p.heads), s.heads);
        EXPECT_EQ(unsigned(p.cylinders), s.cylinders);
        EXPECT_EQ(p.totalSectors, s.total);
        EXPECT_EQ(p.mediaDescriptor, s.media);
        TrackLayout last = Layout(s.cylinders - 1, s.heads - 1, s.sectors);
        TrackLayout tooMany = Layout(0, 0, s.sectors + 1);
        EXPECT_EQ(DskVerifyTrack(handle, &last), NO_ERROR);
        // On a track that already holds MAX_TRACK_SECTORS sectors, one more exceeds what a request
        // may ask for, so the call reports a bad parameter instead of a missing sector.
        if (s.sectors < MAX_TRACK_SECTORS) EXPECT_EQ(DskVerifyTrack(handle, &tooMany), ERROR_SECTOR_NOT_FOUND);
        else EXPECT_EQ(DskVerifyTrack(handle, &tooMany), ERROR_INVALID_PARAMETER);
        DriveClose(handle);
    }
}

TEST_F(DriveRaw, OtherSizesNeedAnAgreeingBootSector) {
    // 10 sectors x 2 heads x 80 cylinders: no standard size.
    std::vector<uint8_t> bytes(1600 * 512, 0);
    std::string file = Path("odd.img");
    WriteFile(file, bytes);
    int handle = OpenPath(file);
    DeviceParams p{};
    EXPECT_EQ(DskGetDeviceParams(handle, PARAMS_MEDIUM, &p), ERROR_GEN_FAILURE);
    TrackLayout layout = Layout(0, 0, 10);
    EXPECT_EQ(DskVerifyTrack(handle, &layout), ERROR_SECTOR_NOT_FOUND);
    DriveClose(handle);

    bytes[0] = 0xEB, bytes[510] = 0x55, bytes[511] = 0xAA;
    DeviceParams bpb{};
    bpb.bytesPerSector = 512, bpb.sectorsPerCluster = 1, bpb.reservedSectors = 1, bpb.fatCount = 2;
    bpb.rootEntries = 224, bpb.totalSectors = 1600, bpb.mediaDescriptor = 0xF0, bpb.sectorsPerFat = 5;
    // The cylinder count is left at 0. The 80 expected below therefore has to be worked out, as
    // 1600 sectors / (10 per track x 2 heads).
    bpb.sectorsPerTrack = 10, bpb.heads = 2;
    // The leading BPB_SIZE bytes of DeviceParams go into the boot sector as they stand, so the
    // test relies on the struct starting with these fields in their on-disk order.
    memcpy(bytes.data() + BPB_OFFSET, &bpb, BPB_SIZE);
    WriteFile(file, bytes);
    handle = OpenPath(file);
    ASSERT_EQ(DskGetDeviceParams(handle, PARAMS_MEDIUM, &p), NO_ERROR);
    EXPECT_EQ(int(p.sectorsPerTrack), 10);
    EXPECT_EQ(int(p.cylinders), 80);
    EXPECT_EQ(DskVerifyTrack(handle, &layout), NO_ERROR);
    DriveClose(handle);

    bpb.totalSectors = 1440;  // says another size than the file has
    memcpy(bytes.data() + BPB_OFFSET, &bpb, BPB_SIZE);
    WriteFile(file, bytes);
    handle = OpenPath(file);
    // The claimed 1440 sectors make 737280 bytes, but the file has 819200. A boot sector that
    // contradicts the length is not believed, even with its signature in place.
    EXPECT_EQ(DskGetDeviceParams(handle, PARAMS_MEDIUM, &p), ERROR_GEN_FAILURE);
}

TEST_F(DriveRaw, TracksLieAtTheirImageOffsets) {
    std::string file = Path("a.img");
    WriteFile(file, std::vector<uint8_t>(737280, 0));
    int handle = OpenPath(file);
    std::vector<uint8_t> data = Pattern(9 * 512, 3);
    TrackLayout layout = Layout(10, 1, 9);
    ASSERT_EQ(DskWriteTrack(handle, &layout, data.data()), NO_ERROR);
    TrackLayout partial = Layout(10, 1, 4);
    partial.firstSector = 2;  // sectors 3 to 6
    std::vector<uint8_t> back(4 * 512);
    ASSERT_EQ(DskReadTrack(handle, &partial, back.data()), NO_ERROR);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin() + 2 * 512));
    DriveClose(handle);
    std::vector<uint8_t> after = ReadFile(file);
    // Tracks lie by cylinder and then by head, so track 10/1 is number 10 x 2 + 1 = 21 and starts
    // at 21 x 9 x 512 = 96768. The file is read directly here, not through the handle, so an
    // offset error shared by DskWriteTrack and DskReadTrack can't hide.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), after.begin() + (10 * 2 + 1) * 9 * 512));
    EXPECT_EQ(after.size(), 737280u);
}

TEST_F(DriveRaw, FormattingAFileInAForcedGeometryMakesItThatImage) {
    std::string file = Path("target.img");
    WriteFile(file, std::vector<uint8_t>(1474560, 0x33));
    int handle = OpenPath(file);
    DeviceParams block{};
    block.bytesPerSector = 512, block.sectorsPerCluster = 2, block.reservedSectors = 1, block.fatCount = 2;
    block.rootEntries = 112, block.totalSectors = 1440, block.mediaDescriptor = 0xF9, block.sectorsPerFat = 3;
    block.sectorsPerTrack = 9, block.heads = 2, block.cylinders = 80, block.deviceType = 7;
    TrackFormat nine = Format(0, 0, 9);
    EXPECT_EQ(DskFormatVerify(handle, &nine), ERROR_SECTOR_NOT_FOUND);  // not in the size's format
    ASSERT_EQ(DskSetDeviceParams(handle, PARAMS_FORCE, &block), NO_ERROR);
    ASSERT_EQ(DskFormatVerify(handle, &nine), NO_ERROR);
    TrackFormat last = Format(79, 1, 9);
    ASSERT_EQ(DskFormatVerify(handle, &last), NO_ERROR);
    // Reverting ends the forced format, so the 9 sectors reported next must come from the medium
    // itself, which formatting has turned into a 737280-byte image.
    ASSERT_EQ(DskSetDeviceParams(handle, PARAMS_REVERT, &block), NO_ERROR);
    DeviceParams medium{};
    ASSERT_EQ(DskGetDeviceParams(handle, PARAMS_MEDIUM, &medium), NO_ERROR);
    EXPECT_EQ(int(medium.sectorsPerTrack), 9);
    DriveClose(handle);
    std::vector<uint8_t> after = ReadFile(file);
    // The forced format is 1440 x 512 bytes, half the old length, so the surplus has to be cut
    // off. Left at its old length, the file would again have the size of an 18-sector medium.
    ASSERT_EQ(after.size(), 737280u);
    EXPECT_EQ(after[0], FORMAT_FILLER);
    EXPECT_EQ(after[9 * 512 - 1], FORMAT_FILLER);
    EXPECT_EQ(after[9 * 512], 0x33);  // track 0/1 was not formatted
    EXPECT_EQ(after[737280 - 1], FORMAT_FILLER);
}

// Forcing a format onto a medium of other tracks changes what is asked
// for, not where the tracks lie: a plain file answers as an emulated drive
// (and a real one) does, track by track and through the handle, reading
// the first 18 sectors of each 23-sector track.
TEST_F(DriveRaw, ForcedGeometryFollowsTheTracksAsAnEmulatedDriveDoes) {
    constexpr uint32_t TRACK_184 = 23 * 512, TRACK_144 = 18 * 512;
    std::vector<uint8_t> medium = Pattern(1884160, 3);
    WriteFile(Path("m.img"), medium);
    std::string emulated = MakeDrive("e.drive", "--type 2.88M --format 1.84M");
    ASSERT_EQ(Emudrive("load " + emulated + " " + Path("m.img")), 0);
    DeviceParams forced{};
    forced.bytesPerSector = 512, forced.sectorsPerCluster = 1, forced.reservedSectors = 1, forced.fatCount = 2;
    forced.rootEntries = 224, forced.totalSectors = 2880, forced.mediaDescriptor = 0xF0, forced.sectorsPerFat = 9;
    forced.sectorsPerTrack = 18, forced.heads = 2, forced.cylinders = 80, forced.deviceType = 7;
    std::vector<uint8_t> expected;
    // Source tracks are 11776 bytes apart, but only the first 9216 of each are wanted: track 1 is
    // taken from offset 11776, not 9216. Reading the file straight through as an 18-sector image
    // would mix in sectors 19 to 23 of track 0.
    for (uint32_t t = 0; t < 160; ++t)
        expected.insert(expected.end(), medium.begin() + t * TRACK_184, medium.begin() + t * TRACK_184 + TRACK_144);
    for (const std::string& path : {Path("m.img"), emulated}) {
        SCOPED_TRACE(path);
        int handle = OpenPath(path);
        ASSERT_EQ(DskSetDeviceParams(handle, PARAMS_FORCE, &forced), NO_ERROR);
        // The extra 512 bytes let the read through the handle ask for more than the forced format
        // holds, so its end at 160 x 9216 = 1474560 bytes shows in the count, although the file
        // itself goes on.
        std::vector<uint8_t> tracks(expected.size()), bytes(expected.size() + 512);
        for (unsigned t = 0; t < 160; ++t) {
            TrackLayout layout = Layout(t / 2, t % 2, 18);
            ASSERT_EQ(DskReadTrack(handle, &layout, tracks.data() + t * TRACK_144), NO_ERROR) << t;
        }
        EXPECT_TRUE(tracks == expected);
        uint32_t actual = 0;
        ASSERT_EQ(DriveSeek(handle, 0, SEEK_FROM_START, nullptr), NO_ERROR);
        ASSERT_EQ(DriveRead(handle, bytes.data(), uint32_t(bytes.size()), &actual), NO_ERROR);
        EXPECT_EQ(actual, expected.size());  // the forced format's end
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
        ASSERT_EQ(DskSetDeviceParams(handle, PARAMS_REVERT, &forced), NO_ERROR);
        DriveClose(handle);
    }
    EXPECT_EQ(ReadFile(Path("m.img")), medium);  // reading changed nothing
}

TEST_F(DriveRaw, EmptyFileIsAnUnformattedMedium) {
    std::string file = Path("empty.img");
    WriteFile(file, {});
    int handle = OpenPath(file);
    DeviceParams p{};
    EXPECT_EQ(DskGetDeviceParams(handle, PARAMS_MEDIUM, &p), ERROR_GEN_FAILURE);
    TrackLayout layout = Layout(0, 0, 18);
    EXPECT_EQ(DskVerifyTrack(handle, &layout), ERROR_SECTOR_NOT_FOUND);
    ASSERT_EQ(DskGetDeviceParams(handle, PARAMS_RECOMMENDED, &p), NO_ERROR);
    EXPECT_EQ(int(p.sectorsPerTrack), 18);  // what a drive without a medium recommends
    // Starts at neither 0 nor 1, so a call that left it unset would be noticed.
    uint8_t fixed = 9;
    EXPECT_EQ(DskBlockRemovable(handle, &fixed), NO_ERROR);
    EXPECT_EQ(fixed, 0);
}

TEST_F(DriveRaw, UnwritableFileIsWriteProtected) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes to any file";
    std::string file = Path("ro.img");
    WriteFile(file, std::vector<uint8_t>(1474560, 0));
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    int handle = OpenPath(file);
    std::vector<uint8_t> data(18 * 512);
    TrackLayout layout = Layout(0, 0, 18);
    EXPECT_EQ(DskWriteTrack(handle, &layout, data.data()), ERROR_WRITE_PROTECT);
    EXPECT_EQ(DskReadTrack(handle, &layout, data.data()), NO_ERROR);
}

// A fake sysfs: a removable whole disk, a fixed one, and partitions of both.
class DriveFixedDisk : public DriveTempDir {
protected:
    // Builds one entry: a directory below devices and a link to it, named major:minor, in
    // dev/block. A partition passes null for removable and gets no such file, so its answer has to
    // come from the directory of the disk that encloses it.
    void Device(const std::string& number, const std::string& real, const char* removable) {
        std::string target = dir + "/devices/" + real;
        ASSERT_EQ(system(("mkdir -p '" + target + "' '" + dir + "/dev/block'").c_str()), 0);
        if (removable) WriteFile(target + "/removable", {uint8_t(removable[0]), '\n'});
        ASSERT_EQ(symlink(target.c_str(), (dir + "/dev/block/" + number).c_str()), 0);
    }
};

TEST_F(DriveFixedDisk, SysfsDecides) {
    Device("8:0", "sda", "0");
    Device("8:1", "sda/sda1", nullptr);
    Device("8:16", "sdb", "1");
    Device("8:17", "sdb/sdb1", nullptr);
    // 8:1 and 8:17 take the answers of sda and sdb, one directory up. 7:0 has no link at all and
    // counts as fixed, so a failed lookup falls on the refusing side.
    const struct { unsigned major, minor; int fixed; } cases[] = {
        {8, 0, 1}, {8, 1, 1}, {8, 16, 0}, {8, 17, 0}, {7, 0, 1} /* unknown: fixed */,
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlockDeviceIsFixed(dir.c_str(), c.major, c.minor), c.fixed) << c.major << ":" << c.minor;
}

}  // namespace
