// Dates and times: packing in local time, the 1980..2107 clamp, and the
// services that read and write them on handles and the clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fs_fixture.h"
#include "qenta/core/fs_service.h"
#include "qenta/platform/host_time.h"

namespace {

// Checks the conversion between time_t and the packed date and time words, and the calls that
// apply it to file handles and the clock. The helpers build the expected words by themselves: a
// date has the day in the low five bits, the month from bit 5 and the years since 1980 from bit 9.
// LocalTime goes through mktime, so it depends on the zone that TimeTest sets up before each test
// and removes afterwards.
constexpr uint32_t PackDate(int year, int month, int day) {
    return uint32_t(day | month << 5 | (year - 1980) << 9);
}
// Seconds are stored in steps of two, so an odd second is lost: 13:45:31 packs as 13 << 11 | 45 <<
// 5 | 15, which is 28079 and reads back as 13:45:30.
constexpr uint32_t PackTime(int hours, int minutes, int seconds) {
    return uint32_t(seconds / 2 | minutes << 5 | hours << 11);
}

time_t LocalTime(int year, int month, int day, int hours, int minutes, int seconds) {
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hours;
    local.tm_min = minutes;
    local.tm_sec = seconds;
    // A negative value lets mktime work out whether summer time applies, where 0 would claim that
    // it does not.
    local.tm_isdst = -1;
    return mktime(&local);
}

class TimeTest : public DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        // A zone with an offset shows that packing is in local time.
        setenv("TZ", "CET-1", 1);
        // In TZ the sign runs backwards: CET-1 is one hour ahead of UTC, here without summer time.
        // tzset makes the C library take up the changed variable.
        tzset();
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
        DriveFixture::TearDown();
    }
};

TEST_F(TimeTest, PacksLocalTimeAndClampsToThePackedRange) {
    struct Case {
        time_t when;
        uint32_t date, time;
    } cases[] = {
        {0, PackDate(1980, 1, 1), 0},  // 1970
        {LocalTime(1979, 12, 31, 23, 59, 59), PackDate(1980, 1, 1), 0},
        {LocalTime(1980, 1, 1, 0, 0, 0), PackDate(1980, 1, 1), 0},
        {LocalTime(2024, 2, 29, 13, 45, 31), PackDate(2024, 2, 29), PackTime(13, 45, 31)},
        {LocalTime(2107, 12, 31, 23, 59, 59), PackDate(2107, 12, 31), PackTime(23, 59, 58)},
        {LocalTime(2200, 6, 1, 12, 0, 0), PackDate(2107, 12, 31), PackTime(23, 59, 58)},
        {time_t(1) << 40, PackDate(2107, 12, 31), PackTime(23, 59, 58)},
    };
    // Out of range, both words are replaced, not just the year: time 0 is 01:00 local time in 1970
    // but packs with time 0, and noon on 2200-06-01 becomes the last even second of 2107. Seven
    // bits of year end at 1980 + 127 = 2107.
    for (const Case& c : cases) {
        uint32_t date = 0, time = 0;
        PackHostTime(c.when, &date, &time);
        EXPECT_EQ(date, c.date) << c.when;
        EXPECT_EQ(time, c.time) << c.when;
    }
    uint32_t date = 0, time = 0;
    // Midnight UTC of 2000-01-01 is 01:00 here.
    PackHostTime(946684800, &date, &time);
    EXPECT_EQ(date, PackDate(2000, 1, 1));
    EXPECT_EQ(time, PackTime(1, 0, 0));
}

TEST_F(TimeTest, UnpackIsTheInverseWithinTheRange) {
    // The second must be even for an exact round trip; 11 would come back as 10.
    time_t when = LocalTime(2031, 7, 4, 8, 9, 10);
    uint32_t date = 0, time = 0;
    PackHostTime(when, &date, &time);
    EXPECT_EQ(UnpackHostTime(date, time), when);
}

TEST_F(TimeTest, SetTDAndGetTDOnAHandle) {
    std::string path = MakeFile("file");
    int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct stat before;
    ASSERT_EQ(fstat(fd, &before), 0);
    // SetTD and GetTD take the time before the date, PackHostTime the date before the time. All
    // are 32-bit integers, so the compiler does not notice a swap.
    EXPECT_EQ(SetTD(fd, PackTime(10, 20, 30), PackDate(1999, 12, 31)), 0);
    uint32_t date = 0, time = 0;
    GetTD(fd, &time, &date);
    EXPECT_EQ(date, PackDate(1999, 12, 31));
    EXPECT_EQ(time, PackTime(10, 20, 30));
    close(fd);
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtime, LocalTime(1999, 12, 31, 10, 20, 30));
    EXPECT_EQ(after.st_atime, before.st_atime);  // only the last-write time changes
}

TEST_F(TimeTest, GetTDOnABadHandleIsFatal) {
    uint32_t date = 0, time = 0;
    // The exit code 6 is what the errno table gives for EBADF.
    EXPECT_EXIT(GetTD(-1, &time, &date), ::testing::ExitedWithCode(6), "");
    EXPECT_EXIT(SetTD(-1, 0, 0), ::testing::ExitedWithCode(6), "");
}

TEST_F(TimeTest, GetSysTDIsTheClockNow) {
    uint32_t date = 0, time = 0;
    time_t before = ::time(nullptr);
    GetSysTD(&time, &date);
    time_t after = ::time(nullptr);
    // The clock may tick between the reads, into the next minute or day too:
    // the packed date and time, read as one number, lie between the two.
    auto packed = [](time_t at) {
        uint32_t packedDate = 0, packedTime = 0;
        PackHostTime(at, &packedDate, &packedTime);
        // The time fills at most 16 bits, so with the date above it a later moment never gives a
        // smaller number. Equal values are normal, since two seconds share one packed time.
        return uint64_t(packedDate) << 16 | packedTime;
    };
    uint64_t now = uint64_t(date) << 16 | time;
    EXPECT_LE(packed(before), now);
    EXPECT_LE(now, packed(after));
}

TEST(PackBrokenDownTest, LastSecondOfTheDay) {
    struct tm local = {};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 1;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 59;
    uint32_t date = 0, time = 0;
    // The fields are packed as they stand, so no zone is needed. Second 59 must round down to 29,
    // because 30 would mean second 60.
    PackBrokenDown(local, &date, &time);
    EXPECT_EQ(time, uint32_t(23 << 11 | 59 << 5 | 29));
}

}  // namespace
