// Files named by OS/2 paths, and the calls on their handles: the path is
// resolved case-insensitively inside its drive, then the host call is made.
// Every call answers an OS/2 code (0 for success) from the one errno table
// and can be failed through host_faults.h. Handles are host descriptors.
//
// Names that do not exist yet (a created file, a rename's new name, a new
// directory) keep the letter case the caller gives them; existing ones are
// found in any case.
#pragma once

#include <cstdint>

// Access and creation flags of HostOpen. Every open is binary here.
constexpr int OPEN_READ = 0x0001;
constexpr int OPEN_WRITE = 0x0002;
constexpr int OPEN_READWRITE = OPEN_READ | OPEN_WRITE;
constexpr int OPEN_CREATE = 0x0010;     // create the file when it is missing
constexpr int OPEN_TRUNCATE = 0x0020;   // an existing file is cut to 0 bytes
constexpr int OPEN_EXCLUSIVE = 0x0040;  // with OPEN_CREATE: fail (80) when it exists
constexpr int OPEN_APPEND = 0x0080;     // every write goes to the end
constexpr int OPEN_BINARY = 0;

// The permission of a file an open creates: read and write (for everyone the
// process's umask allows, as other Linux programs create files).
constexpr int CREATE_READ_WRITE = 0666;

// Seek origins.
constexpr int SEEK_FROM_START = 0;
constexpr int SEEK_FROM_CURRENT = 1;
constexpr int SEEK_FROM_END = 2;

// The host open(2) flags of OPEN_* flags, for the layer's own opens.
int HostOpenFlags(int flags);
// A descriptor the layer opened itself for a file: a directory is refused
// (closed, ERROR_ACCESS_DENIED), a FIFO's open without waiting is made
// blocking again, and no archive bit is counted as set through it yet.
int HostAcceptOpened(int fd);

// Opens the file for reading; 0 and the descriptor, or the OS/2 code.
int HostOpenRead(const char* os2Path, int* fd);
// Opens with OPEN_* flags and, when it creates the file, permission `mode`.
// A directory is refused (5). Nothing waits: a FIFO opens at once (and is
// then a pipe to CheckDevice), as does a device.
int HostOpen(const char* os2Path, int flags, int mode, int* fd);
// An unnamed file for reading and writing that goes when its last handle is
// closed (O_TMPFILE in the temporary directory, else a name removed at
// once); 0 and the descriptor, or the OS/2 code.
int HostOpenScratch(int* fd);
// Reads up to length bytes; *got 0 at the end of the file.
int HostRead(int fd, void* buffer, uint32_t length, uint32_t* got);
// Writes all length bytes (*put tells how many went out before a failure);
// a full disk is 112. The first write through a handle sets the file's
// archive bit, as every write to a file's data does on OS/2.
int HostWrite(int fd, const void* buffer, uint32_t length, uint32_t* put);
int HostClose(int fd);
// Moves the position (SEEK_FROM_*); *position the new one from the start.
int HostSeek(int fd, int64_t offset, int origin, int64_t* position);
// Cuts or extends the file to size bytes.
int HostSetSize(int fd, uint64_t size);
// Puts the file's data on the device before it answers.
int HostFlush(int fd);

// Deletes a file (a symbolic link is removed as a link); 2 or 3 when it is
// not there, 5 for a directory or a file the user may not delete, 32 when
// the file is in use.
int HostDelete(const char* os2Path);
// Renames or moves a file or directory without ever replacing anything, as
// on OS/2: an existing target is 5, another file system 17. A target that
// differs from the source only in letter case renames the file to that case.
int HostMove(const char* fromOs2, const char* toOs2);
// As HostMove, for a caller that has asked the user: an existing target is
// replaced in the same step (it is never deleted first).
int HostMoveReplacing(const char* fromOs2, const char* toOs2);
// Creates a directory under the name as given; 5 when something of that
// name (in any case) is there already.
int HostMakeDir(const char* os2Path);
// What an OS/2 path names, followed through symbolic links, for a caller
// that must not open what it cannot read: NODE_DEVICE is a character or
// block device, FIFO or socket; NODE_NONE anything missing or unreadable.
constexpr int NODE_NONE = 0;
constexpr int NODE_FILE = 1;
constexpr int NODE_DIRECTORY = 2;
constexpr int NODE_DEVICE = 3;
int HostNodeKind(const char* os2Path);

// *same 1 when the two OS/2 paths name one file or directory (same device
// and inode: hard links, names in another case, paths through symbolic
// links, one directory under two drive letters), else 0; a path that does
// not exist is no file at all (0). An OS/2 code for a path that cannot be
// resolved (15 invalid drive, 21 not ready); 2 and 3 count as not the same.
int HostSameFile(const char* os2A, const char* os2B, int* same);
// The same test on host paths.
bool HostSameInode(const char* hostA, const char* hostB);

// The host rename calls on host paths, for the platform's own users (the
// copy's temporary name): never replacing, and replacing in one step.
int HostRenameNoReplace(const char* fromHost, const char* toHost);
int HostRenameReplacing(const char* fromHost, const char* toHost);
