// Ends of the program. The fatal message goes through the console backend,
// so that the in-memory console records it as it records the banner.
#include "qenta/base/fatal_exit.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qenta/platform/console.h"

void ExitProgram(int code) {
    fflush(stdout);
    exit(code);
}

void FatalError(int rc, const char* format, ...) {
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    console->writeStdout(message, strlen(message));
    ExitProgram(rc);
}
