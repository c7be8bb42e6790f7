// MOVE on files on disk: a rename on one file system (also into a directory
// made after the Create question), a copy and a delete across file systems
// and after a cross-device answer, the three questions with each answer, and
// the faults of a move across: a full disk and an I/O error in the middle
// leave the source whole and no partial target. The moved entries take the
// erased mark and the target's path.
#include "ops_fixture.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include "qenta/fileops/copy.h"
#include "qenta/fileops/move_command.h"
#include "qenta/fileops/progress_window.h"

namespace {

class MoveTest : public OpsTest {
protected:
    void SetUp() override {
        OpsTest::SetUp();
        // No percentage over a file, and no keys read for it.
        fileProgress.quietMs = 1 << 30;
    }
    static void Move(int variant, const std::string& words) {
        RunOperation(MoveMarked, variant, words);
    }
    // The names in a host directory (temporary names left behind show).
    static std::string Listing(const std::string& dir) {
        std::string all;
        for (const std::string& name : Names(dir)) all += name + " ";
        return all;
    }
};

TEST_F(MoveTest, OnOneFileSystemTheFilesAreRenamedIntoADirectoryMadeAfterTheQuestion) {
    Put("c/DATA/A.TXT", "a");
    Put("c/DATA/B.TXT", "b");
    LoadAndMark("C:\\DATA\\*.*");
    Letter('y');
    Move(MOVE_NORMAL, "C:\\New");
    EXPECT_TRUE(Asked("does not exist.  Create y/n/g?"));
    EXPECT_EQ(Content(cRoot + "/New/A.TXT"), "a");
    EXPECT_EQ(Content(cRoot + "/New/B.TXT"), "b");
    EXPECT_EQ(Listing(cRoot + "/DATA"), "");
    EXPECT_EQ(hostFaults.callCount[CALL_RENAME], 2);
    EXPECT_EQ(hostFaults.callCount[CALL_WRITE], 0);
    EXPECT_EQ(MarkOf("A.TXT"), MARK_ERASED);
    EXPECT_EQ(FullNameOf("A.TXT"), "C:\\New\\A.TXT");
    EXPECT_EQ(FullNameOf("B.TXT"), "C:\\New\\B.TXT");
    EXPECT_EQ(fileList.markedCount, 0);
    // A moved entry is not marked again by Get SAFEMARK.
    GetSafeMarks();
    EXPECT_EQ(fileList.markedCount, 0);
}

TEST_F(MoveTest, AcrossFileSystemsTheFileIsCopiedThenTheSourceDeleted) {
    if (!MountE(1024)) GTEST_SKIP() << "cannot mount a tmpfs here";
    Put("c/DATA/A.TXT", std::string(50000, 'a'));
    LoadAndMark("C:\\DATA\\A.TXT");
    Move(MOVE_NORMAL, "E:\\");
    EXPECT_EQ(Content(other.dir + "/A.TXT"), std::string(50000, 'a'));
    EXPECT_FALSE(Exists(cRoot + "/DATA/A.TXT"));
    EXPECT_EQ(FullNameOf("A.TXT"), "E:\\A.TXT");
    EXPECT_EQ(MarkOf("A.TXT"), MARK_ERASED);
}

TEST_F(MoveTest, ACrossDeviceAnswerOnOneDriveLetterTakesTheCopy) {
    // One drive letter can span a mount point: the rename says so.
    Put("c/A.TXT", "data");
    LoadAndMark("C:\\A.TXT");
    hostFaults.callErrno[CALL_RENAME] = EXDEV;
    Move(MOVE_NORMAL, "D:\\");
    EXPECT_EQ(Content(dRoot + "/A.TXT"), "data");
    EXPECT_FALSE(Exists(cRoot + "/A.TXT"));
    EXPECT_EQ(MarkOf("A.TXT"), MARK_ERASED);
}

TEST_F(MoveTest, NormalOntoAnExistingTargetAsksAndReplacesOnlyOnForce) {
    for (char answer : {'B', 'F', 'Q'}) {
        SCOPED_TRACE(answer);
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        Put("c/A.TXT", "new");
        Put("c/Z.TXT", "next");
        Put("d/A.TXT", "old");
        ASSERT_EQ(LoadFromString("C:\\A.TXT C:\\Z.TXT ", 0), 1);
        MarkAll();
        MemClearRecords();
        Letter(answer);
        Move(MOVE_NORMAL, "D:\\");
        EXPECT_TRUE(Asked("D:\\A.TXT - File has a target with same name!!"));
        EXPECT_EQ(Content(dRoot + "/A.TXT"), answer == 'F' ? "new" : "old");
        EXPECT_EQ(Exists(cRoot + "/A.TXT"), answer != 'F');
        // Bypass and Force go on with the next file, Quit ends MOVE.
        EXPECT_EQ(Exists(dRoot + "/Z.TXT"), answer != 'Q');
        // The old target was replaced by the rename, never deleted first.
        EXPECT_EQ(hostFaults.callCount[CALL_UNLINK], 0);
        HostFaultsClear();
        for (const char* f : {"/c/A.TXT", "/c/Z.TXT", "/d/A.TXT", "/d/Z.TXT"}) unlink((root + f).c_str());
    }
}

// A name in the target that differs only in case is a target with the same
// name: asked about, never passed by with a new file beside it. The second
// move finds the twin that another program made after the first one had
// read the target's names.
TEST_F(MoveTest, ATargetTwinInAnyCaseIsAskedAboutAlsoWhenMadeAfterALook) {
    Put("c/A.TXT", "new a");
    Put("c/B.TXT", "new b");
    Put("c/Z.TXT", "next");
    Put("d/a.txt", "old a");
    LoadAndMark("C:\\A.TXT C:\\Z.TXT");
    MemClearRecords();
    Letter('B');
    Move(MOVE_NORMAL, "D:\\");
    EXPECT_TRUE(Asked("D:\\A.TXT - File has a target with same name!!"));
    EXPECT_EQ(Names(dRoot), (std::set<std::string>{"a.txt", "Z.TXT"}));
    EXPECT_EQ(Content(dRoot + "/a.txt"), "old a");
    EXPECT_EQ(Content(cRoot + "/A.TXT"), "new a");
    Put("d/b.txt", "old b");
    // Another tick than the first move's last change, whatever the clock's.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dRoot.c_str(), times, 0), 0);
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    LoadAndMark("C:\\B.TXT");
    MemClearRecords();
    Letter('B');
    Move(MOVE_NORMAL, "D:\\");
    EXPECT_TRUE(Asked("D:\\B.TXT - File has a target with same name!!"));
    EXPECT_EQ(Names(dRoot), (std::set<std::string>{"a.txt", "b.txt", "Z.TXT"}));
    EXPECT_EQ(Content(dRoot + "/b.txt"), "old b");
    EXPECT_EQ(Content(cRoot + "/B.TXT"), "new b");
}

TEST_F(MoveTest, ReplaceAsksOnlyAboutAReadonlyTarget) {
    Put("c/A.TXT", "new a");
    Put("c/B.TXT", "new b");
    Put("d/A.TXT", "old a");
    std::string readonlyTarget = Put("d/B.TXT", "old b");
    chmod(readonlyTarget.c_str(), 0444);
    LoadAndMark("C:\\A.TXT C:\\B.TXT");
    Letter('B');  // Bypass the readonly one
    Move(MOVE_REPLACE, "D:\\");
    EXPECT_FALSE(Asked("D:\\A.TXT - Target file exists"));
    EXPECT_TRUE(Asked("D:\\B.TXT - Target file exists and is ReadOnly!!"));
    EXPECT_EQ(Content(dRoot + "/A.TXT"), "new a");
    EXPECT_EQ(Content(dRoot + "/B.TXT"), "old b");
    EXPECT_EQ(Content(cRoot + "/B.TXT"), "new b");
    EXPECT_EQ(MarkOf("B.TXT"), Marked());
    // Force clears the target's readonly bit and replaces it.
    Letter('F');
    Move(MOVE_REPLACE, "D:\\");
    EXPECT_EQ(Content(dRoot + "/B.TXT"), "new b");
    EXPECT_FALSE(Exists(cRoot + "/B.TXT"));
}

TEST_F(MoveTest, AReadonlySourceForcedAndThenBypassedKeepsItsReadonlyBit) {
    std::string source = Put("c/RO.TXT", "ro");
    Put("d/RO.TXT", "there");
    chmod(source.c_str(), 0444);
    LoadAndMark("C:\\RO.TXT");
    Letter('F');  // Force at the source question
    Letter('B');  // Bypass at the target question
    Move(MOVE_NORMAL, "D:\\");
    EXPECT_TRUE(Asked("C:\\RO.TXT - Marked file is Readonly!!"));
    struct stat info;
    ASSERT_EQ(stat(source.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0222, 0u);
    EXPECT_EQ(Content(dRoot + "/RO.TXT"), "there");
}

TEST_F(MoveTest, AFileMovedIntoItsOwnDirectoryEndsMove) {
    Put("c/A.TXT", "a");
    Put("c/SUB/B.TXT", "b");
    Put("c/SUB/C.TXT", "c");
    ASSERT_EQ(LoadFromString("C:\\A.TXT C:\\SUB\\B.TXT C:\\SUB\\C.TXT ", 0), 1);
    MarkAll();
    Move(MOVE_NORMAL, "C:\\SUB");
    EXPECT_EQ(Content(cRoot + "/SUB/A.TXT"), "a");
    EXPECT_EQ(MarkOf("B.TXT"), Marked());
    EXPECT_EQ(MarkOf("C.TXT"), Marked());
    char quit[] = "QUIT C:\\SUB";
    MoveCommand(quit);
}

TEST_F(MoveTest, AFullDiskOrAnIOErrorInTheMiddleLeavesTheSourceAndNoPartialTarget) {
    if (!MountE(1024)) GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Case {
        int err;
        const char* shown;
        KeyCode answer;
    };
    const Case cases[] = {
        {ENOSPC, "Diskette is Full, change diskettes", KEY_ESC},
        {EIO, "Disk is defective or may need formatting", KeyCode('c')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        std::string source = Put("c/BIG.DAT", std::string(200000, 'b'));
        Put("e/BIG.DAT", "the old target");
        ASSERT_EQ(LoadFromString("C:\\BIG.DAT ", 0), 1);
        MarkAll();
        MemClearRecords();
        hostFaults.writeErrno = c.err;
        hostFaults.writeFaultOffset = 100000;
        Key(c.answer);
        Move(MOVE_REPLACE, "E:\\");
        EXPECT_TRUE(Asked(c.shown));
        EXPECT_EQ(Content(source), std::string(200000, 'b'));
        EXPECT_EQ(Content(other.dir + "/BIG.DAT"), "the old target");
        EXPECT_EQ(Listing(other.dir), "BIG.DAT ");
        EXPECT_EQ(MarkOf("BIG.DAT"), Marked());
        HostFaultsClear();
    }
}

// Across file systems a symbolic link is made anew at the target with its
// contents, as mv does, also one that points nowhere; the file it points at
// is not touched. COPY still copies the data of the file a link names.
TEST_F(MoveTest, ALinkMovedAcrossFileSystemsStaysALink) {
    if (!MountE(1024)) GTEST_SKIP() << "cannot mount a tmpfs here";
    Put("c/tgtdir/real.txt", "the data");
    Put("c/DATA/plain.txt", "plain");
    ASSERT_EQ(symlink("../tgtdir/real.txt", (cRoot + "/DATA/l2.txt").c_str()), 0);
    ASSERT_EQ(symlink("nowhere.txt", (cRoot + "/DATA/dangling.txt").c_str()), 0);
    struct timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (cRoot + "/DATA/l2.txt").c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
    LoadAndMark("C:\\DATA\\*.*");
    ASSERT_EQ(fileList.lineCount, 3);
    Move(MOVE_NORMAL, "E:\\");
    char contents[64] = "";
    ASSERT_GT(readlink((other.dir + "/l2.txt").c_str(), contents, sizeof contents - 1), 0);
    EXPECT_STREQ(contents, "../tgtdir/real.txt");
    struct stat info;
    ASSERT_EQ(lstat((other.dir + "/l2.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    memset(contents, 0, sizeof contents);
    ASSERT_GT(readlink((other.dir + "/dangling.txt").c_str(), contents, sizeof contents - 1), 0);
    EXPECT_STREQ(contents, "nowhere.txt");
    EXPECT_EQ(Content(other.dir + "/plain.txt"), "plain");
    EXPECT_FALSE(Exists(cRoot + "/DATA/l2.txt"));
    EXPECT_FALSE(Exists(cRoot + "/DATA/dangling.txt"));
    EXPECT_EQ(Content(cRoot + "/tgtdir/real.txt"), "the data");
    EXPECT_EQ(MarkOf("l2.txt"), MARK_ERASED);
    EXPECT_EQ(MarkOf("dangling.txt"), MARK_ERASED);
    EXPECT_EQ(Listing(other.dir), "dangling.txt l2.txt plain.txt ");

    // COPY of a link: the data of the file it names.
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    ASSERT_EQ(symlink("../tgtdir/real.txt", (cRoot + "/DATA/l3.txt").c_str()), 0);
    LoadAndMark("C:\\DATA\\l3.txt");
    char target[] = "NORMAL E:\\";
    CopyHandler(target);
    ASSERT_EQ(lstat((other.dir + "/l3.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(Content(other.dir + "/l3.txt"), "the data");
}

// A link that cannot be made at the target, or that is asked about there,
// leaves the source link where it was and nothing new behind.
TEST_F(MoveTest, ALinkThatCannotBeMadeStaysWhereItWas) {
    if (!MountE(1024)) GTEST_SKIP() << "cannot mount a tmpfs here";
    ASSERT_EQ(symlink("somewhere", (cRoot + "/link").c_str()), 0);
    LoadAndMark("C:\\link");
    hostFaults.callErrno[CALL_SYMLINK] = EIO;
    Key(KeyCode('c'));
    Move(MOVE_NORMAL, "E:\\");
    EXPECT_FALSE(Exists(other.dir + "/link"));
    EXPECT_TRUE(Exists(cRoot + "/link"));
    EXPECT_EQ(MarkOf("link"), Marked());
    HostFaultsClear();
    // MOVE Replace onto a file of that name: the link takes its place in
    // one rename.
    Put("e/link", "old file");
    MemClearRecords();
    Move(MOVE_REPLACE, "E:\\");
    char contents[32] = "";
    ASSERT_GT(readlink((other.dir + "/link").c_str(), contents, sizeof contents - 1), 0);
    EXPECT_STREQ(contents, "somewhere");
    EXPECT_FALSE(Exists(cRoot + "/link"));
    EXPECT_EQ(Listing(other.dir), "link ");
}

TEST_F(MoveTest, AMoveStoppedInTheMiddleOfAFileLeavesTheSourceAndNoPartialTarget) {
    if (!MountE(16384)) GTEST_SKIP() << "cannot mount a tmpfs here";
    fileProgress.quietMs = 0;
    fileProgress.intervalMs = 0;
    std::string data(4 << 20, 'm');
    std::string source = Put("c/BIG.DAT", data);
    Put("c/NEXT.DAT", "next");
    LoadAndMark("C:\\BIG.DAT C:\\NEXT.DAT");
    Key(KEY_ESC);
    Letter('y');  // stop copying this file
    Move(MOVE_NORMAL, "E:\\");
    EXPECT_TRUE(Asked("Stop copying this file? Y/N"));
    EXPECT_EQ(Content(source), data);
    EXPECT_EQ(Listing(other.dir), "");
    EXPECT_EQ(MarkOf("BIG.DAT"), Marked());
    // The run ended there: the next file was not moved either.
    EXPECT_EQ(MarkOf("NEXT.DAT"), Marked());
}

TEST_F(MoveTest, AFileThatDoesNotFitIsAskedAboutAndContinueLeavesIt) {
    if (!MountE(256)) GTEST_SKIP() << "cannot mount a tmpfs here";
    std::string big = Put("c/BIG.DAT", std::string(400000, 'b'));
    Put("c/SMALL.DAT", "s");
    LoadAndMark("C:\\BIG.DAT C:\\SMALL.DAT");
    Letter('C');  // Continue with the next file
    Move(MOVE_NORMAL, "E:\\");
    EXPECT_TRUE(Asked("E:\\BIG.DAT will not fit, disk is near full!"));
    EXPECT_EQ(Content(big).size(), 400000u);
    EXPECT_FALSE(Exists(other.dir + "/BIG.DAT"));
    EXPECT_EQ(Content(other.dir + "/SMALL.DAT"), "s");
    EXPECT_EQ(MarkOf("BIG.DAT"), Marked());
    EXPECT_EQ(MarkOf("SMALL.DAT"), MARK_ERASED);
}

TEST_F(MoveTest, ARenameTheFileSystemRefusesIsShownAndTheFileStays) {
    Put("c/A.TXT", "a");
    LoadAndMark("C:\\A.TXT");
    hostFaults.callErrno[CALL_RENAME] = EACCES;
    Letter(' ');
    Move(MOVE_NORMAL, "D:\\");
    EXPECT_TRUE(Asked("Access Denied, file not moved"));
    EXPECT_EQ(Content(cRoot + "/A.TXT"), "a");
    EXPECT_FALSE(Exists(dRoot + "/A.TXT"));
    EXPECT_EQ(MarkOf("A.TXT"), Marked());
}

TEST_F(MoveTest, FromTheMenuTheTargetIsAskedAndTheWindowWaitsForAKey) {
    options.THERMO = 'Y';
    Put("c/A.TXT", "a");
    LoadAndMark("C:\\A.TXT");
    Type("d:\\Moved");
    Letter('y');      // create it
    Key(KeyCode(0x3B00));
    char none[1] = "";
    MoveMarked(MOVE_NORMAL, none);
    EXPECT_TRUE(Asked("Move marked files to?"));
    EXPECT_TRUE(Asked("Total Files"));
    EXPECT_EQ(Content(dRoot + "/Moved/A.TXT"), "a");
    EXPECT_EQ(screenState.pendingKey, KeyCode(0x3B00));
    screenState.pendingKey = 0;
}

}  // namespace
