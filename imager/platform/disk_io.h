// The imager's diskette drive layer: an OS/2-like surface over the disk
// IOCtls of category 8 (lock, unlock, removable test, device parameters,
// read, write, verify and format of whole tracks) plus direct byte access
// through the drive handle. The logic above calls only what is declared here
// and never learns which backend answers: an emulated drive of ours, a Linux
// floppy device, or any other block device or regular file taken as a medium
// (the backends live in drive_emulated.cpp, drive_floppy.cpp, drive_raw.cpp;
// drive_map.cpp chooses one).
//
// Every call returns an OS/2 return code (0 for success). The codes that the
// logic relies on keep their OS/2 meaning on every backend: 19 write
// protected, 21 not ready (no medium), 23 CRC error, 27 sector not found (the
// track is unformatted or in another format), 30 read fault, 31 general
// failure (the medium has no readable parameter block), 87 invalid parameter
// (a sector count the drive cannot hold, a bad packet).
//
// Packets are little-endian and packed exactly as the disk IOCtls exchange
// them; the structs below are those layouts byte for byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "common/os_errors.h"

static_assert(std::endian::native == std::endian::little,
              "the IOCtl packets are laid out little-endian");

// Function codes of the disk IOCtl category.
constexpr uint16_t IOCTL_DISK = 8;
constexpr uint16_t DSK_LOCKDRIVE = 0x00;
constexpr uint16_t DSK_UNLOCKDRIVE = 0x01;
constexpr uint16_t DSK_BLOCKREMOVABLE = 0x20;
constexpr uint16_t DSK_SETDEVICEPARAMS = 0x43;
constexpr uint16_t DSK_WRITETRACK = 0x44;
constexpr uint16_t DSK_FORMATVERIFY = 0x45;
constexpr uint16_t DSK_GETDEVICEPARAMS = 0x63;
constexpr uint16_t DSK_READTRACK = 0x64;
constexpr uint16_t DSK_VERIFYTRACK = 0x65;

// Command bytes of DSK_GETDEVICEPARAMS.
constexpr uint8_t PARAMS_RECOMMENDED = 0;  // what the drive recommends
constexpr uint8_t PARAMS_MEDIUM = 1;       // of the medium in the drive
// Command bytes of DSK_SETDEVICEPARAMS.
constexpr uint8_t PARAMS_REVERT = 0;       // build the parameters from the medium again
constexpr uint8_t PARAMS_SET_DEFAULT = 1;  // change what the drive recommends
constexpr uint8_t PARAMS_FORCE = 2;        // use this block for all later I/O

// The largest sectors-per-track count a track packet carries.
constexpr int MAX_TRACK_SECTORS = 36;

// Device types of the parameter block.
constexpr uint8_t DEVTYPE_360K = 0;   // 5.25-inch 48 TPI
constexpr uint8_t DEVTYPE_1200K = 1;  // 5.25-inch 96 TPI
constexpr uint8_t DEVTYPE_720K = 2;   // 3.5-inch double density
constexpr uint8_t DEVTYPE_OTHER = 7;  // 3.5-inch 1.44M and others
constexpr uint8_t DEVTYPE_2880K = 9;  // 3.5-inch 2.88M
// Device attribute bits.
constexpr uint16_t DEVATTR_FIXED = 0x0001;       // not removable
constexpr uint16_t DEVATTR_CHANGELINE = 0x0002;  // detects a medium change

#pragma pack(push, 1)

// The 36-byte data packet of DSK_GETDEVICEPARAMS and DSK_SETDEVICEPARAMS.
// Its first 31 bytes are the BIOS parameter block as a FAT boot sector holds
// it from byte 11 on.
struct DeviceParams {
    uint16_t bytesPerSector;     // 0
    uint8_t sectorsPerCluster;   // 2
    uint16_t reservedSectors;    // 3
    uint8_t fatCount;            // 5
    uint16_t rootEntries;        // 6
    uint16_t totalSectors;       // 8: 0 means largeTotalSectors counts
    uint8_t mediaDescriptor;     // 10
    uint16_t sectorsPerFat;      // 11
    uint16_t sectorsPerTrack;    // 13
    uint16_t heads;              // 15
    uint32_t hiddenSectors;      // 17
    uint32_t largeTotalSectors;  // 21
    uint8_t reserved[6];         // 25: zero
    uint16_t cylinders;          // 31
    uint8_t deviceType;          // 33
    uint16_t deviceAttributes;   // 34
};
static_assert(sizeof(DeviceParams) == 36);
constexpr size_t BPB_SIZE = 31;      // bytes of DeviceParams that are the BPB
constexpr size_t BPB_OFFSET = 11;    // where the BPB starts in a boot sector

// One entry of the sector table of TrackLayout.
struct TrackSector {
    uint16_t number;  // sector number, 1 ..
    uint16_t size;    // bytes
};

// The parameter packet of DSK_READTRACK, DSK_WRITETRACK and DSK_VERIFYTRACK.
// The call moves sectors sectorTable[firstSector .. firstSector+sectorCount-1]
// of the track, back to back, to or from the data buffer.
struct TrackLayout {
    uint8_t command;                            // 1
    uint16_t head;
    uint16_t cylinder;
    uint16_t firstSector;                       // index into sectorTable
    uint16_t sectorCount;
    TrackSector sectorTable[MAX_TRACK_SECTORS];
};
static_assert(sizeof(TrackLayout) == 9 + 4 * MAX_TRACK_SECTORS);

// One sector entry of TrackFormat: the ID field the format writes.
struct FormatSector {
    uint8_t cylinder;  // low byte
    uint8_t head;      // low byte
    uint8_t sector;    // sector number
    uint8_t sizeCode;  // 0 = 128, 1 = 256, 2 = 512, 3 = 1024 bytes
};

// The parameter packet of DSK_FORMATVERIFY (its data packet is one byte 0).
struct TrackFormat {
    uint8_t command;                         // 1
    uint16_t head;
    uint16_t cylinder;
    uint16_t reserved;                       // 0
    uint16_t sectorCount;
    FormatSector sectors[MAX_TRACK_SECTORS];
};
static_assert(sizeof(TrackFormat) == 9 + 4 * MAX_TRACK_SECTORS);

#pragma pack(pop)

// The byte a format fills new sectors with.
constexpr uint8_t FORMAT_FILLER = 0xF6;

// Sector size in bytes for a format size code, 0 for a code out of range.
uint16_t SectorSizeFromCode(uint8_t sizeCode);

// --- Drive map -----------------------------------------------------------
//
// The environment variable that maps drive letters to host paths, as
// "A=/dev/fd0;B=/dev/fd1" (that is also the default when it is unset). One
// build reads TELVARIS_DRIVES, the other HYTVARIS_DRIVES: the program names
// its variable before the first open.
void DriveMapUse(const char* variableName);

// The host path mapped to a drive letter (either case), from the variable
// named by DriveMapUse (default TELVARIS_DRIVES). Returns 0, or 15 (invalid
// drive) when the letter is not mapped, or 206 when the path does not fit.
int DriveMapPath(char letter, char* path, size_t pathSize);

// Parses one map text into the path for a letter; what DriveMapPath does
// with the variable's value. Entries are separated by ';'; each is a letter,
// '=' and a path; malformed entries are skipped; a letter named twice takes
// its last entry. Returns 0, 15 or 206 as DriveMapPath.
int DriveMapParse(const char* mapText, char letter, char* path, size_t pathSize);

// --- Opening and closing ---------------------------------------------------

// Open modes as DosOpen takes them; the layer honours the access bits and
// write-through and accepts the others.
constexpr uint16_t OPEN_ACCESS_READONLY = 0x0000;
constexpr uint16_t OPEN_ACCESS_WRITEONLY = 0x0001;
constexpr uint16_t OPEN_ACCESS_READWRITE = 0x0002;
constexpr uint16_t OPEN_ACCESS_MASK = 0x0007;
constexpr uint16_t OPEN_FLAGS_WRITE_THROUGH = 0x4000;
constexpr uint16_t OPEN_FLAGS_DASD = 0x8000;

// Opens the drive that a two-character name such as "A:" names through the
// drive map. Returns 0 and a handle, or: 15 when the name is no drive or the
// letter is not mapped or the mapped path does not exist or is no drive,
// 21 when the drive holds no medium, 5 when access is denied, 31 when an
// emulated drive's description is malformed (DriveOpenDetail says where).
//
// A missing path opened as a target (write access with write-through, as a
// build opens its drive) in an existing folder outside /dev is created as an
// empty regular file: a blank medium, which the build formats to the image's
// size. If it is still empty when the drive is closed, it is removed again.
int DriveOpen(const char* driveName, uint16_t openMode, int* handle);
// The same for a host path (an emulated drive's description file, a device
// or a regular file).
int DriveOpenPath(const char* hostPath, uint16_t openMode, int* handle);
// What went wrong in the last failed open beyond its return code, as
// "/tmp/a.drive: line 4: unknown drive type"; empty when there is nothing
// to add.
const char* DriveOpenDetail();
// Closes the handle; 6 for a handle that is not open.
int DriveClose(int handle);

// --- What the host knows of the medium -------------------------------------
//
// A diskette drive does not say how much its medium holds; a regular file,
// a block device and an emulated drive do, and the logic uses that where a
// format it chose would leave part of such a medium out.
struct MediumExtent {
    bool known;      // bytes holds the medium's size
    bool plainFile;  // the medium is a regular file: formatting it in another format resizes it
    uint64_t bytes;  // the file's or device's size; an emulated medium's formatted sectors
};
int DriveMediumExtent(int handle, MediumExtent* extent);
// Whether a host path names the drive's own medium or its description (the
// same file by identity, also through links or other names).
int DriveHoldsPath(int handle, const char* hostPath, bool* holds);

// --- The disk IOCtls -------------------------------------------------------

int DskLockDrive(int handle);
int DskUnlockDrive(int handle);
// Sets *fixed to 0 for a removable medium, 1 for a fixed disk.
int DskBlockRemovable(int handle, uint8_t* fixed);
int DskGetDeviceParams(int handle, uint8_t command, DeviceParams* params);
int DskSetDeviceParams(int handle, uint8_t command, const DeviceParams* params);
// The track calls move the sectors the layout names between the track and
// buffer, which must hold their sizes added up.
int DskReadTrack(int handle, const TrackLayout* layout, void* buffer);
int DskWriteTrack(int handle, const TrackLayout* layout, const void* buffer);
int DskVerifyTrack(int handle, const TrackLayout* layout);
int DskFormatVerify(int handle, const TrackFormat* format);

// DosDevIOCtl of the disk category: dispatches on the function code to the
// calls above. parameters is the command byte or the layout/format packet,
// data the DeviceParams block, track buffer or one byte. Returns 1 (invalid
// function) for a category or function the layer does not offer.
int DiskIOCtl(void* data, void* parameters, uint16_t function, uint16_t category, int handle);

// --- Byte access through the drive handle ----------------------------------
//
// As DosChgFilePtr, DosRead and DosWrite on a drive opened for direct access:
// the medium seen as one run of sectors in the order of the parameters in
// force (forced, else those of the medium), each track taken from the
// medium's own track as a drive reads it. Reading at or past the end gives
// fewer bytes than asked, not an error.
constexpr int SEEK_FROM_START = 0;
constexpr int SEEK_FROM_CURRENT = 1;
constexpr int SEEK_FROM_END = 2;
int DriveSeek(int handle, int64_t offset, int origin, uint64_t* newPosition);
int DriveRead(int handle, void* buffer, uint32_t length, uint32_t* actual);
int DriveWrite(int handle, const void* buffer, uint32_t length, uint32_t* actual);

// --- Removable test of a host block device ---------------------------------

// 1 when the block device major:minor is fixed (sysfs does not mark it, or
// the whole disk a partition belongs to, removable), 0 when it is removable.
// sysfsRoot is "/sys" but for tests.
int BlockDeviceIsFixed(const char* sysfsRoot, unsigned major, unsigned minor);

// --- Texts ---------------------------------------------------------------

// One short line naming an OS/2 return code, for the imager's reports;
// a generic line for codes the table does not know.
const char* OsErrorText(int rc);
