// SystemCopy: data, date, permission bits and extended attributes; replace
// and append; fail-on-EAs; and what a failed copy leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "fs_fixture.h"
#include "qenta/core/fs_service.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_faults.h"

namespace {

// Checks the file system layer on host directories that act as drives C: and D:. The calls under
// test take DOS-style names and return error codes, while the outcome is read with plain host
// calls on the real paths, so a fault in the layer's own lookup cannot hide a wrong result.
// Failures of the disk are produced by setting an errno in the global hostFaults, which stays in
// force until the fixture clears it after the test. The last test makes no copy and looks at the
// sizes reported for a large file and for its drive.
std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Xattr(const std::string& path, const char* name) {
    char value[256];
    ssize_t length = getxattr(path.c_str(), name, value, sizeof value);
    return length < 0 ? "<none>" : std::string(value, size_t(length));
}

class CopyTest : public DriveFixture {
protected:
    void TearDown() override {
        // The faults are global. They are cleared before the base class cleans up, and also after
        // a failed ASSERT, so none reaches the next test.
        hostFaults = HostFaults{0, 0};
        DriveFixture::TearDown();
    }
};

TEST_F(CopyTest, CopiesDataTimeModeAndUserAttributes) {
    std::string source = MakeFile("Source.Txt", "hello world");
    ASSERT_EQ(setxattr(source.c_str(), "user.DOSATTRIB", "0x22", 4, 0), 0);
    ASSERT_EQ(setxattr(source.c_str(), "user.comment", "note", 4, 0), 0);
    // Access and modification time differ, so a copy that mixes them up is noticed.
    struct timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    // Comes last: setting user attributes needs write permission on the file, which 0440 takes
    // away from an ordinary user.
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
    // The old text is longer than the new one on purpose: writing over it without truncating would
    // leave "new content that is longer".
    std::string old = MakeFile("Old.Dat", "old content that is longer");
    ASSERT_EQ(setxattr(old.c_str(), "user.stale", "x", 1, 0), 0);
    ASSERT_EQ(SystemCopy("C:\\NEW", "C:\\OLD.DAT", 0), NO_ERROR);
    EXPECT_EQ(Content(old), "new");
    EXPECT_EQ(Xattr(old, "user.stale"), "<none>");  // the target is the source's copy, nothing else
    struct stat info;
    // The copy must go into Old.Dat itself; a second file spelled OLD.DAT beside it would mean the
    // existing name was not found.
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
    // Stays set for both copies below. The second succeeds under the same fault because its source
    // has no attribute to write.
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
    // In append mode the target existed before, so removing it would lose data; it has to come
    // back to the 8 bytes of "original".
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
    // Only EXPECT is used until the alarm is cancelled, so a failing case neither skips the others
    // nor leaves the test with the alarm still running.
    for (const Case& c : cases) {
        EXPECT_EQ(SystemCopy(c.source, c.target, c.append), c.rc) << c.source << " -> " << c.target;
    }
    // The alarm belongs to the process: left pending, it would end a later test.
    alarm(0);
    EXPECT_EQ(Content(self), "precious");
    struct stat info;
    EXPECT_NE(stat((cRoot + "/T").c_str(), &info), 0);  // no case left a target behind
    // lstat looks at the FIFO without opening it, so it cannot block. The failed copy must not
    // have put a regular file in its place.
    ASSERT_EQ(lstat((cRoot + "/pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(CopyTest, SparseFileBeyondFourGiB) {
    std::string big = cRoot + "/big";
    int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // 5 GiB + 7 is 5368709127; cut to 32 bits it would be 1073741831, so a size that lost its
    // upper half shows. The cast comes before the shift because 5 << 30 does not fit an int.
    const off_t size = (off_t(5) << 30) + 7;
    // Extending with ftruncate writes no data, so the file takes next to no disk space where the
    // host supports sparse files.
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
    FindRecord record;
    ASSERT_EQ(FindFirst("C:\\BIG", &record, 0), NO_ERROR);
    FindClose();
    EXPECT_EQ(record.size, uint64_t(size));
    uint64_t total = 0, available = 0;
    // Drive 3 is C:, counted from A: as 1. The figures depend on the host's disk, so only their
    // relation is checked.
    ASSERT_EQ(DiskSize(3, &total), NO_ERROR);
    ASSERT_EQ(DiskFree(3, &available), NO_ERROR);
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);
}

}  // namespace
