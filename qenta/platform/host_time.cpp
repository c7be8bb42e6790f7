// Packing and unpacking of OS/2 dates and times in local time, with the
// clamping that the 7-bit year field needs.
#include "qenta/platform/host_time.h"

#include <cerrno>
#include <sys/stat.h>

#include "qenta/platform/host_errors.h"

void PackBrokenDown(const struct tm& local, uint32_t* date, uint32_t* time) {
    int year = local.tm_year + 1900;
    // Tested before packing, because a negative year - 1980 would wrap as unsigned and spill over
    // the date's bits.
    if (year < 1980) {
        *date = 1 | 1 << 5;
        *time = 0;
        return;
    }
    // Seven bits hold at most 127, and 1980 + 127 = 2107.
    if (year > 2107) {
        *date = 31 | 12 << 5 | uint32_t(2107 - 1980) << 9;
        *time = 29 | 59 << 5 | 23 << 11;
        return;
    }
    *date = uint32_t(local.tm_mday) | uint32_t(local.tm_mon + 1) << 5 | uint32_t(year - 1980) << 9;
    // A leap second (60) still fits the 5-bit field halved.
    *time = uint32_t(local.tm_sec / 2) | uint32_t(local.tm_min) << 5 | uint32_t(local.tm_hour) << 11;
}

void PackHostTime(time_t when, uint32_t* date, uint32_t* time) {
    struct tm local;
    if (localtime_r(&when, &local) == nullptr) {
        // Only a time far outside every calendar fails here.
        local = {};
        // Years 1900 and 2200 both lie outside the packed range, so PackBrokenDown clamps to the
        // end that the sign of when selects.
        local.tm_year = when < 0 ? 0 : 300;
        local.tm_mday = 1;
    }
    PackBrokenDown(local, date, time);
}

time_t UnpackHostTime(uint32_t date, uint32_t time) {
    struct tm local = {};
    local.tm_mday = int(date & 0x1F);
    // tm_mon counts from 0, so a packed month of 0 becomes -1. mktime normalizes that: a date of 0
    // comes out as 30 November 1979.
    local.tm_mon = int(date >> 5 & 0x0F) - 1;
    local.tm_year = int(date >> 9 & 0x7F) + 80;
    // Odd seconds do not survive the round trip: 59 is packed as 29 and comes back as 58.
    local.tm_sec = int(time & 0x1F) * 2;
    local.tm_min = int(time >> 5 & 0x3F);
    local.tm_hour = int(time >> 11 & 0x1F);
    // Lets mktime work out whether summer time applies; 0 would put summer times off by the
    // daylight shift.
    local.tm_isdst = -1;
    return mktime(&local);
}

int HostGetFileTime(int fd, uint32_t* date, uint32_t* time) {
    struct stat info;
    if (fstat(fd, &info) != 0) return OsErrorFromErrno(errno);
    PackHostTime(info.st_mtime, date, time);
    return NO_ERROR;
}

int HostSetFileTime(int fd, uint32_t date, uint32_t time) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    // With UTIME_OMIT futimens ignores tv_sec, so the 0 above is never written.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = UnpackHostTime(date, time);
    times[1].tv_nsec = 0;
    return futimens(fd, times) == 0 ? NO_ERROR : OsErrorFromErrno(errno);
}

int HostGetLocalNow(uint32_t* date, uint32_t* time) {
    time_t now = ::time(nullptr);
    struct tm local;
    // A failed conversion is reported here, where PackHostTime would substitute a clamped date.
    if (now == time_t(-1) || localtime_r(&now, &local) == nullptr) return ERROR_GEN_FAILURE;
    PackBrokenDown(local, date, time);
    return NO_ERROR;
}

uint64_t HostMonotonicMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The division drops part milliseconds: 1 s and 999999999 ns give 1999.
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}
