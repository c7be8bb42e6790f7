// Linux paths on the command line: which arguments are host paths rather
// than options or OS/2 paths, and the OS/2 path each becomes on the drive
// whose host directory holds it; one that no drive holds ends the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "qenta/app/startup.h"
#include "qenta/core/typed_path.h"
#include "tests/support/console_memory.h"
#include "tests/support/death_test_dir.h"
#include "tests/support/state_reset.h"
#include "qenta/platform/drive_map.h"
#include "qenta/ui/screen.h"

namespace {

class HostPathArgsTest : public ::testing::Test {
protected:
    std::string root;  // D:'s host directory

    void SetUp() override {
        ResetGlobalState();
        char pattern[] = "/tmp/qenta_args_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        RemoveInDeathTestChild(root);
        for (const char* dir : {"/share", "/share/doc", "/sub", "/inc"})
            ASSERT_EQ(0, mkdir((root + dir).c_str(), 0755));
        setenv("QENTA_DRIVES", ("C=/;D=" + root).c_str(), 1);
        ASSERT_EQ(0, chdir((root + "/sub").c_str()));
        DriveMapInit();
        MemConsoleInstall(80, 25, true);
        VideoInit();
        MemClearRecords();
    }
    void TearDown() override {
        if (chdir("/") != 0) ADD_FAILURE();
        std::string command = "rm -rf '" + root + "'";
        if (system(command.c_str()) != 0) ADD_FAILURE() << command;
        unsetenv("QENTA_DRIVES");
        DriveMapInit();
    }

    std::string Parse(std::vector<std::string> words) {
        words.insert(words.begin(), "qenta");
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ParseCommandLine(static_cast<int>(words.size()), argv.data(), startup.SourceString);
        return startup.SourceString;
    }
};

TEST_F(HostPathArgsTest, HostPathsBecomeThePathsOfTheirDrives) {
    struct {
        std::string argument;
        std::string source;  // what it adds to the source string
    } cases[] = {
        {root + "/share/doc", "D:\\share\\doc "},  // the longest mapped directory wins
        {root, "D:\\ "},
        {root + "/share/", "D:\\share "},
        {root + "/inc/*.h", "D:\\inc\\*.h "},      // wild cards kept, case as typed
        {root + "/inc/../share//./doc", "D:\\share\\doc "},
        {"../share/doc", "D:\\share\\doc "},       // relative to the working directory
        {"./x", "D:\\sub\\x "},
        {"../../" + root.substr(5) + "/inc", "D:\\inc "},
        {"/usr", "C:\\usr "},                      // exists: a path, not /U
        {"/tmp", "C:\\tmp "},                      // not /T
        {"/nonexistent/dir", "C:\\nonexistent\\dir "},  // a second slash
        {"@" + root + "/list.txt", "@D:\\list.txt "},
        // Options and OS/2 paths keep their forms.
        {"/d", "/D "},
        {"/t", "/T "},
        {"/sna", "/SNA "},
        {"c:/os2", "C:/OS2 "},
        {"docs", "DOCS "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(c.source, Parse({c.argument}));
    }
    // ~/ is the home directory, as the shell would make it of an unquoted one.
    const char* home = getenv("HOME");
    std::string savedHome = home != nullptr ? home : "";
    setenv("HOME", (root + "/share").c_str(), 1);
    EXPECT_EQ("D:\\share\\.* ", Parse({"~/.*"}));
    EXPECT_EQ("D:\\sub\\~x\\y ", Parse({"~x/y"}));  // only ~/ is the home
    setenv("HOME", savedHome.c_str(), 1);
    // A host path given with options: each keeps its place.
    EXPECT_EQ("/D D:\\inc /SFA ", Parse({"/d", root + "/inc", "/sfa"}));
    EXPECT_EQ(0, listSource.SubtreeMode);
}

TEST_F(HostPathArgsTest, ArgumentsThatAreHostPaths) {
    EXPECT_TRUE(IsHostPathArgument("/usr"));
    EXPECT_TRUE(IsHostPathArgument("share/doc"));
    EXPECT_TRUE(IsHostPathArgument("/x/y"));
    EXPECT_FALSE(IsHostPathArgument("/D"));
    EXPECT_FALSE(IsHostPathArgument("/PROFILE"));
    EXPECT_FALSE(IsHostPathArgument("/Sxyz"));
    EXPECT_FALSE(IsHostPathArgument("C:\\OS2"));
    EXPECT_FALSE(IsHostPathArgument("?"));
}

TEST_F(HostPathArgsTest, AHostPathTooLongForTheDriveIsLeftOutAndSaid) {
    std::string deep = root + "/" + std::string(250, 'n') + "/" + std::string(20, 'm');
    EXPECT_EQ("E: ", Parse({deep, "e:"}));
    EXPECT_EQ(1, startup.leftOutCount);
    startup.leftOutCount = 0;
}

using HostPathArgsDeathTest = HostPathArgsTest;

void DumpStdout() { fputs(MemStdout().c_str(), stderr); }

TEST_F(HostPathArgsDeathTest, AHostPathOnNoMappedDriveEndsWithCodeOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("QENTA_DRIVES", ("D=" + root).c_str(), 1);
            DriveMapInit();
            atexit(DumpStdout);
            Parse({"/usr/include", root + "/inc", "/var/x/"});
            exit(99);
        },
        ::testing::ExitedWithCode(1),
        "^No mapped drive holds /usr/include \\(see QENTA_DRIVES\\)\n"
        "No mapped drive holds /var/x/ \\(see QENTA_DRIVES\\)\n$");
}

}  // namespace
