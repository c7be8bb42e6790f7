// Ends of the program. The fatal message goes through the console backend,
// so that the in-memory console records it as it records the banner.
#include "qenta/base/fatal_exit.h"

#include <cstdarg>
#include <cstring>

#include "qenta/platform/console.h"
#include "qenta/platform/host_exit.h"
#include "qenta/platform/text_format.h"

void ExitProgram(int code) {
    HostExit(code);
}

void FatalError(int rc, const char* format, ...) {
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    FormatTextList(message, sizeof message, format, arguments);
    va_end(arguments);
    console->writeStdout(message, strlen(message));
    ExitProgram(rc);
}
