// The per-user profile: where it is looked for, what it changes in memory,
// what it says about lines it cannot apply and about a path that holds no
// file, and the program file's own block kept for /PROFILE.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "qenta/config/options_block.h"
#include "qenta/config/user_profile.h"
#include "qenta/platform/host_faults.h"
#include "tests/support/state_reset.h"

namespace fs = std::filesystem;

namespace {

class UserProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        savedConfig = getenv("XDG_CONFIG_HOME");
        if (const char* home = getenv("HOME")) savedHome = home;
        dir = fs::temp_directory_path() /
              ("qenta_user_profile_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        Environment(dir / "home", dir / "config");
    }
    void TearDown() override {
        Environment(savedHome, savedConfig);
        ResetGlobalState();
        fs::remove_all(dir);
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    static void Environment(const std::optional<std::string>& home, const std::optional<std::string>& config) {
        Set("HOME", home);
        Set("XDG_CONFIG_HOME", config);
    }
    // Writes a profile at the path below the test's directory.
    std::string Profile(const std::string& relative, const std::string& text) {
        fs::path path = dir / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::optional<std::string> savedHome, savedConfig;
    fs::path dir;
};

TEST_F(UserProfileTest, ConfigHomeWhenAbsoluteElseDotConfigInHome) {
    Profile("config/qenta/qenta.pro", "THERMO C\n");
    Profile("home/.config/qenta/qenta.pro", "THERMO H\n");
    std::string config = (dir / "config").string();
    struct Case {
        std::optional<std::string> xdg;
        char thermo;
    } cases[] = {
        {config, 'C'},
        {config + "/", 'C'},
        {std::nullopt, 'H'},
        {"", 'H'},
        {"config", 'H'},  // relative: not taken, wherever the program started
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        ResetGlobalState();
        Environment(dir / "home", c.xdg);
        ApplyUserProfile();
        EXPECT_EQ(options.THERMO, c.thermo);
        EXPECT_EQ(TakeUserProfileReport(), "");
    }
}

TEST_F(UserProfileTest, NoProfileChangesNothingAndSaysNothing) {
    OptionsBlock before = options;
    ApplyUserProfile();
    EXPECT_EQ(0, memcmp(&before, &options, sizeof before));
    EXPECT_EQ(TakeUserProfileReport(), "");
    // Neither does a configuration home that is no directory.
    Profile("config", "THERMO N\n");
    ApplyUserProfile();
    EXPECT_EQ(0, memcmp(&before, &options, sizeof before));
    EXPECT_EQ(TakeUserProfileReport(), "");
}

TEST_F(UserProfileTest, EveryFormAppliesInMemoryAndProblemsAreToldOnce) {
    std::string path = Profile("config/qenta/qenta.pro",
                               "; my settings\n"
                               "PF2 \"View\" COMMAND less / /Q\n"
                               "ALT-E vi /\n"
                               "FCOLORDEFAULT BLUE WHITE\n"
                               "PF12 \"x\" MARK\n"
                               "DEFAULTSORT fa\n"
                               "STARTUP D\n");
    OptionsBlock programFile = options;
    ApplyUserProfile();
    EXPECT_STREQ(options.pfCommands[1], "COMMAND less / /Q");
    EXPECT_EQ(std::string(options.pfLabels[0] + 20, 4), "View");
    EXPECT_STREQ(options.altCommands[4], "vi /");
    EXPECT_EQ(options.colourAttributes[DEFAULT], 0x1F);
    EXPECT_STREQ(options.DEFAULTSORT, "FA");
    EXPECT_EQ(options.STARTUP, 'D');
    EXPECT_EQ(TakeUserProfileReport(),
              "Line 5 of " + path + ": PF12 names no function key (PF1 to PF10, then S, C or A or nothing)\n");
    EXPECT_EQ(TakeUserProfileReport(), "");
    // The program file's block is kept whole for /PROFILE.
    UseProgramFileOptions();
    EXPECT_EQ(0, memcmp(&programFile, &options, sizeof programFile));
}

TEST_F(UserProfileTest, APathThatHoldsNoFileIsToldAndNothingApplies) {
    fs::path path = dir / "config/qenta/qenta.pro";
    OptionsBlock before = options;
    // A directory; then a FIFO, which must not make the start wait for a
    // writer.
    fs::create_directories(path);
    ApplyUserProfile();
    EXPECT_EQ(TakeUserProfileReport(), "Profile file " + path.string() + " is not a file, its settings are not applied\n");
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    ApplyUserProfile();
    EXPECT_EQ(TakeUserProfileReport(), "Profile file " + path.string() + " is not a file, its settings are not applied\n");
    EXPECT_EQ(0, memcmp(&before, &options, sizeof before));
}

// A profile that is there but cannot be opened (no permission, for one; the
// open is failed through the fault switches, since the tests may run as
// root) is told, and the settings stay those of the program file; one whose
// reading fails is told too.
TEST_F(UserProfileTest, AProfileThatCannotBeOpenedIsToldAndNothingApplies) {
    std::string path = Profile("config/qenta/qenta.pro", "THERMO N\n");
    OptionsBlock before = options;
    hostFaults.callErrno[CALL_OPEN] = EACCES;
    ApplyUserProfile();
    HostFaultsClear();
    EXPECT_EQ(TakeUserProfileReport(), "Profile file " + path + " cannot be read, its settings are not applied\n");
    EXPECT_EQ(0, memcmp(&before, &options, sizeof before));
    // A read that fails after the first line leaves what applied, and says
    // that the rest is missing.
    Profile("config/qenta/qenta.pro", "THERMO N\nLOGO N\n");
    hostFaults.callErrno[CALL_READ] = EIO;
    hostFaults.callPasses[CALL_READ] = 1;
    ApplyUserProfile();
    HostFaultsClear();
    EXPECT_EQ(options.THERMO, 'N');
    EXPECT_EQ(options.LOGO, before.LOGO);
    EXPECT_EQ(TakeUserProfileReport(),
              "Profile file " + path + " cannot be read to its end; what was read is applied\n");
}

}  // namespace
