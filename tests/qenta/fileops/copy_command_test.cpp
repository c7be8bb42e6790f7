// COPY as the user starts it: command strings with their variant words, the
// Copy button of the menu bar, and the devices as targets.
#include "copy_fixture.h"

#include <unistd.h>

#include "qenta/app/command_interpreter.h"
#include "qenta/platform/host_find.h"

namespace {

class CopyCommandTest : public CopyTest {
protected:
    void SetUp() override {
        CopyTest::SetUp();
        MakeDir("DATA");
        MakeFile("DATA/A.TXT", "alpha");
        MakeFile("DATA/B.TXT", "beta");
        MakeDir("../d/WORK");
        ASSERT_EQ(HostSetCurrentDir("D:\\WORK"), 0);
    }
    void LoadBoth() { LoadMarked("C:\\DATA\\A.TXT C:\\DATA\\B.TXT"); }
    static void Command(const std::string& text) {
        char buffer[256];
        snprintf(buffer, sizeof buffer, "%s", text.c_str());
        RunCommand(buffer);
    }
};

TEST_F(CopyCommandTest, TheWordPicksTheVariantAndTheRestIsTheTarget) {
    struct Case {
        const char* command;
        std::vector<std::string> typed;  // answers to the questions that come
        std::vector<std::pair<std::string, std::string>> files;  // under root
        const char* marks;
        bool waits = false;  // the target was asked for: the final counts wait for a key
    } cases[] = {
        {"COPY NORMAL D:\\OUT", {}, {{"d/OUT/A.TXT", "alpha"}, {"d/OUT/B.TXT", "beta"}}, "SS"},
        {"copy n d:", {}, {{"d/WORK/A.TXT", "alpha"}}, "SS"},  // a bare drive: its current directory
        {"COPY U D:\\OUT", {}, {{"d/OUT/A.TXT", "alpha"}}, "SS"},
        {"COPY APPEND D:\\all.txt", {}, {{"d/all.txt", "alphabeta"}}, "SS"},
        {"COPY DATE 1/1/80 D:\\OUT", {}, {{"d/OUT/B.TXT", "beta"}}, "SS"},
        {"COPY DATE 1/1/80", {"D:\\Asked"}, {{"d/Asked/A.TXT", "alpha"}}, "SS", true},
        {"COPY CHANGE", {"a2.txt", "b2.txt"}, {{"c/DATA/a2.txt", "alpha"}}, "SS"},
        {"COPY NORMAL", {"d:\\Backup\\Photos"}, {{"d/Backup/Photos/B.TXT", "beta"}}, "SS", true},
        {"COPY NORMAL PRN", {}, {{"printed", "alphabeta"}}, "SS"},
        {"COPY SIDEWAYS D:\\OUT", {}, {}, "MM"},
        {"COPY QUIT D:\\OUT", {}, {}, "MM"},
        {"COPY", {}, {}, "MM"},
        {"COPY NORMAL", {""}, {}, "MM"},  // an empty answer copies nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        LoadBoth();
        for (const std::string& answer : c.typed) TypeLine(answer);
        if (c.waits) PushKeys({KEY_DOWN});
        Command(c.command);
        EXPECT_EQ(screenState.pendingKey, c.waits ? KEY_DOWN : 0);
        for (const auto& [path, content] : c.files) EXPECT_EQ(Content(root + "/" + path), content) << path;
        EXPECT_EQ(Marks(), c.marks);
        EXPECT_EQ(MemPendingKeys(), 0u);
        screenState.pendingKey = 0;
        system(("rm -rf '" + dRoot + "'/OUT '" + dRoot + "'/Asked '" + dRoot + "'/Backup '" + root +
                "/printed' '" + dRoot + "'/WORK/* '" + dRoot + "'/all.txt '" + cRoot + "'/DATA/?2.txt")
                   .c_str());
        MemClearRecords();
    }
}

TEST_F(CopyCommandTest, TheCopyButtonAsksForTheTargetAndHandsTheLastKeyToTheLoop) {
    options.CREATEDIRS = 'P';
    menuBarButtons[COPY_BUTTON].handler = CopyCommand;  // as start-up sets it
    LoadBoth();
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    // c opens the Copy menu, Enter takes Normal; the marked files need no
    // selection (MARKBEFORE 'Y'); the target, the Create question, and a
    // key after the final counts.
    PushKeys({Key('c'), KEY_ENTER});
    TypeLine("D:\\New");
    PushKeys({Key('y'), KEY_DOWN});
    EXPECT_FALSE(DispatchKey(TranslateKey(GetKey())));
    EXPECT_TRUE(Heard("Enter drive or path (c:\\os2) for copying to."));
    EXPECT_TRUE(Heard("Path for D:\\New\\ does not exist.  Create y/n/g?"));
    // The final window waits with the message area cleared of the answered
    // question and the last file's texts, and the run's total beside what
    // was processed.
    const std::string& waiting = MemKeyScreens().back();
    EXPECT_EQ(waiting.substr(81 + 1, 78), std::string(78, ' '));
    EXPECT_EQ(waiting.substr(2 * 81 + 1, 78), std::string(78, ' '));
    EXPECT_EQ(waiting.substr(16 * 81 + 40, 2), "2 ");  // Total Files
    EXPECT_EQ(waiting.substr(19 * 81 + 40, 2), "2 ");  // Processed
    EXPECT_EQ(Content(D("New/A.TXT")), "alpha");
    EXPECT_EQ(Content(D("New/B.TXT")), "beta");
    EXPECT_EQ(Marks(), "SS");
    EXPECT_EQ(screenState.pendingKey, KEY_DOWN);
}

TEST_F(CopyCommandTest, APrintCommandThatFailsOrIsMissingIsToldAndEndsTheRun) {
    struct Case {
        const char* command;
        const char* told;
    } cases[] = {
        {"echo 'no paper in tray 2' >&2; exit 3", "PRN: no paper in tray 2"},
        {"exit 4", "PRN: exit 4 ended with status 4"},
        {"/nonexistent/lp", "not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        setenv("QENTA_PRINTER", c.command, 1);
        heard.clear();
        LoadBoth();
        PushKeys({KEY_ENTER});
        Command("COPY NORMAL PRN");
        EXPECT_TRUE(Heard(c.told));
        EXPECT_TRUE(Heard("Print error"));
        EXPECT_EQ(Marks(), "MM");
    }
}

TEST_F(CopyCommandTest, APrintCommandThatHangsIsStoppedWithEsc) {
    setenv("QENTA_PRINTER", "sleep 60", 1);
    fileProgress.quietMs = 0;
    LoadBoth();
    PushKeys({KEY_ESC, Key('y')});
    alarm(30);
    time_t started = time(nullptr);
    Command("COPY NORMAL LPT1");
    alarm(0);
    EXPECT_LT(time(nullptr) - started, 10);
    EXPECT_TRUE(Heard("Stop copying this file? Y/N"));
    EXPECT_EQ(Marks(), "MM");
}

TEST_F(CopyCommandTest, ConShowsTheFilesBelowTheScreenAndComesBackAfterAKey) {
    LoadBoth();
    PushKeys({Key('x'), Key('x')});
    Command("COPY NORMAL con");
    EXPECT_EQ(MemStdout(), "alpha\nPress any key to continue...\nbeta\nPress any key to continue...\n");
    EXPECT_EQ(Marks(), "SS");
    // The screen is whole again: the window over the list.
    EXPECT_EQ(MemRowText(20, 35, 5), "Files");
}

}  // namespace
