// The command line: the source string and the modes it leaves, the options
// letter by letter, the refresh string's limit, the PROMPT mark, and the
// forms that end the program (usage, bad options, /PROFILE).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "qenta/app/startup.h"
#include "qenta/config/options_block.h"
#include "qenta/config/user_profile.h"
#include "tests/support/console_memory.h"
#include "tests/support/fixture_base.h"
#include "qenta/ui/screen.h"
#include "tests/support/state_reset.h"

namespace {

// argv as the system passes it: writable strings, program name first.
struct Arguments {
    explicit Arguments(std::vector<std::string> words) : storage(std::move(words)) {
        storage.insert(storage.begin(), "qenta");
        for (std::string& word : storage) pointers.push_back(word.data());
        pointers.push_back(nullptr);
    }
    int count() const { return static_cast<int>(storage.size()); }
    char** values() { return pointers.data(); }
    std::vector<std::string> storage;
    std::vector<char*> pointers;
};

// A death-test child leaves what went to "standard output" on stderr, where
// the parent can match it.
void DumpStdout() { fputs(MemStdout().c_str(), stderr); }

class CommandLineTest : public QentaTest {
protected:
    void SetUp() override {
        QentaTest::SetUp();
        MemClearRecords();
    }

    void Parse(std::vector<std::string> words) {
        Arguments arguments(std::move(words));
        ParseCommandLine(arguments.count(), arguments.values(), startup.SourceString);
    }

};

struct ParseCase {
    std::vector<std::string> words;
    const char* source;
    int subtreeMode;
    const char* sortSpec;
};

TEST_F(CommandLineTest, ArgumentsBecomeTheSourceStringAndTheFirstModeDecides) {
    const ParseCase cases[] = {
        {{"@list1", "/d", "c:", "/t", "e:", "/SFA"}, "@LIST1 /D C: /T E: /SFA ", 0, "FA"},
        {{"/D", "C:", "/T", "D:", "/D", "E:"}, "/D C: /T D: /D E: ", 0, "DD"},
        {{"c:\\", "/d"}, "C:\\ /D ", 0, "DD"},
        {{"/t", "/sfa", "d:\\work\\*.txt"}, "/T /SFA D:\\WORK\\*.TXT ", 1, "FA"},
        {{"/DX", "/Sna"}, "/DX /SNA ", 0, "NA"},
        {{}, "", 1, "DD"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.source);
        Parse(c.words);
        EXPECT_STREQ(c.source, startup.SourceString);
        EXPECT_EQ(c.subtreeMode, listSource.SubtreeMode);
        EXPECT_STREQ(c.sortSpec, listSource.SortSpec);
    }
}

TEST_F(CommandLineTest, StartupOptionAndDefaultSortAreTheStartingValues) {
    options.STARTUP = 'D';
    strcpy(options.DEFAULTSORT, "SAFD");
    Parse({"c:"});
    EXPECT_EQ(0, listSource.SubtreeMode);
    EXPECT_STREQ("SAFD", listSource.SortSpec);
    options.STARTUP = 'T';
    Parse({});
    EXPECT_EQ(1, listSource.SubtreeMode);
}

TEST_F(CommandLineTest, ArgumentsThatCannotBeTakenAreLeftOutWholeAndSaidOnTheScreen) {
    // A path of 259 characters is a source; one of 300 is no path at all.
    std::string longest = "C:\\" + std::string(256, 'A');
    std::string tooLong = "D:\\" + std::string(297, 'B');
    Parse({"/D", longest, tooLong, "E:"});
    EXPECT_EQ("/D " + longest + " E: ", std::string(startup.SourceString));
    EXPECT_EQ("", MemStdout());  // nothing waits for the end of the program
    MemPushKey(0x1C0D);
    ReportLeftOutArguments();
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_NE(std::string::npos, MemRowText(1, 1, 78).find("Too long, left out: D:\\BBBB"));
    EXPECT_NE(std::string::npos, MemRowText(2, 1, 78).find("Press any key to continue."));
    // Nothing left out: nothing to say, no key taken.
    MemPushKey(0x1C0D);
    ReportLeftOutArguments();
    EXPECT_EQ(1u, MemPendingKeys());
}

TEST_F(CommandLineTest, SourceStringTakesLongCommandLines) {
    // 150 paths of 200 characters: far beyond what OS/2 passed.
    std::vector<std::string> words;
    std::string expected;
    for (int i = 0; i < 150; i++) {
        words.push_back("C:\\" + std::string(196, static_cast<char>('A' + i % 26)));
        expected += words.back() + " ";
    }
    Parse(words);
    EXPECT_EQ(expected, std::string(startup.SourceString));
    EXPECT_EQ(0, startup.leftOutCount);
}

TEST_F(CommandLineTest, OptionLetters) {
    struct {
        const char* text;
        int result;
        int subtreeMode;
        const char* sortSpec;
    } cases[] = {
        {"D", 0, 0, "XX"},  {"DX", 0, 0, "XX"}, {"T", 1, 1, "XX"}, {"TD", 1, 1, "XX"},
        {"SFA", 2, 7, "FA"}, {"S", 2, 7, ""},   {"X", -1, 7, "XX"}, {"", -1, 7, "XX"},
        {"d", -1, 7, "XX"},  // the command line upper-cases before it asks
        {"SFAEDSAPDDAADFAEA", 2, 7, "FAEDSAPDDAADFAE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        listSource.SubtreeMode = 7;
        strcpy(listSource.SortSpec, "XX");
        EXPECT_EQ(c.result, OptionLetter(c.text));
        EXPECT_EQ(c.subtreeMode, listSource.SubtreeMode);
        EXPECT_STREQ(c.sortSpec, listSource.SortSpec);
    }
}

TEST_F(CommandLineTest, RefreshStringTakesSourcesUpToItsLimit) {
    AppendRefresh("/D");
    AppendRefresh("C:\\OS2");
    EXPECT_STREQ("/D C:\\OS2 ", listSource.RefreshString);
    std::string filler(REFRESH_STRING_MAX - strlen(listSource.RefreshString), 'F');
    AppendRefresh(filler.c_str());  // exactly the limit and the blank
    EXPECT_EQ(static_cast<size_t>(REFRESH_STRING_MAX + 1), strlen(listSource.RefreshString));
    EXPECT_EQ(0u, MemPendingKeys());
    std::string before = listSource.RefreshString;
    MemPushKey(0x1C0D);
    AppendRefresh("X");
    EXPECT_EQ(before, listSource.RefreshString);
    EXPECT_EQ("Refresh string too long, truncated, type any key to abort/continue.",
              MemRowText(2, 2, 67));
    EXPECT_EQ(0u, MemPendingKeys());  // it waited for the key
}

TEST_F(CommandLineTest, PromptGetsTheMarkInFront) {
    strcpy(options.DOSMARK, "\x9F");
    unsetenv("PROMPT");
    SetPrompt();
    EXPECT_STREQ("\x9F", getenv("PROMPT"));
    setenv("PROMPT", "$P$G", 1);
    SetPrompt();
    EXPECT_STREQ("\x9F$P$G", getenv("PROMPT"));
    setenv("PROMPT", std::string(300, 'p').c_str(), 1);
    SetPrompt();
    EXPECT_EQ(static_cast<size_t>(PROMPT_ENTRY_MAX - 7), strlen(getenv("PROMPT")));
}

TEST_F(CommandLineTest, UsageTextHasItsSeventeenLines) {
    WriteUsage();
    const std::string& text = MemStdout();
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(17u, lines.size());
    EXPECT_EQ(0u, lines[0].find("QENTA 0.06  "));
    EXPECT_GT(lines[0].size(), 12u);
    EXPECT_EQ("", lines[1]);
    EXPECT_EQ("Usage:    QENTA [[path] [@listname] [option]]", lines[2]);
    EXPECT_EQ("path:     Any filename like  C: D:\\subdir file*.exe ", lines[5]);
    EXPECT_EQ("              x = F-filename, E-extension, P-path, S-size, D-date, A-Archive",
              lines[11]);
    EXPECT_EQ("reads list1, files in C: root, all files in E:, sorts by name ascending.",
              lines[16]);
}

using CommandLineDeathTest = CommandLineTest;

// Arguments that fill the source string to its last byte, then last.
std::vector<std::string> FullSourceString(const std::string& last) {
    std::vector<std::string> words;
    size_t used = 0;
    while (used + 257 <= static_cast<size_t>(SOURCE_STRING_MAX)) {
        words.push_back("C:\\" + std::string(253, 'A'));
        used += 257;
    }
    words.push_back("C:\\" + std::string(SOURCE_STRING_MAX - used - 4, 'B'));
    words.push_back(last);
    return words;
}

TEST_F(CommandLineDeathTest, FormsThatEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct {
        std::vector<std::string> words;
        int code;
        const char* output;  // the start of what went to standard output
    } cases[] = {
        {{"?"}, 0, "^QENTA 0\\.06  .*Usage:    QENTA"},
        {{"?", "c:"}, 0, "^QENTA 0\\.06  "},
        {{"/x"}, 1, "^Invalid option /X\nQENTA 0\\.06  "},
        {{"/x", "c:", "/q1", "?"}, 1, "^Invalid option /X\nInvalid option /Q1\nQENTA 0\\.06  "},
        {{"/profile", "my.pro"}, 1,
         "^to /PROFILE you must specify a profile name, and an QENTA tempfile name!!\n"
         "QENTA 0\\.06  "},
        {{"/D", "/PROFILE", "a", "b"}, 1, "^to /PROFILE you must specify"},
        // A full source string: the bad option's blank is not news.
        {FullSourceString("/x"), 1, "^Invalid option /X\nQENTA 0\\.06  "},
        // The long options answer wherever they stand, before a bad option
        // or /PROFILE is looked at; others are bad options, named as typed
        // and never taken as relative paths.
        {{"--help"}, 0, "^QENTA 0\\.06  .*Usage:    QENTA.*ascending\\.\n$"},
        {{"/x", "c:", "--help"}, 0, "^QENTA 0\\.06  "},
        {{"--version"}, 0, "^qenta [0-9]+\\.[0-9.]+\n$"},
        {{"/PROFILE", "--version", "x"}, 0, "^qenta [0-9]"},
        {{"--Help"}, 1, "^Invalid option --Help\nQENTA 0\\.06  "},
        {{"--prefix=/usr", "--", "c:"}, 1, "^Invalid option --prefix=/usr\nInvalid option --\nQENTA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.size());
        EXPECT_EXIT(
            {
                atexit(DumpStdout);
                Parse(c.words);
                exit(99);
            },
            ::testing::ExitedWithCode(c.code), c.output);
    }
}

// /PROFILE writes the program file's own settings with the profile named:
// the per-user profile that this run applied stays out of the copy.
TEST_F(CommandLineDeathTest, ProfileCopiesLeaveThePerUserSettingsOut) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test's child runs this body again: it must find the same files.
    std::string dir = testing::TempDir() + "qenta_profile_copy_" + std::to_string(getuid());
    std::string config = dir + "/config/qenta";
    std::filesystem::create_directories(config);
    std::ofstream(config + "/qenta.pro") << "THERMO N\nPF3 \"End\" bottom\n";
    std::ofstream(dir + "/named.pro") << "LOGO N\n";
    std::string image = "THE_PRO_OPTIONS" + std::string(1, '\0') + std::string(OPTIONS_BLOCK_SIZE, 'Z');
    std::ofstream(dir + "/copy", std::ios::binary) << std::string(100, 'x') << image;
    std::string noConfig = getenv("XDG_CONFIG_HOME");
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    char programThermo = options.THERMO;
    EXPECT_EXIT(
        {
            ApplyUserProfile();
            if (options.THERMO != 'N') exit(98);  // the user's settings are in force
            Parse({"/PROFILE", dir + "/named.pro", dir + "/copy"});
            exit(99);
        },
        ::testing::ExitedWithCode(0), "");
    setenv("XDG_CONFIG_HOME", noConfig.c_str(), 1);
    std::ifstream in(dir + "/copy", std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(file.size(), 100 + image.size());
    OptionsBlock written;
    memcpy(&written, file.data() + 100 + OPTIONS_MARKER_SIZE, sizeof written);
    EXPECT_EQ(written.THERMO, programThermo);
    EXPECT_STREQ(written.pfCommands[2], "QUIT");
    EXPECT_EQ(written.LOGO, 'N');
    std::filesystem::remove_all(dir);
}

}  // namespace
