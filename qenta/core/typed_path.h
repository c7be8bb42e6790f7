// Paths the user types, at the command line, at a prompt or in a command
// word's argument: a Linux path among them becomes the OS/2 path on the
// mapped drive that holds it, by one rule for every place.
//
// Where sources and options are typed together (the command line, LISTS
// More), a piece is a Linux path when it holds a `/` after its first
// character, or is a single `/name` that exists, so that /D, /T and /S...
// stay options. Where one path is typed (a copy, move or subcopy target,
// an append file, a list file's name), a text that begins with `/` is
// always a Linux path, existing or not, as is one with a `/` further on.
// C:/OS2 is an OS/2 path written with the other separator.
#pragma once

#include <cstddef>

// A piece of sources and options that names a Linux path (an @ in front
// looked past).
bool IsHostPathArgument(const char* argument);
// A text typed for one path that names a Linux path.
bool IsHostSinglePath(const char* text);

// The Linux path text (size bytes) as the OS/2 path of its drive, in place,
// in the case typed: 0, or the reason it cannot be one (15 no mapped drive
// holds it, 123 a name in it holds a backslash, 206 too long).
int HostTextToOs2(char* text, size_t size);

// For the text typed where one path is asked: a Linux path is made the OS/2
// path; false after the message box said why it cannot be one. Other texts
// stay as they are.
bool TakeTypedPath(char* text, size_t size);

// For a text of sources and options (LISTS More): every piece that is a
// Linux path is made the OS/2 path in the case typed, other pieces are
// upper-cased as the command line upper-cases them. A Linux path that
// cannot be one is reported and left out.
void TakeTypedSources(char* text, size_t size);
