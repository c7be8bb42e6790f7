// The printer devices PRN, LPT1 and LPT2: a print command that reads the
// data on its standard input. The command is QENTA_PRINTER (default "lp"),
// run by /bin/sh -c, with the file itself as its standard input, so that how
// far it has read is how far the print has come.
//
// Nothing waits for ever: while the command runs, the copy's progress hook
// (host_copy.h) is called about ten times a second with the bytes read, and a
// false answer ends the command (and what it started).
#pragma once

#include <cstddef>

// The print command in force.
const char* HostPrintCommand();

// Prints the host file sourceHost. 0 when the command read it and ended with
// status 0; ERROR_COPY_STOPPED when the hook asked to stop; ERROR_WRITE_FAULT
// (29) when the command could not be run or failed, with the first line it
// wrote (or its exit status) in report; 5 when the source is no regular file;
// the open's code when it cannot be opened. report holds reportSize bytes.
int HostPrintFile(const char* sourceHost, char* report, size_t reportSize);

// Prints what the file open on fd holds, from its start, as HostPrintFile
// does (fd stays open).
int HostPrintHandle(int fd, char* report, size_t reportSize);
