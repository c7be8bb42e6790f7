// Drive letters to host paths, the choice of backend at open, and the
// texts of the return codes.
#include "tests/imager/platform/drive_fixture.h"

namespace {

// The tests follow a drive name on its way to a handle: a map string gives a letter its host path,
// an environment variable supplies the map, and the open picks a backend by what it finds at the
// path. Which variable is read is process-wide state set by DriveMapUse, so the tests that depend
// on it use a fixture that resets it. The last test covers the texts for the codes these calls
// return.
TEST(DriveMap, ParsesEntries) {
    // The rows fix the map's rules. Letters match in either case, a later entry for a letter wins,
    // and spaces before the letter are skipped while those inside a path are kept. Entries with
    // two letters, a digit or no path define nothing, and do not spoil the good ones beside them.
    const struct { const char* map; char letter; const char* path; int rc; } cases[] = {
        {"A=/dev/fd0;B=/dev/fd1", 'A', "/dev/fd0", NO_ERROR},
        {"A=/dev/fd0;B=/dev/fd1", 'b', "/dev/fd1", NO_ERROR},
        {"a=/x/a.drive", 'A', "/x/a.drive", NO_ERROR},
        {" A=/first; A=/second", 'A', "/second", NO_ERROR},
        {"A=/with space/file;;junk;B", 'A', "/with space/file", NO_ERROR},
        {"AB=/x;1=/y;A=", 'A', "", ERROR_INVALID_DRIVE},
        {"A=/dev/fd0", 'C', "", ERROR_INVALID_DRIVE},
        {"", 'A', "", ERROR_INVALID_DRIVE},
    };
    for (const auto& c : cases) {
        char path[64] = "unchanged";
        EXPECT_EQ(DriveMapParse(c.map, c.letter, path, sizeof path), c.rc) << c.map;
        if (c.rc == NO_ERROR) {
            EXPECT_STREQ(path, c.path) << c.map;
        } else {
            EXPECT_STREQ(path, "unchanged") << c.map;  // a failed look-up leaves the caller's buffer alone
        }
    }
    // A path that does not fit is an error and not a shortened path, which could name another
    // file.
    char small[4];
    EXPECT_EQ(DriveMapParse("A=/long/path", 'A', small, sizeof small), ERROR_FILENAME_EXCED_RANGE);
}

// Every test starts and ends with the default map in force, whatever an
// earlier test of another suite left set.
class DriveOpening : public DriveTempDir {
protected:
    void SetUp() override {
        DriveTempDir::SetUp();
        ResetMap();
    }
    void TearDown() override {
        ResetMap();
        DriveTempDir::TearDown();
    }
    // Clears both variables as well as the choice between them, since the environment and the
    // chosen name outlast a test.
    static void ResetMap() {
        unsetenv("TELVARIS_DRIVES");
        unsetenv("HYTVARIS_DRIVES");
        DriveMapUse("TELVARIS_DRIVES");
    }
};

TEST_F(DriveOpening, DefaultMapNamesTheFloppyDevices) {
    unsetenv("TELVARIS_DRIVES");
    char path[64];
    ASSERT_EQ(DriveMapPath('a', path, sizeof path), NO_ERROR);
    EXPECT_STREQ(path, "/dev/fd0");
    ASSERT_EQ(DriveMapPath('B', path, sizeof path), NO_ERROR);
    EXPECT_STREQ(path, "/dev/fd1");
    EXPECT_EQ(DriveMapPath('C', path, sizeof path), ERROR_INVALID_DRIVE);
}

TEST_F(DriveOpening, OpensThroughTheVariableTheBuildNames) {
    // The 1.84M format has 23 sectors per track, which the verify of the last track, 79/1, relies
    // on below.
    std::string drive = MakeDrive("j.drive", "--type 2.88M --format 1.84M");
    std::string image = Path("plain.img");
    WriteFile(image, std::vector<uint8_t>(1474560, 0));
    // The four letters lead to an emulated drive, a plain image, a folder and a path that does not
    // exist.
    setenv("HYTVARIS_DRIVES", ("J=" + drive + ";K=" + image + ";L=" + dir + ";M=" + dir + "/none").c_str(), 1);
    setenv("TELVARIS_DRIVES", "", 1);
    int handle = 0;
    // J: is defined only in the other variable, so it stays unknown until DriveMapUse switches to
    // that one.
    EXPECT_EQ(DriveOpen("J:", OPEN_ACCESS_READWRITE, &handle), ERROR_INVALID_DRIVE);
    DriveMapUse("HYTVARIS_DRIVES");
    ASSERT_EQ(DriveOpen("j:", OPEN_ACCESS_READWRITE, &handle), NO_ERROR);
    TrackLayout layout = Layout(79, 1, 23);
    EXPECT_EQ(DskVerifyTrack(handle, &layout), NO_ERROR);  // the emulated drive answered
    DriveClose(handle);
    ASSERT_EQ(DriveOpen("K:", OPEN_ACCESS_READWRITE, &handle), NO_ERROR);
    layout = Layout(79, 1, 18);
    EXPECT_EQ(DskVerifyTrack(handle, &layout), NO_ERROR);  // the plain file as a 1.44M medium
    DriveClose(handle);
    EXPECT_EQ(DriveOpen("L:", OPEN_ACCESS_READWRITE, &handle), ERROR_INVALID_DRIVE);  // a folder
    EXPECT_EQ(DriveOpen("M:", OPEN_ACCESS_READWRITE, &handle), ERROR_INVALID_DRIVE);  // nothing there
    // Only one letter followed by a colon is a drive name. J is in the map, so the spelling is
    // what is refused.
    for (const char* name : {"J", "J:\\", "1:", "", "JJ"})
        EXPECT_EQ(DriveOpen(name, OPEN_ACCESS_READWRITE, &handle), ERROR_INVALID_DRIVE) << name;
}

TEST_F(DriveOpening, OpenDrivesAreLimitedNotOverrun) {
    std::string image = Path("plain.img");
    WriteFile(image, std::vector<uint8_t>(1474560, 0));
    // The handles are kept so that one can be closed once the limit is reached. The open after
    // that shows that the close gave its place back.
    std::vector<int> handles;
    int handle = 0, rc = NO_ERROR;
    while ((rc = DriveOpenPath(image.c_str(), OPEN_ACCESS_READONLY, &handle)) == NO_ERROR) handles.push_back(handle);
    EXPECT_EQ(rc, ERROR_TOO_MANY_OPEN_FILES);
    EXPECT_GE(handles.size(), 2u);
    EXPECT_EQ(DriveClose(handles.back()), NO_ERROR);
    EXPECT_EQ(DriveOpenPath(image.c_str(), OPEN_ACCESS_READONLY, &handle), NO_ERROR);
}

TEST(DriveErrorText, EveryCodeTheLayerReturnsHasItsOwnLine) {
    // The text for a code the table does not know. A listed code that gets this text has no entry
    // of its own.
    const std::string generic = OsErrorText(9999);
    for (int rc : {ERROR_INVALID_FUNCTION, ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE, ERROR_NOT_ENOUGH_MEMORY,
                   ERROR_INVALID_DRIVE, ERROR_WRITE_PROTECT, ERROR_NOT_READY, ERROR_CRC, ERROR_SEEK,
                   ERROR_SECTOR_NOT_FOUND, ERROR_WRITE_FAULT, ERROR_READ_FAULT, ERROR_GEN_FAILURE,
                   ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_INVALID_PARAMETER, ERROR_DISK_FULL,
                   ERROR_TOO_MANY_OPEN_FILES, ERROR_FILENAME_EXCED_RANGE, 1, 8, 25}) {
        std::string text = OsErrorText(rc);
        EXPECT_NE(text, generic) << rc;
        // The texts carry no line break, so a caller can place one inside a line of its own.
        EXPECT_EQ(text.find('\n'), std::string::npos) << rc;
    }
}

}  // namespace
