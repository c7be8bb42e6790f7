// The handle-type test: character devices, FIFOs and sockets are devices,
// regular files (and directories) are files.
#pragma once

constexpr int HANDTYPE_FILE = 0;
constexpr int HANDTYPE_DEVICE = 1;
constexpr int HANDTYPE_PIPE = 2;

// *type one of the HANDTYPE_ values; an OS/2 code (6 for a bad descriptor).
int HostHandleType(int fd, int* type);

// Opens one of the reserved devices for writing (name without its colon,
// any case): CON is the controlling terminal; PRN, LPT1 and LPT2 are the
// standard input of the print command in QENTA_PRINTER (default lp), run by
// /bin/sh with its output discarded, so that it cannot draw over the
// screen. 0 and the descriptor, or the OS/2 code (15 for another name).
int HostOpenDevice(const char* name, int* fd);
// After HostClose of a descriptor from HostOpenDevice: waits for the print
// command, which ends when it has read all the data. Nothing for others.
void HostDeviceClosed(int fd);
