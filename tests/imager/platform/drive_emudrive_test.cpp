// The emudrive command as users run it: making drives from images and
// getting the bytes back, changing tracks, and refusing what cannot be.
#include "tests/imager/platform/drive_fixture.h"

namespace {

// The tests run the emudrive program as a child process and judge it by its exit code, its printed
// text and the bytes it leaves in files. Where that is not enough, they open the same drive file
// in this process through the disk calls and look at tracks or parameter blocks. The drive file is
// what the two sides share, so a handle that changed it is closed before the command runs on it.
// The fixture gives a test its own temporary folder.
class DriveEmudriveCommand : public DriveTempDir {};

TEST_F(DriveEmudriveCommand, ImageRoundTripsThroughTheDrive) {
    // The third column is the drive type emudrive chooses from the image size alone, as no --type
    // is given. A 163840-byte image is 40 cylinders, one side, 8 sectors of 512 bytes, and lands
    // on a 360K drive.
    const struct { const char* format; size_t bytes; const char* type; } images[] = {
        {"160K", 163840, "360K"}, {"720K", 737280, "720K"}, {"1.84M", 1884160, "2.88M"}, {"1.2M", 1228800, "1.2M"},
    };
    for (const auto& i : images) {
        SCOPED_TRACE(i.format);
        std::string image = Path(std::string(i.format) + ".img"), back = Path(std::string(i.format) + ".back");
        WriteFile(image, Pattern(i.bytes, 9));
        std::string drive = MakeDrive(std::string(i.format) + ".drive", "--from " + image);
        EXPECT_NE(EmudriveOutput("show " + drive).find(std::string("type ") + i.type + "\n"), std::string::npos);
        ASSERT_EQ(Emudrive("save " + drive + " " + back), 0);
        EXPECT_EQ(ReadFile(back), ReadFile(image));
    }
}

TEST_F(DriveEmudriveCommand, SingleSidedFormatLeavesTheSecondSideUnformatted) {
    std::string drive = MakeDrive("a.drive", "--type 360K --format 180K");
    int handle = OpenPath(drive);
    // A 180K format has 40 cylinders on one side, so cylinder 39 of side 0 is the last formatted
    // track.
    TrackLayout side0 = Layout(39, 0, 9), side1 = Layout(0, 1, 9);
    EXPECT_EQ(DskVerifyTrack(handle, &side0), NO_ERROR);
    EXPECT_EQ(DskVerifyTrack(handle, &side1), ERROR_SECTOR_NOT_FOUND);
}

TEST_F(DriveEmudriveCommand, BootSectorGivesAReadableParameterBlock) {
    std::string drive = MakeDrive("a.drive", "--type 2.88M --boot");
    int handle = OpenPath(drive);
    DeviceParams p{};
    ASSERT_EQ(DskGetDeviceParams(handle, PARAMS_MEDIUM, &p), NO_ERROR);
    EXPECT_EQ(int(p.sectorsPerTrack), 36);
    // 80 cylinders * 2 heads * 36 sectors = 5760.
    EXPECT_EQ(p.totalSectors, 5760);
    EXPECT_EQ(p.deviceType, DEVTYPE_2880K);
    std::vector<uint8_t> track(36 * 512);
    TrackLayout layout = Layout(0, 0, 36);
    ASSERT_EQ(DskReadTrack(handle, &layout, track.data()), NO_ERROR);
    EXPECT_EQ(track[512], 0xF0);     // first FAT starts with the media byte
    EXPECT_EQ(track[512 * 10], 0xF0); // and so does the second, 9 sectors on
}

TEST_F(DriveEmudriveCommand, RefusesWhatTheDriveCannotBe) {
    std::string image = Path("odd.img");
    WriteFile(image, std::vector<uint8_t>(1000, 0));
    std::string big = Path("big.img");
    WriteFile(big, std::vector<uint8_t>(1474560, 0));
    std::string drive = MakeDrive("a.drive", "--type 720K");
    // Code 1 goes with wording the command does not accept, such as an unknown verb or conflicting
    // options. Code 2 goes with a request that the sizes, the drive or the files rule out.
    const struct { std::string arguments; int code; } cases[] = {
        {"create " + Path("b.drive") + " --from " + image, 2},           // no format of that size
        {"create " + Path("c.drive") + " --type 360K --format 720K", 2},  // 80 cylinders on a 40-cylinder drive
        {"create " + Path("d.drive") + " --type 5M", 2},
        {"create " + Path("e.drive") + " --unformatted --boot", 1},
        {"create " + drive, 2},                                           // exists
        {"format " + drive + " 18x512", 2},                               // more than a 720K track holds
        {"format " + drive + " 9x500", 2},
        {"fault " + drive + " 80/0 crc", 2},
        {"fault " + drive + " 1/0 smudge", 1},
        {"load " + drive + " " + big, 2},                                 // larger than the medium
        {"protect " + drive + " maybe", 1},
        {"show " + Path("none.drive"), 2},
        {"explode " + drive, 1},
        {"show", 1},
    };
    // Taken before the loop, so that a refused command which had already altered the drive shows
    // up in the comparison after it.
    std::vector<uint8_t> before = ReadFile(drive);
    for (const auto& c : cases) EXPECT_EQ(Emudrive(c.arguments), c.code) << c.arguments;
    EXPECT_EQ(ReadFile(drive), before);
    EXPECT_EQ(Emudrive("--help"), 0);
}

TEST_F(DriveEmudriveCommand, ResetDropsBlocksAProgramLeftSet) {
    std::string drive = MakeDrive("a.drive", "--type 1.44M");
    int handle = OpenPath(drive);
    DeviceParams p{};
    ASSERT_EQ(DskGetDeviceParams(handle, PARAMS_RECOMMENDED, &p), NO_ERROR);
    p.sectorsPerTrack = 9;
    ASSERT_EQ(DskSetDeviceParams(handle, PARAMS_FORCE, &p), NO_ERROR);
    // The block must outlive this handle, because emudrive reads it from the drive file in another
    // process.
    DriveClose(handle);
    std::string shown = EmudriveOutput("show " + drive);
    EXPECT_NE(shown.find("forced block: 512 bytes per sector, 9 sectors per track"), std::string::npos) << shown;
    ASSERT_EQ(Emudrive("reset " + drive), 0);
    EXPECT_EQ(EmudriveOutput("show " + drive).find("forced"), std::string::npos);
}

}  // namespace
