// Image files: the size table and the parameter-block checks of
// IdentifyImage, sizes outside the table (without dividing by zero), a file
// too short for the block; and the free-space rule of packing.
#include "tests/imager/imager_fixture.h"

namespace {

// Drives OpenImage, ReadImageHeader and IdentifyImage over files built in the temporary folder,
// then judges them by the printed line and the global diskGeometry. The three calls share
// imageFile: the open fills it, and the tests that loop over images close its handle before the
// next one. A mismatch is not an error here, since IdentifyImage still returns 0 and only the
// wording changes from "Writing" to "Trying to write". The last test opens no image; it fills
// diskGeometry by hand and asks CheckSpace about room.
class ImagerIdentify : public ImagerTest {
protected:
    // Opens a file of these bytes and identifies it; returns the output.
    std::string Identify(const std::vector<uint8_t>& bytes) {
        WriteFile(Path("x.img"), bytes);
        EXPECT_EQ(OpenImage(Path("x.img").c_str()), 0);
        // Both calls run inside the capture, so the returned text also holds what is printed while
        // the header is read.
        return Output([] {
            ReadImageHeader();
            EXPECT_EQ(IdentifyImage(), 0);
        });
    }
    // Field widths are part of the match: 2 heads, 9 sectors and 80 cylinders give " 2 sided 09
    // sectors 0080 tracks".
    static std::string Line(const char* what, int heads, unsigned sectors, unsigned cylinders) {
        char line[160];
        snprintf(line, sizeof line, "\n%s %s a %2d sided %02u sectors %04u tracks diskette\n", PREFIX, what, heads,
                 sectors, cylinders);
        return line;
    }
};

TEST_F(ImagerIdentify, SizesOfTheTableWithAndWithoutTheirBlock) {
    struct Case {
        size_t size;
        Bpb block;          // written as the first sector
        bool matches;
        unsigned heads, sectors, cylinders;
    } cases[] = {
        {163840, {0, 0, 0, 0, 0, 0}, true, 1, 8, 40},        // no block, no check
        {327680, {0, 0, 0, 0, 0, 0}, true, 2, 8, 40},
        {184320, {0, 0, 0, 0, 0, 0}, true, 1, 9, 40},
        {368640, {9, 2, 720, 0, 2}, true, 2, 9, 40},
        {368640, {0, 0, 0, 0, 0, 0}, false, 2, 9, 40},
        {1228800, {15, 2, 2400}, true, 2, 15, 80},
        {737280, {9, 2, 1440, 0, 2}, true, 2, 9, 80},
        {1474560, {18, 2, 2880}, true, 2, 18, 80},
        {1474560, {18, 2, 1440}, false, 2, 18, 80},          // block says half the size
        {1474560, {18, 2, 1440, 0, 1, 1024}, true, 2, 18, 80}, // 1024 x 1440 is the size
        {2949120, {36, 2, 5760, 0, 2}, true, 2, 36, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> bytes(c.size, 0);
        // A case with 0 heads stands for an image without a block, so its file stays all zeros.
        if (c.block.heads) bytes = Image(c.size, c.block);
        std::string out = Identify(bytes);
        EXPECT_EQ(out.find("Non standard"), std::string::npos) << out;
        EXPECT_EQ(out.find("Not an OS/2 format diskette TELVARIS file") != std::string::npos, !c.matches) << out;
        EXPECT_NE(out.find(Line(c.matches ? "Writing" : "Trying to write", c.heads, c.sectors, c.cylinders)),
                  std::string::npos) << out;
        EXPECT_EQ(diskGeometry.imageSize, c.size);
        // The handle lives in global state; clearing it to -1 leaves no stale descriptor number
        // for the next round.
        close(imageFile.handle);
        imageFile.handle = -1;
    }
}

// 248800 sectors do not fit a 16-bit count, so the block leaves that one 0 and uses the large one:
// 248800 x 512 = 127385600, and 248800 / (1 x 25) = 9952 cylinders.
TEST_F(ImagerIdentify, OpticalRowChecksTheLargeCount) {
    const size_t size = 127385600;
    for (uint32_t large : {248800u, 248799u}) {
        std::vector<uint8_t> boot = BootSector({25, 1, 0, large, 4});
        WriteFile(Path("x.img"), boot);
        ASSERT_EQ(truncate(Path("x.img").c_str(), off_t(size)), 0);  // sparse
        ASSERT_EQ(OpenImage(Path("x.img").c_str()), 0);
        std::string out = Output([] { ReadImageHeader(), IdentifyImage(); });
        EXPECT_NE(out.find(Line(large == 248800 ? "Writing" : "Trying to write", 1, 25, 9952)), std::string::npos)
            << out;
        // Holds for the 248799 block too, so the count kept there is not the one the block gave.
        EXPECT_EQ(diskGeometry.largeTotalSectors, 248800u);
        close(imageFile.handle);
        imageFile.handle = -1;
    }
}

TEST_F(ImagerIdentify, TheSecondBuildKnowsTheRamvolSize) {
    // 23 x 2 x 80 = 3680 sectors of 512 bytes make 1884160; only the "Non standard" notice depends
    // on the build.
    std::string out = Identify(Image(1884160, {23, 2, 3680}));
    EXPECT_EQ(out.find("Non standard") == std::string::npos, IMAGER_HYT_BUILD) << out;
    // Either way the block gives the same shape, and it matches the size.
    EXPECT_NE(out.find(Line("Writing", 2, 23, 80)), std::string::npos) << out;
    EXPECT_EQ(diskGeometry.deviceType, 7);
}

// With no table row the shape comes from the block: 1600 / (10 x 2) = 80 cylinders. In the
// 4096-byte cases 8 x 512 equals the file size, yet they must not match, because the shape has 0
// cylinders.
TEST_F(ImagerIdentify, SizesOutsideTheTable) {
    struct Case {
        size_t size;
        Bpb block;
        bool matches;
        unsigned heads, sectors, cylinders;
    } cases[] = {
        {1474560 + 512, {18, 2, 2880}, false, 2, 18, 80},  // the block, then the size test fails
        {10 * 2 * 80 * 512, {10, 2, 1600}, true, 2, 10, 80},
        {4096, {0, 2, 8}, false, 2, 0, 0},                 // 0 sectors per track
        {4096, {8, 0, 8}, false, 0, 8, 0},                 // 0 heads
        {4096, {300, 255, 8}, false, 255, 300, 0},         // a cylinder beyond 16 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string out = Identify(Image(c.size, c.block));
        EXPECT_NE(out.find(std::string("\n") + PREFIX + " Non standard format."), std::string::npos) << out;
        EXPECT_NE(out.find(Line(c.matches ? "Writing" : "Trying to write", c.heads, c.sectors, c.cylinders)),
                  std::string::npos) << out;
        EXPECT_EQ(diskGeometry.deviceType, 7);
        close(imageFile.handle);
        imageFile.handle = -1;
    }
}

TEST_F(ImagerIdentify, FileTooShortForTheBlock) {
    std::string out = Identify(std::vector<uint8_t>(30, 0xF6));
    // Searching backwards from position 0 makes this a starts-with test: the message must come
    // before any other output.
    EXPECT_EQ(out.rfind(std::string("\n") + PREFIX + " Unexpected end of file encountered", 0), 0u) << out;
    EXPECT_EQ(imageFile.size, 30u);
    EXPECT_NE(out.find("Trying to write"), std::string::npos);
}

TEST_F(ImagerIdentify, MissingFileIsAnOpenFailure) {
    EXPECT_EQ(OpenImage(Path("none.img").c_str()), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OpenImage(dir.c_str()), ERROR_ACCESS_DENIED);
}

// Room must be strictly greater than 512 x 2880 = 1474560 bytes; an exact fit is refused.
TEST_F(ImagerTest, FreeSpaceMustExceedTheImage) {
    diskGeometry = DiskGeometry{};
    diskGeometry.bytesPerSector = 512;
    diskGeometry.totalSectors = 2880;
    const char* name = "/tmp";
    struct Case {
        const char* free;
        bool noRoom;
        uint64_t returned;
    } cases[] = {{"1474561", false, 0}, {"1474560", true, 1474560}, {"0", true, 0}};
    for (const Case& c : cases) {
        setenv("IMAGER_FREE_BYTES", c.free, 1);
        // Preset to the opposite answer, so CheckSpace has to write the flag in both directions.
        // The return value cannot replace it: 0 comes back both when there is room and when
        // nothing is free.
        bool noRoom = !c.noRoom;
        EXPECT_EQ(CheckSpace(name, &noRoom), c.returned) << c.free;
        EXPECT_EQ(noRoom, c.noRoom) << c.free;
        EXPECT_EQ(packState.imageBytes, 1474560u);
    }
    unsetenv("IMAGER_FREE_BYTES");
    bool noRoom = true;
    CheckSpace(name, &noRoom);  // the host's /tmp has room for 1.44M
    EXPECT_FALSE(noRoom);
}

}  // namespace
