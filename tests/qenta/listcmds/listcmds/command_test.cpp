// COMMAND on the memory console with /bin/sh as the command processor: the
// substitution flags on a table of command texts and names, the run for the
// cursor's file and for the marked files with /+ pairs, the quiet flag and
// the pause, a tree of hostile names against a script that records its
// arguments, and the failures (a command that fails, a processor that does
// not start, a line too long for its buffer).
#include "listcmds_fixture.h"

#include "qenta/base/key_codes.h"
#include "qenta/listcmds/command.h"

namespace {

class CommandTest : public ListCommandTest {
protected:
    void SetUp() override {
        ListCommandTest::SetUp();
        comspec = std::make_unique<ScopedEnv>("COMSPEC", "/bin/sh");
        // A slash in a command text is a flag, so the recorder is named as a
        // user names a program: by its name on PATH.
        path = std::make_unique<ScopedEnv>("PATH", (root + ":" + getenv("PATH")).c_str());
        log = root + "/calls";
        recorder = "rec";
        // Each call: "CALL n" and its n arguments, every one NUL-terminated.
        std::ofstream(root + "/rec") << "#!/bin/sh\n{ printf 'CALL %d\\0' \"$#\"; for a; do printf '%s\\0' \"$a\"; "
                                   "done; } >>'" << log << "'\nexit ${REC_EXIT:-0}\n";
        chmod((root + "/rec").c_str(), 0755);
        memset(options.altCommands, 0, sizeof options.altCommands);
    }
    void TearDown() override {
        comspec.reset();
        path.reset();
        ListCommandTest::TearDown();
    }

    // The recorded calls, each the list of its arguments.
    std::vector<std::vector<std::string>> Calls() {
        std::vector<std::vector<std::string>> calls;
        if (!Exists(log)) return calls;
        std::string text = Content(log);
        std::vector<std::string> tokens;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\0', at);
            tokens.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        for (size_t i = 0; i < tokens.size();) {
            int n = std::stoi(tokens[i].substr(5));
            calls.emplace_back(tokens.begin() + i + 1, tokens.begin() + i + 1 + n);
            i += 1 + n;
        }
        unlink(log.c_str());
        return calls;
    }
    std::string Build(const std::string& text, int line, bool mayTake = false) {
        char out[COMMAND_LINE_SIZE];
        char* end = BuildCommandLine(text.c_str(), out, sizeof out, &line, mayTake);
        if (end == nullptr) return "<refused>";
        EXPECT_EQ(end, out + strlen(out));
        return out;
    }

    std::unique_ptr<ScopedEnv> comspec, path;
    std::string log, recorder;
};

TEST_F(CommandTest, TheFlagsPutInTheHostPathsParts) {
    MakeFile("DOC/NOTE.TXT");
    MakeFile("README");
    MakeFile("two words.tar.gz");
    Load("C:\\DOC\\NOTE.TXT C:\\README C:\\two?words.tar.gz");
    const std::string c = root + "/c", note = c + "/DOC/NOTE.TXT";
    int noteLine = LineOf("NOTE.TXT"), readme = LineOf("README"), words = LineOf("two words.tar.gz");
    ASSERT_GE(noteLine, 0);
    ASSERT_GE(readme, 0);
    ASSERT_GE(words, 0);
    struct Case {
        const char* text;
        int line;
        std::string want;
    } cases[] = {
        {"K / //ERR", noteLine, "K " + note + " /ERR"},  // the plain slash keeps its blank
        {"/", noteLine, note},
        {"TQB", noteLine, "TQB " + note},                // nothing put in: the name appended
        {"COPY / A:/N.BAK", noteLine, "COPY " + note + " A:NOTE.BAK"},
        {"x /f /n /e", noteLine, "x NOTE.TXT NOTE TXT"},  // the letter in either case
        {"x /P /S /D", noteLine, "x " + c + "/DOC/ " + c + "/DOC " + c},
        {"x /P /S", readme, "x " + c + "/ " + c},
        {"x /N./E", readme, "x README."},                // no extension: nothing after the dot
        {"ls /O", noteLine, "ls "},
        {"ls /Q/L", noteLine, "ls  " + note},            // /Q and /L put nothing in
        {"x /F /E", words, "x 'two words.tar.gz' tar.gz"},
        {"x /N", words, "x 'two words'"},
        {"FC / /+/", noteLine, "FC " + note + " "},      // /+ may not take files: an empty name
        {"FC / /+/F", noteLine, "FC " + note + " NOTE.TXT"},
        {"a/", noteLine, "a" + note},                    // a slash at the end is the plain slash
    };
    for (const Case& test : cases) EXPECT_EQ(test.want, Build(test.text, test.line)) << test.text;
}

TEST_F(CommandTest, TheQuietFlagFollowsQuickdosAndTheFlags) {
    MakeFile("A.TXT");
    Load("C:\\A.TXT");
    struct Case {
        char quickdos;
        const char* text;
        bool quiet;
    } cases[] = {{'N', "x", false}, {'Y', "x", true}, {'N', "x /Q", true}, {'Y', "x /L", false},
                 {'N', "x /Q /L", false}};
    for (const Case& test : cases) {
        options.QUICKDOS = test.quickdos;
        Build(test.text, 0);
        EXPECT_EQ(test.quiet, messageState.CommandQuiet) << test.quickdos << " " << test.text;
    }
}

TEST_F(CommandTest, ALineTooLongIsRefusedNeverCut) {
    std::string longName(200, 'n');
    MakeFile(longName);
    Load("C:\\*.*");
    std::string text = "x";
    while (text.size() < 100) text += " /";  // 50 full names of more than 200 bytes
    EXPECT_EQ("<refused>", Build(text, 0));
    EXPECT_NE(nullptr, strstr(commandState.refusal, "too long"));
    text = "x";
    while (text.size() < 60) text += " /";
    EXPECT_NE("<refused>", Build(text, 0));
}

TEST_F(CommandTest, TheCursorsFileRunsOnceAndItsEntryIsReadAgain) {
    MakeFile("A.TXT", "1");
    MakeFile("B.TXT", "22");
    Load("C:\\*.*");
    fileList.cursorLine = LineOf("B.TXT");
    MarkLine(LineOf("A.TXT"));
    Keys({KEY_ENTER});
    std::string text = recorder + " / ; echo more >>/";
    CommandCommand(text.data());
    EXPECT_EQ(std::vector<std::vector<std::string>>({{Host("B.TXT")}}), Calls());
    EXPECT_EQ(2u + 5u, fileList.sizes[fileList.order[fileList.cursorLine]]);
    EXPECT_EQ(1, fileList.markedCount);  // the current-file run leaves the marks alone
    const std::string& out = MemStdout();
    EXPECT_NE(std::string::npos, out.find(recorder + " " + Host("B.TXT") + " ; echo more >>" +
                                          Host("B.TXT") + "\n"));
    EXPECT_NE(std::string::npos, out.find("\nPress any key to continue...\n"));
    EXPECT_EQ(0u, MemPendingKeys());
}

TEST_F(CommandTest, MarkedFilesRunInPairsWithPlus) {
    for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) MakeFile(name);
    Load("C:\\*.*");
    ASSERT_EQ(4, fileList.lineCount);
    for (int line = 0; line < 3; line++) MarkLine(line);
    std::vector<std::string> names;
    for (int line = 0; line < 3; line++) names.push_back(Lines()[line]);
    Keys({KEY_ENTER});
    std::string text = "+" + recorder + " / /+/";
    CommandCommand(text.data());
    std::vector<std::vector<std::string>> calls = Calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(2u, calls[0].size());
    EXPECT_EQ(1u, calls[1].size());  // the odd one out: an empty second name
    EXPECT_EQ(0, fileList.markedCount);
    for (int line = 0; line < 3; line++)
        EXPECT_EQ(uint8_t(options.SAFECHAR), fileList.marks[fileList.order[line]]);
    EXPECT_EQ(' ', fileList.marks[fileList.order[3]]);
    const std::string& out = MemStdout();
    EXPECT_EQ(0u, out.find("\nExecuting command on marked files...\n\n"));
}

TEST_F(CommandTest, QuietRunsEchoNothingAndDoNotPause) {
    MakeFile("A.TXT");
    Load("C:\\A.TXT");
    options.QUICKDOS = 'Y';
    Keys({KEY_ENTER});
    std::string text = recorder;
    CommandCommand(text.data());
    EXPECT_EQ(1u, Calls().size());
    EXPECT_EQ("", MemStdout());
    EXPECT_EQ(1u, MemPendingKeys());
    // /L brings the echo and the pause back for that command.
    text = recorder + " /L";
    CommandCommand(text.data());
    EXPECT_NE(std::string::npos, MemStdout().find("Press any key to continue..."));
    EXPECT_EQ(0u, MemPendingKeys());
}

TEST_F(CommandTest, FailuresAreToldAndTheRunGoesOn) {
    for (const char* name : {"A.TXT", "B.TXT"}) MakeFile(name);
    Load("C:\\*.*");
    options.QUICKDOS = 'Y';
    {
        // A failing command: told, and the quiet pause waits so it can be read.
        ScopedEnv code("REC_EXIT", "3");
        MarkLine(0);
        MarkLine(1);
        Keys({KEY_ENTER});
        std::string text = "+" + recorder;
        CommandCommand(text.data());
        EXPECT_EQ(2u, Calls().size());
        EXPECT_NE(std::string::npos, MemStdout().find("The command ended with exit code 3\n"));
        EXPECT_EQ(0u, MemPendingKeys());
    }
    {
        // A processor that cannot start: the message box for every file.
        ScopedEnv missing("COMSPEC", (root + "/no such shell").c_str());
        MarkLine(0);
        MarkLine(1);
        Keys({KEY_ENTER, KEY_ENTER, KEY_ENTER});
        std::string text = "+" + recorder;
        CommandCommand(text.data());
        EXPECT_EQ(0u, Calls().size());
        EXPECT_EQ(0u, MemPendingKeys());  // two message boxes and the pause
    }
    {
        // A line refused for its length: not run, its file stays marked, the next runs.
        std::string longName(250, 'n');
        MakeFile(longName);
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        Load("C:\\A.TXT C:\\" + longName);
        MarkLine(0);
        MarkLine(1);
        std::string text = "+" + recorder + " /F";
        for (int i = 0; i < 40; i++) text += " /F";
        Keys({KEY_ENTER});
        CommandCommand(text.data());
        EXPECT_EQ(1u, Calls().size());
        EXPECT_EQ(1, fileList.markedCount);
        EXPECT_TRUE(IsMarked(fileList.order[1]));
        EXPECT_NE(std::string::npos, MemStdout().find("Command line too long for its buffer, not run"));
    }
}

TEST_F(CommandTest, ARefusedLineGivesBackOnlyTheMarksItsPlusTook) {
    std::string longName = "C" + std::string(250, 'n');
    for (const std::string& name : {std::string("A.TXT"), std::string("B.TXT"), longName}) MakeFile(name);
    Load("C:\\A.TXT C:\\B.TXT C:\\" + longName);
    ASSERT_EQ(3, fileList.lineCount);
    MarkLine(0);
    fileList.marks[fileList.order[1]] = uint8_t(options.SAFECHAR);  // run on before
    MarkLine(2);
    std::string text = "+rec /F/+";
    for (int i = 0; i < 35; i++) text += " /F";  // the long name 35 times: too long
    Keys({KEY_ENTER});
    CommandCommand(text.data());
    EXPECT_EQ(0u, Calls().size());
    EXPECT_TRUE(IsMarked(fileList.order[0]));
    EXPECT_EQ(uint8_t(options.SAFECHAR), fileList.marks[fileList.order[1]]);
    EXPECT_TRUE(IsMarked(fileList.order[2]));
    EXPECT_EQ(2, fileList.markedCount);
}

TEST_F(CommandTest, TheQuestionAndItsEscape) {
    MakeFile("A.TXT");
    Load("C:\\A.TXT");
    Keys({KEY_ESC});
    CommandCommand(nullptr);
    EXPECT_NE(std::string::npos,
              MemRowText(1).find("Command to execute against marked files (/o /e /n /f /p /s /d /q /l /+ / //)"));
    EXPECT_EQ("", MemStdout());  // no run, no pause
    Type(recorder + " /F");
    Keys({KEY_ENTER, KEY_ENTER});
    CommandCommand(nullptr);
    EXPECT_EQ(std::vector<std::vector<std::string>>({{"A.TXT"}}), Calls());
}

TEST_F(CommandTest, HostileNamesReachTheCommandEachAsItsOwnOneArgument) {
    const char* names[] = {"it's", "say \"hi\"", "$(touch PWNED)", "`touch PWNED`", "a;touch PWNED",
                           "a&b|c", "line\nbreak", "\xff\xfe.bin", "-rf", "*", "x?[y]", "  blanks  ",
                           "tab\tname", "a=b"};
    for (const char* name : names) MakeFile(name);
    Load("C:\\*.*");
    ASSERT_EQ(int(std::size(names)), fileList.lineCount);
    for (const char* text : {"+REC /", "+REC /F", "+REC /P/F", "+REC /N /E"}) {
        SCOPED_TRACE(text);
        for (int line = 0; line < fileList.lineCount; line++) MarkLine(line);
        std::string command = recorder + (text + 4);
        command.insert(0, "+");
        Keys({KEY_ENTER});
        CommandCommand(command.data());
        std::vector<std::vector<std::string>> calls = Calls();
        ASSERT_EQ(std::size(names), calls.size());
        for (size_t i = 0; i < calls.size(); i++) {
            char name[FULL_NAME_SIZE];
            EntryFileName(name, fileList.order[i]);
            std::string n = name, want;
            size_t dot = n.find('.');
            if (strcmp(text, "+REC /") == 0) {
                ASSERT_EQ(1u, calls[i].size());
                want = Host(n);
            } else if (strcmp(text, "+REC /F") == 0) {
                ASSERT_EQ(1u, calls[i].size());
                want = n;
            } else if (strcmp(text, "+REC /P/F") == 0) {
                ASSERT_EQ(1u, calls[i].size());
                want = Host("") + n;  // two words, side by side, as the shell joins them
            } else {
                std::vector<std::string> parts = {n.substr(0, dot)};
                if (dot != std::string::npos) parts.push_back(n.substr(dot + 1));
                EXPECT_EQ(parts, calls[i]);
                continue;
            }
            EXPECT_EQ(want, calls[i][0]);
        }
    }
    EXPECT_FALSE(Exists(Host("PWNED")));
    EXPECT_FALSE(Exists(root + "/PWNED"));
}

TEST_F(CommandTest, TheEchoedLineCarriesNoControlBytes) {
    const char* names[] = {"esc\x1b[2J", "csi\x9b" "31m", "c1\xc2\x9b", "bell\a", "del\x7f", "caf\xc3\xa9"};
    for (const char* name : names) MakeFile(name);
    Load("C:\\*.*");
    for (int line = 0; line < fileList.lineCount; line++) MarkLine(line);
    Keys({KEY_ENTER});
    std::string text = "+rec /F";
    CommandCommand(text.data());
    EXPECT_EQ(std::size(names), Calls().size());
    const std::string& out = MemStdout();
    for (unsigned char c : out) {
        EXPECT_FALSE((c < 0x20 && c != '\n') || c == 0x7F || c == 0x9B) << int(c);
    }
    EXPECT_EQ(std::string::npos, out.find("\xc2\x9b"));
    EXPECT_NE(std::string::npos, out.find("caf\xc3\xa9"));  // a real character stays
    EXPECT_NE(std::string::npos, out.find("esc?[2J"));
}

TEST_F(CommandTest, AnAltSlotRunsThroughTheSameMachinery) {
    for (const char* name : {"A.TXT", "B.TXT"}) MakeFile(name);
    Load("C:\\*.*");
    messageState.altCommandRunner = RunAltCommandText;
    std::string slot = "+" + recorder + " /F";
    strcpy(options.altCommands[0], slot.c_str());  // Alt+A
    MarkLine(1);
    Keys({KEY_ENTER});
    EXPECT_EQ(1, AltCommand(0x1E00));
    std::vector<std::vector<std::string>> calls = Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(Lines()[1].substr(3), calls[0][0]);
    EXPECT_EQ(0u, MemPendingKeys());
    // Without a plus the cursor's file; with an empty list nothing runs.
    strcpy(options.altCommands[0], (recorder + " /F").c_str());
    Keys({KEY_ENTER});
    AltCommand(0x1E00);
    EXPECT_EQ(1u, Calls().size());
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    Keys({KEY_ENTER});
    AltCommand(0x1E00);
    EXPECT_EQ(0u, Calls().size());
}

}  // namespace
