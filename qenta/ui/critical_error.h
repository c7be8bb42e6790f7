// The critical-error dialog: consumes LastError after a failing call and asks
// the user to continue, retry, format or quit.
#pragma once

#include <cstdint>

// The last OS/2 return code that a failing call left for the check; 0 when
// nothing is pending. The file-system services set it, the check takes it.
extern int32_t LastError;

// 0 nothing pending, 1 retry, 2 file not found, -1 give up; Quit ends the program.
int CriticalErrorCheck();
