// Host errno values as OS/2 return codes: the one table every platform call
// of the file manager goes through, and the OS/2 codes the layer returns.
#pragma once

constexpr int NO_ERROR = 0;
constexpr int ERROR_FILE_NOT_FOUND = 2;
constexpr int ERROR_PATH_NOT_FOUND = 3;
constexpr int ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr int ERROR_ACCESS_DENIED = 5;
constexpr int ERROR_INVALID_HANDLE = 6;
constexpr int ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr int ERROR_INVALID_DRIVE = 15;
constexpr int ERROR_NOT_SAME_DEVICE = 17;
constexpr int ERROR_NO_MORE_FILES = 18;
constexpr int ERROR_WRITE_PROTECT = 19;
constexpr int ERROR_NOT_READY = 21;
constexpr int ERROR_GEN_FAILURE = 31;
constexpr int ERROR_SHARING_VIOLATION = 32;
constexpr int ERROR_LOCK_VIOLATION = 33;
constexpr int ERROR_NOT_SUPPORTED = 50;
constexpr int ERROR_FILE_EXISTS = 80;
constexpr int ERROR_INVALID_PARAMETER = 87;
constexpr int ERROR_DISK_FULL = 112;
constexpr int ERROR_BUFFER_OVERFLOW = 111;
constexpr int ERROR_FILENAME_EXCED_RANGE = 206;
constexpr int ERROR_EAS_NOT_SUPPORTED = 282;

// The OS/2 code for a host errno (31, general failure, for anything the
// table does not know).
int OsErrorFromErrno(int hostErrno);
// As OsErrorFromErrno, for a call on hostPath: ENOENT is 3 (path not found)
// when the directory that should hold the last component is missing, else 2.
int OsErrorForPath(int hostErrno, const char* hostPath);
