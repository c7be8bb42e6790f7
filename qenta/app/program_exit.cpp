// The exit actions that give back the hard-error mode, the cursor, the
// keyboard and the terminal. The actions themselves are the screen
// services'; the ends that run them live in qenta/base/fatal_exit.cpp.
#include "qenta/app/program_exit.h"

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
