// The critical-error dialog: consumes LastError after a failing call and asks
// the user to continue, retry, format or quit.
#pragma once

// 0 nothing pending, 1 retry, 2 file not found, -1 give up; Quit ends the program.
int CriticalErrorCheck();
