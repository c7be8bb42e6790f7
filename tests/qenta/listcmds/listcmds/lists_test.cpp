// LISTS on the memory console over a temporary drive: the choice by word
// and by menu, More files and Clear & More with their options, Read list,
// Write list and ExList byte for byte, Unlist and the recount, Deldup on a
// table of duplicates, the Space table on a table of sizes, and AddDir and
// NewDir on directory, parent and file lines.
#include "listcmds_fixture.h"

#include "qenta/base/key_codes.h"
#include "qenta/listcmds/lists.h"
#include "qenta/platform/host_faults.h"

namespace {

class ListsTest : public ListCommandTest {
protected:
    void SetUp() override {
        ListCommandTest::SetUp();
        options.SHOWDIRS = 'Y';
        HostFaultsClear();
    }
    void TearDown() override {
        HostFaultsClear();
        ListCommandTest::TearDown();
    }
    static void Lists(const std::string& argument) {
        std::vector<char> text(argument.begin(), argument.end());
        text.push_back(0);
        ListsCommand(text.data());
    }
    static KeyCode Letter(char c) { return static_cast<KeyCode>(0x1E00 | static_cast<uint8_t>(c)); }
    // The file names of the list in line order (directories end in \).
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int line = 0; line < fileList.lineCount; line++) {
            char name[FULL_NAME_SIZE];
            int entry = fileList.order[line];
            EntryFileName(name, entry);
            names.push_back(std::string(name) + (IsFileEntry(entry) ? "" : "\\"));
        }
        return names;
    }
    void Tree() {
        MakeFile("A/ONE.TXT", "1");
        MakeFile("A/TWO.TXT", "22");
        MakeFile("A/SUB/DEEP.TXT", "333");
        MakeFile("B/THREE.DAT", "4444");
    }
};

TEST_F(ListsTest, AWordWithItsTextRunsOnceWithoutAMenu) {
    Tree();
    options.SHOWDIRS = 'N';
    Load("C:\\B\\*.*");
    listSource.SubtreeMode = 1;
    strcpy(options.DEFAULTSORT, "NA");
    Lists("CLEAR C:\\A\\*.* /D");
    EXPECT_EQ(std::vector<std::string>({"ONE.TXT", "TWO.TXT"}), Names());  // /D: no subtree
    EXPECT_EQ(0, listSource.SubtreeMode);
    EXPECT_EQ(0, strncmp(listSource.RefreshString, "C:\\A\\*.*", 8)) << listSource.RefreshString;
    EXPECT_EQ(nullptr, strstr(listSource.RefreshString, "C:\\B"));
    EXPECT_STREQ("NA", listSource.SortSpec);
    EXPECT_EQ(0, MemCell(5, 30).character == 0xC9);  // no menu was drawn over the list
    // More adds behind what is there; a second /T of the same text is only
    // the loader's, and an unknown option is told and passed over.
    Keys({KEY_ENTER});
    Lists("MORE C:\\B\\*.* /X");
    EXPECT_EQ(std::vector<std::string>({"ONE.TXT", "THREE.DAT", "TWO.TXT"}), Names());
    EXPECT_NE(std::string::npos, MemRowText(2).find("Invalid option ignored"));
    EXPECT_NE(nullptr, strstr(listSource.RefreshString, "C:\\B\\*.*"));
    EXPECT_EQ(-1, fileList.sortKey);
}

TEST_F(ListsTest, TheMenuWhenTheWordNamesNoItemAndMenuToStay) {
    Tree();
    options.SHOWDIRS = 'N';
    Load("C:\\A\\*.*");
    // A word that names nothing opens the menu; Esc leaves it.
    Keys({KEY_ESC});
    Lists("NOSUCH");
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_EQ(2, fileList.lineCount);
    // With MENUTOSTAY Y the menu comes back after each action: Unlist, then
    // More files with its question, then Quit.
    options.MENUTOSTAY = 'Y';
    MarkLine(0);
    Keys({Letter('U')});
    Keys({Letter('M')});
    Type("C:\\B\\*.*");
    Keys({KEY_ENTER, Letter('Q')});
    Lists("");
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_EQ(std::vector<std::string>({"TWO.TXT", "THREE.DAT"}), Names());  // one unlisted, one added
    // The list area is blank after the last action, for the main loop to draw.
    EXPECT_EQ(std::string(80, ' '), MemRowText(6));
}

TEST_F(ListsTest, ClearAndMoreAfterNewDirInTheSameMenuLoadsThatDirectoryAgain) {
    Tree();
    Load("C:\\A\\*.*");
    options.MENUTOSTAY = 'Y';
    ASSERT_EQ(0, HostSetCurrentDir("C:\\B"));
    fileList.cursorLine = LineOf("SUB");
    MakeFile("A/SUB/LATER.TXT");
    // NewDir on SUB, then Clear & More asks nothing: SUB again, and current.
    Keys({static_cast<KeyCode>(0x3100 | 'N'), static_cast<KeyCode>(0x2E00 | 'C'), KEY_ESC});
    Lists("");
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_GE(LineOf("DEEP.TXT"), 0);
    EXPECT_GE(LineOf("LATER.TXT"), 0);
    EXPECT_EQ(-1, LineOf("ONE.TXT"));
    char current[264];
    ASSERT_EQ(1, CurDir(current, 3));
    EXPECT_STREQ("A\\SUB", current);
    EXPECT_EQ(0, strncmp(listSource.RefreshString, "C:\\A\\SUB\\*.*", 12)) << listSource.RefreshString;
}

TEST_F(ListsTest, WriteListAndExListByteForByte) {
    options.SHOWDIRS = 'N';
    Tree();
    Load("C:\\A\\*.*");
    strcpy(listSource.SortSpec, "");
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(2u, lines.size());
    MarkLine(1);
    MarkLine(0);
    Lists("WRITE C:\\OUT.LST");
    EXPECT_EQ(lines[0] + "\r\n" + lines[1] + "\r\n", Content(Host("OUT.LST")));
    Lists("EXLIST C:\\OUT.EX");
    std::string ex = Content(Host("OUT.EX"));
    char row[200];
    BuildRowText(row, 0);
    ASSERT_EQ(31u, strlen(row));
    EXPECT_EQ(0u, ex.find(std::string(row) + " " + lines[0] + "\r\n"));
    BuildRowText(row, 1);
    EXPECT_NE(std::string::npos, ex.find("\r\n" + std::string(row) + " " + lines[1] + "\r\n"));
    EXPECT_EQ(2 * (31 + 1 + 2) + lines[0].size() + lines[1].size(), ex.size());
    // A plain list reads back as the same entries.
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    Lists("READ C:\\OUT.LST");
    EXPECT_EQ(lines, Lines());
    EXPECT_NE(nullptr, strstr(listSource.RefreshString, "@C:\\OUT.LST"));
    // No marked entries: an empty file.
    Lists("WRITE C:\\EMPTY.LST");
    EXPECT_TRUE(Exists(Host("EMPTY.LST")));
    EXPECT_EQ("", Content(Host("EMPTY.LST")));
}

TEST_F(ListsTest, AListWrittenToThePrinterReachesItsCommand) {
    options.SHOWDIRS = 'N';
    Tree();
    Load("C:\\A\\*.*");
    MarkLine(0);
    std::string printed = root + "/printed";
    ScopedEnv printer("QENTA_PRINTER", ("cat >'" + printed + "'").c_str());
    for (const char* device : {"prn:", "LPT1"}) {
        unlink(printed.c_str());
        Lists(std::string("WRITE ") + device);
        // The print command has been waited for: its output is complete.
        EXPECT_EQ(Lines()[0] + "\r\n", Content(printed)) << device;
        EXPECT_FALSE(Exists(Host("PRN")) || Exists(Host("PRN:")) || Exists(Host("LPT1")));
    }
    // CON: below the full screen, then a key.
    MemClearRecords();
    Keys({KEY_ENTER});
    Lists("EXLIST con:");
    EXPECT_NE(std::string::npos, MemStdout().find(" " + Lines()[0] + "\r\n"));
    EXPECT_NE(std::string::npos, MemStdout().find("Press any key to continue..."));
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_FALSE(Exists(Host("CON")));
}

TEST_F(ListsTest, WriteWithoutANameSelectsThenAsksAndKeepsTheCaseTyped) {
    options.SHOWDIRS = 'N';
    options.MARKBEFORE = 'N';
    Tree();
    Load("C:\\A\\*.*");
    // The selection step: Space marks the cursor line, Enter confirms; then the name.
    Keys({KEY_SPACE, KEY_ENTER});
    Type("C:\\Asked-list.txt");  // made in the case typed
    Keys({KEY_ENTER});
    Lists("WRITE");
    EXPECT_EQ(Lines()[0] + "\r\n", Content(Host("Asked-list.txt")));
    EXPECT_FALSE(Exists(Host("ASKED-LIST.TXT")));
}

TEST_F(ListsTest, AFailingWriteKeepsTheLinesBeforeIt) {
    options.SHOWDIRS = 'N';
    Tree();
    Load("C:\\A\\*.*");
    for (int line = 0; line < 2; line++) MarkLine(line);
    hostFaults.callErrno[CALL_WRITE] = EIO;
    hostFaults.callPasses[CALL_WRITE] = 1;
    Keys({KEY_ESC, KEY_ENTER});  // the critical-error report, given up
    Lists("WRITE C:\\PART.LST");
    EXPECT_EQ(Lines()[0] + "\r\n", Content(Host("PART.LST")));
    EXPECT_EQ(0, LastError);
}

TEST_F(ListsTest, ListFilesWithCrLfAndLfLinesReadAlike) {
    options.SHOWDIRS = 'N';
    Tree();
    MakeFile("CRLF.LST", "C:\\A\\ONE.TXT\r\nC:\\B\\THREE.DAT\r\n");
    MakeFile("LF.LST", "C:\\A\\ONE.TXT\nC:\\B\\THREE.DAT\n");
    Lists("READ C:\\CRLF.LST");
    std::vector<std::string> crlf = Lines();
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    Lists("READ C:\\LF.LST");
    EXPECT_EQ(crlf, Lines());
    EXPECT_EQ(std::vector<std::string>({"C:\\A\\ONE.TXT", "C:\\B\\THREE.DAT"}), crlf);
}

TEST_F(ListsTest, UnlistTakesMarkedSafeAndErasedLinesOffAndRecounts) {
    options.SHOWDIRS = 'N';
    for (int i = 0; i < 8; i++) MakeFile("F" + std::to_string(i) + ".TXT", std::string(i + 1, 'x'));
    Load("C:\\*.*");
    ASSERT_EQ(8, fileList.lineCount);
    fileList.marks[fileList.order[0]] = '*';
    fileList.marks[fileList.order[1]] = '*';
    MarkLine(2);
    MarkLine(3);
    MarkLine(4);
    fileList.marks[fileList.order[5]] = uint8_t(options.SAFECHAR);
    fileList.cursorLine = 7;
    Lists("UNLIST");
    EXPECT_EQ(2, fileList.lineCount);
    EXPECT_EQ(2, fileList.fileCount);
    EXPECT_EQ(0, fileList.markedCount);
    EXPECT_EQ(0u, fileList.markedSize);
    EXPECT_EQ(0, fileList.cursorLine);
    EXPECT_EQ(1, fileList.windowSpan);
}

TEST_F(ListsTest, SetLineCountRecountsWhatRemains) {
    Tree();
    Load("C:\\A\\*.*");  // with SHOWDIRS Y: the parent, SUB and two files
    for (int line = 0; line < fileList.lineCount; line++) MarkLine(line);
    int files = fileList.fileCount;
    ASSERT_EQ(2, files);
    SetLineCount(fileList.lineCount);
    EXPECT_EQ(2, fileList.markedCount);  // directories are never counted as marked
    EXPECT_EQ(3u, fileList.markedSize);
    SetLineCount(0);
    EXPECT_EQ(0, fileList.fileCount);
    EXPECT_EQ(0, fileList.markedCount);
}

TEST_F(ListsTest, DeldupKeepsTheFirstOfEachFile) {
    options.SHOWDIRS = 'N';
    MakeFile("X/A.TXT");
    MakeFile("X/B.TXT");
    MakeFile("Y/A.TXT");
    MakeFile("Y/a.txt");  // another file on Linux, though the records agree
    struct Case {
        const char* sources;
        std::vector<std::string> want;
    } cases[] = {
        {"C:\\X\\*.* C:\\X\\*.*", {"C:\\X\\A.TXT", "C:\\X\\B.TXT"}},
        {"C:\\X\\B.TXT C:\\Y\\A.TXT C:\\X\\*.* C:\\Y\\*.*",
         {"C:\\X\\B.TXT", "C:\\Y\\A.TXT", "C:\\X\\A.TXT", "C:\\Y\\a.txt"}},
        {"C:\\Y\\*.*", {"C:\\Y\\A.TXT", "C:\\Y\\a.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sources);
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        // Each source on its own, so the display order is the order given.
        std::string sources = c.sources;
        for (size_t at = 0; at != std::string::npos;) {
            size_t blank = sources.find(' ', at);
            Load(sources.substr(at, blank == std::string::npos ? blank : blank - at));
            at = blank == std::string::npos ? blank : blank + 1;
        }
        std::vector<std::string> before = Lines();
        if (std::string(c.sources) == "C:\\Y\\*.*") {
            std::vector<std::string> want = before;  // nothing to take away, order kept
            Lists("DELDUP");
            EXPECT_EQ(want, Lines());
            continue;
        }
        MarkLine(fileList.lineCount - 1);  // a mark on a dropped duplicate goes with it
        Lists("DELDUP");
        std::vector<std::string> got = Lines();
        // The first occurrences, in the order they stood.
        std::vector<std::string> want;
        for (const std::string& line : before)
            if (std::find(want.begin(), want.end(), line) == want.end()) want.push_back(line);
        EXPECT_EQ(want, got);
        std::vector<std::string> sortedWant = c.want, sortedGot = got;
        std::sort(sortedWant.begin(), sortedWant.end());
        std::sort(sortedGot.begin(), sortedGot.end());
        EXPECT_EQ(sortedWant, sortedGot);
        EXPECT_EQ(0, fileList.topLine);
        EXPECT_EQ(int(got.size()), fileList.fileCount);
    }
}

TEST_F(ListsTest, SpaceOnATableOfSizes) {
    options.SHOWDIRS = 'N';
    struct Case {
        std::vector<uint64_t> sizes;
        int allowance;
        uint64_t k, h;
        uint32_t max[4], tooBig[4];
    } cases[] = {
        {{1}, 0, 1, 2, {1, 1, 1, 1}, {0, 0, 0, 0}},                  // H of 1 becomes 2
        {{0}, 0, 1, 2, {1, 1, 1, 1}, {0, 0, 0, 0}},                  // an empty file counts 1 byte
        {{409600}, 0, 400, 800, {1, 1, 1, 1}, {1, 0, 0, 0}},         // too big for 360 Kb only
        {{204800, 204800, 204800}, 0, 600, 1200, {3, 1, 1, 1}, {0, 0, 0, 0}},
        {{1025, 513}, 0, 3, 5, {1, 1, 1, 1}, {0, 0, 0, 0}},          // rounded up apart
        {{1024}, 2, 3, 4, {1, 1, 1, 1}, {0, 0, 0, 0}},               // the directory allowance
        {{2000000}, 0, 1954, 3907, {1, 1, 1, 1}, {1, 1, 1, 1}},      // on no diskette at all
    };
    for (const Case& c : cases) {
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        for (size_t i = 0; i < c.sizes.size(); i++) {
            FindRecord record{};
            record.size = c.sizes[i];
            record.attributes = FILE_ARCHIVED;
            record.nameLength = static_cast<uint8_t>(snprintf(record.name, sizeof record.name, "F%zu.DAT", i));
            char* slot = nullptr;
            ASSERT_TRUE(AddEntry("C:\\", &record, &slot));
            MarkLine(fileList.lineCount - 1);
        }
        DisketteTotals totals;
        ComputeDiskettes(&totals, c.allowance);
        EXPECT_EQ(c.k, totals.kilobytes) << c.sizes[0];
        EXPECT_EQ(c.h, totals.halfKilobytes) << c.sizes[0];
        for (int r = 0; r < DISKETTE_ROWS; r++) {
            EXPECT_EQ(c.max[r], totals.rows[r].diskettes) << c.sizes[0] << " row " << r;
            EXPECT_EQ(c.tooBig[r], totals.rows[r].tooBig) << c.sizes[0] << " row " << r;
        }
    }
}

TEST_F(ListsTest, TheSpaceWindow) {
    options.SHOWDIRS = 'N';
    MakeFile("ONE.BYT", "x");
    MakeFile("BIG.DAT", std::string(409600, 'b'));
    Load("C:\\ONE.BYT");
    MarkLine(0);
    Keys({KEY_ENTER});
    DisketteSpace(575);  // (LISTS SPACE blanks the list area after the key)
    // Window at row 7, column 15: header, dashes, then the four rows.
    EXPECT_EQ("Diskette   Min     Max     Too_Big Bytes", MemRowText(9, 16, 40));
    EXPECT_EQ(std::string(43, '-'), MemRowText(10, 16, 43));
    const char* labels[] = {"360 K", "720 K", "1.2 M", "1.44M"};
    for (int r = 0; r < 4; r++) {
        EXPECT_EQ(labels[r], MemRowText(11 + r, 16, 5));
        EXPECT_EQ("0.1", MemRowText(11 + r, 27, 3)) << r;
        EXPECT_EQ("1 ", MemRowText(11 + r, 35, 2)) << r;
        EXPECT_EQ("0 ", MemRowText(11 + r, 43, 2)) << r;
        EXPECT_EQ("1K", MemRowText(11 + r, 51, 2)) << r;
    }
    EXPECT_EQ(Attr(MENUACTIVE), MemCell(9, 16).attribute);
    EXPECT_EQ(0u, MemPendingKeys());
    // 400 K: too big for 360 Kb, half a 720 Kb diskette.
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    Load("C:\\BIG.DAT");
    MarkLine(0);
    Keys({KEY_ENTER});
    DisketteSpace(575);
    EXPECT_EQ("1 ", MemRowText(11, 43, 2));
    EXPECT_EQ("1 ", MemRowText(11, 35, 2));
    EXPECT_EQ("0.5", MemRowText(12, 27, 3));
    EXPECT_EQ("400K", MemRowText(13, 51, 4));
}

TEST_F(ListsTest, AddDirAndNewDirOnDirectoryParentAndFileLines) {
    Tree();
    Load("C:\\A\\*.*");
    int sub = LineOf("SUB"), parent = LineOf(".."), file = LineOf("ONE.TXT");
    ASSERT_GE(sub, 0);
    ASSERT_GE(parent, 0);
    char path[264];
    fileList.cursorLine = sub;
    ASSERT_EQ(1, DirectoryOfCurrentLine(path));
    EXPECT_STREQ("C:\\A\\SUB\\*.*", path);
    fileList.cursorLine = parent;
    ASSERT_EQ(1, DirectoryOfCurrentLine(path));
    EXPECT_STREQ("C:\\*.*", path);
    fileList.cursorLine = file;
    Keys({KEY_ENTER});
    EXPECT_EQ(0, DirectoryOfCurrentLine(path));
    EXPECT_NE(std::string::npos, MemRowText(2).find("Banner line is not a directory!"));

    // AddDir on SUB adds its files behind the list.
    int before = fileList.lineCount;
    fileList.cursorLine = sub;
    Lists("ADDDIR");
    EXPECT_GT(fileList.lineCount, before);
    EXPECT_GE(LineOf("DEEP.TXT"), 0);
    EXPECT_NE(nullptr, strstr(listSource.RefreshString, "C:\\A\\SUB\\*.*"));
    // NewDir on SUB: a new list of its files, and SUB becomes current.
    fileList.cursorLine = LineOf("SUB");
    Lists("NEWDIR");
    EXPECT_GE(LineOf("DEEP.TXT"), 0);
    EXPECT_EQ(-1, LineOf("ONE.TXT"));
    EXPECT_EQ(0, strncmp(listSource.RefreshString, "C:\\A\\SUB\\*.*", 12)) << listSource.RefreshString;
    char current[264];
    ASSERT_EQ(1, CurDir(current, 3));
    EXPECT_STREQ("A\\SUB", current);
    // On a file line nothing changes.
    fileList.cursorLine = LineOf("DEEP.TXT");
    std::vector<std::string> lines = Lines();
    Keys({KEY_ENTER});
    Lists("ADDDIR");
    EXPECT_EQ(lines, Lines());
    EXPECT_NE(std::string::npos, MemRowText(2).find("Banner line is not a directory!"));
}

}  // namespace
