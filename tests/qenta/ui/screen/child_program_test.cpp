// Child programs and the redraw after them: RunCommandLine with a real
// command processor (COMSPEC pointing at /bin/sh, at nothing, or unset) on
// the memory console, and RedrawScreen on a screen that changed its size.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/platform/console.h"
#include "tests/support/console_memory.h"
#include "tests/support/fixture_base.h"
#include "qenta/ui/screen.h"
#include "tests/support/state_reset.h"

namespace {

// Gives each test a directory of its own, the memory console at 80 by 25, and the keyboard and
// hard-error state that must be in place again after RunCommandLine. COMSPEC belongs to the whole
// process, so its value is saved before a test and put back after it.
class ChildProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        // The text is copied below because the pointer from getenv can go stale once a test calls
        // setenv. The flag keeps an unset variable apart from an empty one.
        const char* comspec = getenv("COMSPEC");
        hadComspec = comspec != nullptr;
        if (hadComspec) savedComspec = comspec;
        // mkdtemp writes the chosen name over the six X's, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/qenta_child_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        MemConsoleInstall(80, 25, true);
        VideoInit();
        SetKbd();
        HardErrorsOff();
    }
    void TearDown() override {
        if (hadComspec)
            setenv("COMSPEC", savedComspec.c_str(), 1);
        else
            unsetenv("COMSPEC");
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }

    bool Exists(const std::string& name) {
        struct stat info;
        return stat((dir + "/" + name).c_str(), &info) == 0;
    }

    bool hadComspec = false;
    std::string savedComspec;
    std::string dir;
};

TEST_F(ChildProgram, RunsTheLineWithTheProgramAndTheKeyboardComesBack) {
    struct Case {
        const char* comspec;  // nullptr: unset
        const char* line;     // %s: the directory
        const char* made;     // the file the line makes
    } cases[] = {
        {nullptr, "echo one > '%s/one'", "one"},
        {"/bin/sh", "echo two > '%s/two'; exit 3", "two"},  // the exit status does not count
        {"sh", "touch '%s/three'", "three"},                 // found on PATH
    };
    for (const Case& c : cases) {
        if (c.comspec != nullptr)
            setenv("COMSPEC", c.comspec, 1);
        else
            unsetenv("COMSPEC");
        char line[512];
        snprintf(line, sizeof line, c.line, dir.c_str());
        // The count runs on over the cases, so each case compares with the value just before its
        // own call.
        int suspends = MemConsoleSuspends();
        EXPECT_EQ(RunCommandLine(line), 1) << line;
        EXPECT_TRUE(Exists(c.made)) << line;
        EXPECT_EQ(MemConsoleSuspends(), suspends + 1);
        EXPECT_TRUE(MemConsoleOpen());
        EXPECT_TRUE(screenState.kbdBinary);
        EXPECT_TRUE(screenState.focusHeld);
        EXPECT_TRUE(screenState.hardErrorsOff);
    }
    // A program that starts asks for no key: none was queued, so a read would have been counted
    // here.
    EXPECT_EQ(MemKeyUnderruns(), 0);
    EXPECT_EQ(MemStdout(), "");
}

TEST_F(ChildProgram, AMissingCommandProcessorIsReportedAndWaitsForAKey) {
    setenv("COMSPEC", (dir + "/no-such-shell").c_str(), 1);
    // Queued before the call, because the report waits for its key inside RunCommandLine.
    MemPushKey(0x1C0D);
    EXPECT_EQ(RunCommandLine("true"), 0);
    const char* text = "ERROR, CMD.EXE can not be found for syscall               ";
    // Half of an odd remainder rounds down: 57 characters would start at 2 + 20 / 2 = 12, and 58
    // at 2 + 19 / 2 = 11. The trailing blanks count as part of the text. The second line starts at
    // this same column and is not centred by itself.
    int column = 2 + (77 - static_cast<int>(strlen(text))) / 2;
    EXPECT_EQ(MemRowText(1, column, static_cast<int>(strlen(text))), text);
    EXPECT_EQ(MemRowText(2, column, 26), "Press any key to continue.");
    EXPECT_EQ(MemPendingKeys(), 0u);
    EXPECT_EQ(MemKeyUnderruns(), 0);
    EXPECT_TRUE(screenState.kbdBinary);
    EXPECT_TRUE(screenState.hardErrorsOff);
}

TEST_F(ChildProgram, ALineTooLongToStartIsReportedAsNoMemory) {
    // One argument above the system's limit for a single argument (128 KiB):
    // the start fails with E2BIG, the shortage of room to start a program.
    unsetenv("COMSPEC");
    std::string line = "echo " + std::string(200 * 1024, 'x');
    MemPushKey(0x011B);
    EXPECT_EQ(RunCommandLine(line.c_str()), 0);
    EXPECT_NE(MemRowText(1).find("ERROR, not enough memory is available for syscall"), std::string::npos)
        << MemRowText(1);
    EXPECT_TRUE(screenState.kbdBinary);
    EXPECT_TRUE(screenState.hardErrorsOff);
}

TEST_F(ChildProgram, AProgramThatIsNotExecutableCountsAsNotFound) {
    std::string path = dir + "/plain-file";
    // fopen creates the file without execute permission, so it exists but cannot be started.
    FILE* file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fclose(file);
    setenv("COMSPEC", path.c_str(), 1);
    MemPushKey(0x011B);
    EXPECT_EQ(RunCommandLine("true"), 0);
    EXPECT_NE(MemRowText(1).find("CMD.EXE can not be found"), std::string::npos);
}

// Fills the list with 60 files, F00.TXT to F59.TXT, more than the tallest screen here can show at
// once. A test then places the window with View, changes the size of the console and checks which
// lines and rows the redraw settles on.
class RedrawAfterResize : public QentaTest {
protected:
    void SetUp() override {
        QentaTest::SetUp();
        ASSERT_TRUE(CreateFileList());
        for (int i = 0; i < 60; i++) {
            FindRecord record{};
            record.attributes = FILE_ARCHIVED;
            snprintf(record.name, sizeof record.name, "F%02d.TXT", i);
            record.nameLength = static_cast<uint8_t>(strlen(record.name));
            char* pathSlot = nullptr;
            ASSERT_TRUE(AddEntry("C:\\DATA", &record, &pathSlot));
        }
        // Only after the loop, because the span is computed from the final number of lines.
        fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    }

    // Stores the three lines unchecked. The caller keeps bottom at top plus the span, such as 40 +
    // 16 = 56 on 25 rows, and the cursor between the two.
    void View(int top, int bottom, int cursor) {
        fileList.topLine = top;
        fileList.bottomLine = bottom;
        fileList.cursorLine = cursor;
    }

};

TEST_F(RedrawAfterResize, ATallerScreenGetsTheLongerWindow) {
    View(40, 56, 50);
    MemConsoleResize(80, 50);
    RedrawScreen();
    EXPECT_EQ(video.rows, 50);
    // The span is the number of rows less 9: 50 - 9 = 41 here, 25 - 9 = 16 before.
    EXPECT_EQ(video.listSpan, 41);
    EXPECT_EQ(fileList.windowSpan, 41);
    // 40 + 41 = 81 would lie past the end, so the window stops at the last of the 60 files.
    EXPECT_EQ(fileList.bottomLine, 59);
    EXPECT_EQ(fileList.cursorLine, 50);
    EXPECT_EQ(MemRowText(47, 0, 5), "Line=");
    EXPECT_FALSE(MemCursorVisible());
}

TEST_F(RedrawAfterResize, AShorterScreenPullsTheCursorIntoTheWindow) {
    MemConsoleInstall(80, 50, true);
    VideoInit();
    fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
    View(10, 51, 48);
    MemConsoleResize(80, 25);
    RedrawScreen();
    EXPECT_EQ(fileList.windowSpan, 16);
    EXPECT_EQ(fileList.bottomLine, 26);
    EXPECT_EQ(fileList.cursorLine, 26);
    EXPECT_EQ(MemRowText(22, 0, 5), "Line=");
}

TEST_F(RedrawAfterResize, EveryCellOfAScreenThatGrewUnderAChildIsBlankedOnDefault) {
    // The child leaves the terminal at 100 x 50; the device has that size
    // before the redraw's first call, while the video state still says 80 x 25.
    options.colourAttributes[DEFAULT] = 0x1E;
    View(0, 16, 3);
    console->suspend();
    MemConsoleResize(100, 50);
    int columns, rows;
    bool colour;
    // The new size goes into locals that are then dropped, so bringing the video state up to date
    // is left to RedrawScreen.
    console->resume(&columns, &rows, &colour);
    RedrawScreen();
    for (int row : {0, 49})
        for (int column : {85, 99}) {
            EXPECT_EQ(MemCell(row, column).character, ' ') << row << "," << column;
            EXPECT_EQ(MemCell(row, column).attribute, 0x1E) << row << "," << column;
        }
    // A file line runs to the new edge, its path column 20 wider.
    EXPECT_EQ(std::string(listDisplay.rowTexts[25], ROW_TEXT_LENGTH), MemRowText(30, 69, ROW_TEXT_LENGTH));
    for (int column : {40, 85, 99}) EXPECT_EQ(MemCell(30, column).attribute, 0x1E) << column;
}

TEST_F(RedrawAfterResize, AResizeEventRedrawsBeforeTheNextKeyActs) {
    View(0, 16, 3);
    MemConsoleResize(80, 30);
    // GetKey has to act on this event itself and return only the key.
    MemConsoleSignalResize();
    MemPushKey(0x5000);
    EXPECT_EQ(GetKey(), 0x5000);
    EXPECT_EQ(video.rows, 30);
    EXPECT_EQ(fileList.windowSpan, 21);
    EXPECT_EQ(MemRowText(27, 0, 5), "Line=");
}

TEST(RedrawEmptyList, TheCursorStaysOnLineZero) {
    ResetGlobalState();
    MemConsoleInstall(80, 25, true);
    VideoInit();
    ClearFileList();
    ASSERT_TRUE(CreateFileList());
    // With a span of -1, top plus span is 0 - 1 = -1, a line the cursor must not be pulled to.
    fileList.windowSpan = -1;
    fileList.topLine = fileList.bottomLine = fileList.cursorLine = 0;
    RedrawScreen();
    EXPECT_EQ(fileList.windowSpan, -1);
    EXPECT_EQ(fileList.cursorLine, 0);
    // There is no fixture here to tear down, so the test gives up its list itself.
    ClearFileList();
}

}  // namespace
