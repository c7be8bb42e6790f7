// What the secure erase must know before it writes a file in place: whether
// the name is a symbolic link (the link is the list's entry and is removed
// as a link; the file it points at is not in the list and is never
// written), and whether an open handle is the file that the name itself
// names (a link put in the file's place between the test and the open would
// have been followed).
#pragma once

// 1 when the OS/2 path names a symbolic link, 0 when it names something
// else, or an OS/2 code as a negative number (-2 when nothing of that name
// is there, -3 when a directory on the way is missing).
int HostIsSymbolicLink(const char* os2Path);
// True when the open handle is the file that the path itself names.
bool HostHandleIsPath(int fd, const char* os2Path);
