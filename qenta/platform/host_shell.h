// What a Linux command processor needs from the file manager's command
// lines: file names turned into host paths and quoted for the shell, the
// interactive shell of SHELL and the mark in front of its prompt. The OS/2
// side hands over OS/2 paths and texts; the shell's rules stay here.
#pragma once

#include <cstddef>

// Appends text to out (room bytes in all, used of them filled) quoted for
// the shell wherever it holds a character the shell would act on, so that
// the shell hands the command exactly these bytes as one word. A text of
// safe characters only is appended as it is. The new length, or -1 when it
// does not fit (out is then left as it was).
int QuoteForShell(const char* text, char* out, size_t room, size_t used);

// The host directory of an OS/2 directory path (C:\DIR\ or C:\DIR), without
// a trailing slash except for the host root itself; false when the path has
// no drive or the directory cannot be found.
bool HostDirectoryOf(const char* os2Dir, char* out, size_t size);
// The host directory of the drive (0 for A:); false when it is not mapped.
bool DriveHostDirectory(int drive, char* out, size_t size);

// The interactive shell: OS2_SHELL, else SHELL, else /bin/sh.
const char* InteractiveShell();
// Whether a program of that name can be started as the command processor
// would start it: a name with a slash must be an executable file there, a
// name without one must be found so on PATH.
bool ProgramStartable(const char* name);
// Puts mark (code page 437 bytes, shown as the terminal shows cells) in
// front of the prompt of the shells started from now on: PS1, or the
// shells' own default prompt when PS1 is not set. UndoShellPromptMark puts
// the variable back as it was.
void SetShellPromptMark(const char* mark);
void UndoShellPromptMark();
