// Text formatted into the caller's buffer, printf style. The formatting is
// the C library's; this is the one part of its stdio that the logic above
// the layer uses, and nothing here reaches a file or a stream.
#pragma once

#include <cstdarg>
#include <cstddef>

// As snprintf: at most size bytes including the NUL are written; answers
// the length the whole text has (so a result of size or more means it was
// cut).
int FormatText(char* out, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The same with the arguments already taken by va_start.
int FormatTextList(char* out, size_t size, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));
