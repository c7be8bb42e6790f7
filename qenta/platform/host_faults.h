// Fault injection for the tests: errno values that chosen host calls of the
// file-system layer fail with instead of being made, so that the paths for
// file systems without user extended attributes, for failing writes and for
// a full disk in the middle of a file can be shown on any machine.
#pragma once

#include <cstdint>

struct HostFaults {
    int setXattrErrno;          // non-zero: every extended-attribute write fails with it
    int writeErrno;             // non-zero: the data writes of a copy fail with it ...
    uint64_t writeFaultOffset;  // ... once this many bytes are out (0: after the last one)
    int commitErrno;            // non-zero: a copy's last step (the rename into place) fails with it
};
extern HostFaults hostFaults;
