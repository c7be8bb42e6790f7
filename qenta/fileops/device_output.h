// The devices a copy can go to: the printers PRN, LPT1 and LPT2, whose data
// goes to the print command, and CON, the terminal. The full screen cannot
// take raw text, so CON shows the file below it the way a child program's
// output shows, and the screen comes back after a key.
#pragma once

#include "qenta/core/fs_service.h"
#include "qenta/fileops/file_steps.h"

// Sends source to the device named by device (PRN, CON, LPT1 or LPT2 in any
// case, without colon). The per-file result codes of file_steps.h: done,
// cancelled (the user stopped the print), stop (the print command failed or
// the file could not be read: reported, the run ends).
StepResult CopyToDevice(FileRef source, const char* device);
// The same for what the file open on handle holds (a list written to a
// device goes to an unnamed file first); the handle stays open.
StepResult HandleToDevice(int handle, const char* device);
