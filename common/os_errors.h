// The OS/2 return codes that both programs' platform layers give back, and
// the one table that turns a host errno into one of them. The file manager
// and the imagers compile this folder alike; it links nothing else.
#pragma once

#include <cstddef>

constexpr int NO_ERROR = 0;
constexpr int ERROR_INVALID_FUNCTION = 1;
constexpr int ERROR_FILE_NOT_FOUND = 2;
constexpr int ERROR_PATH_NOT_FOUND = 3;
constexpr int ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr int ERROR_ACCESS_DENIED = 5;
constexpr int ERROR_INVALID_HANDLE = 6;
constexpr int ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr int ERROR_BAD_ENVIRONMENT = 10;
constexpr int ERROR_INVALID_DRIVE = 15;
constexpr int ERROR_NOT_SAME_DEVICE = 17;
constexpr int ERROR_NO_MORE_FILES = 18;
constexpr int ERROR_WRITE_PROTECT = 19;
constexpr int ERROR_NOT_READY = 21;
constexpr int ERROR_CRC = 23;
constexpr int ERROR_SEEK = 25;
constexpr int ERROR_NOT_DOS_DISK = 26;
constexpr int ERROR_SECTOR_NOT_FOUND = 27;
constexpr int ERROR_WRITE_FAULT = 29;
constexpr int ERROR_READ_FAULT = 30;
constexpr int ERROR_GEN_FAILURE = 31;
constexpr int ERROR_SHARING_VIOLATION = 32;
constexpr int ERROR_LOCK_VIOLATION = 33;
constexpr int ERROR_NOT_SUPPORTED = 50;
constexpr int ERROR_FILE_EXISTS = 80;
constexpr int ERROR_INVALID_PARAMETER = 87;
constexpr int ERROR_BUFFER_OVERFLOW = 111;
constexpr int ERROR_DISK_FULL = 112;
constexpr int ERROR_INVALID_NAME = 123;
constexpr int ERROR_FILENAME_EXCED_RANGE = 206;
constexpr int ERROR_EAS_NOT_SUPPORTED = 282;

// The OS/2 code for a host errno; 31 (general failure) for anything the
// table does not know.
int OsErrorFromErrno(int hostErrno);

// A call that gives some errno a meaning of its own (EIO is a read fault
// when an image file is read, a failed lock is a lock violation) names those
// cases; every other errno goes through the table.
struct ErrnoOverride {
    int hostErrno;  // errno value
    int osError;    // what it means for this call
};
int OsErrorFromErrno(int hostErrno, const ErrnoOverride* overrides, size_t count);
template <size_t N>
int OsErrorFromErrno(int hostErrno, const ErrnoOverride (&overrides)[N]) {
    return OsErrorFromErrno(hostErrno, overrides, N);
}

// As OsErrorFromErrno, for a call on hostPath: ENOENT is 3 (path not found)
// when the directory that should hold the last component is missing, else 2.
int OsErrorForPath(int hostErrno, const char* hostPath);
