// The system copy call on host files: the data (copy_file_range, else read
// and write, holes kept), then the modification time, the permission bits
// and the user.* extended attributes, which are the OS/2 extended
// attributes here; and the few host calls the copy engine makes around it
// (opening a source or target only to test it, the same-file test).
//
// Nothing a copy does can lose the user's data: a new or replaced target is
// written as an unnamed file (O_TMPFILE) in the target's directory, or under
// a temporary name where the file system has no unnamed files, and takes the
// target's name only when it is whole; a failed or stopped copy leaves the
// old target as it was and nothing else behind. An append that fails cuts
// the target back to the length it had. The temporary name tells the process
// that made it (.qenta-copy-PID-...): the first copy into a directory in a
// run removes the ones there whose process is gone, which only a killed run
// leaves.
#pragma once

#include <cstdint>

// SystemCopy's answer when the progress hook asked to stop.
constexpr int ERROR_COPY_STOPPED = 95;  // ERROR_INTERRUPT

// Called between blocks of a copy with the bytes done and the file's size;
// false stops the copy (ERROR_COPY_STOPPED). Null: no reports.
using HostCopyProgressHook = bool (*)(uint64_t done, uint64_t total);
extern HostCopyProgressHook hostCopyProgress;

// Copies sourceHost over targetHost, replacing it, or appends its data to
// targetHost. Fails (282) when the source has extended attributes that the
// target cannot take; 32 when the source changed while it was copied. A
// source that is the target itself, or no regular file (a directory, a
// FIFO, a device), is refused (5). An OS/2 code.
int HostCopyFile(const char* sourceHost, const char* targetHost, bool append);
// HostCopyFile on OS/2 paths. The paths that HostCopySourceKind and
// HostOpenCopyTarget resolved last serve here when they are the same paths
// and the program has changed no name since.
int HostCopyOs2(const char* os2Source, const char* os2Target, bool append);
// HostCopyFile from a listed file (listed_file.h): the source is opened
// relative to its directory's descriptor by its exact name.
struct ListedFile;
int HostCopyListed(const ListedFile& source, const char* os2Target, bool append);
// HostSameFileOs2 with a listed file on one side.
int HostSameFileListed(const ListedFile& file, const char* os2Path, int* same);
// From here on HostCopyOs2 resolves its paths itself: a file is opened by
// path for another purpose (MOVE's own test of its source, say), and the
// tests resolved last may belong to another file's copy that never came.
void HostForgetTestedPaths();

// The engine's tests around a copy, on OS/2 paths. Opening never waits (a
// FIFO without a writer opens at once) and never changes a file.
// The source, for reading; 0 and the descriptor, or the OS/2 code.
int HostOpenCopySource(const char* os2Path, int* fd);
// The target as the copy will meet it: an existing file is opened for
// writing without truncating it (5 when it is read-only), a device or FIFO
// for reading, so that its type can be tested; a missing file is not
// created: *fd is -1 and the answer 0 when its directory exists and may be
// written, else 3 (missing directory) or 5. *exists tells whether something
// of that name is there (a readonly file, a directory), whatever the answer.
int HostOpenCopyTarget(const char* os2Path, int* fd, bool* exists);
// *same 1 when the two OS/2 paths name one existing file by identity (device
// and inode: hard links, another letter case, a directory reached through a
// link, one directory under two drive letters), else 0; an OS/2 code of the
// path resolution (a missing file is no error).
int HostSameFileOs2(const char* os2A, const char* os2B, int* same);
// What a copy's source is, from one look at it (nothing opened, nothing
// waits): 0 and *regular true for a regular file, false for a FIFO, socket
// or device (a directory counts as no file: 5); else the OS/2 code of the
// look-up (2, 3, 15, 21 ...). Failable through host_faults.h (CALL_OPEN).
int HostCopySourceKind(const char* os2Path, bool* regular);
// Closes a descriptor the calls above opened (-1 is ignored).
void HostCloseCopyHandle(int fd);
