// @list sources: list files read into the file list, line by line, with the
// messages for missing files and for a list that cannot be opened.
#include "qenta/core/loading/loading_fixture.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class ListFileTest : public LoadingTest {
protected:
    void WriteList(const std::string& relative, const std::string& text) {
        MakeFile(relative, text);
    }
};

TEST_F(ListFileTest, EachLineAddsTheFirstMatchUnderItsOwnPathString) {
    options.LISTCHECK = 'N';
    WriteList("c/WORK/list.txt",
              "C:\\OS2\\CMD.EXE\n"
              "c:\\bin\\tool.*   only the first match, and a comment after the blank\n"
              "\n"
              "A.TXT\n"
              "C:\\OS2\\CMD.EXE\r\n"
              "C:\\OS2\\SUB\n");
    // The name is upper-cased on the command line; it still finds list.txt.
    EXPECT_EQ(2, Load("@LIST.TXT", 1));
    std::vector<std::string> want = {"C:\\OS2\\CMD.EXE", "C:\\BIN\\TOOL.COM", "C:\\WORK\\A.TXT",
                                     "C:\\OS2\\CMD.EXE", "C:\\OS2\\SUB"};
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), want.size());
    // The wild card gives whichever of TOOL.COM and TOOL.EXE the host lists
    // first; only one of them.
    EXPECT_TRUE(lines[1] == "C:\\BIN\\TOOL.COM" || lines[1] == "C:\\BIN\\TOOL.EXE") << lines[1];
    lines[1] = want[1];
    EXPECT_EQ(lines, want);
    // Lines naming one directory still hold path strings of their own.
    EXPECT_NE(fileList.paths[0], fileList.paths[3]);
    EXPECT_EQ(fileList.fileCount, 4);
    EXPECT_EQ(fileList.windowSpan, 4);
    EXPECT_EQ(0u, MemPendingKeys());
}

// Lines as find writes them: Linux paths, absolute or from the working
// directory, each line whole (a name may hold blanks), on the drive that
// holds it; one that no drive holds is told by its line.
TEST_F(ListFileTest, LinuxPathLinesAreTakenWholeOnTheirDrive) {
    options.LISTCHECK = 'Y';
    MakeFile("c/WORK/two words.txt");
    WriteList("c/WORK/found.lst", root + "/c/OS2/CMD.EXE\n" + root + "/c/WORK/two words.txt\r\n" +
                                      "./A.TXT\n../OS2/SUB/DEEP.EXE\n/proc/version\n");
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir((root + "/c/WORK").c_str()), 0);
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(1, ReadListFile("FOUND.LST"));
    EXPECT_EQ(chdir(saved), 0);
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_EQ(MemRowText(2, 2, 46), "Line#5, No mapped drive holds the name in list");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"C:\\OS2\\CMD.EXE", "C:\\WORK\\two words.txt",
                                                 "C:\\WORK\\A.TXT", "C:\\OS2\\SUB\\DEEP.EXE"}));
}

TEST_F(ListFileTest, MissingFilesAreReportedByLineWhenListCheckIsOn) {
    options.LISTCHECK = 'Y';
    WriteList("c/WORK/LIST", "A.TXT\nNOSUCH.TXT\nB.TXT\n");
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(1, ReadListFile("LIST"));
    EXPECT_EQ(0u, MemPendingKeys());  // the message waited for its key
    // Shown until its key came; then the menu bar is back.
    ASSERT_EQ(MemKeyScreens().size(), 1u);
    EXPECT_NE(MemKeyScreens()[0].find("C:\\WORK\\NOSUCH.TXT"), std::string::npos);
    EXPECT_NE(MemKeyScreens()[0].find("Line#2, File in list does not exist"), std::string::npos);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"C:\\WORK\\A.TXT", "C:\\WORK\\B.TXT"}));
}

TEST_F(ListFileTest, AListThatCannotBeOpenedAsksWhetherToGoOn) {
    struct Case {
        uint16_t key;
        int want;
    } cases[] = {{0x316E /* n */, -1}, {KEY_ESC, -1}, {0x1579 /* y */, 0}};
    for (const Case& c : cases) {
        MemClearRecords();
        MemPushKey(c.key);
        EXPECT_EQ(c.want, ReadListFile("C:\\WORK\\NOLIST")) << std::hex << c.key;
        // N clears the screen to end the start-up; Y leaves the question shown.
        bool asked = MemRowText(1).find("Cannot open list to read, continue y/n?") != std::string::npos;
        EXPECT_EQ(asked, c.want == 0);
        EXPECT_EQ(0, fileList.lineCount);
    }
}

// A list that is a device, a pipe or a directory is answered at once,
// without waiting for data that never comes, and the load goes on.
TEST_F(ListFileTest, ListsThatAreNoFilesAreAnsweredAtOnce) {
    MakeFile("c/WORK/FILE.TXT");
    ASSERT_EQ(0, mkfifo((root + "/c/WORK/fifo").c_str(), 0644));
    ASSERT_EQ(0, symlink("fifo", (root + "/c/WORK/tofifo").c_str()));
    ASSERT_EQ(0, symlink("loop", (root + "/c/WORK/loop").c_str()));
    mkdir((root + "/c/WORK/DIR").c_str(), 0755);
    int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::string socketPath = root + "/c/WORK/socket";
    bool haveSocket = socketPath.size() < sizeof address.sun_path;
    if (haveSocket) {
        strcpy(address.sun_path, socketPath.c_str());
        haveSocket = bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"CON", "Filename is an installed driver"},
        {"con:", "Filename is an installed driver"},
        {"PRN", "Filename is an installed driver"},
        {"LPT1", "Filename is an installed driver"},
        {"LPT2:", "Filename is an installed driver"},
        {"FIFO", "Filename is an installed driver"},
        {"TOFIFO", "Filename is an installed driver"},
        {"DIR", "Cannot open list to read, continue y/n?"},
        {"SOCKET", "Filename is an installed driver"},
        {"LOOP", "Cannot open list to read, continue y/n?"},
    };
    for (const Case& c : cases) {
        if (!haveSocket && strcmp(c.name, "SOCKET") == 0) continue;
        MemClearRecords();
        MemPushKey(0x1579 /* y, or any key for the message */);
        EXPECT_EQ(0, ReadListFile(c.name)) << c.name;
        EXPECT_EQ(0u, MemPendingKeys()) << c.name;
        std::string screen = MemRowText(1) + MemRowText(2);
        EXPECT_NE(screen.find(c.message), std::string::npos) << c.name << ": " << screen;
        EXPECT_EQ(0, fileList.lineCount);
    }
    close(listening);
    // On the command line the load goes on with the next source.
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(1, Load("@CON C:\\WORK\\FILE.TXT", 0));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"C:\\WORK\\FILE.TXT"}));
}

// Lines are read whole: a written list of long names reads back to the same
// entries, and a name longer than a path is reported and passed over, never
// cut into a name of another file.
TEST_F(ListFileTest, LongLinesAreReadWhole) {
    options.LISTCHECK = 'N';
    std::string longName(200, 'N');
    std::string deep = "c/WORK/" + std::string(40, 'D');
    MakeFile(deep + "/" + longName + ".TXT");
    MakeFile("c/WORK/" + longName);
    std::string tail(60, 'T');
    MakeFile("c/WORK/" + tail);  // what the tail of a cut line once named
    std::string deepOs2 = "C:\\WORK\\" + std::string(40, 'D') + "\\" + longName + ".TXT";
    std::string info = "        123  1.01.26 10:00  A---";
    WriteList("c/WORK/LIST", deepOs2 + info + "\r\n" + "C:\\WORK\\" + std::string(260, 'X') +
                                 tail + "\n" + "C:\\WORK\\" + longName + "\n");
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(1, ReadListFile("LIST"));
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_EQ(MemRowText(2, 2, 32), "Line#2, Name in list is too long");
    EXPECT_EQ(Lines(), (std::vector<std::string>{deepOs2, "C:\\WORK\\" + longName}));
}

}  // namespace

namespace {

class ListFileLines : public ListFileTest {
protected:
    // The host directory each entry was found in, in line order.
    static std::vector<std::string> FoundDirs() {
        std::vector<std::string> dirs;
        for (int line = 0; line < fileList.lineCount; line++) {
            const ListedDir* dir = fileList.dirs[fileList.order[line]];
            dirs.push_back(dir == nullptr ? "<none>" : dir->hostPath);
        }
        return dirs;
    }
};

// find(1)'s output and its like: relative, ./ and ../ host paths and an
// absolute one all reach the file they name, never its namesake in the
// working directory; an absolute path that no drive holds is named and
// passed over (no critical error, whose Continue left the screen cut).
TEST_F(ListFileLines, HostPathLinesReachTheirFileBesideANamesakeInTheWorkingDirectory) {
    MakeFile("c/WORK/README", "namesake");
    MakeFile("c/WORK/doc/base/README", "doc");
    std::string doc = root + "/c/WORK/doc/base";
    WriteList("c/WORK/LIST", "doc/base/README\n./doc/base/README\n../WORK/doc/base/README\n" + doc +
                                 "/README\n/nowhere-mapped/README\n");
    ASSERT_EQ(chdir((root + "/c/WORK").c_str()), 0);
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(1, ReadListFile("LIST"));
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(Lines(), std::vector<std::string>(4, "C:\\WORK\\doc\\base\\README"));
    EXPECT_EQ(FoundDirs(), std::vector<std::string>(4, doc));
    for (int line = 0; line < fileList.lineCount; line++) EXPECT_EQ(EntrySize(fileList.order[line]), 3u);
    ASSERT_EQ(MemKeyScreens().size(), 1u);
    EXPECT_NE(MemKeyScreens()[0].find("/nowhere-mapped/README"), std::string::npos);
    EXPECT_NE(MemKeyScreens()[0].find("Line#5, No mapped drive holds the name in list"), std::string::npos);
    EXPECT_EQ(MemKeyScreens()[0].find("Critical Error"), std::string::npos);
}

// A line in a name's exact case reaches that name beside its case twin; a
// line in neither case takes the first match in byte order. Names with
// blanks, a line with a comment after its name and an ExList line read too.
TEST_F(ListFileLines, ALineReachesTheNameItSpellsBlanksAndAllAndExListLinesReadBack) {
    MakeFile("c/WORK/LOWER.TXT", "upper");
    MakeFile("c/WORK/two words.txt", "blank");
    MakeFile("c/WORK/two", "two");
    MakeFile("c/WORK/ lead", "lead");
    MakeFile("c/WORK/trail ", "trail");
    WriteList("c/WORK/LIST",
              "C:\\WORK\\lower.txt\nC:\\WORK\\LOWER.TXT\nC:\\WORK\\Lower.txt\n"
              "C:\\WORK\\two words.txt\nC:\\WORK\\two words.txt and a comment\n"
              "C:\\WORK\\ lead\nC:\\WORK\\trail \nC:\\WORK\\two\n" +
                  std::string(31, '.') + " C:\\WORK\\two words.txt\n");
    EXPECT_EQ(1, ReadListFile("LIST"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"C:\\WORK\\lower.txt", "C:\\WORK\\LOWER.TXT",
                                                 "C:\\WORK\\LOWER.TXT", "C:\\WORK\\two words.txt",
                                                 "C:\\WORK\\two words.txt", "C:\\WORK\\ lead",
                                                 "C:\\WORK\\trail ", "C:\\WORK\\two",
                                                 "C:\\WORK\\two words.txt"}));
    EXPECT_EQ(0u, MemPendingKeys());
}

// A line longer than any path is told and passed over, never cut into a
// shorter name that could be another file's.
TEST_F(ListFileLines, ALineTooLongIsToldAndTheReadingGoesOn) {
    WriteList("c/WORK/LIST", "C:\\WORK\\" + std::string(300, 'A') + "\n" + std::string(3000, 'B') + "\nA.TXT\n");
    MemPushKey(KEY_ENTER);
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(1, ReadListFile("LIST"));
    EXPECT_EQ(Lines(), std::vector<std::string>{"C:\\WORK\\A.TXT"});
    ASSERT_EQ(MemKeyScreens().size(), 2u);
    EXPECT_NE(MemKeyScreens()[0].find("Line#1, Name in list is too long"), std::string::npos);
    EXPECT_NE(MemKeyScreens()[1].find("Line#2, Name in list is too long"), std::string::npos);
}

}  // namespace
