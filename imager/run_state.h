// The state of one imager run that every part of it reads or sets: the
// final error and the number printed with it, the formatting flag of a
// build, and the ways a run reports an OS/2 error and ends.
#pragma once

#include <cstdint>

struct ImagerRun {
    uint16_t finalError = 0;     // the run's error code; the exit code when not 0 at the end
    uint16_t messageNumber = 0;  // printed with the final error; set by each failure site
    bool formatSwitch = false;   // /f was on the command line
    bool formatFlag = false;     // the build formats every track from now on; never cleared
};
extern ImagerRun run;

// Prints "\n<prefix> (nnn)-->" and the text of the return code to standard
// output; nothing for 0 and for 27 (sector not found). Returns rc.
int ReportError(int rc, int number);
// For rc not 0: reports it, restores the drive, sounds the failure beeps
// and ends the process with rc. Returns at once for 0.
void FatalExit(int rc, int number);
// The end of every run that reaches the driver's last step: restore the
// drive, then FatalExit with the final error, or the success beeps and exit 0.
[[noreturn]] void EndRun();
