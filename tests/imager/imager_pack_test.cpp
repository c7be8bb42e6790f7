// Packing from emulated drives, with the recorder between the track loop
// and the drive: a track that will not read with the track call is tried
// seven times and then read through the drive handle, and a geometry of
// more than 80 cylinders is read through the handle only.
#include "tests/imager/imager_fixture.h"

namespace {

constexpr size_t SIZE_720K = 737280;
const Bpb BPB_720K = {9, 2, 1440, 0, 2};

class ImagerPack : public ImagerTest {
protected:
    std::vector<uint8_t> image;
    std::string progress;  // what went to standard error

    void SetUp() override {
        ImagerTest::SetUp();
        image = Image(SIZE_720K, BPB_720K);
        WriteFile(Path("src.img"), image);
        MakeDrive('A', "--type 720K --from " + Path("src.img"));
    }
    std::string Capture(const std::function<void()>& fn) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        fn();
        progress = testing::internal::GetCapturedStderr();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(ImagerPack, UnreadableTrackIsTriedSevenTimesThenReadThroughTheHandle) {
    calls.failReadTrack = 21;  // cylinder 10, head 1
    std::string out = Capture([&] { EXPECT_EQ(PackDiskette("A:", Path("out.img").c_str()), 0); });
    RestoreDrive(false);
    EXPECT_EQ(calls.reads[21], 7);
    for (int t : {0, 20, 22, 159}) EXPECT_EQ(calls.reads[t], 1) << t;
    EXPECT_EQ(calls.reads.size(), 160u);
    EXPECT_EQ(ReadFile(Path("out.img")), image);
    EXPECT_NE(out.find(std::string("\n") + PREFIX + " Creating a 737280 bytes output file.\n"), std::string::npos)
        << out;
    EXPECT_NE(progress.find("\rCylinder 10, Head 01"), std::string::npos);
    EXPECT_NE(progress.find("\rCylinder 79, Head 01"), std::string::npos);
}

TEST_F(ImagerPack, MoreThanEightyCylindersAreReadThroughTheHandleOnly) {
    ASSERT_EQ(driveCalls.open("A:", SOURCE_OPEN_MODE, &driveState.handle), 0);
    diskGeometry = DiskGeometry{};
    diskGeometry.bytesPerSector = 512;
    diskGeometry.sectorsPerTrack = 9;
    diskGeometry.heads = 1;
    diskGeometry.cylinders = 100;  // 100 single-sided tracks of 9 sectors: the first 460800 bytes
    Capture([&] {
        ASSERT_EQ(CreateImage(Path("out.img").c_str()), 0);
        EXPECT_EQ(PackTracks(), 0);
    });
    close(packState.output);
    EXPECT_TRUE(calls.reads.empty());
    EXPECT_EQ(ReadFile(Path("out.img")), std::vector<uint8_t>(image.begin(), image.begin() + 100 * 9 * 512));
    EXPECT_NE(progress.find("\rCylinder 99"), std::string::npos);
    EXPECT_EQ(progress.find("Head"), std::string::npos);
}

}  // namespace
