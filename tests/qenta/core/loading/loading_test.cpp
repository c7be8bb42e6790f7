// Loading against real directories on mapped drives: the path language
// multiplied out in its order, paths made absolute, patterns split off,
// subtree order, SHOWDIRS and dot names, the results of each mode, the
// refresh string, the change of directory, and the "No files!!" paths.
#include "loading_fixture.h"
#include "qenta/core/list_display.h"
#include "qenta/platform/host_faults.h"

#include <cerrno>

namespace {

using Names = std::vector<std::string>;

struct PathCase {
    const char* source;
    Names expected;  // sorted
};

class PathLoading : public LoadingTest {
protected:
    // Each source alone into a new list, finding its files without a question.
    template <size_t N>
    void LoadEach(const PathCase (&cases)[N]) {
        for (const PathCase& c : cases) {
            SCOPED_TRACE(c.source);
            ClearFileList();
            ASSERT_TRUE(CreateFileList());
            EXPECT_EQ(1, Load(c.source, 0));
            EXPECT_EQ(c.expected, SortedLines());
            EXPECT_EQ(0u, MemPendingKeys());
        }
    }
};

// Each source alone, with SubtreeMode 0 and the current directory C:\WORK.
TEST_F(PathLoading, PathTokensFindTheirFiles) {
    const PathCase cases[] = {
        {"C:\\", {"C:\\README", "C:\\ROOT.TXT"}},
        {"C:\\OS2", {"C:\\OS2\\CMD.EXE", "C:\\OS2\\CMDX.TXT", "C:\\OS2\\HELP.COM"}},
        {"C:\\OS2\\CMD", {"C:\\OS2\\CMD.EXE", "C:\\OS2\\CMDX.TXT"}},
        {"C:\\OS2\\..", {"C:\\README", "C:\\ROOT.TXT"}},
        {"..", {"C:\\README", "C:\\ROOT.TXT"}},
        {"C:", {"C:\\WORK\\A.TXT", "C:\\WORK\\B.TXT", "C:\\WORK\\lower.txt"}},
        {"C:,D:", {"C:\\WORK\\A.TXT", "C:\\WORK\\B.TXT", "C:\\WORK\\lower.txt",
                   "D:\\WORK\\NOTE.TXT"}},
        {"CD:\\OS2\\*.EXE", {"C:\\OS2\\CMD.EXE", "D:\\OS2\\D.EXE"}},
        {"CD:*.TXT", {"C:\\WORK\\A.TXT", "C:\\WORK\\B.TXT", "C:\\WORK\\lower.txt",
                      "D:\\WORK\\NOTE.TXT"}},
        {"OS\\SUB", {"C:\\WORK\\OS\\SUB\\F.TXT"}},
        {"..\\OS2\\SUB\\*.EXE", {"C:\\OS2\\SUB\\DEEP.EXE"}},
        {"\\BIN\\TOOL.*", {"C:\\BIN\\TOOL.COM", "C:\\BIN\\TOOL.EXE"}},
        {"*.TXT", {"C:\\WORK\\A.TXT", "C:\\WORK\\B.TXT", "C:\\WORK\\lower.txt"}},
        {"C:\\WORK\\LOWER.TXT", {"C:\\WORK\\lower.txt"}},
        {"C:\\MIXED\\*.TXT", {"C:\\Mixed\\m.txt"}},
        {"C:\\OS2\\SUB\\INNER\\..\\..\\HELP.COM", {"C:\\OS2\\HELP.COM"}},
        {"D:..\\BIN", {"D:\\BIN\\X.COM"}},
    };
    LoadEach(cases);
}

// Every combination, in drive, directory, name, extension order; the two
// that find nothing each say so and wait for a key.
TEST_F(LoadingTest, CombinationsAreSearchedInListOrder) {
    MemPushKey(KEY_ENTER);
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(1, Load("CD:\\OS2,\\BIN\\*.EXE.COM", 0));
    EXPECT_EQ((Names{"C:\\OS2\\CMD.EXE", "C:\\OS2\\HELP.COM", "C:\\BIN\\TOOL.EXE",
                     "C:\\BIN\\TOOL.COM", "D:\\OS2\\D.EXE", "D:\\BIN\\X.COM"}),
              Lines());
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_EQ(0, MemKeyUnderruns());

    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    EXPECT_EQ(1, Load("B*,A*.TXT", 0));
    EXPECT_EQ((Names{"C:\\WORK\\B.TXT", "C:\\WORK\\A.TXT"}), Lines());
}

TEST_F(LoadingTest, SubtreesListEachDirectoryBeforeItsSubdirectories) {
    EXPECT_EQ(1, Load("/T C:\\OS2\\*.EXE", 0));
    EXPECT_EQ((Names{"C:\\OS2\\CMD.EXE", "C:\\OS2\\SUB\\DEEP.EXE", "C:\\OS2\\SUB\\INNER\\Z.EXE"}),
              Lines());
    EXPECT_EQ(1, listSource.SubtreeMode);

    // A wider tree: every directory's files come before its subdirectories'
    // and each subtree is one run.
    for (const char* file : {"c/T/F1", "c/T/F2", "c/T/A/A1", "c/T/A/AA/AA1", "c/T/A/AB/AB1",
                             "c/T/B/B1", "c/T/B/BA/BA1", "c/T/C/C1"})
        MakeFile(file);
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    EXPECT_EQ(1, Load("C:\\T", 0));
    Names lines = Lines();
    ASSERT_EQ(8u, lines.size());
    auto index = [&](const std::string& name) {
        return std::find(lines.begin(), lines.end(), "C:\\T\\" + name) - lines.begin();
    };
    EXPECT_LT(std::max(index("F1"), index("F2")), 2);
    for (const char* prefix : {"A\\", "B\\", "A\\AA\\", "B\\BA\\"}) {
        std::vector<long> run;
        for (size_t i = 0; i < lines.size(); i++)
            if (lines[i].rfind("C:\\T\\" + std::string(prefix), 0) == 0) run.push_back(long(i));
        EXPECT_EQ(run.back() - run.front() + 1, long(run.size())) << prefix;
    }
    EXPECT_LT(index("A\\A1"), index("A\\AA\\AA1"));
    EXPECT_LT(index("A\\A1"), index("A\\AB\\AB1"));
    EXPECT_LT(index("B\\B1"), index("B\\BA\\BA1"));
}

TEST_F(LoadingTest, ShowDirsListsDirectoriesAndTheParentButNeverDotNames) {
    options.SHOWDIRS = 'Y';
    EXPECT_EQ(1, Load("C:\\OS2\\SUB", 0));
    EXPECT_EQ((Names{"C:\\OS2\\SUB\\..", "C:\\OS2\\SUB\\DEEP.EXE", "C:\\OS2\\SUB\\INNER"}),
              SortedLines());
    EXPECT_EQ(1, fileList.fileCount);
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    EXPECT_EQ(1, Load("C:\\OS2\\SUB\\*.EXE", 0));
    EXPECT_EQ((Names{"C:\\OS2\\SUB\\DEEP.EXE"}), Lines());
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    EXPECT_EQ(1, Load("C:\\", 0));  // the root has no parent entry; .HIDDEN never shows
    EXPECT_EQ((Names{"C:\\BIN", "C:\\Mixed", "C:\\OS2", "C:\\README", "C:\\ROOT.TXT",
                     "C:\\WORK"}),
              SortedLines());
}

// Names of one leading dot are listed only by a pattern that begins with a
// dot, and only such a pattern takes a subtree search into directories of
// one leading dot. `.` is never listed.
TEST_F(PathLoading, DotNamesOnlyForADotPattern) {
    for (const char* file : {"c/H/.bashrc", "c/H/.bash_history", "c/H/.config/app/.settings",
                             "c/H/.config/app/plain.txt", "c/H/notes.txt", "c/H/sub/.inner",
                             "c/H/sub/seen.txt"})
        MakeFile(file);
    const PathCase cases[] = {
        {"C:\\H", {"C:\\H\\notes.txt"}},
        {"C:\\H\\*", {"C:\\H\\notes.txt"}},
        {"C:\\H\\*.*", {"C:\\H\\notes.txt"}},
        {"C:\\H\\.*", {"C:\\H\\.bash_history", "C:\\H\\.bashrc"}},
        {"C:\\H\\.BASH*", {"C:\\H\\.bash_history", "C:\\H\\.bashrc"}},
        {"C:\\H\\.bashrc", {"C:\\H\\.bashrc"}},
        {"/T C:\\H", {"C:\\H\\notes.txt", "C:\\H\\sub\\seen.txt"}},
        {"/T C:\\H\\*.txt", {"C:\\H\\notes.txt", "C:\\H\\sub\\seen.txt"}},
        {"/T C:\\H\\.*", {"C:\\H\\.bash_history", "C:\\H\\.bashrc", "C:\\H\\.config\\app\\.settings",
                          "C:\\H\\sub\\.inner"}},
    };
    LoadEach(cases);
    // With SHOWDIRS the dot pattern lists the dot directories too, never `.`.
    options.SHOWDIRS = 'Y';
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    EXPECT_EQ(1, Load("/D C:\\H\\.*", 0));
    EXPECT_EQ((Names{"C:\\H\\..", "C:\\H\\.bash_history", "C:\\H\\.bashrc", "C:\\H\\.config"}), SortedLines());
}

// Only the name `..` is the parent: names that begin with two dots are
// listed, shown and searched like any other.
TEST_F(LoadingTest, NamesOfTwoLeadingDotsAreOrdinaryNames) {
    for (const char* file : {"c/T/..weird/IN.TXT", "c/T/.../DEEP.TXT", "c/T/X/...", "c/T/.dot/NO.TXT"})
        MakeFile(file);
    options.SHOWDIRS = 'Y';
    EXPECT_EQ(1, Load("/T C:\\T", 0));
    EXPECT_EQ((Names{"C:\\T\\..", "C:\\T\\...", "C:\\T\\...\\..", "C:\\T\\...\\DEEP.TXT", "C:\\T\\..weird",
                     "C:\\T\\..weird\\..", "C:\\T\\..weird\\IN.TXT", "C:\\T\\X", "C:\\T\\X\\..",
                     "C:\\T\\X\\..."}),
              SortedLines());
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = fileList.order[line];
        char name[MAX_NAME_LENGTH + 1];
        EntryFileName(name, entry);
        char row[ROW_TEXT_SIZE];
        BuildRowText(row, line);
        bool parentTag = std::string(row).find("<PARENT>") != std::string::npos;
        EXPECT_EQ(parentTag, std::string(name) == "..") << name << ": " << row;
        if (std::string(name) == "...") {
            // The name column shows the three dots, not the parent's two.
            EXPECT_EQ(std::string(NameRecordOf(entry)->text, 8), "...     ");
        }
    }
}

TEST_F(LoadingTest, ResultsOfEachMode) {
    struct {
        const char* source;
        int mode;
        int result;
        int keys;  // "No files!!" messages (or the list question) answered
        uint16_t key = KEY_ENTER;
    } cases[] = {
        {"/D", 1, 0, 0},
        {"/D /SFA", 1, 0, 0},
        {"C:\\OS2", 1, 2, 0},
        {"C:\\NOPE\\*.TXT", 1, 1, 1},  // leads nowhere: "No files!!" at start-up
        {"C:\\NOPE\\*.TXT", 2, 0, 0},  // skipped silently later
        {"C:\\OS2\\*.XYZ", 1, 1, 1},
        {"C:\\OS2\\*.XYZ C:\\BIN", 1, 2, 1},
        {"C:\\OS2\\*.XYZ", 2, 0, 1},
        {"C:\\OS2", 2, 1, 0},
        {"/D", 0, 0, 0},
        // A list that cannot be opened, and going on without it: nothing
        // loaded. A list that was read counts as loaded even when it added
        // nothing.
        {"@NOLIST", 1, 1, 1, 0x1579 /* y */},
        {"@EMPTY.LST", 1, 2, 0},
    };
    MakeFile("c/WORK/EMPTY.LST", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + std::string(" mode ") + std::to_string(c.mode));
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        for (int k = 0; k < c.keys; k++) MemPushKey(c.key);
        int underruns = MemKeyUnderruns();
        EXPECT_EQ(c.result, Load(c.source, c.mode));
        EXPECT_EQ(0u, MemPendingKeys());
        EXPECT_EQ(underruns, MemKeyUnderruns());
    }
}

// A token whose first combination finds files and whose last finds none
// still counts as loaded.
TEST_F(LoadingTest, ATokenThatLoadedAnythingCounts) {
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(2, Load("C:\\OS2\\*.EXE.XYZ", 1));
    EXPECT_EQ((Names{"C:\\OS2\\CMD.EXE"}), Lines());
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(1, Load("C:\\OS2\\*.EXE.XYZ", 0));
    EXPECT_STREQ("C:\\OS2\\*.EXE.XYZ ", listSource.RefreshString);
}

TEST_F(LoadingTest, OptionsInsideTheStringActOnTheSourcesAfterThem) {
    listSource.SubtreeMode = 1;
    EXPECT_EQ(1, Load("/D C:\\OS2\\*.EXE /T C:\\OS2\\SUB\\*.EXE /D /SNA", 0));
    EXPECT_EQ((Names{"C:\\OS2\\CMD.EXE", "C:\\OS2\\SUB\\DEEP.EXE", "C:\\OS2\\SUB\\INNER\\Z.EXE"}),
              Lines());
    EXPECT_EQ(0, listSource.SubtreeMode);
    EXPECT_STREQ("NA", listSource.SortSpec);
    // LISTS grows the refresh string by what it loaded, options included.
    EXPECT_STREQ("/D C:\\OS2\\*.EXE /T C:\\OS2\\SUB\\*.EXE /D /SNA ", listSource.RefreshString);
    MemPushKey(KEY_ENTER);
    listSource.RefreshString[0] = 0;
    Load("C:\\NOPE\\X C:\\OS2\\*.XYZ C:\\BIN", 0);
    EXPECT_STREQ("C:\\BIN ", listSource.RefreshString);
    listSource.RefreshString[0] = 0;
    Load("C:\\BIN", 2);
    Load("C:\\BIN", 1);
    EXPECT_STREQ("", listSource.RefreshString);
}

TEST_F(LoadingTest, ListFilesGoToTheirReader) {
    static std::vector<std::string> asked;
    asked.clear();
    loader.listFileReader = [](const char* name) {
        asked.push_back(name);
        return name[0] == 'G' ? 1 : 0;
    };
    EXPECT_EQ(2, Load("@GOOD @BAD", 1));
    EXPECT_EQ((Names{"GOOD", "BAD"}), asked);
    EXPECT_EQ(0, Load("@BAD", 0));
    EXPECT_STREQ("", listSource.RefreshString);
}

TEST_F(LoadingTest, FirstPathBecomesTheCurrentDirectory) {
    loader.changeToFlag = true;
    EXPECT_EQ(1, Load("D:\\BIN\\*.COM C:\\OS2", 0));
    EXPECT_FALSE(loader.changeToFlag);
    EXPECT_EQ(4, HostQueryCurrentDisk());
    char current[MAX_PATH_LENGTH + 1];
    ASSERT_EQ(0, HostQueryCurrentDir(4, current, sizeof current));
    EXPECT_STREQ("BIN", current);
    ASSERT_EQ(0, HostQueryCurrentDir(3, current, sizeof current));
    EXPECT_STREQ("WORK", current);  // the later path changes nothing
}

TEST_F(LoadingTest, NoFilesMessageNamesThePathAndWaits) {
    MemPushKey(KEY_ESC);  // Esc outside start-up only continues
    EXPECT_EQ(0, Load("C:\\OS2\\*.XYZ", 2));
    EXPECT_EQ("No files!! press any key to continue", MemRowText(1, 21, 36));
    EXPECT_EQ(0u, MemRowText(2, 1).find("C:\\OS2\\*.XYZ "));
    EXPECT_EQ(Attr(INPUT), MemCell(2, 1).attribute);
    EXPECT_EQ(0u, MemPendingKeys());

    MemPushKey(KEY_ENTER);
    EXPECT_EQ(1, Load("C:\\OS2\\*.XYZ", 1));
    EXPECT_NE(std::string::npos,
              MemRowText(1).find(
                  "No files!! press <ESC> to quit varodel, any other key to continue."));
}

using LoadingDeathTest = LoadingTest;

TEST_F(LoadingDeathTest, EscAtStartUpEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MemPushKey(KEY_ESC);
            Load("C:\\OS2\\*.XYZ", 1);
            exit(0);
        },
        ::testing::ExitedWithCode(255), "");
}

// Memory runs out in the middle of a directory: what was added stays, the
// search stops, and its searches are closed.
TEST_F(LoadingTest, MemoryShortageStopsTheSearchKeepingWhatWasAdded) {
    for (int i = 0; i < 20; i++) MakeFile("c/MANY/F" + std::to_string(100 + i) + ".DAT");
    MemPushKey(KEY_ENTER);
    listSource.SubtreeMode = 1;
    // The directory's record and its path string; the second name block fails.
    allocator.allocationsBeforeFailure = 2;
    EXPECT_EQ(1, Load("C:\\MANY", 0));
    allocator.allocationsBeforeFailure = -1;
    EXPECT_EQ(8, fileList.entryCount);
    EXPECT_NE(std::string::npos, MemRowText(1).find("Request canceled"));
}

// A host tree deeper than a search name can reach: what lies within reach
// is listed, the rest is passed over without a critical error, and the
// search goes on with the next directories.
TEST_F(LoadingTest, DirectoriesTooDeepToSearchArePassedOver) {
    std::string chain = "c/DEEP";
    for (int level = 0; level < 24; level++) {
        chain += "/DIRECTORY_" + std::to_string(10 + level);
        if (level == 4) MakeFile(chain + "/MID.TXT");
    }
    MakeFile(chain + "/BOTTOM.TXT");
    MakeFile("c/DEEP/AAA/FIRST.TXT");
    MakeFile("c/DEEP/ZZZ/LATER.TXT");
    for (const char* source : {"/T C:\\DEEP", "/T C:\\DEEP\\*.TXT"}) {
        SCOPED_TRACE(source);
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        int underruns = MemKeyUnderruns();
        EXPECT_EQ(1, Load(source, 0));
        EXPECT_EQ(underruns, MemKeyUnderruns());
        Names names;
        for (const std::string& line : Lines()) names.push_back(line.substr(line.rfind('\\') + 1));
        std::sort(names.begin(), names.end());
        EXPECT_EQ((Names{"FIRST.TXT", "LATER.TXT", "MID.TXT"}), names);
        EXPECT_EQ(0, LastError);
        // The directory out of reach is named. With every name it is counted
        // once, though both of its searches would be refused; the longer
        // *.TXT leaves directories higher up room for the subdirectory search
        // alone, and as their own files are missing they count too.
        EXPECT_EQ(strchr(source, '*') == nullptr ? 1 : 3, loader.passedOver);
        EXPECT_EQ(0u, std::string(loader.firstPassedOver).find("C:\\DEEP\\DIRECTORY_10\\"));
        loader.passedOver = 0;
    }
}

// A directory that cannot be read is passed over as find does: the load
// goes on with the directories after it, and the user is told which once
// the list is shown. A drive that fails still gets the dialog.
TEST_F(LoadingTest, UnreadableDirectoriesArePassedOverAndTheLoadGoesOn) {
    for (const char* file : {"c/U/TOP.TXT", "c/U/A/A1.TXT", "c/U/B/B1.TXT", "c/U/C/C1.TXT"})
        MakeFile(file);
    // Opened in turn: C:\ for the look-up of U, U itself, then its three
    // subdirectories; the last two of them refuse.
    hostFaults.callErrno[CALL_OPENDIR] = EACCES;
    hostFaults.callPasses[CALL_OPENDIR] = 3;
    EXPECT_EQ(1, Load("/T C:\\U", 0));
    HostFaultsClear();
    Names lines = Lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("C:\\U\\TOP.TXT", lines[0]);
    std::string readable = lines[1].substr(0, lines[1].rfind('\\'));
    EXPECT_EQ(0, LastError);
    EXPECT_EQ(0u, MemPendingKeys());  // no dialog, no question
    EXPECT_EQ(2, loader.passedOver);
    std::string first = loader.firstPassedOver;
    EXPECT_EQ(0u, first.find("C:\\U\\"));
    EXPECT_NE(readable, first);

    MemPushKey(KEY_ENTER);
    EXPECT_TRUE(ReportPassedOver());
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_NE(std::string::npos,
              MemRowText(1).find("2 directories passed over (unreadable or too deep). Press any key."));
    EXPECT_EQ(first, MemRowText(2, 1, static_cast<int>(first.size())));
    EXPECT_EQ(0, loader.passedOver);
    EXPECT_FALSE(ReportPassedOver());  // told once

    // A path longer than the row keeps its end.
    loader.passedOver = 1;
    std::string longPath = "C:\\" + std::string(90, 'L') + "\\END";
    strcpy(loader.firstPassedOver, longPath.c_str());
    MemPushKey(KEY_ENTER);
    ReportPassedOver();
    EXPECT_NE(std::string::npos, MemRowText(1).find("1 directory passed over"));
    EXPECT_EQ("..." + longPath.substr(longPath.size() - 74), MemRowText(2, 1, 77));

    // A failing disk is no unreadable directory: the critical-error dialog
    // comes up, and Esc there gives the search up.
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    hostFaults.callErrno[CALL_OPENDIR] = EIO;
    hostFaults.callPasses[CALL_OPENDIR] = 3;
    MemClearRecords();
    MemPushKey(KEY_ESC);
    EXPECT_EQ(1, Load("/T C:\\U", 0));
    HostFaultsClear();
    EXPECT_EQ(0, loader.passedOver);
    ASSERT_FALSE(MemKeyScreens().empty());
    EXPECT_NE(std::string::npos,
              MemKeyScreens()[0].find("Disk is defective or may need formatting"));
}

// A clock for the progress tests: each reading is a tenth of a second on.
uint64_t fakeNow = 0;
uint64_t TenthsClock() { return fakeNow += 100; }
uint64_t StoppedClock() { return 0; }

// A load that takes long shows how many files it has found on the bottom
// row, takes the keys typed meanwhile and drops them at the end; Esc among
// them stops the load and keeps what was found.
TEST_F(LoadingTest, LongLoadShowsItsProgressAndEscStopsIt) {
    for (int i = 0; i < 1000; i++) MakeFile("c/LONG/F" + std::to_string(i));
    loader.clock = TenthsClock;
    MemPushKey(0x2D78);  // x
    EXPECT_EQ(1, Load("/D C:\\LONG", 0));
    EXPECT_EQ(1000, fileList.entryCount);  // x does not stop it
    EXPECT_EQ(0u, MemPendingKeys());
    ASSERT_FALSE(MemKeyScreens().empty());
    const std::string& shown = MemKeyScreens()[0];
    size_t at = shown.find("Loading: ");
    ASSERT_NE(std::string::npos, at);
    EXPECT_EQ(24u * 81, at - at % 81);  // the bottom row (80 cells and a line break each)
    int counted = atoi(shown.c_str() + at + 9);
    EXPECT_GT(counted, 0);
    EXPECT_LT(counted, 1000);
    EXPECT_NE(std::string::npos, shown.find("files found so far. Esc stops and shows them."));
    EXPECT_EQ(std::string(80, ' '), MemRowText(24));  // gone once the load is over

    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    MemClearRecords();
    MemPushKey(KEY_ESC);
    MemPushKey(0x1579);  // y
    EXPECT_EQ(1, Load("/D C:\\LONG C:\\", 0));  // the second source is not searched
    EXPECT_GT(fileList.entryCount, 0);
    EXPECT_LT(fileList.entryCount, 1000);
    EXPECT_EQ(0u, MemPendingKeys());
    for (const std::string& line : Lines()) EXPECT_EQ(0u, line.find("C:\\LONG\\"));

    // A load that ends within the first quarter second shows nothing; the
    // key typed during it is dropped all the same.
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    MemClearRecords();
    loader.clock = StoppedClock;
    MemPushKey(KEY_ESC);
    EXPECT_EQ(1, Load("/D C:\\LONG", 0));
    EXPECT_EQ(1000, fileList.entryCount);
    EXPECT_TRUE(MemKeyScreens().empty());
    EXPECT_EQ(0u, MemPendingKeys());
}

struct FullPathCase {
    const char* input;
    const char* output;  // null: cannot be made absolute
};

TEST_F(LoadingTest, MakeFullPathResolvesThroughTheFileSystem) {
    const FullPathCase cases[] = {
        {"\\", "C:\\"},
        {".", "C:\\WORK"},
        {"", "C:\\WORK"},  // what the token ":" builds
        {"..", "C:\\"},
        {"  ..\\os2\\cmd.exe", "C:\\OS2\\CMD.EXE"},
        {"C:", "C:\\WORK"},
        {"D:", "D:\\WORK"},
        {"D:NOTE.TXT", "D:\\WORK\\NOTE.TXT"},
        {"\\OS2\\*.EXE", "C:\\OS2\\*.EXE"},
        {"C:\\OS2\\", "C:\\OS2"},
        {"c:\\os2\\sub\\..\\help.com", "C:\\OS2\\HELP.COM"},
        {"C:\\OS2\\.", "C:\\OS2"},
        {"C:\\mixed", "C:\\Mixed"},
        {"C:\\MIXED\\M.TXT", "C:\\Mixed\\M.TXT"},
        {"C:\\WORK\\.PROFILE", "C:\\WORK\\.PROFILE"},
        {"C:\\NOPE\\X", nullptr},
        {"OS2\\CMD.EXE", nullptr},  // relative to C:\WORK
        {"Q:\\X", nullptr},
    };
    for (const FullPathCase& c : cases) {
        SCOPED_TRACE(c.input);
        char path[PATH_BUFFER_SIZE];
        memset(path, ':', sizeof path);  // what lies behind the text must not count
        strcpy(path, c.input);
        LastError = 0;
        int rc = MakeFullPath(path);
        if (c.output == nullptr) {
            EXPECT_NE(0, rc);
        } else {
            EXPECT_EQ(0, rc);
            EXPECT_STREQ(c.output, path);
        }
        EXPECT_EQ(0, LastError);
        char current[MAX_PATH_LENGTH + 1];
        ASSERT_EQ(0, HostQueryCurrentDir(3, current, sizeof current));
        EXPECT_STREQ("WORK", current);  // every change was undone
        EXPECT_EQ(3, HostQueryCurrentDisk());
    }
}

TEST_F(LoadingTest, SplitPatternSeparatesDirectoryAndPattern) {
    const char* cases[][3] = {
        {"C:\\OS2", "C:\\OS2", ""},
        {"C:\\OS2\\CMD", "C:\\OS2", "\\CMD*"},
        {"C:\\OS2\\CMD.EXE", "C:\\OS2", "\\CMD.EXE*"},
        {"C:\\OS2\\*.EXE", "C:\\OS2", "\\*.EXE"},
        {"C:\\*.TXT", "C:", "\\*.TXT"},
        {"C:", "C:", ""},
        {"C:\\OS2\\NONE", "C:\\OS2", "\\NONE*"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c[0]);
        char path[PATH_BUFFER_SIZE];
        strcpy(path, c[0]);
        EXPECT_EQ(0, SplitPattern(path));
        EXPECT_STREQ(c[1], path);
        EXPECT_STREQ(c[2], loader.searchPattern);
    }
}

TEST_F(LoadingTest, ExpandPathItemsAndSeparators) {
    char target[64] = "C:";
    const char* next = AppendItem(target, "\\OS2,\\BIN", ',');
    EXPECT_STREQ("C:\\OS2", target);
    ASSERT_NE(nullptr, next);
    EXPECT_STREQ("\\BIN", next);
    EXPECT_EQ(nullptr, AppendItem(target, next, ','));
    EXPECT_STREQ("C:\\OS2\\BIN", target);
    target[0] = 0;
    EXPECT_EQ(nullptr, AppendItem(target, "", '.'));
    EXPECT_STREQ("", target);
}

}  // namespace
