// The errno table, the country formats and the drive-wide queries.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "fs_fixture.h"
#include "qenta/core/fs_service.h"
#include "qenta/platform/drive_info.h"
#include "qenta/platform/host_country.h"
#include "qenta/platform/host_errors.h"
#include "qenta/platform/host_faults.h"

namespace {

// Checks that host errors, locale formats and mapped drives are turned into the codes and records
// the program works with. The errno tests call the table directly, then through a per-call
// override list, then with a path that settles which of two codes applies. The country tests go
// from format strings to the global country record. The drive tests set QENTA_DRIVES first and
// then call DriveMapInit, since the queries answer from the map it builds. Injected faults are
// global too, so the test that uses them clears them before and after.
TEST(ErrnoTableTest, EveryListedValue) {
    // The expected codes are plain numbers, so a wrong ERROR_ constant cannot hide a wrong entry.
    // Several errnos share one code: EACCES, EPERM and EISDIR all give 5.
    struct Case {
        int hostErrno;
        int os2;
    } cases[] = {
        {ENOENT, 2},   {ENOTDIR, 3},  {EMFILE, 4},   {ENFILE, 4},     {EACCES, 5},
        {EPERM, 5},    {ENOMEM, 8},   {EXDEV, 17},   {EROFS, 19},     {ENOMEDIUM, 21},
        {ENXIO, 21},   {EIO, 31},     {EBUSY, 32},   {ETXTBSY, 32},   {EDEADLK, 33},
        {ENOLCK, 33},  {ENOTSUP, 50}, {EEXIST, 80},  {EINVAL, 87},    {ENOSPC, 112},
        {EDQUOT, 112}, {ENAMETOOLONG, 206}, {EBADF, 6}, {EISDIR, 5}, {ELOOP, 31}, {EPIPE, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OsErrorFromErrno(c.hostErrno), c.os2) << "errno " << c.hostErrno;
    }
}

TEST(ErrnoTableTest, ACallsOwnMeaningWinsAndTheRestGoThroughTheTable) {
    // The override list is searched for this call only: EIO gives the read fault with it and the
    // general failure (31) without it. EROFS and EPIPE are not in the list, so they get their
    // table values.
    const ErrnoOverride reading[] = {{EIO, ERROR_READ_FAULT}, {EAGAIN, ERROR_LOCK_VIOLATION}};
    EXPECT_EQ(OsErrorFromErrno(EIO, reading), ERROR_READ_FAULT);
    EXPECT_EQ(OsErrorFromErrno(EAGAIN, reading), ERROR_LOCK_VIOLATION);
    EXPECT_EQ(OsErrorFromErrno(EROFS, reading), ERROR_WRITE_PROTECT);
    EXPECT_EQ(OsErrorFromErrno(EPIPE, reading), ERROR_GEN_FAILURE);
    EXPECT_EQ(OsErrorFromErrno(EIO), ERROR_GEN_FAILURE);
}

class ErrnoPathTest : public DriveFixture {};

// ENOENT alone does not say which part of the path is missing, so the parent directory decides:
// cRoot exists and gives 2, cRoot/nodir does not and gives 3. EACCES keeps its table value even
// though nodir is missing.
TEST_F(ErrnoPathTest, MissingFileIs2MissingDirectoryOnTheWayIs3) {
    EXPECT_EQ(OsErrorForPath(ENOENT, (cRoot + "/nofile").c_str()), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OsErrorForPath(ENOENT, (cRoot + "/nodir/nofile").c_str()), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(OsErrorForPath(EACCES, (cRoot + "/nodir/nofile").c_str()), ERROR_ACCESS_DENIED);
    // A loop of links leads nowhere, like a dangling link: no failing disk.
    EXPECT_EQ(OsErrorForPath(ELOOP, (cRoot + "/loop").c_str()), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OsErrorForPath(ELOOP, (cRoot + "/loop/x/y").c_str()), ERROR_PATH_NOT_FOUND);
}

TEST(CountryTest, FormatsOfTheLocale) {
    struct Case {
        const char* dateFormat;
        const char* timeFormat;
        const char* thousands;
        int order, clock24;
        char dateSep, timeSep, thousandsSep;
    } cases[] = {
        {"%m/%d/%y", "%H:%M:%S", "", 0, 1, '/', ':', ','},   // C
        {"%d.%m.%Y", "%T", ".", 1, 1, '.', ':', '.'},         // German-like
        {"%Y-%m-%d", "%H.%M.%S", " ", 2, 1, '-', '.', ' '},
        {"%F", "%r", ",", 2, 0, '-', ':', ','},
        {"%D", "%l:%M:%S %p", ",", 0, 0, '/', ':', ','},
        {"%e/%m/%Y", "%I:%M", "\xe2\x80\xaf", 1, 0, '/', ':', ' '},  // multi-byte separator
        {"%Od-%Om-%EY", "%OH:%OM", "'", 1, 1, '-', ':', '\''},
    };
    // The first date field decides the order: 0 for month, 1 for day, 2 for year. Composite
    // formats count as what they stand for, so %D is month first with '/', and %r is a 12-hour
    // clock. The E and O modifiers are passed over, an empty thousands separator becomes ',' and a
    // multi-byte one becomes a space, because the record holds one char.
    for (const Case& c : cases) {
        HostCountry country = {};
        CountryFromFormats(c.dateFormat, c.timeFormat, c.thousands, &country);
        EXPECT_EQ(country.dateOrder, c.order) << c.dateFormat;
        EXPECT_EQ(country.clock24, c.clock24) << c.timeFormat;
        EXPECT_EQ(country.dateSeparator, c.dateSep) << c.dateFormat;
        EXPECT_EQ(country.timeSeparator, c.timeSep) << c.timeFormat;
        EXPECT_EQ(country.thousandsSeparator, c.thousandsSep) << c.dateFormat;
    }
}

TEST(CountryTest, GetCountryFillsTheRecordAsDigits) {
    // LC_ALL outranks the other locale variables, so the result does not depend on the machine's
    // settings. The record keeps order and clock as the characters '0' and '1', not as the
    // numbers.
    setenv("LC_ALL", "C", 1);
    GetCountry();
    EXPECT_EQ(fsService.countryInfo.dateFormat, '0');
    EXPECT_EQ(fsService.countryInfo.timeFormat, '1');
    EXPECT_EQ(fsService.countryInfo.dateSeparator, '/');
    EXPECT_EQ(fsService.countryInfo.timeSeparator, ':');
    EXPECT_EQ(fsService.countryInfo.thousandsSeparator, ',');
    unsetenv("LC_ALL");
}

// Without memory for a locale the shortage is said as memory (8), and the
// C formats stand in, so no date is drawn with a separator of nothing.
TEST(CountryTest, AShortageOfMemoryIsToldAsMemory) {
    HostFaultsClear();
    hostFaults.callErrno[CALL_LOCALE] = ENOMEM;
    HostCountry country = {};
    // The call reports the error and still fills the record, so a caller that ignores the code can
    // format dates.
    EXPECT_EQ(HostCountryInfo(&country), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(country.dateSeparator, '/');
    EXPECT_EQ(country.timeSeparator, ':');
    EXPECT_EQ(country.thousandsSeparator, ',');
    HostFaultsClear();
}

class DriveInfoTest : public DriveFixture {};

TEST_F(DriveInfoTest, RemovableDrives) {
    // A: and C: share one directory, so their different answers come from the drive letter and not
    // from the device.
    setenv("QENTA_DRIVES", ("A=" + cRoot + ";C=" + cRoot + ";E=/nonexistent/medium").c_str(), 1);
    DriveMapInit();
    EXPECT_EQ(IsRemove(0), 1);  // A: always
    EXPECT_EQ(IsRemove(4), 1);  // a medium taken out
    int removable = -1;
    ASSERT_EQ(HostIsRemovable(2, &removable), NO_ERROR);
    EXPECT_EQ(removable, 0);  // a temporary directory is on no removable device
    // IsRemove counts from 0 for A:, so 3 is D:, which this map leaves out. The exit happens in
    // the death test's child process, and the test itself runs on.
    EXPECT_EXIT(IsRemove(3), ::testing::ExitedWithCode(ERROR_INVALID_DRIVE), "");
}

TEST_F(DriveInfoTest, SpaceAndAttachment) {
    setenv("QENTA_DRIVES", ("C=" + cRoot + ";E=/nonexistent/medium").c_str(), 1);
    DriveMapInit();
    uint64_t bytes = 0;
    EXPECT_EQ(DiskFree(0, &bytes), NO_ERROR);  // 0: the current drive
    // DiskFree, DiskSize and HostQueryCurrentDir count drives from 1, with 0 for the current one:
    // 5 is E:, mapped but without its directory, and 4 is the unmapped D:. WhatFileSys below
    // counts from 0, so there E: is 4 and D: is 3.
    EXPECT_EQ(DiskSize(5, &bytes), ERROR_NOT_READY);
    EXPECT_EQ(DiskSize(4, &bytes), ERROR_INVALID_DRIVE);
    WhatFileSys(4);  // a mapped drive without its medium still has its file system
    EXPECT_EXIT(WhatFileSys(3), ::testing::ExitedWithCode(ERROR_INVALID_DRIVE), "");
    char buffer[260];
    EXPECT_EQ(HostQueryCurrentDir(5, buffer, sizeof buffer), ERROR_NOT_READY);
}

TEST(BlockDeviceTest, UnknownDeviceIsFixed) {
    EXPECT_FALSE(BlockDeviceRemovable(0, 0));
}

}  // namespace
