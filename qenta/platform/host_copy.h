// The system copy call on host files: the data (copy_file_range, else read
// and write), then the modification time, the permission bits and the
// user.* extended attributes, which are the OS/2 extended attributes here.
#pragma once

// Copies sourceHost over targetHost, replacing it, or appends its data to
// targetHost. Fails (282) when the source has extended attributes that the
// target cannot take; a copy that fails leaves no half-written target (a new
// or replaced target is removed, an appended one cut back to its old size).
// A source that is the target itself, or no regular file (a directory, a
// FIFO, a device), is refused (5). An OS/2 code.
int HostCopyFile(const char* sourceHost, const char* targetHost, bool append);
