// What the file manager asks about a drive as a whole: whether a file system
// is there, its size and free space (64-bit) and whether its medium is
// removable. Drives are counted from 0 for A: here.
#pragma once

#include <cstdint>

// 0 when the drive is mapped (the map is what attaches a file system), 15
// when it is not.
int HostFsAttached(int drive);
// 21 (not ready) when the drive's host directory is missing.
int HostDiskSpace(int drive, uint64_t* totalBytes, uint64_t* freeBytes);
// The same for the file system that holds an OS/2 path (the path itself
// when it is there, else the directory it would go in): on Linux one drive
// letter can span several file systems (C=/ with /home mounted apart), and a
// copy must be measured where its files go. The look-up's code when the
// path's directory is missing. *unit, when asked for, gets the size of the
// blocks that files take space in.
int HostPathSpace(const char* os2Path, uint64_t* totalBytes, uint64_t* freeBytes, uint64_t* unit = nullptr);
// *removable: A: and B: always; else when the host directory lies on a block
// device that sysfs marks removable, or when it is missing (medium out).
int HostIsRemovable(int drive, int* removable);
// The sysfs test for one device number (major, minor).
bool BlockDeviceRemovable(unsigned major, unsigned minor);
