// The per-user profile: a profile that every start applies to the options
// block read from the program file, in memory only, so that a user changes
// the settings of a program installed for the whole machine without writing
// to it. The program file's own block is kept beside it for /PROFILE, which
// writes the running program's block without the user's settings.
#pragma once

#include <string>

#include "qenta/config/options_block.h"

struct UserProfileState {
    bool applied;                   // a profile was looked for; programFileBlock holds the block before it
    OptionsBlock programFileBlock;  // the options as the program file holds them
    std::string report;             // what applying the profile had to say, until it is told
};
extern UserProfileState userProfile;

// Looks for the per-user profile and applies it, keeping the program file's
// block first. Says nothing itself: its problems wait in the report.
void ApplyUserProfile();
// The report, given up: the next call gives "" (it is told once).
std::string TakeUserProfileReport();
// Puts the program file's own block back in force.
void UseProgramFileOptions();
