// The exit actions that give back the hard-error mode, the cursor, the
// keyboard and the terminal. The actions themselves are the screen
// services'; the ends that run them live in qenta/base/fatal_exit.cpp.
#include "qenta/app/program_exit.h"

#include "qenta/platform/host_exit.h"
#include "qenta/ui/screen.h"

static void AllowHardErrors() { HardErrorsOn(); }
static void GiveCursorBack() { RestoreCursor(); }
static void GiveKeyboardBack() { RestoreKbd(); }
static void GiveTerminalBack() { ScreenClose(); }

void RegisterExitActions() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The actions run last registered first: hard errors, cursor, keyboard,
    // and the terminal after everything that may still draw.
    HostAtExit(GiveTerminalBack);
    HostAtExit(GiveKeyboardBack);
    HostAtExit(GiveCursorBack);
    HostAtExit(AllowHardErrors);
}
