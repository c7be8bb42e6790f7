// SHELL and REFRESH on the memory console: the question and its Esc, the
// shell that is started (OS2_SHELL, SHELL, /bin/sh) with the mark in front
// of its prompt and the list kept, and the reload from the refresh string
// with its title, its sort and the marks it drops.
#include "listcmds_fixture.h"

#include "qenta/core/file_selection.h"
#include "qenta/listcmds/shell_refresh.h"
#include "qenta/platform/host_shell.h"

namespace {

class ShellRefresh : public ListCommandTest {
protected:
    // A shell script that records its name and PS1 and ends.
    std::string RecordingShell(const std::string& name) {
        std::string path = root + "/" + name;
        std::ofstream(path) << "#!/bin/sh\nprintf '%s|%s' \"$0\" \"$PS1\" >'" << root << "/ran'\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    std::string Ran() { return Exists(root + "/ran") ? Content(root + "/ran") : ""; }
};

TEST_F(ShellRefresh, TheQuestionAndItsEscape) {
    ScopedEnv shell("OS2_SHELL", RecordingShell("sh").c_str());
    MakeFile("A.TXT");
    Load("C:\\*.*");
    MarkLine(0);
    Keys({KEY_ESC});
    ShellCommand(nullptr);
    EXPECT_EQ(MemRowText(1, 28, 28), "Press any key to enter OS/2.");
    EXPECT_EQ(MemRowText(2, 15, 47), "Type EXIT any time you want to reenter Varodel.");
    EXPECT_EQ(MemCell(0, 0).character, 0xC9);
    EXPECT_EQ(MemCell(1, 28).attribute, Attr(INPUT));
    EXPECT_EQ(0, MemConsoleSuspends());
    EXPECT_EQ("", Ran());
}

TEST_F(ShellRefresh, TheShellRunsWithTheMarkInFrontOfItsPromptAndTheListStays) {
    struct Case {
        const char* os2Shell;  // nullptr: unset; "*": the recording shell
        const char* shell;
        char quickdos;
        const char* ps1;       // nullptr: unset
        const char* wantShell;
        const char* wantPrompt;
    } cases[] = {
        {"*", "/bin/false", 'N', "READY ", "*", "\x9FREADY "},
        {nullptr, "*", 'N', nullptr, "*", "\x9F$ "},
        {"", "*", 'Y', "x", "*", "\x9Fx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wantPrompt);
        std::string script = RecordingShell("my shell's");  // a blank and a quote in the name
        ScopedEnv os2("OS2_SHELL", c.os2Shell && c.os2Shell[0] == '*' ? script.c_str() : c.os2Shell);
        ScopedEnv sh("SHELL", c.shell[0] == '*' ? script.c_str() : c.shell);
        ScopedEnv ps1("PS1", c.ps1);
        options.QUICKDOS = c.quickdos;
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        MakeFile("A.TXT");
        MakeFile("B.TXT");
        Load("C:\\*.*");
        MarkLine(1);
        int suspends = MemConsoleSuspends();
        unlink(Host("A.TXT").c_str());
        Keys({KEY_ENTER});
        ShellCommand(nullptr);
        EXPECT_EQ(suspends + 1, MemConsoleSuspends());
        EXPECT_EQ(script + "|" + c.wantPrompt, Ran());
        EXPECT_EQ(c.quickdos == 'Y' ? 1u : 0u, MemPendingKeys());
        // The variable is as it was for the children that follow.
        const char* now = getenv("PS1");
        EXPECT_EQ(c.ps1 == nullptr, now == nullptr);
        if (c.ps1 != nullptr && now != nullptr) {
            EXPECT_STREQ(c.ps1, now);
        }
        // The list is kept, with the deleted file and the mark.
        EXPECT_EQ(2, fileList.lineCount);
        EXPECT_EQ(1, fileList.markedCount);
        EXPECT_TRUE(MemConsoleOpen());
        EXPECT_FALSE(MemCursorVisible());
        while (MemPendingKeys() > 0) GetKey();
        unlink((root + "/ran").c_str());
    }
}

// A shell that cannot be started is told before the screen is left; the
// list and its marks stay, and no child runs.
TEST_F(ShellRefresh, AShellThatCannotBeStartedIsTold) {
    mkdir((root + "/adir").c_str(), 0755);
    std::string plain = root + "/plain";
    std::ofstream(plain) << "#!/bin/sh\n";  // not executable
    const std::string cases[] = {"/nonexistent/sh", "no-such-shell-anywhere", root + "/adir", plain};
    MakeFile("A.TXT");
    Load("C:\\*.*");
    MarkLine(0);
    for (const std::string& shell : cases) {
        SCOPED_TRACE(shell);
        ScopedEnv os2("OS2_SHELL", shell.c_str());
        MemClearRecords();
        Keys({KEY_ENTER, KEY_ENTER});  // the question, then the message
        ShellCommand(nullptr);
        EXPECT_EQ(0, MemConsoleSuspends());
        EXPECT_EQ(0u, MemPendingKeys());
        ASSERT_EQ(MemKeyScreens().size(), 2u);
        const std::string& told = MemKeyScreens()[1];
        EXPECT_NE(told.find("ERROR, " + shell + " can not be started for SHELL"), std::string::npos);
        EXPECT_EQ(1, fileList.markedCount);
    }
    // One on PATH is found there.
    EXPECT_TRUE(ProgramStartable("sh"));
    EXPECT_TRUE(ProgramStartable("/bin/sh"));
}

TEST_F(ShellRefresh, TheShellFallsBackToBinSh) {
    ScopedEnv os2("OS2_SHELL", nullptr);
    ScopedEnv sh("SHELL", "");
    EXPECT_STREQ("/bin/sh", CmdProc());
}

TEST_F(ShellRefresh, RefreshLoadsTheSourcesAgainSortedAndUnmarked) {
    for (const char* name : {"B.TXT", "A.TXT", "C.DAT"}) MakeFile("D/" + std::string(name));
    MakeFile("E/Z.TXT");
    ASSERT_TRUE(Load("C:\\D\\*.TXT"));
    ASSERT_TRUE(Load("C:\\E\\*.*"));
    std::string sources = listSource.RefreshString;
    MarkLine(0);
    MarkLine(2);
    strcpy(listSource.SortSpec, "NA");
    fileList.cursorLine = 2;
    fileList.sortKey = 3;
    MakeFile("D/AA.TXT");
    unlink(Host("D/B.TXT").c_str());
    RefreshCommand(nullptr);
    EXPECT_EQ(std::vector<std::string>({"C:\\D\\A.TXT", "C:\\D\\AA.TXT", "C:\\E\\Z.TXT"}), Lines());
    EXPECT_EQ(0, fileList.markedCount);
    EXPECT_EQ(0u, fileList.markedSize);
    for (int line = 0; line < fileList.lineCount; line++)
        EXPECT_EQ(' ', fileList.marks[fileList.order[line]]);
    EXPECT_EQ(0, fileList.cursorLine);
    EXPECT_EQ(-1, fileList.sortKey);
    EXPECT_EQ(sources, listSource.RefreshString);
    EXPECT_NE(std::string::npos,
              MemRowText(1).find("Control-R pressed for refreshing, please be patient......"));
}

TEST_F(ShellRefresh, RefreshOfASourceThatFindsNothingGoesOnWithTheNext) {
    MakeFile("D/A.TXT");
    MakeFile("E/B.TXT");
    ASSERT_TRUE(Load("C:\\D\\*.*"));
    ASSERT_TRUE(Load("C:\\E\\*.*"));
    unlink(Host("D/A.TXT").c_str());
    Keys({KEY_ENTER});
    RefreshCommand(nullptr);
    EXPECT_EQ(std::vector<std::string>({"C:\\E\\B.TXT"}), Lines());
    EXPECT_EQ(0u, MemPendingKeys());  // the "No files!!" message took its key
}

TEST_F(ShellRefresh, RefreshWithNoSourcesLeavesAnEmptyList) {
    MakeFile("A.TXT");
    Load("C:\\*.*");
    listSource.RefreshString[0] = 0;
    RefreshCommand(nullptr);
    EXPECT_EQ(0, fileList.lineCount);
}

std::string ScreenText() {
    std::string text;
    for (int row = 0; row < video.rows; row++) text += MemRowText(row) + "\n";
    return text;
}

// Ctrl+R on the list draws what the REFRESH word of Shift+F8 draws: the
// header, the footer template with the new Files= count, the bar; from a
// screen that still shows the list before the reload.
TEST_F(ShellRefresh, CtrlRDrawsWhatShiftF8Draws) {
    struct Case {
        const char* what;
        int before;        // files in D before the reload
        int after;         // and after it
        bool secondEmpty;  // a second source that finds nothing ("No files!!")
        const char* files; // the footer's count after it
    } cases[] = {
        {"files lost", 5, 3, false, "Files= 3 "},
        {"files gained", 2, 12, false, "Files= 12 "},
        {"a source that now finds nothing", 4, 4, true, "Files= 4 "},
        {"every file gone", 3, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        system(("rm -rf '" + Host("D") + "' '" + Host("E") + "'").c_str());
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        listSource.RefreshString[0] = 0;
        for (int i = 0; i < c.before; i++) MakeFile("D/F" + std::to_string(i) + ".TXT");
        MakeFile("E/Z.TXT");
        ASSERT_TRUE(Load("C:\\D\\*.*"));
        ASSERT_TRUE(Load("C:\\E\\*.*"));
        DrawMenuBar(menuBarButtons, MENU_BAR_BUTTON_COUNT);
        SelectButton(menuBarButtons, 0, 0);
        RedrawList(0, 1);
        for (int i = c.after; i < c.before; i++) unlink(Host("D/F" + std::to_string(i) + ".TXT").c_str());
        for (int i = c.before; i < c.after; i++) MakeFile("D/F" + std::to_string(i) + ".TXT");
        unlink(Host("E/Z.TXT").c_str());
        if (!c.secondEmpty) system(("rm -rf '" + Host("E") + "'").c_str());
        if (c.secondEmpty || c.after == 0) Keys({KEY_ENTER});  // "No files!!" waits for a key
        if (c.after == 0) Keys({KEY_ENTER});
        EXPECT_FALSE(DispatchKey(KEY_CTRL_R));
        std::string byCtrlR = ScreenText();
        int footer = FooterRow();
        if (c.after > 0) {
            EXPECT_EQ(MemRowText(footer).find(c.files), 66u);
            EXPECT_EQ(MemRowText(footer, 0, 8), "Line= 1 ");
            EXPECT_EQ(MemRowText(footer, 30, 6), "Toggle");
            EXPECT_EQ(MemRowText(HEADER_ROW, 0, 23), " Filename Ext  Fullpath");
        } else {
            // No list: from the header to the footer nothing is left of it.
            for (int row = HEADER_ROW; row <= footer; row++) EXPECT_EQ(MemRowText(row), std::string(80, ' '));
        }
        EXPECT_EQ(MemRowText(2, 2, 17), "Copy marked files");
        // The same reload by the command word draws the same screen.
        if (c.secondEmpty || c.after == 0) Keys({KEY_ENTER});
        if (c.after == 0) Keys({KEY_ENTER});
        EXPECT_FALSE(DispatchKey(0x5B00));  // Shift+F8: REFRESH
        EXPECT_EQ(byCtrlR, ScreenText());
        EXPECT_EQ(0u, MemPendingKeys());
    }
}

TEST_F(ShellRefresh, CtrlRDuringTheSelectionStepKeepsItsInstructions) {
    MakeFile("D/A.TXT");
    MakeFile("D/B.TXT");
    ASSERT_TRUE(Load("C:\\D\\*.*"));
    options.MARKBEFORE = 'N';
    MakeFile("D/C.TXT");
    // The keys typed during the reload are dropped at its end; Esc from the
    // emptied queue abandons the step, and the screen it was read on is the
    // one the user sees after the reload.
    Keys({KEY_CTRL_R, KEY_SPACE});
    EXPECT_EQ(1, SelectFiles());
    EXPECT_EQ(1, MemKeyUnderruns());
    ASSERT_EQ(MemKeyScreens().size(), 2u);
    const std::string& afterReload = MemKeyScreens()[1];
    EXPECT_EQ(afterReload.find("Control-R pressed"), std::string::npos);
    EXPECT_NE(afterReload.find("to traverse the file list. Spacebar marks and unmarks files."), std::string::npos);
    EXPECT_NE(afterReload.find("rapidly mark and unmark files.   (enter finishes)"), std::string::npos);
    EXPECT_NE(afterReload.find("Files= 3 "), std::string::npos);
}

TEST(ShellQuoting, EveryNameComesThroughTheShellAsOneWord) {
    // Each text quoted, handed to sh with printf, must come back byte for byte.
    const char* names[] = {"plain.txt", "two words", "it's", "say \"hi\"", "$(touch x)", "`id`",
                           "a;b", "a&b|c", "*?[a]", "line\nbreak", "\xff\xfe", "-rf", "a=b",
                           "~user", "#hash", "back\\slash", "!bang", "tab\there", ""};
    for (const char* name : names) {
        char quoted[256];
        ASSERT_GE(QuoteForShell(name, quoted, sizeof quoted, 0), 0) << name;
        if (name[0] == 0) continue;  // an empty name puts in nothing; the callers skip it
        std::string command = "printf '%s' " + std::string(quoted);
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(nullptr, pipe);
        std::string back;
        char buffer[64];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) back.append(buffer, n);
        EXPECT_EQ(0, pclose(pipe)) << name;
        EXPECT_EQ(std::string(name), back);
    }
    // A plain name stays bare, so everyday lines read as typed.
    char out[32];
    ASSERT_GT(QuoteForShell("/home/me/A.TXT", out, sizeof out, 0), 0);
    EXPECT_STREQ("/home/me/A.TXT", out);
    // What does not fit is refused and leaves the buffer as it was.
    char small[8] = "ab";
    EXPECT_EQ(-1, QuoteForShell("it's long", small, sizeof small, 2));
    EXPECT_STREQ("ab", small);
}

}  // namespace
