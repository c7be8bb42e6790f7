// The archive bit after other programs write: clearing it records the
// file's modification time beside user.DOSATTRIB, a different time reads as
// archive set, and a copy never carries the record.
#include <gtest/gtest.h>

#include <string>
#include <sys/xattr.h>

#include "fs_fixture.h"
#include "qenta/core/fs_service.h"
#include "qenta/platform/dos_attrib.h"
#include "qenta/platform/host_copy.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_faults.h"

namespace {

class ArchiveRecordTest : public DriveFixture {
protected:
    void TearDown() override {
        hostFaults.setXattrErrno = 0;
        DriveFixture::TearDown();
    }

    static bool HasRecord(const std::string& path) {
        return getxattr(path.c_str(), ARCHIVED_RECORD_NAME, nullptr, 0) >= 0;
    }

    static uint32_t Word(const std::string& path) {
        uint32_t word = 0;
        EXPECT_EQ(HostQueryAttributes(path.c_str(), &word), NO_ERROR);
        return word;
    }

    // Another program writes the file (a new modification time), as an
    // editor would.
    static void WriteElsewhere(const std::string& path) {
        struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        struct stat before;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        // A clock that has not moved since the clear gives the same stamp:
        // a later stamp stands for the edit.
        times[1].tv_sec = before.st_mtim.tv_sec + 5;
        times[1].tv_nsec = before.st_mtim.tv_nsec;
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    bool SkipWithoutUserXattrs(const std::string& path) {
        if (setxattr(path.c_str(), "user.qenta_probe", "1", 1, 0) != 0) return true;
        removexattr(path.c_str(), "user.qenta_probe");
        return false;
    }
};

TEST_F(ArchiveRecordTest, ClearingRecordsTheTimeAndAWriteElsewhereSetsTheBitAgain) {
    std::string path = MakeFile("file.txt");
    if (SkipWithoutUserXattrs(path)) GTEST_SKIP() << "no user extended attributes here";
    EXPECT_EQ(Word(path), FILE_ARCHIVED);
    PutAttrib("C:\\FILE.TXT", FILE_HIDDEN);
    EXPECT_TRUE(HasRecord(path));
    EXPECT_EQ(Word(path), FILE_HIDDEN);
    // Reading again, or changing only the mode, keeps the bit clear.
    PutAttrib("C:\\FILE.TXT", FILE_HIDDEN | FILE_READONLY);
    EXPECT_EQ(Word(path), FILE_HIDDEN | FILE_READONLY);
    PutAttrib("C:\\FILE.TXT", FILE_HIDDEN);
    WriteElsewhere(path);
    EXPECT_EQ(Word(path), FILE_HIDDEN | FILE_ARCHIVED);
    EXPECT_EQ(GetAttrib("C:\\FILE.TXT"), int32_t(FILE_HIDDEN | FILE_ARCHIVED));
    // Clearing it again takes the new time.
    PutAttrib("C:\\FILE.TXT", FILE_HIDDEN);
    EXPECT_EQ(Word(path), FILE_HIDDEN);
    // Setting it drops the record.
    PutAttrib("C:\\FILE.TXT", FILE_ARCHIVED);
    EXPECT_FALSE(HasRecord(path));
    EXPECT_EQ(Word(path), FILE_ARCHIVED);
}

TEST_F(ArchiveRecordTest, ABitClearedElsewhereWithoutARecordStaysClear) {
    std::string path = MakeFile("file.txt");
    if (SkipWithoutUserXattrs(path)) GTEST_SKIP() << "no user extended attributes here";
    // As a file server leaves it: the bit clear, no record of ours.
    ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", "0x0", 3, 0), 0);
    WriteElsewhere(path);
    EXPECT_EQ(Word(path), 0u);
}

TEST_F(ArchiveRecordTest, ACopyCarriesNoRecord) {
    std::string source = MakeFile("source.txt", "data");
    if (SkipWithoutUserXattrs(source)) GTEST_SKIP() << "no user extended attributes here";
    PutAttrib("C:\\SOURCE.TXT", 0);
    ASSERT_TRUE(HasRecord(source));
    std::string target = cRoot + "/target.txt";
    // A target that had a record of its own loses it with its old data.
    MakeFile("target.txt", "old");
    PutAttrib("C:\\TARGET.TXT", 0);
    ASSERT_EQ(HostCopyFile(source.c_str(), target.c_str(), false), NO_ERROR);
    EXPECT_FALSE(HasRecord(target));
    EXPECT_TRUE(HasRecord(source));
}

TEST_F(ArchiveRecordTest, NoUserXattrsFailsWith50AndChangesNothing) {
    std::string path = MakeFile("file.txt");
    if (SkipWithoutUserXattrs(path)) GTEST_SKIP() << "no user extended attributes here";
    hostFaults.setXattrErrno = ENOTSUP;
    EXPECT_EQ(HostSetAttributes(path.c_str(), 0), ERROR_NOT_SUPPORTED);
    hostFaults.setXattrErrno = 0;
    EXPECT_FALSE(HasRecord(path));
    EXPECT_EQ(Word(path), FILE_ARCHIVED);
}

}  // namespace
