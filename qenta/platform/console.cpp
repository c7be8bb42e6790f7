// The backend in force. Only the tests change it (to the memory console);
// the program always runs on the terminal.
#include "qenta/platform/console.h"

const ConsoleBackend* console = &terminalConsole;
