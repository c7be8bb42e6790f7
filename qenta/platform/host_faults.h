// Fault injection for the tests: errno values that chosen host calls of the
// file-system layer fail with instead of being made, so that the paths for
// file systems without user extended attributes and for failing writes can
// be shown on any machine.
#pragma once

struct HostFaults {
    int setXattrErrno;  // non-zero: every extended-attribute write fails with it
    int writeErrno;     // non-zero: every data write of a copy fails with it
};
extern HostFaults hostFaults;
