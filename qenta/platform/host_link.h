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
// A symbolic link moved across file systems stays a link, as mv makes it:
// makes at os2Target a link with the contents and the modification time of
// the link os2Source (which may dangle), leaving the source as it is. With
// replace a file of that name is replaced in one step (the link is made
// under a temporary name beside it and renamed over it); without, an
// existing name is error 5 and nothing changes. Any failure leaves no new
// name behind.
int HostCopyLink(const char* os2Source, const char* os2Target, bool replace);
// True when the open handle is the file that the path itself names.
bool HostHandleIsPath(int fd, const char* os2Path);
// The hard links of what the host path itself names (a link: the link);
// 0 when nothing is there.
int HostLinkCount(const char* hostPath);
