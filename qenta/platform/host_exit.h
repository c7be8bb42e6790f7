// The end of the process: the actions the C library runs when the program
// exits, and the exit itself once what went to standard output is out.
#pragma once

// Runs action at the exit, after every action registered later (the last
// registered runs first).
void HostAtExit(void (*action)());
// Flushes standard output and exits with code, running the exit actions.
[[noreturn]] void HostExit(int code);
