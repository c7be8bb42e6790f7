// The program's entry: what the command-line arguments select, and the
// run from banner to exit code.
#pragma once

// How one argument is taken.
bool IsDriveArgument(const char* argument);
// Whether the single argument asks for the help pages rather than an analyse.
bool IsHelpArgument(const char* argument);
// Whether a third argument is the /f switch (its second character f or F).
bool IsFormatSwitch(const char* argument);

// Runs the imager on the arguments (without the program name); never returns.
[[noreturn]] void ImagerMain(int argumentCount, char** arguments);
