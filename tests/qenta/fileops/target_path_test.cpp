// Target paths: the device names, the forms a target is brought into, the
// Create question with its three answers, the creation of every missing
// level in the case typed, and the failures of a drive or of a directory
// that cannot be made (shown with the fault injection).
#include <cerrno>
#include <sys/stat.h>

#include "fileops_fixture.h"
#include "qenta/fileops/target_path.h"

namespace {

constexpr KeyCode ENTER = 0x1C0D;

bool IsDir(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class TargetPath : public FileOpsTest {
protected:
    // The drive's current directory as the layer keeps it.
    static std::string CurrentDirOf(int drive) {
        char dir[TARGET_PATH_SIZE] = "";
        EXPECT_EQ(HostQueryCurrentDir(drive, dir, sizeof dir), 0);
        return dir;
    }
    // CheckTargetPath on a copy of text; the result and the new text.
    static std::pair<bool, std::string> Check(const std::string& text, bool* createPrompt) {
        char target[TARGET_PATH_SIZE];
        snprintf(target, sizeof target, "%s", text.c_str());
        bool ok = CheckTargetPath(target, createPrompt);
        return {ok, target};
    }
    static std::string Question() { return Trimmed(1); }
};

TEST_F(TargetPath, DeviceNamesAreWholeNamesWithTheirColon) {
    struct Case {
        const char* name;
        bool device;
        const char* after;
    } cases[] = {
        {"prn:", true, "prn"},   {"CON:", true, "CON"},   {"Lpt2:", true, "Lpt2"},
        {"lpt1:", true, "lpt1"}, {"PRN", false, "PRN"},   {"PRN:X", false, "PRN:X"},
        {"C:\\PRN:", false, "C:\\PRN:"}, {"lpt3:", false, "lpt3:"}, {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char name[16];
        strcpy(name, c.name);
        EXPECT_EQ(IsDeviceName(name), c.device);
        EXPECT_STREQ(name, c.after);
    }
}

TEST_F(TargetPath, NormalizeTargetAddsAColonToADeviceAndABackslashToAPath) {
    std::string long259 = "C:\\" + std::string(256, 'L');
    struct Case {
        std::string target;
        std::string after;
    } cases[] = {
        {"lpt1", "lpt1:"},       {"PRN", "PRN:"},          {"Con", "Con:"},
        {"C:\\DATA", "C:\\DATA\\"}, {"C:\\DATA\\", "C:\\DATA\\"}, {"A:", "A:"},
        {"A", "A"},              {"prn:", "prn:"},         {"lpt3", "lpt3\\"},
        {"DATA", "DATA\\"},      {long259, long259},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        char target[TARGET_PATH_SIZE];
        strcpy(target, c.target.c_str());
        NormalizeTarget(target);
        EXPECT_EQ(std::string(target), c.after);
    }
}

TEST_F(TargetPath, DriveCurrentDirGivesTheDirectoryWithAFinalBackslash) {
    MakeDir("WORK");
    char buffer[TARGET_PATH_SIZE];
    ASSERT_TRUE(DriveCurrentDir(buffer, 'C'));
    EXPECT_STREQ(buffer, "C:\\");
    ASSERT_EQ(HostSetCurrentDir("C:\\WORK"), 0);
    ASSERT_TRUE(DriveCurrentDir(buffer, 'c'));
    EXPECT_STREQ(buffer, "C:\\WORK\\");
    ASSERT_TRUE(DriveCurrentDir(buffer, 'd'));
    EXPECT_STREQ(buffer, "D:\\");

    // A letter without a drive: the report, then the step's own message.
    PushKeys({Key('c'), Key(' ')});
    EXPECT_FALSE(DriveCurrentDir(buffer, 'Q'));
    EXPECT_EQ(Question(), "Invalid Drive");
    EXPECT_EQ(MemRowText(2, 2, 20), "Drive does not exist");
    EXPECT_EQ(LastError, 0);
}

TEST_F(TargetPath, ExistingTargetsTakeTheirFullFormAndTheCurrentDirectoryStays) {
    MakeDir("DATA");
    MakeDir("WORK");
    ASSERT_EQ(HostSetCurrentDir("C:\\WORK"), 0);
    struct Case {
        const char* target;
        const char* after;
    } cases[] = {
        {"C", "C:\\"},          {"C:", "C:\\"},           {"c:", "C:\\"},
        {"D", "D:\\"},          {"C:\\", "C:\\"},         {"C:\\DATA\\", "C:\\DATA\\"},
        {"C:\\DATA", "C:\\DATA\\"}, {"\\DATA", "C:\\DATA\\"}, {"..\\DATA", "C:\\DATA\\"},
        {"C:\\WORK\\..\\DATA", "C:\\DATA\\"}, {"PRN:", "PRN:"}, {"lpt1:", "lpt1:"},
    };
    bool ask = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto [ok, after] = Check(c.target, &ask);
        EXPECT_TRUE(ok);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(CurrentDirOf(3), "WORK");
        EXPECT_EQ(CurrentDirOf(4), "");
    }
    // A relative name is taken from the drive's current directory.
    MakeDir("WORK/SUB");
    auto [ok, after] = Check("SUB", &ask);
    EXPECT_TRUE(ok);
    EXPECT_EQ(after, "C:\\WORK\\SUB\\");
    EXPECT_TRUE(ask);
    EXPECT_EQ(Question(), "");
}

TEST_F(TargetPath, AMissingPathIsAskedAboutOnceAndEveryLevelIsMadeInTheCaseTyped) {
    bool ask = true;
    PushKeys({Key('y')});
    auto [ok, after] = Check("c:\\new\\Sub", &ask);
    EXPECT_TRUE(ok);
    EXPECT_EQ(after, "C:\\new\\Sub\\");
    EXPECT_EQ(Question(), "Path for C:\\new\\Sub\\ does not exist.  Create y/n/g?");
    EXPECT_EQ(Names(cRoot), std::set<std::string>{"new"});
    EXPECT_EQ(Names(cRoot + "/new"), std::set<std::string>{"Sub"});
    EXPECT_TRUE(ask);
    EXPECT_EQ(CurrentDirOf(3), "");

    // Below an existing directory (found in any case) only the new level
    // is made, in its case.
    MakeDir("Photos");
    PushKeys({Key('Y')});
    std::tie(ok, after) = Check("C:\\PHOTOS\\Holiday", &ask);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Names(cRoot + "/Photos"), std::set<std::string>{"Holiday"});
}

TEST_F(TargetPath, TheAnswersNoAndGoOn) {
    bool ask = true;
    // n and Esc: nothing made, the run does not start.
    for (KeyCode key : {Key('n'), KEY_ESC}) {
        PushKeys({key});
        EXPECT_FALSE(Check("C:\\NEW\\SUB", &ask).first);
        EXPECT_TRUE(ask);
        EXPECT_EQ(Names(cRoot), std::set<std::string>{});
    }
    // A key that is no answer is not taken.
    PushKeys({Key('x'), ENTER, Key('g')});
    EXPECT_TRUE(Check("C:\\NEW\\SUB", &ask).first);
    EXPECT_FALSE(ask);
    EXPECT_TRUE(IsDir(cRoot + "/NEW/SUB"));
    // g: no later missing path of the run is asked about.
    MemClearRecords();
    InstallConsole();
    EXPECT_TRUE(Check("D:\\OTHER", &ask).first);
    EXPECT_EQ(Question(), "");
    EXPECT_TRUE(IsDir(dRoot + "/OTHER"));
}

TEST_F(TargetPath, CreateDirsOtherThanPCreatesWithoutAQuestion) {
    for (char value : {'N', 'Y'}) {
        options.CREATEDIRS = value;
        bool ask = CreateDirsAsk();
        EXPECT_FALSE(ask);
        std::string name = std::string("MADE") + value;
        EXPECT_TRUE(Check("D:\\" + name, &ask).first);
        EXPECT_TRUE(IsDir(dRoot + "/" + name));
    }
    options.CREATEDIRS = 'P';
    EXPECT_TRUE(CreateDirsAsk());
    EXPECT_EQ(Question(), "");
}

TEST_F(TargetPath, TheQuestionStaysWholeForALongPath) {
    bool ask = true;
    std::string target = "C:\\" + std::string(100, 'a') + "\\END";
    PushKeys({Key('n')});
    EXPECT_FALSE(Check(target, &ask).first);
    std::string question = Question();
    EXPECT_EQ(question.substr(0, 12), "Path for ...");
    const std::string end = "aaa\\END\\ does not exist.  Create y/n/g?";
    EXPECT_EQ(question.substr(question.size() - end.size()), end);
    EXPECT_LE(question.size(), 77u);
}

TEST_F(TargetPath, CreatePathMakesTheDirectoriesOfAFilePathButNotTheFile) {
    char path[TARGET_PATH_SIZE] = "C:\\A\\B\\FILE.TXT";
    EXPECT_TRUE(CreatePath(path));
    EXPECT_STREQ(path, "C:\\A\\B\\FILE.TXT");
    EXPECT_TRUE(IsDir(cRoot + "/A/B"));
    EXPECT_EQ(Names(cRoot + "/A/B"), std::set<std::string>{});
    // Levels that are there already are passed.
    EXPECT_TRUE(CreatePath(path));
    EXPECT_EQ(Trimmed(1), "");
}

// A directory that cannot be made: each failure with what the user sees
// and what the creation does next.
TEST_F(TargetPath, MakeOneDirFailures) {
    const char* const FULL = "Diskette is Full  -  change diskettes";
    struct Case {
        const char* what;
        int error;
        KeyCode key;
        int result;
        const char* title;
        const char* row2;
    } cases[] = {
        {"no write permission", EACCES, Key(' '), -1, "", "Error Creating Directory, type any"},
        {"drive fails, Continue", EIO, Key('c'), -1, "Disk is defective or may need formatting", ""},
        {"drive fails, Retry", EIO, Key('r'), 0, "Disk is defective or may need formatting", ""},
        {"disk full, a key", ENOSPC, Key(' '), 0, FULL, "press [ESC] to quit, or another key"},
        {"disk full, Esc", ENOSPC, KEY_ESC, -1, FULL, "press [ESC] to quit, or another key"},
        {"read-only file system", EROFS, Key('c'), -1, "Disk is write protected", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallConsole();
        hostFaults.callErrno[CALL_MKDIR] = c.error;
        PushKeys({c.key});
        EXPECT_EQ(MakeOneDir("C:\\NEW"), c.result);
        EXPECT_EQ(Trimmed(1), c.title);
        if (c.row2[0] != 0) {
            EXPECT_EQ(MemRowText(2, 2, int(strlen(c.row2))), c.row2);
        }
        EXPECT_FALSE(IsDir(cRoot + "/NEW"));
        EXPECT_EQ(LastError, 0);
    }
    HostFaultsClear();
    EXPECT_EQ(MakeOneDir("C:\\NEW"), 1);
    EXPECT_EQ(MakeOneDir("C:\\new"), 1);
    EXPECT_TRUE(IsDir(cRoot + "/NEW"));
    // A file of that name is no directory.
    MakeFile("PLAIN", "x");
    PushKeys({Key(' ')});
    EXPECT_EQ(MakeOneDir("C:\\PLAIN"), -1);
    EXPECT_EQ(MemRowText(2, 2, 24), "Error Creating Directory");
}

TEST_F(TargetPath, AfterAChangedDisketteTheCreationStartsAgainAtTheFirstLevel) {
    hostFaults.callPasses[CALL_MKDIR] = 1;
    hostFaults.callErrno[CALL_MKDIR] = ENOSPC;
    // The "new diskette" has room.
    OnKey(1, [] { hostFaults.callErrno[CALL_MKDIR] = 0; });
    PushKeys({Key(' ')});
    char path[TARGET_PATH_SIZE] = "C:\\A\\B\\C\\";
    EXPECT_TRUE(CreatePath(path));
    EXPECT_TRUE(IsDir(cRoot + "/A/B/C"));
    // A made, B failed, then A passed (there already), B and C made.
    EXPECT_EQ(hostFaults.callCount[CALL_MKDIR], 4);
}

TEST_F(TargetPath, ACreationThatFailsIsShownAndTheRunStillAsksForIt) {
    bool ask = true;
    hostFaults.callErrno[CALL_MKDIR] = EACCES;
    PushKeys({Key('y'), Key(' ')});
    auto [ok, after] = Check("D:\\LOCKED\\SUB", &ask);
    // The answer was yes; the copy meets the missing directory again.
    EXPECT_TRUE(ok);
    EXPECT_EQ(MemRowText(2, 2, 24), "Error Creating Directory");
    EXPECT_EQ(Names(dRoot), std::set<std::string>{});
    EXPECT_EQ(CurrentDirOf(4), "");
}

TEST_F(TargetPath, ADriveThatDoesNotAnswerIsReportedAndRetried) {
    // D: without its medium: the host directory is gone.
    std::string medium = dRoot;
    ASSERT_EQ(rmdir(medium.c_str()), 0);
    bool ask = true;
    // Continue: the run does not start.
    PushKeys({Key('c')});
    EXPECT_FALSE(Check("D:\\OUT", &ask).first);
    EXPECT_EQ(Trimmed(1), "Drive door is open, please close the door");
    EXPECT_EQ(LastError, 0);

    // Retry after the diskette went in: the target is there.
    InstallConsole();
    OnKey(1, [medium] {
        mkdir(medium.c_str(), 0755);
        mkdir((medium + "/OUT").c_str(), 0755);
    });
    PushKeys({Key('r')});
    auto [ok, after] = Check("D:\\OUT", &ask);
    EXPECT_TRUE(ok);
    EXPECT_EQ(after, "D:\\OUT\\");

    // A letter that names no drive.
    InstallConsole();
    PushKeys({Key('c')});
    EXPECT_FALSE(Check("Q:\\OUT", &ask).first);
    EXPECT_EQ(Trimmed(1), "Invalid Drive");
    EXPECT_EQ(LastError, 0);
}

}  // namespace
