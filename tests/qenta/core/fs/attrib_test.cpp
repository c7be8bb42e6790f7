// Attribute words: the extended attribute in its text and binary forms, the
// write bits, and the GetAttrib / PutAttrib services over them.
#include <gtest/gtest.h>

#include <string>
#include <sys/time.h>
#include <sys/xattr.h>
#include <vector>

#include "fs_fixture.h"
#include "qenta/core/fs_service.h"
#include "qenta/platform/dos_attrib.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_faults.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int v : values) bytes.push_back(uint8_t(v));
    return bytes;
}

std::vector<uint8_t> Text(const char* text, bool withNul) {
    std::vector<uint8_t> bytes(text, text + strlen(text));
    if (withNul) bytes.push_back(0);
    return bytes;
}

struct RawCase {
    const char* what;
    std::vector<uint8_t> raw;
    uint32_t expected;  // the word the file shows (archive when the form is unknown)
};

std::vector<RawCase> RawCases() {
    return {
        {"text without NUL", Text("0x22", false), FILE_HIDDEN | FILE_ARCHIVED},
        {"text with NUL", Text("0x6", true), FILE_HIDDEN | FILE_SYSTEM},
        {"upper-case hex", Text("0X24", false), FILE_SYSTEM | FILE_ARCHIVED},
        {"no archive", Text("0x0", false), 0},
        // Legacy string followed by a version 3 blob: the string counts.
        {"string and blob",
         Bytes({'0', 'x', '2', 0, 3, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0x04, 0, 0, 0}), FILE_HIDDEN},
        // Version 3: empty string, then at aligned offsets version, its copy,
        // valid flags and attributes.
        {"v3 blob", Bytes({0, 0, 3, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0x26, 0, 0, 0}),
         FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED},
        {"v4 blob", Bytes({0, 0, 4, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         FILE_HIDDEN},
        {"v5 blob (24 bytes)",
         Bytes({0, 0, 5, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0x04, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}), FILE_SYSTEM},
        {"attribute not valid", Bytes({0, 0, 5, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0x02, 0, 0, 0}), FILE_ARCHIVED},
        {"version copy differs", Bytes({0, 0, 5, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0x02, 0, 0, 0}), FILE_ARCHIVED},
        {"unknown version", Bytes({0, 0, 9, 0, 9, 0, 0, 0, 1, 0, 0, 0, 0x02, 0, 0, 0}), FILE_ARCHIVED},
        {"cut short", Bytes({0, 0, 5, 0, 5, 0, 0, 0, 1, 0}), FILE_ARCHIVED},
        {"garbage", Text("hidden", false), FILE_ARCHIVED},
    };
}

class AttribTest : public DriveFixture {
protected:
    void TearDown() override {
        HostFaultsClear();
        HostDosAttribForget();  // a fault may have marked the temp file system as without them
        DriveFixture::TearDown();
    }
};

TEST_F(AttribTest, ReadsEveryFormOfTheExtendedAttribute) {
    std::string path = MakeFile("file");
    for (const RawCase& c : RawCases()) {
        ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", c.raw.data(), c.raw.size(), 0), 0);
        EXPECT_EQ(GetAttrib("C:\\FILE"), int32_t(c.expected)) << c.what;
    }
}

TEST_F(AttribTest, DefaultsDirectoryAndReadOnlyFromTheMode) {
    std::string file = MakeFile("plain");
    MakeDir("Dir");
    EXPECT_EQ(GetAttrib("C:\\PLAIN"), int32_t(FILE_ARCHIVED));
    EXPECT_EQ(GetAttrib("C:\\DIR"), int32_t(FILE_DIRECTORY | FILE_ARCHIVED));
    chmod(file.c_str(), 0444);
    EXPECT_EQ(GetAttrib("C:\\PLAIN"), int32_t(FILE_READONLY | FILE_ARCHIVED));
    // Only the owner's write bit counts.
    chmod(file.c_str(), 0244);
    EXPECT_EQ(GetAttrib("C:\\PLAIN"), int32_t(FILE_ARCHIVED));
    // A read-only bit stored in the extended attribute does not override the mode.
    ASSERT_EQ(setxattr(file.c_str(), "user.DOSATTRIB", "0x21", 4, 0), 0);
    EXPECT_EQ(GetAttrib("C:\\PLAIN"), int32_t(FILE_ARCHIVED));
}

TEST_F(AttribTest, PutAttribRoundTrip) {
    std::string path = MakeFile("file");
    chmod(path.c_str(), 0664);
    struct Case {
        uint32_t put;
        mode_t mode;
    } cases[] = {
        {FILE_HIDDEN | FILE_SYSTEM, 0664},
        {FILE_READONLY | FILE_HIDDEN, 0444},  // every write bit cleared
        {FILE_READONLY | FILE_ARCHIVED, 0444},  // EA changed while read-only
        {FILE_ARCHIVED, 0644},                 // owner write given back
        {0, 0644},
    };
    for (const Case& c : cases) {
        PutAttrib("C:\\FILE", c.put);
        EXPECT_EQ(GetAttrib("C:\\FILE"), int32_t(c.put)) << c.put;
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.mode) << c.put;
    }
    char text[16] = {};
    ASSERT_GT(getxattr(path.c_str(), "user.DOSATTRIB", text, sizeof text - 1), 0);
    EXPECT_STREQ(text, "0x0");  // written as text without a NUL
}

TEST_F(AttribTest, DirectoryBitCannotBeChangedAndStays) {
    MakeDir("Dir");
    PutAttrib("C:\\DIR", FILE_HIDDEN);
    EXPECT_EQ(GetAttrib("C:\\DIR"), int32_t(FILE_DIRECTORY | FILE_HIDDEN));
}

TEST_F(AttribTest, MissingFileOrDirectoryIsMinusOne) {
    EXPECT_EQ(GetAttrib("C:\\NOSUCH"), -1);
    EXPECT_EQ(GetAttrib("C:\\NODIR\\NOSUCH"), -1);
}

TEST_F(AttribTest, GetAttribOnAnInvalidOrNotReadyDriveIsFatal) {
    EXPECT_EXIT(GetAttrib("Q:\\FILE"), ::testing::ExitedWithCode(ERROR_INVALID_DRIVE), "");
    setenv("QENTA_DRIVES", ("C=" + cRoot + ";A=/nonexistent/floppy").c_str(), 1);
    DriveMapInit();
    EXPECT_EXIT(GetAttrib("A:\\FILE"), ::testing::ExitedWithCode(ERROR_NOT_READY), "");
}

TEST_F(AttribTest, NoExtendedAttributesChangingThoseBitsFailsWith50) {
    std::string path = MakeFile("file");
    hostFaults.setXattrErrno = ENOTSUP;
    // Read-only alone is the mode's: it still works.
    EXPECT_EQ(HostSetAttributes(path.c_str(), FILE_READONLY | FILE_ARCHIVED), NO_ERROR);
    EXPECT_EQ(HostSetAttributes(path.c_str(), FILE_ARCHIVED), NO_ERROR);
    EXPECT_EQ(HostSetAttributes(path.c_str(), FILE_HIDDEN | FILE_ARCHIVED), ERROR_NOT_SUPPORTED);
    // A failed change leaves the mode as it was.
    chmod(path.c_str(), 0444);
    EXPECT_EQ(HostSetAttributes(path.c_str(), FILE_READONLY | FILE_HIDDEN), ERROR_NOT_SUPPORTED);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    // Through PutAttrib the failure is left for the critical-error check.
    LastError = 0;
    EXPECT_EQ(PutAttrib("C:\\FILE", FILE_SYSTEM), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(LastError, ERROR_NOT_SUPPORTED);
    LastError = 0;
    hostFaults.setXattrErrno = 0;
}

TEST_F(AttribTest, MarkArchivedSetsTheBitOnlyWhereItIsStored) {
    std::string path = MakeFile("file");
    EXPECT_EQ(HostMarkArchived(path.c_str()), NO_ERROR);
    char text[16] = {};
    EXPECT_LT(getxattr(path.c_str(), "user.DOSATTRIB", text, sizeof text), 0);  // default kept
    PutAttrib("C:\\FILE", FILE_HIDDEN);
    EXPECT_EQ(HostMarkArchived(path.c_str()), NO_ERROR);
    EXPECT_EQ(GetAttrib("C:\\FILE"), int32_t(FILE_HIDDEN | FILE_ARCHIVED));
}

// The bits the load left unread are read a directory at a time, relative to
// the open directory: by getxattrat, or by the directory's /proc/self/fd
// path on a kernel without it. A name gone since the load, or a directory
// gone, gives the default.
TEST_F(AttribTest, DirectoryAttributesByNameRelativeToTheDirectory) {
    MakeDir("Dir");
    ASSERT_EQ(setxattr(MakeFile("Dir/hidden").c_str(), "user.DOSATTRIB", "0x22", 4, 0), 0);
    MakeFile("Dir/plain");
    ASSERT_EQ(setxattr(MakeFile("Dir/a long name").c_str(), "user.DOSATTRIB", "0x6", 3, 0), 0);
    // Archive cleared by us, and cleared and then written by another program.
    ASSERT_EQ(HostSetAttributes(MakeFile("Dir/cleared").c_str(), FILE_SYSTEM), NO_ERROR);
    std::string written = MakeFile("Dir/written");
    ASSERT_EQ(HostSetAttributes(written.c_str(), 0), NO_ERROR);
    struct timeval later[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimes(written.c_str(), later), 0);
    const char* names[] = {"hidden", "plain", "a long name", "gone", "cleared", "written"};
    const uint32_t expected[] = {FILE_HIDDEN | FILE_ARCHIVED, FILE_ARCHIVED, FILE_HIDDEN | FILE_SYSTEM,
                                 FILE_ARCHIVED, FILE_SYSTEM, FILE_ARCHIVED};
    for (int withoutGetxattrat = 0; withoutGetxattrat < 2; withoutGetxattrat++) {
        SCOPED_TRACE(withoutGetxattrat ? "by /proc/self/fd" : "by getxattrat");
        hostFaults.callErrno[CALL_GETXATTRAT] = withoutGetxattrat ? ENOSYS : 0;
        uint32_t bits[6] = {};
        EXPECT_EQ(HostDirAttributes((cRoot + "/Dir").c_str(), names, 6, bits), NO_ERROR);
        for (int i = 0; i < 6; i++) EXPECT_EQ(bits[i], expected[i]) << names[i];
    }
    uint32_t bits[2] = {0, 0};
    EXPECT_NE(HostDirAttributes((cRoot + "/Nowhere").c_str(), names, 2, bits), NO_ERROR);
    EXPECT_EQ(bits[0], FILE_ARCHIVED);
    EXPECT_EQ(bits[1], FILE_ARCHIVED);
}

// A file system without user extended attributes answers every file the
// same: it is asked once, and again only once it has been forgotten (a new
// top-level search does that, since the medium may have changed).
TEST_F(AttribTest, FileSystemWithoutExtendedAttributesIsAskedOnce) {
    MakeDir("One");
    MakeDir("Two");
    const char* names[] = {"a", "b", "c"};
    for (const char* name : names) {
        MakeFile(std::string("One/") + name);
        MakeFile(std::string("Two/") + name);
    }
    hostFaults.callErrno[CALL_GETXATTR] = ENOTSUP;
    long before = hostFaults.callCount[CALL_GETXATTR];
    uint32_t bits[3];
    EXPECT_EQ(HostDirAttributes((cRoot + "/One").c_str(), names, 3, bits), NO_ERROR);
    EXPECT_EQ(HostDirAttributes((cRoot + "/Two").c_str(), names, 3, bits), NO_ERROR);
    for (uint32_t b : bits) EXPECT_EQ(b, FILE_ARCHIVED);
    EXPECT_EQ(hostFaults.callCount[CALL_GETXATTR] - before, 1);
    struct stat info;
    ASSERT_EQ(stat((cRoot + "/One/a").c_str(), &info), 0);
    EXPECT_EQ(HostAttributes((cRoot + "/One/a").c_str(), info), FILE_ARCHIVED);
    EXPECT_EQ(hostFaults.callCount[CALL_GETXATTR] - before, 1);
    HostDosAttribForget();
    EXPECT_EQ(HostDirAttributes((cRoot + "/One").c_str(), names, 3, bits), NO_ERROR);
    EXPECT_EQ(hostFaults.callCount[CALL_GETXATTR] - before, 2);
    // Other errors say nothing about the file system.
    hostFaults.callErrno[CALL_GETXATTR] = ENODATA;
    EXPECT_EQ(HostDirAttributes((cRoot + "/One").c_str(), names, 3, bits), NO_ERROR);
    EXPECT_EQ(hostFaults.callCount[CALL_GETXATTR] - before, 2);  // still known as without them
    HostDosAttribForget();
    EXPECT_EQ(HostDirAttributes((cRoot + "/One").c_str(), names, 3, bits), NO_ERROR);
    EXPECT_EQ(hostFaults.callCount[CALL_GETXATTR] - before, 5);
}

}  // namespace
