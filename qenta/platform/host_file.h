// Opening files named by OS/2 paths: the path is resolved case-insensitively
// inside its drive, then opened on the host.
#pragma once

// Opens the file for reading; 0 and the descriptor, or the OS/2 code.
int HostOpenRead(const char* os2Path, int* fd);
