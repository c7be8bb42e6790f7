// The handle-type test: character devices, FIFOs and sockets are devices,
// regular files (and directories) are files.
#pragma once

constexpr int HANDTYPE_FILE = 0;
constexpr int HANDTYPE_DEVICE = 1;
constexpr int HANDTYPE_PIPE = 2;

// *type one of the HANDTYPE_ values; an OS/2 code (6 for a bad descriptor).
int HostHandleType(int fd, int* type);

