// Host times as the packed OS/2 date and time of the file list, in local
// time: date = day | month << 5 | (year - 1980) << 9, time = seconds / 2 |
// minutes << 5 | hours << 11. The packed form holds 1980 to 2107 only.
#pragma once

#include <cstdint>
#include <ctime>

// Times before 1980 give 1 January 1980 00:00:00, times past 2107
// 31 December 2107 23:59:58.
void PackHostTime(time_t when, uint32_t* date, uint32_t* time);
void PackBrokenDown(const struct tm& local, uint32_t* date, uint32_t* time);
// The host time of a packed date and time (local time).
time_t UnpackHostTime(uint32_t date, uint32_t time);

// The packed last-write date and time of an open file; the OS/2 return code.
int HostGetFileTime(int fd, uint32_t* date, uint32_t* time);
// Sets an open file's last-write time from the packed form, the access time
// left as it is; the OS/2 return code.
int HostSetFileTime(int fd, uint32_t date, uint32_t time);
// The packed date and time of now; ERROR_GEN_FAILURE when the clock or the
// time zone cannot be read.
int HostGetLocalNow(uint32_t* date, uint32_t* time);
// Milliseconds of a clock that only goes forward (for intervals, not dates).
uint64_t HostMonotonicMs();
