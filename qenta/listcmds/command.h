// COMMAND: any command line run for the file on the cursor line, or once for
// every marked file, with parts of each file's name put in by the
// substitution flags (/F /N /E /D /P /S, the plain slash, // and /+). The
// names put in are the files' host paths, each quoted for the shell where
// it needs it, so that no file name can change what the command does. The
// Alt+letter slots run through the same machinery.
#pragma once

#include <cstddef>

// The built command line. Large enough for several host paths of the
// longest kind; a line that would not fit is refused, never cut.
constexpr size_t COMMAND_LINE_SIZE = 8192;

struct CommandState {
    char line[COMMAND_LINE_SIZE];  // the line last built, reused for every file
    bool failed;                   // a command of this run failed or was refused
    const char* refusal;           // why BuildCommandLine built nothing (a line of text)
    // The entries that /+ took in while the last line was built (each /+
    // is two characters of the text, so the text bounds their number).
    int taken[COMMAND_LINE_SIZE / 2];
    int takenCount;
};
extern CommandState commandState;

// The COMMAND handler: the text given, or asked for; a leading + runs it for
// the marked files.
void CommandCommand(char* argument);
// Runs one command text as COMMAND does, without the pause (the Alt+letter
// slots and COMMAND itself).
void RunCommandText(const char* text);
// The Alt+letter slot runner for AltCommand.
int RunAltCommandText(const char* text);

// Writes the command line of text for the file on *line into out (size
// bytes); /+ moves *line on when mayTake. The end of the text written, or
// null with commandState.refusal saying why: the line would not fit, or a
// file's directory is gone. A refused line is never run, not even in part.
char* BuildCommandLine(const char* text, char* out, size_t size, int* line, bool mayTake);
// The first marked line after *line: safe-marks its entry, stores the line
// and returns true; false when there is none.
bool NextMarked(int* line);
// The entry's size, attributes, date and time read from the disk again;
// unchanged when the file is not found.
void RefreshEntry(int entry);
