// Start-up as a whole on the in-memory console: what it loads with no
// sources, with options only and with paths, what the refresh string then
// holds, and the exit codes of its ends. Each run ends the program, so each
// is a death test whose child reports the list on stderr as it exits.
#include "loading_fixture.h"

namespace {

bool reportInLineOrder = false;

void ReportProfileTold() {
    const std::string& out = MemStdout();
    fprintf(stderr, "TOLD=%d\n", out.find(": PF12 names no function key") != std::string::npos);
}

// Written by the child at its exit: the refresh string and the list, sorted
// here unless the line order itself is asked about.
void ReportState() {
    std::string report = "REFRESH=[" + std::string(listSource.RefreshString) + "] LINES=";
    std::vector<std::string> lines = ListedFullNames();
    if (!reportInLineOrder) std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) report += line + "|";
    fprintf(stderr, "%s\n", report.c_str());
}

int RunStartUp(std::vector<std::string> words) {
    words.insert(words.begin(), "qenta");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    atexit(ReportState);
    // The main loop reads Esc once the queued keys run out: let that leave.
    options.ESCTOQUIT = 'Y';
    ClearFileList();  // start-up creates its own
    return QentaMain(static_cast<int>(words.size()), argv.data());
}

using StartUpDeathTest = LoadingTest;

TEST_F(StartUpDeathTest, LoadsTheSourcesOrTheCurrentDirectory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    options.SHOWDIRS = 'N';
    options.STARTUP = 'T';
    options.LOGO = 'Y';
    // No sources: the current directory with its subtree, as STARTUP says.
    EXPECT_EXIT(RunStartUp({}), ::testing::ExitedWithCode(0),
                "REFRESH=\\[C:\\\\WORK \\] LINES=C:\\\\WORK\\\\A.TXT\\|C:\\\\WORK\\\\B.TXT\\|"
                "C:\\\\WORK\\\\OS\\\\SUB\\\\F.TXT\\|C:\\\\WORK\\\\lower.txt\\|\n");
    // Options only: they begin the refresh string, the directory follows.
    EXPECT_EXIT(RunStartUp({"/d"}), ::testing::ExitedWithCode(0),
                "REFRESH=\\[/D C:\\\\WORK \\] LINES=C:\\\\WORK\\\\A.TXT\\|C:\\\\WORK\\\\B.TXT\\|"
                "C:\\\\WORK\\\\lower.txt\\|\n");
    // A path: the first /D or /T decides for the paths before it too.
    EXPECT_EXIT(RunStartUp({"c:\\os2\\*.exe", "/d"}), ::testing::ExitedWithCode(0),
                "REFRESH=\\[C:\\\\OS2\\\\\\*.EXE /D \\] LINES=C:\\\\OS2\\\\CMD.EXE\\|\n");
}

TEST_F(StartUpDeathTest, LoadedListIsSortedBySortSpec) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            reportInLineOrder = true;
            RunStartUp({"/sfd", "/d", "c:\\os2"});
        },
        ::testing::ExitedWithCode(0),
        "LINES=C:\\\\OS2\\\\HELP.COM\\|C:\\\\OS2\\\\CMDX.TXT\\|C:\\\\OS2\\\\CMD.EXE\\|\n");
}

TEST_F(StartUpDeathTest, NothingFoundEndsWithEscOrGoesOnEmpty) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MemPushKey(KEY_ESC);
            RunStartUp({"C:\\OS2\\*.XYZ"});
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(
        {
            MemPushKey(KEY_ENTER);
            RunStartUp({"C:\\OS2\\*.XYZ"});
        },
        ::testing::ExitedWithCode(0), "REFRESH=\\[C:\\\\OS2\\\\\\*.XYZ \\] LINES=\n");
}

TEST_F(StartUpDeathTest, AMissingPathGetsItsMessageThenNoFiles) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first key closes "Path not found to change directory to.", the
    // second answers "No files!!": Esc there ends the program with -1.
    EXPECT_EXIT(
        {
            loader.changeToFlag = true;  // as the program starts
            MemPushKey(KEY_ENTER);
            MemPushKey(KEY_ESC);
            RunStartUp({"C:\\NONEXISTENT\\DIR"});
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(
        {
            loader.changeToFlag = true;
            MemPushKey(KEY_ENTER);
            MemPushKey(KEY_ENTER);
            RunStartUp({"C:\\NONEXISTENT\\DIR"});
        },
        ::testing::ExitedWithCode(0), "LINES=\n");
}

TEST_F(StartUpDeathTest, ListThatCannotBeCreatedEndsWithMinusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The row texts are the only allocation before the list's.
            allocator.allocationsBeforeFailure = 1;
            RunStartUp({});
        },
        ::testing::ExitedWithCode(255), "");
}

// The per-user profile is in force before the command line is read: its
// STARTUP is the starting value that /T overrides, its problems are told on
// standard output, and the list is loaded with the settings that applied.
TEST_F(StartUpDeathTest, PerUserProfileAppliesBeforeTheCommandLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string config = root + "/config";
    mkdir(config.c_str(), 0700);
    mkdir((config + "/qenta").c_str(), 0700);
    std::ofstream(config + "/qenta/qenta.pro") << "STARTUP D\nPF12 \"x\" MARK\n";
    std::string noConfig = getenv("XDG_CONFIG_HOME");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EXIT(
        {
            options.STARTUP = 'T';
            atexit(ReportProfileTold);  // runs after the list's report
            RunStartUp({});
        },
        ::testing::ExitedWithCode(0),
        "REFRESH=\\[C:\\\\WORK \\] LINES=C:\\\\WORK\\\\A.TXT\\|C:\\\\WORK\\\\B.TXT\\|"
        "C:\\\\WORK\\\\lower.txt\\|\nTOLD=1");
    // /T on the command line still takes the subtree.
    EXPECT_EXIT(RunStartUp({"/t"}), ::testing::ExitedWithCode(0), "OS\\\\SUB\\\\F.TXT");
    setenv("XDG_CONFIG_HOME", noConfig.c_str(), 1);
}

}  // namespace
