// @list sources: list files read into the file list, line by line, with the
// messages for missing files and for a list that cannot be opened.
#include "qenta/loading/loading_fixture.h"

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

TEST_F(ListFileTest, MissingFilesAreReportedByLineWhenListCheckIsOn) {
    options.LISTCHECK = 'Y';
    WriteList("c/WORK/LIST", "A.TXT\nNOSUCH.TXT\nB.TXT\n");
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(1, ReadListFile("LIST"));
    EXPECT_EQ(0u, MemPendingKeys());  // the message waited for its key
    EXPECT_NE(MemRowText(1).find("C:\\WORK\\NOSUCH.TXT"), std::string::npos) << MemRowText(1);
    EXPECT_EQ(MemRowText(2, 2, 35), "Line#2, File in list does not exist");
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

}  // namespace
