// The critical-error dialog: consumes LastError after a failing call and asks
// the user to continue, retry, format or quit.
#pragma once

#include <cstdint>

// The last OS/2 return code that a failing call left for the check; 0 when
// nothing is pending. The file-system services set it, the check takes it.
extern int32_t LastError;

// What the check answers. Quit in its menu ends the program.
enum CheckAnswer : int {
    CHECK_GIVE_UP = -1,   // Continue or Esc in the report: the failure stands
    CHECK_NOTHING = 0,    // nothing was pending
    CHECK_RETRY = 1,      // Retry, or the diskette was formatted: repeat the call
    CHECK_NOT_FOUND = 2,  // file not found, left to the caller without a report
};
CheckAnswer CriticalErrorCheck();
