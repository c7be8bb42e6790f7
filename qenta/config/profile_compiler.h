// The profile compiler: applies a text profile to the program's own options
// block and writes the block into a program file behind its marker.
#pragma once

#include <string>

#include "qenta/platform/host_stream.h"

// The whole /PROFILE run. Returns after the block was written; every failure
// ends the program (exit code -1, or 0 for the seek failures).
void CompileProfile(const char* targetName, const char* profileName);

// Applies every line of the profile to the in-memory block: 1 when the
// profile was read, 0 when it could not be opened. The lines that cannot be
// applied as written are told, one line of text each ("Line 3 of NAME:
// ..."): on standard output, or appended to report when it is given.
int ApplyProfile(const char* profileName, std::string* report = nullptr);

// Applies one profile line (without its line feed) to the in-memory block;
// says what was wrong with it when it names an option it cannot set as
// written (empty for a line that applied, and for a comment).
std::string ApplyProfileLine(const char* line);

// Searches the open file for the marker in blocks of the buffer's 8192
// bytes; returns 1 with the file positioned on the first byte after the
// marker's NUL. Ends the program when the marker is not there.
int LocateBlock(char* buffer, const char* marker, int markerLength, HostStream* file);
