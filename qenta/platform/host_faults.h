// Fault injection for the tests: errno values that chosen host calls of the
// file-system layer fail with instead of being made, so that the paths for
// file systems without user extended attributes, full disks in the middle of
// a file, failing devices and refused permissions can be shown on any
// machine. Each call kind can let a number of calls pass first, so a test
// can fail the Nth write of a file, as a disk that fills in the middle of it
// does.
#pragma once

#include <cstdint>

// The host calls that can be failed, one switch each.
enum HostCall : int {
    CALL_OPEN,      // opening a file by path
    CALL_READ,      // a data read through a handle
    CALL_WRITE,     // a data write through a handle
    CALL_CLOSE,     // closing a handle
    CALL_SEEK,      // moving a handle's position
    CALL_TRUNCATE,  // setting a file's size
    CALL_SYNC,      // flushing a file's data to the device
    CALL_UNLINK,    // deleting a file
    CALL_RENAME,    // renaming or moving a file
    CALL_MKDIR,     // creating a directory
    CALL_STATFS,    // size and free space of a drive
    CALL_LOCALE,    // making the locale the country formats come from
    CALL_GETXATTR,  // reading user.DOSATTRIB (ENOTSUP: a file system without user extended attributes)
    CALL_GETXATTRAT,  // the kernel's getxattrat (ENOSYS: a kernel before 6.13, the fallbacks are used)
    CALL_OPENDIR,   // opening a directory for a search
    CALL_SYMLINK,   // making a symbolic link (a link moved across file systems)
    CALL_COUNT
};

struct HostFaults {
    int setXattrErrno;          // non-zero: every extended-attribute write fails with it
    int writeErrno;             // non-zero: the data writes of a copy fail with it ...
    uint64_t writeFaultOffset;  // ... once this many bytes are out (0: after the last one)
    int commitErrno;            // non-zero: a copy's last step (the rename into place) fails with it
    int callErrno[CALL_COUNT];  // non-zero: the call fails with it (after the passes below)
    int callPasses[CALL_COUNT]; // calls of that kind that still succeed before the fault strikes
    int callCount[CALL_COUNT];  // calls of each kind made since the faults were last cleared
    // Non-null: run as a call is counted (with its kind and its count so
    // far), before it is made, so that a test can change the files in the
    // middle of a long operation as another program would.
    void (*onCall)(HostCall call, int count);
};
extern HostFaults hostFaults;

// Counts one call of the kind and answers the errno it must fail with, 0
// when it is to be made.
int HostFault(HostCall call);
// Every fault off and every count back to 0.
void HostFaultsClear();
