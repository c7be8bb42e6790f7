// The per-user profile, applied line by line with the profile compiler's
// rules. A profile that is missing is no error: most users have none. One
// that is there but cannot be read is told, and the program goes on with
// the settings of its program file.
#include "qenta/config/user_profile.h"

#include "qenta/config/profile_compiler.h"
#include "qenta/platform/user_config.h"

UserProfileState userProfile = {.applied = false, .programFileBlock = {}, .report = ""};

void ApplyUserProfile() {
    userProfile.programFileBlock = options;
    userProfile.applied = true;
    userProfile.report.clear();
    std::string path;
    switch (FindUserProfile(&path)) {
        case USER_PROFILE_NONE: return;
        case USER_PROFILE_NOT_A_FILE:
            userProfile.report = "Profile file " + path + " is not a file, its settings are not applied\n";
            return;
        default: break;
    }
    if (ApplyProfile(path.c_str(), &userProfile.report) == 0)
        userProfile.report = "Profile file " + path + " cannot be read, its settings are not applied\n";
}

std::string TakeUserProfileReport() {
    std::string report;
    report.swap(userProfile.report);
    return report;
}

void UseProgramFileOptions() {
    if (userProfile.applied) options = userProfile.programFileBlock;
}
