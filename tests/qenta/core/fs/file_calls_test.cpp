// The low-level file calls: which failures they leave pending for the
// critical-error check and which they leave to their callers, the rename
// that never replaces, directories made in the case typed, the same-file
// test by identity, and the faults that the layer injects for each call.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "fs_fixture.h"
#include "qenta/core/fs_service.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_faults.h"

namespace {

// The tests run the file calls on real files below the drive roots, naming them by drive letter
// and then checking the outcome through host paths. A failure shows in two places, the returned
// code and LastError, and the tests pin down which errors reach the second. Errors that are hard
// to provoke are armed in hostFaults, which the fixture clears before and after each test together
// with LastError. Inode answers 0 for a path it cannot stat, so two missing paths would compare
// equal.
ino_t Inode(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class FileCalls : public DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        HostFaultsClear();
        LastError = 0;
    }
    // The faults go first, so that none is still armed while the base fixture tears down.
    void TearDown() override {
        HostFaultsClear();
        LastError = 0;
        DriveFixture::TearDown();
    }
    // Arms one kind of call to fail with the given errno after letting some calls through: with
    // passes 2, the first two succeed and the third fails. Faults armed for other kinds of call
    // stay as they are.
    static void Fail(HostCall call, int error, int passes = 0) {
        hostFaults.callErrno[call] = error;
        hostFaults.callPasses[call] = passes;
    }
};

TEST_F(FileCalls, CreatedFileKeepsTypedCaseAndExistingOnesAreFoundInAnyCase) {
    int fd = -1;
    ASSERT_EQ(OpenFile("C:\\NewFile.Txt", OPEN_READWRITE | OPEN_CREATE, CREATE_READ_WRITE, &fd), 0);
    uint32_t put = 0, got = 0;
    ASSERT_EQ(WriteFile(fd, "abcdef", 6, &put), 0);
    EXPECT_EQ(put, 6u);
    int64_t at = -1;
    ASSERT_EQ(SeekFile(fd, 2, SEEK_FROM_START, &at), 0);
    EXPECT_EQ(at, 2);
    char buffer[8] = {};
    // The buffer has room for 8 bytes, but only 4 of the 6 written lie beyond offset 2; the short
    // read is a success and got tells the length.
    ASSERT_EQ(ReadFile(fd, buffer, sizeof buffer, &got), 0);
    EXPECT_EQ(std::string(buffer, got), "cdef");
    ASSERT_EQ(SetFileSize(fd, 3), 0);
    ASSERT_EQ(FlushFile(fd), 0);
    ASSERT_EQ(CloseFile(fd), 0);
    EXPECT_EQ(Content(cRoot + "/NewFile.Txt"), "abc");

    ASSERT_EQ(OpenFile("C:\\NEWFILE.TXT", OPEN_READ, 0, &fd), 0);
    EXPECT_EQ(CloseFile(fd), 0);
    // The open in capitals must have found NewFile.Txt, not made a second file beside it.
    EXPECT_FALSE(Exists(cRoot + "/NEWFILE.TXT"));
    EXPECT_EQ(LastError, 0);
}

TEST_F(FileCalls, OpenLeavesItsOwnClassesToTheCallerAndRecordsTheRest) {
    MakeFile("ro", "keep");
    // Mode bits do not stop a process running as root, so the read-write case on this file injects
    // EACCES as well.
    chmod((cRoot + "/ro").c_str(), 0444);
    MakeDir("dir");
    // Each case expects a returned code and what LastError holds afterwards. The first six codes
    // are returned only, with 0 pending; the last three are returned and recorded. A full disk on
    // open, for instance, stays with the caller, while a write-protected one is recorded.
    struct Case {
        const char* path;
        int flags;
        int injected;  // errno of the open, 0 for the real call
        int rc;
        int pending;
    };
    const Case cases[] = {
        {"C:\\MISSING", OPEN_READ, 0, ERROR_FILE_NOT_FOUND, 0},
        {"C:\\NODIR\\FILE", OPEN_READWRITE | OPEN_CREATE, 0, ERROR_PATH_NOT_FOUND, 0},
        {"C:\\DIR", OPEN_READ, 0, ERROR_ACCESS_DENIED, 0},
        {"C:\\RO", OPEN_READWRITE, EACCES, ERROR_ACCESS_DENIED, 0},
        {"C:\\NEW", OPEN_WRITE | OPEN_CREATE, ENOSPC, ERROR_DISK_FULL, 0},
        {"C:\\RO", OPEN_READ, EMFILE, ERROR_TOO_MANY_OPEN_FILES, 0},
        {"Q:\\FILE", OPEN_READ, 0, ERROR_INVALID_DRIVE, ERROR_INVALID_DRIVE},
        {"C:\\RO", OPEN_READ, EIO, ERROR_GEN_FAILURE, ERROR_GEN_FAILURE},
        {"C:\\NEW", OPEN_WRITE | OPEN_CREATE, EROFS, ERROR_WRITE_PROTECT, ERROR_WRITE_PROTECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Without this, a fault armed for one case would also hit the next case that wants the
        // real call.
        HostFaultsClear();
        if (c.injected != 0) Fail(CALL_OPEN, c.injected);
        LastError = 0;
        int fd = -1;
        EXPECT_EQ(OpenFile(c.path, c.flags, CREATE_READ_WRITE, &fd), c.rc);
        EXPECT_EQ(LastError, c.pending);
    }
    EXPECT_EQ(Content(cRoot + "/ro"), "keep");
    EXPECT_FALSE(Exists(cRoot + "/NEW"));
}

TEST_F(FileCalls, AFifoOpensWithoutWaitingEitherWay) {
    std::string fifo = cRoot + "/pipe";
    if (mkfifo(fifo.c_str(), 0644) != 0) GTEST_SKIP() << "no FIFO here";
    int fd = -1;
    // A plain read-only open of a FIFO blocks until a writer comes, and there is none here.
    ASSERT_EQ(OpenFile("C:\\PIPE", OPEN_READ, 0, &fd), 0);
    EXPECT_EQ(CheckDevice(fd, "C:\\PIPE", nullptr), 1);  // closes it
    // The reader is closed by now. A write-only open would then block, or fail with ENXIO if made
    // non-blocking, yet OpenFile has to succeed.
    ASSERT_EQ(OpenFile("C:\\PIPE", OPEN_WRITE | OPEN_TRUNCATE, 0, &fd), 0);
    EXPECT_EQ(CloseFile(fd), 0);
}

TEST_F(FileCalls, WriteFailsWhereTheDiskFillsAndRecordsIt) {
    int fd = -1;
    ASSERT_EQ(OpenFile("C:\\OUT", OPEN_WRITE | OPEN_CREATE, CREATE_READ_WRITE, &fd), 0);
    Fail(CALL_WRITE, ENOSPC, 2);
    uint32_t put = 0;
    EXPECT_EQ(WriteFile(fd, "aa", 2, &put), 0);
    EXPECT_EQ(WriteFile(fd, "bb", 2, &put), 0);
    EXPECT_EQ(WriteFile(fd, "cc", 2, &put), ERROR_DISK_FULL);
    EXPECT_EQ(put, 0u);
    EXPECT_EQ(LastError, ERROR_DISK_FULL);
    // The count takes in the failed call too: two passed and one refused make 3.
    EXPECT_EQ(hostFaults.callCount[CALL_WRITE], 3);
    LastError = 0;
    Fail(CALL_READ, EIO);
    char c;
    uint32_t got;
    EXPECT_EQ(ReadFile(fd, &c, 1, &got), ERROR_GEN_FAILURE);
    EXPECT_EQ(LastError, ERROR_GEN_FAILURE);
    LastError = 0;
    Fail(CALL_CLOSE, EIO);
    EXPECT_EQ(CloseFile(fd), ERROR_GEN_FAILURE);
    EXPECT_EQ(LastError, ERROR_GEN_FAILURE);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);  // given back all the same
    EXPECT_EQ(Content(cRoot + "/OUT"), "aabb");
}

TEST_F(FileCalls, DeleteRecordsOnlyWhatTheCheckReports) {
    MakeFile("file");
    MakeDir("dir");
    std::string kept = MakeFile("kept", "data");
    ASSERT_EQ(symlink(kept.c_str(), (cRoot + "/link").c_str()), 0);

    EXPECT_EQ(DeleteFile("C:\\MISSING"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DeleteFile("C:\\NODIR\\X"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DeleteFile("C:\\DIR"), ERROR_ACCESS_DENIED);
    Fail(CALL_UNLINK, EACCES);
    EXPECT_EQ(DeleteFile("C:\\FILE"), ERROR_ACCESS_DENIED);
    // One check covers all four failures above, since a recorded error would still stand here.
    EXPECT_EQ(LastError, 0);
    Fail(CALL_UNLINK, EBUSY);
    EXPECT_EQ(DeleteFile("C:\\FILE"), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(LastError, ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(Exists(cRoot + "/file"));
    HostFaultsClear();

    EXPECT_EQ(DeleteFile("C:\\LINK"), 0);
    EXPECT_FALSE(Exists(cRoot + "/link"));
    EXPECT_EQ(Content(kept), "data");  // the link went, not what it pointed at
}

TEST_F(FileCalls, MoveNeverReplacesAnExistingFile) {
    MakeFile("a.txt", "first");
    MakeFile("New.Txt", "precious");
    EXPECT_EQ(MoveFile("C:\\A.TXT", "C:\\NEW.TXT"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(LastError, 0);
    EXPECT_EQ(Content(cRoot + "/a.txt"), "first");
    EXPECT_EQ(Content(cRoot + "/New.Txt"), "precious");

    // A second link to the same file is an existing file too.
    ASSERT_EQ(link((cRoot + "/a.txt").c_str(), (cRoot + "/hard").c_str()), 0);
    // A POSIX rename between two links to the same file reports success and leaves both names in
    // place, so passing its answer on would claim a move that never happened.
    EXPECT_EQ(MoveFile("C:\\A.TXT", "C:\\HARD"), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(Exists(cRoot + "/a.txt"));

    EXPECT_EQ(MoveFile("C:\\A.TXT", "D:\\Moved.Txt"), 0);  // same file system: a rename
    EXPECT_EQ(Content(dRoot + "/Moved.Txt"), "first");
    EXPECT_FALSE(Exists(cRoot + "/a.txt"));
    EXPECT_EQ(MoveFile("C:\\MISSING", "C:\\X"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(LastError, 0);
}

TEST_F(FileCalls, MoveToAnotherCaseOfTheSameNameRenamesIt) {
    MakeFile("report.txt", "r");
    // Looked up without regard to case, the target name finds the source itself. That must count
    // as a rename, unlike the hard link, which is a separate entry and is refused.
    EXPECT_EQ(MoveFile("C:\\REPORT.TXT", "C:\\Report.TXT"), 0);
    EXPECT_EQ(Content(cRoot + "/Report.TXT"), "r");
    EXPECT_FALSE(Exists(cRoot + "/report.txt"));
}

TEST_F(FileCalls, MoveWithoutTheKernelsNoReplaceLinksAndUnlinks) {
    MakeFile("a", "first");
    MakeFile("b", "second");
    // The kernel refuses the flag, as some file systems do: link and unlink.
    Fail(CALL_RENAME, EINVAL);
    // Linking fails when the new name exists, so the fallback keeps the rule that nothing is
    // replaced.
    EXPECT_EQ(MoveFile("C:\\A", "C:\\B"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Content(cRoot + "/b"), "second");
    EXPECT_EQ(Content(cRoot + "/a"), "first");
    Fail(CALL_RENAME, EINVAL);
    EXPECT_EQ(MoveFile("C:\\A", "C:\\C"), 0);
    EXPECT_EQ(Content(cRoot + "/C"), "first");
    EXPECT_FALSE(Exists(cRoot + "/a"));
}

TEST_F(FileCalls, MoveAcrossFileSystemsIs17AndLeavesTheSource) {
    MakeFile("a", "first");
    // Both drive roots lie on one file system, so the crossing has to be injected.
    Fail(CALL_RENAME, EXDEV);
    EXPECT_EQ(MoveFile("C:\\A", "D:\\A"), ERROR_NOT_SAME_DEVICE);
    EXPECT_EQ(LastError, 0);
    EXPECT_EQ(Content(cRoot + "/a"), "first");
    Fail(CALL_RENAME, EIO);
    EXPECT_EQ(MoveFile("C:\\A", "D:\\A"), ERROR_GEN_FAILURE);
    EXPECT_EQ(LastError, ERROR_GEN_FAILURE);
}

TEST_F(FileCalls, ReplacingMoveSwapsTheTargetInOneStep) {
    MakeFile("a", "new");
    std::string old = MakeFile("b", "old");
    // The inode is taken before the move. Finding it under the target name afterwards proves a
    // rename; the content alone would look the same after a copy.
    ino_t source = Inode(cRoot + "/a");
    EXPECT_EQ(MoveFileReplacing("C:\\A", "C:\\B"), 0);
    EXPECT_EQ(Inode(old), source);
    EXPECT_EQ(Content(old), "new");
    EXPECT_FALSE(Exists(cRoot + "/a"));
}

TEST_F(FileCalls, MakeDirKeepsTheCaseTypedAndLeavesExistingOnesToTheCaller) {
    // The leading :: is needed because the fixture has a MakeDir of its own, which would hide the
    // one under test.
    EXPECT_EQ(::MakeDir("C:\\Backup"), 0);
    // The existing parent is found as Backup in any case, while the new last part keeps its
    // spelling.
    EXPECT_EQ(::MakeDir("C:\\BACKUP\\Photos"), 0);
    struct stat info;
    EXPECT_EQ(stat((cRoot + "/Backup/Photos").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(::MakeDir("C:\\backup"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(::MakeDir("C:\\NODIR\\SUB"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(LastError, 0);
    Fail(CALL_MKDIR, EROFS);
    EXPECT_EQ(::MakeDir("C:\\Other"), ERROR_WRITE_PROTECT);
    EXPECT_EQ(LastError, ERROR_WRITE_PROTECT);
    EXPECT_FALSE(Exists(cRoot + "/Other"));
}

TEST_F(FileCalls, SameFileGoesByIdentity) {
    MakeFile("file.txt", "x");
    MakeFile("other.txt", "x");
    ASSERT_EQ(link((cRoot + "/file.txt").c_str(), (cRoot + "/hard.txt").c_str()), 0);
    MakeDir("real");
    MakeFile("real/in.txt", "y");
    ASSERT_EQ(symlink((cRoot + "/real").c_str(), (cRoot + "/alias").c_str()), 0);
    // E: is C:'s directory under a second letter.
    setenv("QENTA_DRIVES", ("C=" + cRoot + ";D=" + dRoot + ";E=" + cRoot).c_str(), 1);
    DriveMapInit();
    struct Case {
        const char* a;
        const char* b;
        int same;
    };
    // FILE.TXT and OTHER.TXT hold the same content and still differ, so content does not count. A
    // missing file is not even the same as itself, as there is nothing to identify.
    const Case cases[] = {
        {"C:\\FILE.TXT", "C:\\file.txt", 1},
        {"C:\\FILE.TXT", "C:\\HARD.TXT", 1},
        {"C:\\REAL\\IN.TXT", "C:\\ALIAS\\IN.TXT", 1},
        {"C:\\FILE.TXT", "E:\\FILE.TXT", 1},
        {"C:\\REAL", "E:\\ALIAS", 1},
        {"C:\\FILE.TXT", "C:\\OTHER.TXT", 0},
        {"C:\\FILE.TXT", "D:\\FILE.TXT", 0},
        {"C:\\MISSING", "C:\\MISSING", 0},
        {"C:\\NODIR\\A", "C:\\FILE.TXT", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(SameFile(c.a, c.b), c.same);
    }
    EXPECT_EQ(LastError, 0);
    // The answer 0 is the same for a bad drive as for two different files; only LastError tells
    // them apart.
    EXPECT_EQ(SameFile("Q:\\A", "C:\\FILE.TXT"), 0);
    EXPECT_EQ(LastError, ERROR_INVALID_DRIVE);
}

TEST_F(FileCalls, DriveSpaceFaultsAnswerTheirCode) {
    uint64_t bytes = 0;
    // Armed once, the fault has to answer both calls below.
    Fail(CALL_STATFS, EIO);
    EXPECT_EQ(DiskFree(3, &bytes), ERROR_GEN_FAILURE);
    EXPECT_EQ(DiskSize(3, &bytes), ERROR_GEN_FAILURE);
    EXPECT_EQ(bytes, 0u);
}

TEST_F(FileCalls, PutAttribOnAVanishedFileIsRecordedNotFatal) {
    // OpenFile, DeleteFile and MoveFile leave a missing file to the caller, but PutAttrib records
    // it, so the same code is expected in LastError.
    EXPECT_EQ(PutAttrib("C:\\GONE", FILE_READONLY), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(LastError, ERROR_FILE_NOT_FOUND);
}

}  // namespace
