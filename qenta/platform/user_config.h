// The per-user settings file and the one wait on the terminal before the
// screen is taken. The profile lives where the base-directory rules of the
// desktop put configuration: $XDG_CONFIG_HOME/qenta/qenta.pro, or
// ~/.config/qenta/qenta.pro when the variable is unset, empty or not an
// absolute path.
#pragma once

#include <string>

enum UserProfileKind : int {
    USER_PROFILE_NONE = 0,      // no home to look in, or nothing at the path
    USER_PROFILE_FILE,          // something to read (which may still refuse it)
    USER_PROFILE_NOT_A_FILE,    // a directory, FIFO, device or socket in its place
};
// The profile's host path in *path and what is there.
int FindUserProfile(std::string* path);

// With the terminal console in force and a terminal on standard input and
// output: writes the prompt and waits until the user presses Enter (or the
// input ends). Does nothing otherwise, so no run without a user waits.
void WaitForEnterOnTerminal(const char* prompt);
