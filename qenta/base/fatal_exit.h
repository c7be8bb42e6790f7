// The two ends of the program that every layer may take: a plain exit with a
// code, and a fatal service error printed first. Both run the exit actions
// that start-up registered (qenta/app/program_exit.h), which give the
// keyboard, the cursor and the terminal back.
#pragma once

// Ends the program with code (as the shell sees it: modulo 256).
[[noreturn]] void ExitProgram(int code);
// Prints a printf-style message that names the failing service on standard
// output and ends the program with the OS/2 return code as exit code.
[[noreturn]] void FatalError(int rc, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
