// Ending the program: every way out runs the registered exit actions, which
// give the keyboard, the cursor shape and the hard-error mode back.
#pragma once

// Registers the three exit actions of start-up (once).
void RegisterExitActions();
// Ends the program with code (as the shell sees it: modulo 256).
[[noreturn]] void ExitProgram(int code);
// Prints a printf-style message that names the failing service on standard
// output and ends the program with the OS/2 return code as exit code.
[[noreturn]] void FatalError(int rc, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
