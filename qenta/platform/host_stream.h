// The C library's streams, for the few callers that work on host files by
// the names they were given rather than through the OS/2 file calls (the
// profile compiler reads its profile and rewrites the program file it is
// given), and standard output and standard error, for what is printed before
// the screen is taken or after it is gone. Opening, reading, writing,
// seeking and closing a stream can be failed through host_faults.h as the
// file calls can. Above the layer a stream is only held and handed back.
#pragma once

#include <cstddef>
#include <cstdio>

using HostStream = FILE;

// Opens the host path with an fopen mode ("r", "r+b", ...); nullptr when it
// cannot be opened.
HostStream* HostStreamOpen(const char* hostPath, const char* mode);
// Closes the stream; false when data could not be written out (the stream
// is gone either way).
bool HostStreamClose(HostStream* stream);
// Reads one line into piece, as fgets: at most size - 1 bytes, up to and
// with its line feed, NUL-terminated; false at the end or on a failure.
bool HostStreamLine(HostStream* stream, char* piece, int size);
// True when the reads have come to the end of the file: after a read that
// gave nothing, false means that it failed (a directory, an I/O error).
bool HostStreamAtEnd(HostStream* stream);
// The next byte, left in the stream for the next read; -1 at the end.
int HostStreamPeek(HostStream* stream);
// Reads up to size bytes; the bytes read (fewer at the end or on a failure).
size_t HostStreamRead(HostStream* stream, void* buffer, size_t size);
// Writes size bytes; the bytes written (fewer on a failure).
size_t HostStreamWrite(HostStream* stream, const void* buffer, size_t size);
// Moves to offset bytes from the start; false when it cannot.
bool HostStreamSeek(HostStream* stream, long offset);
// The position from the start; -1 when it cannot be told.
long HostStreamTell(HostStream* stream);

// Prints on standard output, printf style.
void HostPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Sends what was printed on standard output.
void HostFlushOutput();
// Writes text on standard error and sends it at once.
void HostPrintError(const char* text);
