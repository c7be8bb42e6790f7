// Packing from emulated drives, with the recorder between the track loop
// and the drive: a track that will not read with the track call is tried
// seven times and then read through the drive handle, and a geometry of
// more than 80 cylinders is read through the handle only.
#include "tests/imager/imager_fixture.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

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

// An output that is no plain file is refused before it is opened: nothing
// is deleted, no FIFO is waited for, no device written. A device node is
// made only where mknod is allowed.
TEST_F(ImagerPack, OutputThatIsNoPlainFileIsRefusedUntouched) {
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink(Path("gone").c_str(), Path("broken").c_str()), 0);
    std::vector<std::string> outputs = {"folder", "fifo", "broken"};
    if (mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) outputs.push_back("null");
    for (const std::string& name : outputs) {
        SCOPED_TRACE(name);
        run = ImagerRun{};
        struct stat before {}, after {};
        lstat(Path(name).c_str(), &before);
        std::string out = Capture([&] { EXPECT_EQ(PackDiskette("A:", Path(name).c_str()), ERROR_ACCESS_DENIED); });
        RestoreDrive(false);
        EXPECT_EQ(run.messageNumber, 217);
        EXPECT_NE(out.find("is not a plain file. Nothing is written."), std::string::npos) << out;
        ASSERT_EQ(lstat(Path(name).c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_TRUE(calls.reads.empty());  // the drive was only identified
    }
    EXPECT_FALSE(access(Path("gone").c_str(), F_OK) == 0);  // nothing made at the link's end
}

// The medium being packed is never its own output: not the plain file a
// drive is mapped to, not through a link, not an emulated drive's files.
TEST_F(ImagerPack, OutputThatIsTheMediumItselfIsRefused) {
    WriteFile(Path("m.img"), image);
    ASSERT_EQ(symlink(Path("m.img").c_str(), Path("m-link").c_str()), 0);
    setenv(DRIVES_VARIABLE, ("A=" + Path("m.img") + ";B=" + Path("a.drive")).c_str(), 1);
    struct Case {
        const char* drive;
        const char* output;
    } cases[] = {{"A:", "m.img"}, {"A:", "m-link"}, {"B:", "a.drive"}, {"B:", "a.dat"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        run = ImagerRun{};
        std::vector<uint8_t> before = ReadFile(Path(c.output));
        std::string out = Capture([&] { EXPECT_EQ(PackDiskette(c.drive, Path(c.output).c_str()), ERROR_ACCESS_DENIED); });
        RestoreDrive(false);
        for (int h = 1; h <= 8; ++h) DriveClose(h);
        EXPECT_NE(out.find("is the diskette being packed."), std::string::npos) << out;
        EXPECT_EQ(ReadFile(Path(c.output)), before);
    }
}

}  // namespace
