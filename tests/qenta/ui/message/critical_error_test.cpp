// The critical-error dialog: the message of each code class with its menu,
// the results of the choices, the consumed error, Quit's exit code and the
// format path through the command processor.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "message_fixture.h"
#include "qenta/ui/critical_error.h"

namespace {

// The top left corner of the menu frame; the first label lies one row down and one column in.
constexpr int MENU_TOP = 12, MENU_LEFT = 35;
const char* const DEFECTIVE = "Disk is defective or may need formatting";

class CriticalError : public MessageTest {
protected:
    // The labels inside the menu frame, one per row, as drawn.
    static std::vector<std::string> MenuLabels(int count, int width) {
        std::vector<std::string> labels;
        for (int i = 0; i < count; i++) labels.push_back(MemRowText(MENU_TOP + 1 + i, MENU_LEFT + 1, width));
        return labels;
    }
    // Trims row 1 between the frame's sides, so a test can compare the message without its
    // centring. A blank row gives an empty string.
    static std::string Title() {
        std::string row = MemRowText(1, 1, 78);
        size_t first = row.find_first_not_of(' ');
        size_t last = row.find_last_not_of(' ');
        return first == std::string::npos ? "" : row.substr(first, last - first + 1);
    }
};

TEST_F(CriticalError, NothingPendingReturnsZeroAndDrawsNothing) {
    EXPECT_EQ(CriticalErrorCheck(), 0);
    // The fixture filled rows 0 to 3 with x, so unchanged rows mean that nothing was drawn.
    for (int row = 0; row < 4; row++) EXPECT_EQ(MemRowText(row), std::string(80, 'x'));
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

TEST_F(CriticalError, FileNotFoundReturnsTwoWithTheFrameOnly) {
    LastError = 2;
    // Code 2 is handed back as it is, without a key being read; the other codes tested return the
    // result of a menu choice.
    EXPECT_EQ(CriticalErrorCheck(), 2);
    EXPECT_EQ(LastError, 0);
    EXPECT_EQ(Picture(0), "+" + std::string(78, '=') + "+");
    EXPECT_EQ(Picture(2), "|" + std::string(78, ' ') + "|");
    EXPECT_EQ(Picture(3), "+" + std::string(78, '=') + "+");
    // Row 1 keeps what stood there: no message, and no menu below.
    EXPECT_EQ(MemRowText(1, 1, 78), std::string(78, 'x'));
    EXPECT_EQ(MemRowText(MENU_TOP), std::string(80, ' '));
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

TEST_F(CriticalError, EachCodeShowsItsMessageAndMenu) {
    struct Case { int code; const char* message; bool format; };
    const Case cases[] = {
        {5, "Access Denied", false},
        {8, "Out of Disk Space", false},
        {11, "Unknown Format on Diskette", false},
        {12, "Invalid Access", false},
        {15, "Invalid Drive", false},
        {19, "Disk is write protected", false},
        {21, "Drive door is open, please close the door", false},
        {23, DEFECTIVE, true},
        {25, DEFECTIVE, true},
        {26, DEFECTIVE, true},
        {27, DEFECTIVE, true},
        {28, "Out of Paper", false},
        {31, DEFECTIVE, true},
        {32, "Sharing Violation, file is in use", false},
        {33, "Lock Violation", false},
        {87, "Critical Error 87 [ A:]", false},
        {1, "Critical Error 1 [ A:]", false},
        {-5, "Critical Error -5 [ A:]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A fresh screen for each code, so that the title or menu of the case before can't satisfy
        // the checks.
        MemConsoleInstall(80, 25, true);
        VideoInit();
        LastError = c.code;
        // Esc closes the menu with the same result as Continue, -1.
        MemPushKey(KEY_ESC);
        EXPECT_EQ(CriticalErrorCheck(), -1);
        EXPECT_EQ(LastError, 0);
        EXPECT_EQ(Title(), c.message);
        // Centred as a title: column base 1.
        int length = static_cast<int>(strlen(c.message));
        // "Access Denied" has 13 characters, so it starts at column 1 + (77 - 13) / 2 = 33.
        EXPECT_EQ(MemRowText(1, 1 + (77 - length) / 2, length), c.message);
        EXPECT_EQ(RowAttributes(1, 1, 78), std::string(78, 'I'));
        EXPECT_EQ(MemCell(MENU_TOP, MENU_LEFT).character, 0xC9);
        if (c.format) {
            EXPECT_EQ(MenuLabels(4, 9), (std::vector<std::string>{
                "Continue ", "Retry    ", "Format   ", "Quit     "}));
        } else {
            EXPECT_EQ(MenuLabels(3, 9), (std::vector<std::string>{
                "Continue ", "Retry    ", "Quit     "}));
            // With three items the bottom left corner comes four rows below the top one; a fourth
            // label would push it further down.
            EXPECT_EQ(MemCell(MENU_TOP + 4, MENU_LEFT).character, 0xC8);
        }
        EXPECT_EQ(MemKeyUnderruns(), 0);
    }
}

TEST_F(CriticalError, ChoicesAndTheirResults) {
    struct Case { const char* name; int code; std::vector<KeyCode> keys; int result; };
    const Case cases[] = {
        {"continue", 21, {KEY_ENTER}, -1},
        {"esc", 19, {KEY_ESC}, -1},
        {"retry", 21, {KEY_DOWN, KEY_ENTER}, 1},
        {"retry by letter", 32, {Char('r')}, 1},
        {"retry in the four-item menu", 31, {Char('R')}, 1},
        {"continue in the four-item menu", 31, {Char('c')}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LastError = c.code;
        for (KeyCode k : c.keys) MemPushKey(k);
        // 1 asks the caller to try again and -1 to go on without; a letter picks its item at once,
        // without Enter.
        EXPECT_EQ(CriticalErrorCheck(), c.result);
        EXPECT_EQ(MemPendingKeys(), 0u);
        EXPECT_EQ(MemKeyUnderruns(), 0);
    }
}

TEST_F(CriticalError, TheSecondCheckAfterOneFailureReturnsZero) {
    LastError = 21;
    MemPushKey(KEY_DOWN);
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(CriticalErrorCheck(), 1);
    // The first check cleared LastError, so this one returns before any menu: no key is left, and
    // a read would show as an underrun.
    EXPECT_EQ(CriticalErrorCheck(), 0);
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

using CriticalErrorDeathTest = CriticalError;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has this alias.
TEST_F(CriticalErrorDeathTest, QuitEndsTheProgramWithMinusOne) {
    // q leaves a menu, so Quit, the last item, is chosen by moving up to it.
    for (int code : {21, 31}) {
        SCOPED_TRACE(code);
        // The block runs in a child process, so its pushed keys and LastError don't reach the
        // parent. exit(3) is reached only if the check returns, and then fails the test. An exit
        // status keeps 8 bits, so -1 arrives as 255.
        EXPECT_EXIT(
            {
                LastError = code;
                MemPushKey(KEY_UP);
                MemPushKey(KEY_ENTER);
                CriticalErrorCheck();
                exit(3);
            },
            ::testing::ExitedWithCode(255), "");
    }
}

// A command processor that records its arguments, one a line.
class FormatPath : public CriticalError {
protected:
    void SetUp() override {
        CriticalError::SetUp();
        // The process id and the test's name keep runs that go on at the same time out of each
        // other's directory.
        dir = std::filesystem::temp_directory_path() /
              ("qenta-msg-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        record = dir / "args";
        std::filesystem::path script = dir / "comspec.sh";
        // The script writes each argument on its own line, which shows how the command was split.
        // The temporary stream closes at the end of this statement, so the script is complete
        // before anything runs it.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << "'\n";
        // Without the execute permission the script could not be started as a command processor.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* old = getenv("COMSPEC");
        // The value is copied before setenv, which may invalidate the pointer from getenv. The
        // flag beside it tells an unset variable from an empty one, so that TearDown can restore
        // either.
        savedComspec = old ? old : "";
        hadComspec = old != nullptr;
        setenv("COMSPEC", script.c_str(), 1);
    }
    void TearDown() override {
        if (hadComspec) setenv("COMSPEC", savedComspec.c_str(), 1);
        else unsetenv("COMSPEC");
        std::filesystem::remove_all(dir);
        CriticalError::TearDown();
    }
    // Gives an empty string when the script never ran and left no record.
    std::string Recorded() {
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Chooses Format in the four-item menu.
    static void ChooseFormat() { MemPushKey(Char('f')); }

    std::filesystem::path dir, record;
    std::string savedComspec;
    bool hadComspec;
};

TEST_F(FormatPath, EnterAloneFormatsDriveAAndRetries) {
    LastError = 31;
    ChooseFormat();
    MemPushKey(KEY_ENTER);
    // A finished format gives the same result as Retry, so the caller repeats the operation that
    // failed.
    EXPECT_EQ(CriticalErrorCheck(), 1);
    EXPECT_EQ(Recorded(), "-c\nFormat A:\n");
    EXPECT_EQ(MemKeyUnderruns(), 0);
    EXPECT_FALSE(MemCursorVisible());
}

TEST_F(FormatPath, TheQuestionShowsTheDriveAfterTwoBlanks) {
    LastError = 27;
    ChooseFormat();
    MemPushKey(KEY_ESC);
    // Esc at the question counts as Continue, not as Retry.
    EXPECT_EQ(CriticalErrorCheck(), -1);
    EXPECT_EQ(Title(), "Formatting options maybe added, press enter to format  A:");
    EXPECT_FALSE(std::filesystem::exists(record));  // Esc: nothing formatted
}

TEST_F(FormatPath, TypedOptionsFollowTheDriveText) {
    options.FORMAT[0] = 0;
    // The option supplies the command word, in the place where the test above gets "Format".
    strcpy(options.FORMAT, "mkfs");
    LastError = 23;
    ChooseFormat();
    Type("  /once");
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(CriticalErrorCheck(), 1);
    // The field holds "  /once "; its leading blanks are dropped and the one trailing blank is
    // kept, and the rest follows the drive directly.
    EXPECT_EQ(Recorded(), "-c\nmkfs A:/once \n");
}

}  // namespace
