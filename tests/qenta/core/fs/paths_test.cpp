// Drive map, path resolution and the current drive and directories.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <string>

#include "fs_fixture.h"
#include "qenta/core/fs_service.h"
#include "tests/support/console_memory.h"
#include "qenta/platform/drive_map.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/path_resolve.h"
#include "qenta/ui/screen.h"

namespace {

class PathTest : public DriveFixture {};

TEST_F(PathTest, ResolvesComponentsCaseInsensitivelyExactMatchFirst) {
    MakeDir("Os2");
    MakeDir("Os2/Sub");
    MakeFile("Os2/Sub/ReadMe.txt");
    MakeFile("Os2/Sub/readme.TXT");  // also matches README.TXT
    MakeFile("Os2/Sub/README.txt");
    MakeFile("Os2/Sub/Exact.TXT");
    MakeFile("Os2/Sub/EXACT.TXT");

    struct Case {
        const char* os2;
        std::string host;
        bool found;
    } cases[] = {
        {"C:\\OS2\\SUB\\README.TXT", cRoot + "/Os2/Sub/README.txt", true},  // first in byte order
        {"C:\\OS2\\SUB\\EXACT.TXT", cRoot + "/Os2/Sub/EXACT.TXT", true},    // exact beats folded
        {"C:\\os2\\sub\\Exact.TXT", cRoot + "/Os2/Sub/Exact.TXT", true},
        {"C:/OS2/SUB/NEW.DAT", cRoot + "/Os2/Sub/NEW.DAT", false},          // kept as given
        {"C:\\OS2\\.\\SUB\\..\\SUB", cRoot + "/Os2/Sub", true},
        {"C:\\..\\..\\OS2", cRoot + "/Os2", true},                          // .. at the root stays
        {"C:\\", cRoot, true},
        {"OS2\\SUB", cRoot + "/Os2/Sub", true},                             // relative to C:'s root
    };
    for (const Case& c : cases) {
        HostPath path;
        ASSERT_EQ(ResolveOs2Path(c.os2, &path, true), NO_ERROR) << c.os2;
        EXPECT_EQ(path.host, c.host) << c.os2;
        EXPECT_EQ(path.lastFound, c.found) << c.os2;
    }
}

TEST_F(PathTest, ResolutionErrors) {
    MakeFile("plain");
    std::string longName(300, 'A');
    struct Case {
        std::string os2;
        int rc;
    } cases[] = {
        {"Q:\\ANY", ERROR_INVALID_DRIVE},
        {"C:\\NOSUCH\\FILE", ERROR_PATH_NOT_FOUND},
        {"C:\\PLAIN\\FILE", ERROR_PATH_NOT_FOUND},  // a file on the way is no directory
        {"C:\\" + longName, ERROR_FILENAME_EXCED_RANGE},
    };
    for (const Case& c : cases) {
        HostPath path;
        EXPECT_EQ(ResolveOs2Path(c.os2.c_str(), &path, true), c.rc) << c.os2.substr(0, 40);
    }
}

TEST_F(PathTest, LongRelativePathCountsWithItsCurrentDirectory) {
    std::string deep = std::string(120, 'x');
    MakeDir(deep);
    MakeDir(deep + "/" + deep);
    ASSERT_EQ(HostSetCurrentDir(("C:\\" + deep + "\\" + deep).c_str()), NO_ERROR);
    HostPath path;
    EXPECT_EQ(ResolveOs2Path(std::string(30, 'y').c_str(), &path, true), ERROR_FILENAME_EXCED_RANGE);
}

TEST(DriveMapTest, ParsesPairsAndDefaultsToRootOnlyWhenUnset) {
    unsetenv("QENTA_DRIVES");
    DriveMapInit();
    EXPECT_TRUE(DriveMapped(2));
    EXPECT_EQ(driveMap.hostRoot[2], "/");
    EXPECT_FALSE(DriveMapped(3));
    EXPECT_EQ(DriveMapProblem(), nullptr);

    EXPECT_TRUE(DriveMapParse("d=/tmp/;;A=/nonexistent/floppy;"));
    EXPECT_TRUE(DriveMapped(3));
    EXPECT_TRUE(DriveMapped(0));
    EXPECT_FALSE(DriveMapped(2));
    EXPECT_EQ(driveMap.hostRoot[3], "/tmp");

    // A map that cannot be read maps nothing: the whole root file system is
    // never put in place of the tree the user named.
    struct Refused {
        const char* map;
        const char* problem;
    } refused[] = {
        {"C=/tmp;junk", "QENTA_DRIVES: \"junk\" is not a LETTER=DIRECTORY pair"},
        {"9=/x", "QENTA_DRIVES: \"9=/x\" is not a LETTER=DIRECTORY pair"},
        {"C=", "QENTA_DRIVES: \"C=\" is not a LETTER=DIRECTORY pair"},
        {"C:/tmp", "QENTA_DRIVES: \"C:/tmp\" is not a LETTER=DIRECTORY pair"},
        {";", "QENTA_DRIVES maps no drive"},
    };
    for (const Refused& c : refused) {
        setenv("QENTA_DRIVES", c.map, 1);
        DriveMapInit();
        ASSERT_NE(DriveMapProblem(), nullptr) << c.map;
        EXPECT_STREQ(DriveMapProblem(), c.problem);
        for (int d = 0; d < DRIVE_COUNT; d++) EXPECT_FALSE(DriveMapped(d)) << c.map << " " << d;
        EXPECT_EQ(HostSetDefaultDisk(3), ERROR_INVALID_DRIVE) << c.map;
    }
    unsetenv("QENTA_DRIVES");
    DriveMapInit();
    EXPECT_EQ(DriveMapProblem(), nullptr);
}

TEST_F(PathTest, ARelativeDirectoryInTheMapIsTakenFromTheWorkingDirectory) {
    MakeDir("t100k");
    MakeDir("t100k/SUB");
    MakeFile("t100k/SUB/ONE.TXT");
    ASSERT_EQ(chdir(cRoot.c_str()), 0);
    setenv("QENTA_DRIVES", "E=t100k;F=./t100k/SUB/", 1);
    DriveMapInit();
    EXPECT_EQ(DriveMapProblem(), nullptr);
    EXPECT_EQ(driveMap.hostRoot[4], cRoot + "/t100k");
    EXPECT_EQ(driveMap.hostRoot[5], cRoot + "/t100k/SUB");
    HostPath path;
    ASSERT_EQ(ResolveOs2Path("E:\\SUB\\ONE.TXT", &path, false), NO_ERROR);
    EXPECT_EQ(path.host, cRoot + "/t100k/SUB/ONE.TXT");
    // The working directory lies in neither drive: the first mapped one at
    // its root is current.
    EXPECT_EQ(HostQueryCurrentDisk(), 5);
}

TEST_F(PathTest, CurrentDriveIsTheLongestPrefixOfTheWorkingDirectory) {
    MakeDir("Work");
    MakeDir("Work/Deep");
    std::string inner = cRoot + "/Work";
    setenv("QENTA_DRIVES", ("C=" + cRoot + ";E=" + inner + ";D=" + dRoot).c_str(), 1);
    ASSERT_EQ(chdir((inner + "/Deep").c_str()), 0);
    DriveMapInit();
    EXPECT_EQ(HostQueryCurrentDisk(), 5);
    char buffer[260];
    ASSERT_EQ(HostQueryCurrentDir(0, buffer, sizeof buffer), NO_ERROR);
    EXPECT_STREQ(buffer, "Deep");

    ASSERT_EQ(chdir("/"), 0);  // inside no mapping: the first mapped drive at its root
    DriveMapInit();
    EXPECT_EQ(HostQueryCurrentDisk(), 3);
    ASSERT_EQ(HostQueryCurrentDir(3, buffer, sizeof buffer), NO_ERROR);
    EXPECT_STREQ(buffer, "");
}

TEST_F(PathTest, CurrentDirectoriesPerDriveAndTheProcessFollows) {
    MakeDir("Os2");
    mkdir((dRoot + "/Data").c_str(), 0755);
    EXPECT_EQ(CurDrive(), 'C');
    ASSERT_EQ(HostSetCurrentDir("D:\\DATA"), NO_ERROR);
    ASSERT_EQ(HostSetCurrentDir("C:\\OS2"), NO_ERROR);
    char buffer[260];
    ASSERT_EQ(CurDir(buffer, 4), 1);
    EXPECT_STREQ(buffer, "Data");  // the disk's case
    ASSERT_EQ(CurDir(buffer, 0), 1);
    EXPECT_STREQ(buffer, "Os2");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), cRoot + "/Os2");

    ChangeDrive("D:\\DATA");
    EXPECT_EQ(CurDrive(), 'D');
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), dRoot + "/Data");
    EXPECT_EQ(HostSetDefaultDisk(17), ERROR_INVALID_DRIVE);
    EXPECT_EQ(CurDrive(), 'D');
    EXPECT_EQ(HostSetCurrentDir("D:\\NOSUCH"), ERROR_PATH_NOT_FOUND);
}

TEST_F(PathTest, ChangeDirFallsBackToTheParent) {
    MakeDir("Os2");
    char buffer[260];

    ChangeDir("C:\\OS2\\NOSUCH");
    ASSERT_EQ(CurDir(buffer, 3), 1);
    EXPECT_STREQ(buffer, "Os2");

    ChangeDir("C:\\NOSUCH");
    ASSERT_EQ(CurDir(buffer, 3), 1);
    EXPECT_STREQ(buffer, "");

    // Without a drive the parent of \NOSUCH is the current drive's root.
    ASSERT_EQ(HostSetCurrentDir("C:\\OS2"), NO_ERROR);
    ChangeDir("\\NOSUCH");
    ASSERT_EQ(CurDir(buffer, 3), 1);
    EXPECT_STREQ(buffer, "");

    ASSERT_EQ(HostSetCurrentDir("C:\\OS2"), NO_ERROR);
    MemPushKey(0x1C0D);
    ChangeDir("C:\\GONE\\NOSUCH");  // neither can be entered: told, nothing changes
    EXPECT_EQ(MemPendingKeys(), 0u);
    EXPECT_NE(MemRowText(1).find("C:\\GONE"), std::string::npos);
    EXPECT_NE(MemRowText(2).find("Path not found to change directory to."), std::string::npos);
    ASSERT_EQ(CurDir(buffer, 3), 1);
    EXPECT_STREQ(buffer, "Os2");
}

TEST_F(PathTest, ChangeDriveToAnUnmappedLetterTellsAndEnds) {
    MemPushKey(0x1C0D);
    EXPECT_EXIT(ChangeDrive("Q:\\"), ::testing::ExitedWithCode(ERROR_INVALID_DRIVE), "");
}

}  // namespace

// The look-up keeps a record of the last directory it read for names in
// another case. Other programs change directories behind its back, also
// within one tick of the clock (the directory's time then stays the same);
// the record never makes a file that is gone look present, and a change
// that moves the directory's time is seen.
TEST_F(PathTest, TheRecordOfADirectoryFollowsChangesMadeOutside) {
    MakeDir("dir");
    MakeFile("dir/other.txt");
    std::string dir = cRoot + "/dir";
    HostPath path;
    ASSERT_EQ(ResolveOs2Path("C:\\DIR\\NOTE.TXT", &path, true), NO_ERROR);
    EXPECT_FALSE(path.lastFound);  // read: only other.txt

    MakeFile("dir/note.txt");  // another program
    struct stat info;
    ASSERT_EQ(stat(dir.c_str(), &info), 0);
    struct timespec later[2] = {{0, UTIME_OMIT}, {info.st_mtim.tv_sec + 1, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), later, 0), 0);
    ASSERT_EQ(ResolveOs2Path("C:\\DIR\\NOTE.TXT", &path, true), NO_ERROR);
    EXPECT_TRUE(path.lastFound);
    EXPECT_EQ(path.lastName, "note.txt");

    // Removed, and the directory's time put back as if in the same tick.
    ASSERT_EQ(stat(dir.c_str(), &info), 0);
    ASSERT_EQ(unlink((dir + "/note.txt").c_str()), 0);
    struct timespec same[2] = {{0, UTIME_OMIT}, info.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), same, 0), 0);
    ASSERT_EQ(ResolveOs2Path("C:\\DIR\\NOTE.TXT", &path, true), NO_ERROR);
    EXPECT_FALSE(path.lastFound);
    EXPECT_EQ(path.host, dir + "/NOTE.TXT");
}

namespace {

// A directory found once is not walked again: what other programs do to it
// between two look-ups (renamed to another case, removed and made again,
// renamed away with another made in its place) is met all the same, for a
// name looked up in it and for a pattern's directory, and so is what the
// program itself does through its calls.
TEST_F(PathTest, ADirectoryFoundBeforeIsFoundAgainAfterItChanged) {
    MakeDir("out");
    MakeFile("out/a.txt");
    std::string c = cRoot + "/";
    struct Step {
        const char* change;
        std::function<void()> make;
        std::string dir;  // where C:\OUT is then
        bool found;       // whether C:\OUT\A.TXT is there
    } steps[] = {
        {"first look-up", [] {}, c + "out", true},
        {"renamed to another case", [c] { rename((c + "out").c_str(), (c + "Out").c_str()); }, c + "Out", true},
        {"removed, made in another case",
         [c] {
             unlink((c + "Out/a.txt").c_str());
             rmdir((c + "Out").c_str());
             mkdir((c + "OUT").c_str(), 0755);
         },
         c + "OUT", false},
        {"renamed away, another made",
         [c] {
             rename((c + "OUT").c_str(), (c + "old").c_str());
             mkdir((c + "oUt").c_str(), 0755);
             close(open((c + "oUt/A.txt").c_str(), O_CREAT | O_WRONLY, 0644));
         },
         c + "oUt", true},
        {"renamed by the program", [] { EXPECT_EQ(MoveFile("C:\\OUT", "C:\\Out"), NO_ERROR); }, c + "Out", true},
        {"renamed away by the program, one made by it",
         [] {
             EXPECT_EQ(MoveFile("C:\\OUT", "C:\\KEPT"), NO_ERROR);
             EXPECT_EQ(::MakeDir("C:\\out"), NO_ERROR);
         },
         c + "out", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        HostPath file, pattern;
        ASSERT_EQ(ResolveOs2Path("C:\\OUT\\A.TXT", &file, true), NO_ERROR);
        EXPECT_EQ(file.parentHost, step.dir);
        EXPECT_EQ(file.lastFound, step.found);
        EXPECT_EQ(file.os2Rest.substr(0, 4), step.dir.substr(c.size()) + "\\");
        ASSERT_EQ(ResolveOs2Path("C:\\OUT\\*.TXT", &pattern, false), NO_ERROR);
        EXPECT_EQ(pattern.parentHost, step.dir);
    }
    // Gone altogether: the look-up says so, for a name and for a pattern.
    HostPath path;
    rename((c + "out").c_str(), (c + "gone").c_str());
    EXPECT_EQ(ResolveOs2Path("C:\\OUT\\A.TXT", &path, true), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(ResolveOs2Path("C:\\OUT\\*.TXT", &path, false), ERROR_PATH_NOT_FOUND);
}

}  // namespace
