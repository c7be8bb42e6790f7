// SystemCopy: data, date, permission bits and extended attributes; replace
// and append; fail-on-EAs; and what a failed copy leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <dirent.h>
#include <csignal>
#include <set>

#include "fs_fixture.h"
#include "qenta/core/fs_service.h"
#include "qenta/platform/host_copy.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_faults.h"

namespace {

std::string Xattr(const std::string& path, const char* name) {
    char value[256];
    ssize_t length = getxattr(path.c_str(), name, value, sizeof value);
    return length < 0 ? "<none>" : std::string(value, size_t(length));
}

class CopyTest : public DriveFixture {
protected:
    void TearDown() override {
        HostFaultsClear();
        hostCopyProgress = nullptr;
        DriveFixture::TearDown();
    }
};

// What the progress hook of a test does.
struct HookPlan {
    int calls;            // reports so far
    int stopAt;           // answer false at this report (0: never)
    std::string grow;     // a host file that another program appends to at the first report
    bool kill;            // the process dies at the first report
};
HookPlan hookPlan;

bool PlannedHook(uint64_t, uint64_t) {
    hookPlan.calls++;
    if (hookPlan.kill) raise(SIGKILL);
    if (hookPlan.calls == 1 && !hookPlan.grow.empty()) {
        int fd = open(hookPlan.grow.c_str(), O_WRONLY | O_APPEND);
        if (fd >= 0) {
            if (write(fd, "more", 4) != 4) hookPlan.calls = -1000;
            close(fd);
        }
    }
    return hookPlan.stopAt == 0 || hookPlan.calls < hookPlan.stopAt;
}

TEST_F(CopyTest, CopiesDataTimeModeAndUserAttributes) {
    std::string source = MakeFile("Source.Txt", "hello world");
    ASSERT_EQ(setxattr(source.c_str(), "user.DOSATTRIB", "0x22", 4, 0), 0);
    ASSERT_EQ(setxattr(source.c_str(), "user.comment", "note", 4, 0), 0);
    struct timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    chmod(source.c_str(), 0440);

    ASSERT_EQ(SystemCopy("C:\\SOURCE.TXT", "D:\\TARGET.TXT", 0), NO_ERROR);
    std::string target = dRoot + "/TARGET.TXT";
    EXPECT_EQ(Content(target), "hello world");
    EXPECT_EQ(Xattr(target, "user.DOSATTRIB"), "0x22");
    EXPECT_EQ(Xattr(target, "user.comment"), "note");
    struct stat info;
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 1100000000);
    EXPECT_EQ(info.st_mode & 0777, 0440u);
}

TEST_F(CopyTest, ReplacesAnExistingTargetFoundInAnyCase) {
    MakeFile("new", "new");
    std::string old = MakeFile("Old.Dat", "old content that is longer");
    ASSERT_EQ(setxattr(old.c_str(), "user.stale", "x", 1, 0), 0);
    ASSERT_EQ(SystemCopy("C:\\NEW", "C:\\OLD.DAT", 0), NO_ERROR);
    EXPECT_EQ(Content(old), "new");
    EXPECT_EQ(Xattr(old, "user.stale"), "<none>");  // the target is the source's copy, nothing else
    struct stat info;
    EXPECT_NE(stat((cRoot + "/OLD.DAT").c_str(), &info), 0);
}

TEST_F(CopyTest, AppendAddsTheDataAndCreatesAMissingTarget) {
    MakeFile("part", "tail");
    std::string whole = MakeFile("whole", "head-");
    ASSERT_EQ(SystemCopy("C:\\PART", "C:\\WHOLE", 1), NO_ERROR);
    EXPECT_EQ(Content(whole), "head-tail");
    ASSERT_EQ(SystemCopy("C:\\PART", "C:\\FRESH", 1), NO_ERROR);
    EXPECT_EQ(Content(cRoot + "/FRESH"), "tail");
}

TEST_F(CopyTest, FailOnEasLeavesNoTarget) {
    std::string source = MakeFile("withea", "data");
    ASSERT_EQ(setxattr(source.c_str(), "user.comment", "note", 4, 0), 0);
    MakeFile("plain", "data");
    hostFaults.setXattrErrno = ENOTSUP;
    EXPECT_EQ(SystemCopy("C:\\WITHEA", "D:\\T1", 0), ERROR_EAS_NOT_SUPPORTED);
    struct stat info;
    EXPECT_NE(stat((dRoot + "/T1").c_str(), &info), 0);
    // A source without extended attributes needs none on the target.
    EXPECT_EQ(SystemCopy("C:\\PLAIN", "D:\\T2", 0), NO_ERROR);
}

TEST_F(CopyTest, FailedWriteRemovesTheTargetOrCutsAnAppendBack) {
    MakeFile("src", "payload");
    std::string kept = MakeFile("kept", "original");
    hostFaults.writeErrno = ENOSPC;
    EXPECT_EQ(SystemCopy("C:\\SRC", "C:\\NEWCOPY", 0), ERROR_DISK_FULL);
    struct stat info;
    EXPECT_NE(stat((cRoot + "/NEWCOPY").c_str(), &info), 0);
    EXPECT_EQ(SystemCopy("C:\\SRC", "C:\\KEPT", 1), ERROR_DISK_FULL);
    EXPECT_EQ(Content(kept), "original");
}

TEST_F(CopyTest, Errors) {
    std::string self = MakeFile("self", "precious");
    MakeDir("Dir");
    ASSERT_EQ(mkfifo((cRoot + "/pipe").c_str(), 0644), 0);
    alarm(10);  // a copy that waits for the FIFO's writer ends the test
    struct Case {
        const char* source;
        const char* target;
        int append;
        int rc;
    } cases[] = {
        {"C:\\NOSUCH", "C:\\T", 0, ERROR_FILE_NOT_FOUND},
        {"C:\\NODIR\\X", "C:\\T", 0, ERROR_PATH_NOT_FOUND},
        {"C:\\SELF", "C:\\NODIR\\T", 0, ERROR_PATH_NOT_FOUND},
        {"C:\\SELF", "Q:\\T", 0, ERROR_INVALID_DRIVE},
        {"C:\\SELF", "C:\\SELF", 0, ERROR_ACCESS_DENIED},  // onto itself: nothing truncated
        {"C:\\SELF", "C:\\self", 1, ERROR_ACCESS_DENIED},  // nor appended to itself
        {"C:\\DIR", "C:\\T", 0, ERROR_ACCESS_DENIED},
        {"C:\\SELF", "C:\\DIR", 0, ERROR_ACCESS_DENIED},
        {"C:\\PIPE", "C:\\T", 0, ERROR_ACCESS_DENIED},  // no data with an end
        {"C:\\SELF", "C:\\PIPE", 0, ERROR_NOT_READY},   // nobody reads the FIFO
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemCopy(c.source, c.target, c.append), c.rc) << c.source << " -> " << c.target;
    }
    alarm(0);
    EXPECT_EQ(Content(self), "precious");
    struct stat info;
    EXPECT_NE(stat((cRoot + "/T").c_str(), &info), 0);  // no case left a target behind
    ASSERT_EQ(lstat((cRoot + "/pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(CopyTest, SparseFileBeyondFourGiB) {
    std::string big = cRoot + "/big";
    int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const off_t size = (off_t(5) << 30) + 7;
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
    FindRecord record;
    ASSERT_EQ(FindFirst("C:\\BIG", &record, 0), NO_ERROR);
    FindClose();
    EXPECT_EQ(record.size, uint64_t(size));
    uint64_t total = 0, available = 0;
    ASSERT_EQ(DiskSize(3, &total), NO_ERROR);
    ASSERT_EQ(DiskFree(3, &available), NO_ERROR);
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);
}

// Every way a copy over an existing target can fail leaves the old target
// as it was and no temporary file beside it.
TEST_F(CopyTest, AFailedReplaceKeepsTheOldTargetAndLeavesNothingBehind) {
    MakeFile("big", Pattern(5 << 20));
    std::string old = dRoot + "/OLD";
    {
        int fd = open(old.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(write(fd, "old data", 8), 8);
        close(fd);
    }
    ASSERT_EQ(setxattr(old.c_str(), "user.keep", "1", 1, 0), 0);
    struct Case {
        const char* what;
        int writeErrno;             // the data writes fail with it ...
        uint64_t writeFaultOffset;  // ... from this offset on (0: after the last block)
        int commitErrno;            // the rename into place fails with it
        int stopAt;
        bool grow;
        int rc;
    } cases[] = {
        {"disk full in the middle", ENOSPC, 3 << 20, 0, 0, false, ERROR_DISK_FULL},
        {"I/O error in the middle", EIO, 1 << 20, 0, 0, false, ERROR_GEN_FAILURE},
        {"disk full on the last block", ENOSPC, 0, 0, 0, false, ERROR_DISK_FULL},
        {"the rename into place fails", 0, 0, EIO, 0, false, ERROR_GEN_FAILURE},
        {"stopped by the user", 0, 0, 0, 2, false, ERROR_COPY_STOPPED},
        {"the source grows meanwhile", 0, 0, 0, 0, true, ERROR_SHARING_VIOLATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostFaults = HostFaults{};
        hostFaults.writeErrno = c.writeErrno;
        hostFaults.writeFaultOffset = c.writeFaultOffset;
        hostFaults.commitErrno = c.commitErrno;
        hookPlan = HookPlan{0, c.stopAt, c.grow ? cRoot + "/big" : "", false};
        hostCopyProgress = PlannedHook;
        EXPECT_EQ(SystemCopy("C:\\BIG", "D:\\OLD", 0), c.rc);
        EXPECT_EQ(Content(old), "old data");
        EXPECT_EQ(Xattr(old, "user.keep"), "1");
        EXPECT_EQ(Names(dRoot), std::set<std::string>{"OLD"});
        // The same failure on a new name leaves no file at all.
        hookPlan.calls = 0;
        EXPECT_EQ(SystemCopy("C:\\BIG", "D:\\NEW", 0), c.rc);
        EXPECT_EQ(Names(dRoot), std::set<std::string>{"OLD"});
    }
    hostFaults = HostFaults{};
    hostCopyProgress = nullptr;
    ASSERT_EQ(SystemCopy("C:\\BIG", "D:\\OLD", 0), NO_ERROR);
    EXPECT_EQ(Content(old), Content(cRoot + "/big"));
    EXPECT_EQ(Names(dRoot), std::set<std::string>{"OLD"});
}

// A program killed in the middle of a copy leaves the old target and no
// partial file: the new data has no name until it is whole.
TEST_F(CopyTest, AKilledCopyLeavesTheOldTargetAndNoPartialFile) {
    MakeFile("big", Pattern(4 << 20));
    std::string old = MakeFile("old", "old data");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        hookPlan = HookPlan{0, 0, "", true};
        hostCopyProgress = PlannedHook;
        SystemCopy("C:\\BIG", "C:\\OLD", 0);
        SystemCopy("C:\\BIG", "C:\\NEW", 0);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Content(old), "old data");
    EXPECT_EQ(Names(cRoot), (std::set<std::string>{"big", "old"}));
}

// Where a file system has no unnamed files, a killed copy leaves its
// temporary name; the next copy into that directory removes the ones whose
// program is gone and keeps those of programs still running.
TEST_F(CopyTest, ACopyIntoADirectoryRemovesTheTemporaryFilesOfProgramsThatAreGone) {
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    std::string stale = ".qenta-copy-" + std::to_string(gone) + "-1-0";
    std::string live = ".qenta-copy-1-1-0";  // init's number: a running program
    std::string mine = ".qenta-copy-" + std::to_string(getpid()) + "-1-0";
    ASSERT_EQ(mkdir((cRoot + "/out").c_str(), 0755), 0);
    MakeFile("out/" + stale, "left by a killed run");
    MakeFile("out/" + live, "being written");
    MakeFile("out/" + mine, "this run's");
    MakeFile("out/.qenta-copy-notes", "not a temporary name");
    MakeFile("SOURCE", "data");
    EXPECT_EQ(SystemCopy("C:\\SOURCE", "C:\\OUT\\TARGET", 0), 0);
    EXPECT_EQ(Names(cRoot + "/out"),
              (std::set<std::string>{"TARGET", live, mine, ".qenta-copy-notes"}));
}

TEST_F(CopyTest, AFailedAppendIsCutBackToItsOldLength) {
    MakeFile("part", Pattern(3 << 20));
    std::string whole = MakeFile("whole", "head-");
    hostFaults.writeErrno = ENOSPC;
    hostFaults.writeFaultOffset = 2 << 20;
    EXPECT_EQ(SystemCopy("C:\\PART", "C:\\WHOLE", 1), ERROR_DISK_FULL);
    EXPECT_EQ(Content(whole), "head-");
    hostFaults = HostFaults{};
    hookPlan = HookPlan{0, 1, "", false};
    hostCopyProgress = PlannedHook;
    EXPECT_EQ(SystemCopy("C:\\PART", "C:\\WHOLE", 1), ERROR_COPY_STOPPED);
    EXPECT_EQ(Content(whole), "head-");
    EXPECT_EQ(SystemCopy("C:\\PART", "C:\\FRESH", 1), ERROR_COPY_STOPPED);
    EXPECT_EQ(Names(cRoot), (std::set<std::string>{"part", "whole"}));
}

TEST_F(CopyTest, TheArchiveRecordStaysWithTheSource) {
    std::string source = MakeFile("src", "data");
    ASSERT_EQ(setxattr(source.c_str(), "user.qenta.archived", "123", 3, 0), 0);
    ASSERT_EQ(setxattr(source.c_str(), "user.DOSATTRIB", "0x0", 3, 0), 0);
    ASSERT_EQ(SystemCopy("C:\\SRC", "D:\\DST", 0), NO_ERROR);
    EXPECT_EQ(Xattr(dRoot + "/DST", "user.qenta.archived"), "<none>");
    EXPECT_EQ(Xattr(dRoot + "/DST", "user.DOSATTRIB"), "0x0");
}

TEST_F(CopyTest, ReplacingThroughALinkWritesTheFileAndKeepsTheLink) {
    MakeFile("src", "new");
    std::string real = MakeFile("real", "old");
    ASSERT_EQ(symlink("real", (cRoot + "/link").c_str()), 0);
    ASSERT_EQ(SystemCopy("C:\\SRC", "C:\\LINK", 0), NO_ERROR);
    struct stat info;
    ASSERT_EQ(lstat((cRoot + "/link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(Content(real), "new");
}

TEST_F(CopyTest, AReadOnlyTargetIsRefusedAndKept) {
    MakeFile("src", "new");
    std::string target = MakeFile("ro", "old");
    chmod(target.c_str(), 0444);
    EXPECT_EQ(SystemCopy("C:\\SRC", "C:\\RO", 0), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SystemCopy("C:\\SRC", "C:\\RO", 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Content(target), "old");
}

// A copy of a sparse file above 4 GiB: every byte count is 64-bit, and the
// holes stay holes, so the copy is quick and takes no disk space.
TEST_F(CopyTest, CopiesASparseFileAboveFourGiB) {
    std::string big = cRoot + "/big";
    int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const off_t size = (off_t(5) << 30) + 7;
    ASSERT_EQ(pwrite(fd, "head", 4, 0), 4);
    ASSERT_EQ(pwrite(fd, "past4G", 6, (off_t(4) << 30) + 100), 6);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
    ASSERT_EQ(SystemCopy("C:\\BIG", "D:\\BIG", 0), NO_ERROR);
    std::string copy = dRoot + "/BIG";
    struct stat info;
    ASSERT_EQ(stat(copy.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, size);
    EXPECT_LT(info.st_blocks * 512, off_t(64) << 20);
    char bytes[8] = {};
    fd = open(copy.c_str(), O_RDONLY);
    ASSERT_EQ(pread(fd, bytes, 6, (off_t(4) << 30) + 100), 6);
    EXPECT_EQ(std::string(bytes, 6), "past4G");
    ASSERT_EQ(pread(fd, bytes, 4, 0), 4);
    EXPECT_EQ(std::string(bytes, 4), "head");
    close(fd);
}

// One file by identity, whatever path names it.
TEST_F(CopyTest, SameFileByIdentity) {
    std::string file = MakeFile("Data.Txt", "data");
    MakeDir("sub");
    ASSERT_EQ(link(file.c_str(), (cRoot + "/sub/hard.txt").c_str()), 0);
    ASSERT_EQ(symlink(cRoot.c_str(), (dRoot + "/viaLink").c_str()), 0);
    MakeFile("other.txt", "data");
    setenv("QENTA_DRIVES", ("C=" + cRoot + ";D=" + dRoot + ";E=" + cRoot).c_str(), 1);
    DriveMapInit();
    struct Case {
        const char* a;
        const char* b;
        int same;
    } cases[] = {
        {"C:\\DATA.TXT", "C:\\SUB\\HARD.TXT", 1},   // a hard link
        {"C:\\DATA.TXT", "C:\\data.txt", 1},          // another letter case
        {"C:\\DATA.TXT", "D:\\VIALINK\\DATA.TXT", 1},  // through a linked directory
        {"C:\\DATA.TXT", "E:\\DATA.TXT", 1},          // one directory, two letters
        {"C:\\DATA.TXT", "C:\\OTHER.TXT", 0},
        {"C:\\DATA.TXT", "C:\\MISSING.TXT", 0},
        {"C:\\DATA.TXT", "C:\\NODIR\\X", 0},
    };
    for (const Case& c : cases) {
        int same = -1;
        EXPECT_EQ(HostSameFileOs2(c.a, c.b, &same), NO_ERROR) << c.b;
        EXPECT_EQ(same, c.same) << c.b;
        if (c.same) {
            EXPECT_EQ(SystemCopy(c.a, c.b, 0), ERROR_ACCESS_DENIED) << c.b;
        }
    }
    EXPECT_EQ(Content(file), "data");
}

TEST_F(CopyTest, ProbingATargetChangesNothing) {
    std::string kept = MakeFile("kept", "data");
    std::string ro = MakeFile("ro", "data");
    chmod(ro.c_str(), 0444);
    MakeDir("dir");
    ASSERT_EQ(mkfifo((cRoot + "/pipe").c_str(), 0644), 0);
    alarm(10);
    struct Case {
        const char* path;
        int rc;
        bool handle;
        bool exists;
    } cases[] = {
        {"C:\\KEPT", NO_ERROR, true, true},  {"C:\\NEW", NO_ERROR, false, false},
        {"C:\\RO", ERROR_ACCESS_DENIED, false, true}, {"C:\\DIR", ERROR_ACCESS_DENIED, false, true},
        {"C:\\NODIR\\X", ERROR_PATH_NOT_FOUND, false, false}, {"C:\\PIPE", NO_ERROR, true, true},
    };
    for (const Case& c : cases) {
        int fd = -1;
        bool exists = !c.exists;
        EXPECT_EQ(HostOpenCopyTarget(c.path, &fd, &exists), c.rc) << c.path;
        EXPECT_EQ(fd >= 0, c.handle) << c.path;
        EXPECT_EQ(exists, c.exists) << c.path;
        HostCloseCopyHandle(fd);
    }
    int fd = -1;
    EXPECT_EQ(HostOpenCopySource("C:\\PIPE", &fd), NO_ERROR);  // no writer: still no wait
    HostCloseCopyHandle(fd);
    alarm(0);
    EXPECT_EQ(Content(kept), "data");
    EXPECT_EQ(Names(cRoot), (std::set<std::string>{"kept", "ro", "dir", "pipe"}));
}

}  // namespace

namespace {

// The copy takes the paths that the tests of its source and target have
// just resolved. Another program that renames either directory in between
// does not make the copy fail: it is made on the paths as they are now.
TEST_F(CopyTest, ACopyAfterItsTestsFollowsDirectoriesRenamedInBetween) {
    MakeDir("src");
    MakeFile("src/a.txt", "alpha");
    MakeDir("dst");
    struct Case {
        const char* renamed;
        std::string from, to;  // under C:
        std::string copy;      // where the copy ends up
    } cases[] = {
        {"the source's directory", "src", "Src", "dst/A.TXT"},
        {"the target's directory", "dst", "Dst", "Dst/A.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renamed);
        bool regular = false, exists = true;
        int fd = -1;
        ASSERT_EQ(HostCopySourceKind("C:\\SRC\\A.TXT", &regular), NO_ERROR);
        ASSERT_EQ(HostOpenCopyTarget("C:\\DST\\A.TXT", &fd, &exists), NO_ERROR);
        EXPECT_FALSE(exists);
        ASSERT_EQ(rename((cRoot + "/" + c.from).c_str(), (cRoot + "/" + c.to).c_str()), 0);
        EXPECT_EQ(HostCopyOs2("C:\\SRC\\A.TXT", "C:\\DST\\A.TXT", false), NO_ERROR);
        EXPECT_EQ(Content(cRoot + "/" + c.copy), "alpha");
        unlink((cRoot + "/" + c.copy).c_str());
    }
}

}  // namespace
