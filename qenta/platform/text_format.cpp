// Formatting into memory through the C library's vsnprintf.
#include "qenta/platform/text_format.h"

#include <cstdio>

int FormatText(char* out, size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int length = FormatTextList(out, size, format, arguments);
    va_end(arguments);
    return length;
}

int FormatTextList(char* out, size_t size, const char* format, va_list arguments) {
    return vsnprintf(out, size, format, arguments);
}
