// Every way out of the program: the exit actions that give back the
// hard-error mode, the cursor, the keyboard and the terminal, and the two
// ends that run them (a plain exit with a code, and a fatal service error
// printed first). The actions themselves are the screen services'.
#include "qenta/core/program_exit.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "qenta/ui/screen.h"

static void AllowHardErrors() { HardErrorsOn(); }
static void GiveCursorBack() { RestoreCursor(); }
static void GiveKeyboardBack() { RestoreKbd(); }
static void GiveTerminalBack() { ScreenClose(); }

void RegisterExitActions() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // atexit runs them last registered first: hard errors, cursor,
    // keyboard, and the terminal after everything that may still draw.
    atexit(GiveTerminalBack);
    atexit(GiveKeyboardBack);
    atexit(GiveCursorBack);
    atexit(AllowHardErrors);
}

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
    WriteStdout(message);
    ExitProgram(rc);
}
