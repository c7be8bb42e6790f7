// The imager's own thin layer over the OS/2 control-program services it
// uses besides the disk IOCtls (those are imager/platform/disk_io.h): image
// files, file-system information, the console streams and keyboard, beeps,
// sleeping, the version and process exit. Every call returns an OS/2 return
// code where OS/2 does; nothing above this layer knows it runs on Linux.
#pragma once

#include <cstdint>

// DosOpen open flags.
constexpr uint16_t OPEN_IF_EXISTS = 0x0001;      // open an existing object
constexpr uint16_t REPLACE_IF_EXISTS = 0x0002;   // open an existing file emptied
constexpr uint16_t CREATE_IF_MISSING = 0x0010;   // create the file when there is none
// DosOpen actions reported.
constexpr uint16_t ACTION_EXISTED = 1;
constexpr uint16_t ACTION_CREATED = 2;
constexpr uint16_t ACTION_REPLACED = 3;
// DosChgFilePtr origins.
constexpr int FILE_BEGIN = 0;
constexpr int FILE_CURRENT = 1;
constexpr int FILE_END = 2;

// What a name stands for on the host, as far as the imager cares: image
// files are plain files, reached directly or through symbolic links; any
// other kind of object is never opened as one.
enum PathType : uint16_t {
    PATH_MISSING,      // nothing of that name
    PATH_FILE,         // a plain file
    PATH_LINKED_FILE,  // a symbolic link (or a chain of them) to a plain file
    PATH_DIRECTORY,    // a directory
    PATH_DEVICE,       // a character or block device
    PATH_PIPE,         // a FIFO or a socket
    PATH_BROKEN_LINK,  // a symbolic link to nothing
};
PathType DosQueryPathType(const char* name);

// Files. The access bits of openMode (0 read, 1 write, 2 both) are honoured;
// sharing and cache bits are accepted. Only plain files open: a directory,
// device, FIFO or socket is refused with 5 (access denied) without being
// opened, so that nothing waits for a FIFO's other end and no device is
// touched. Symbolic links are followed: a replace empties the file the
// link leads to, the link stays.
int DosOpen(const char* name, int* handle, uint16_t* action, uint32_t size, uint16_t attribute,
            uint16_t openFlag, uint16_t openMode);
int DosRead(int handle, void* buffer, uint32_t length, uint32_t* actual);
int DosWrite(int handle, const void* buffer, uint32_t length, uint32_t* actual);
int DosChgFilePtr(int handle, int32_t offset, int origin, uint32_t* newPosition);
int DosClose(int handle);
int DosDelete(const char* name);

// The allocation record of DosQFSInfo level 1.
struct FsAllocation {
    uint32_t fileSystemId;     // file-system id
    uint32_t sectorsPerUnit;   // sectors per allocation unit
    uint32_t units;            // allocation units on the drive
    uint32_t availableUnits;   // free allocation units
    uint16_t bytesPerSector;   // bytes per sector
};
// Level 1 of the drive that holds the file `name` (drive number 0 the
// current drive, 1 A: ...; on a host without drive letters the file system
// that holds the name is the drive). The environment variable
// IMAGER_FREE_BYTES, when set, stands in for the free space (tests): a
// decimal 64-bit byte count, exact up to 4 GiB and rounded down by less than
// a part in two thousand million above; any other value gives 87.
int DosQFSInfo(uint16_t driveNumber, const char* name, FsAllocation* allocation);

// OS/2 major and minor version as DosGetVersion gives them.
void DosGetVersion(uint8_t* major, uint8_t* minor);
// Hard-error pop-ups: 1 on, 2 off.
void DosError(uint16_t mode);
void DosSleep(uint32_t milliseconds);
// Sounds the terminal bell and holds for the duration where there is a
// terminal; silent and immediate otherwise.
void DosBeep(uint16_t frequency, uint16_t milliseconds);
// Ends the process; codes above 255 reach the shell modulo 256.
[[noreturn]] void DosExit(int code);

// --- Console -------------------------------------------------------------

// Makes standard output and standard error unbuffered and learns whether
// code-page 437 characters must be printed as UTF-8.
void ConsoleStart();
// printf to standard output resp. standard error.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SayErr(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf to standard output of a text that holds code-page 437 box and
// arrow characters, as UTF-8 where the locale asks for it.
void SayCp437(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The UTF-8 form of one code-page 437 byte the imager prints; nullptr for
// a byte it passes through unchanged.
const char* Cp437Utf8(unsigned char c);

// Keyboard: drop pending keystrokes; whether a key is there (a standard
// input that is no terminal always has one); take it (from a standard input
// that is no terminal a byte already there, else nothing, without waiting).
void KbdFlush();
bool KbdPeek();
int KbdCharIn();
// One answer character from standard input, line-buffered: what it holds
// buffered is dropped first, and the rest of the answer's line after.
// Returns 0 at the end of the input.
int ReadAnswerChar();
