// The terminal backend against a terminal that speaks the kitty keyboard
// protocol, played by the test on a pseudo-terminal: the backend runs in a
// child process whose terminal is the slave side, the test answers its
// queries on the master side and watches the flags being pushed when the
// full screen is taken and popped on every way out (exit, fatal error,
// signal, crash, stop from outside, child program); also what a key flush
// keeps, how long the rest of a key's sequence is awaited, and the mouse
// reports asked for and given back.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qenta/app/program_exit.h"
#include "qenta/config/options_block.h"
#include "qenta/platform/console.h"
#include "qenta/platform/term_keys.h"
#include "qenta/ui/screen.h"
#include "tests/support/state_reset.h"

namespace {

const std::string PUSH = "\x1b[>" + std::to_string(KITTY_FLAGS) + "u";
const std::string POP = "\x1b[<u";
const char KITTY_QUERY[] = "\x1b[?u";
const char KITTY_ANSWER[] = "\x1b[?0u\x1b[?62;22c";
const char LEGACY_ANSWER[] = "\x1b[?62;22c";  // the device attributes only

// How long the backend is given for each step: far more than it needs, since
// the tests run beside others, on a machine that may be loaded.
bool StillWaiting(std::chrono::steady_clock::time_point start) {
    return std::chrono::steady_clock::now() - start < std::chrono::seconds(30);
}

enum Scenario {
    EXIT_AFTER_KEY, FATAL_AFTER_KEY, WAIT_FOR_SIGNAL, CHILD_PROGRAM_THEN_KEY, FLUSH_AFTER_SHIFT, CLICK_THEN_EXIT
};

// The drawing side: takes the terminal, then does what the scenario says.
[[noreturn]] void RunBackend(Scenario scenario) {
    struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    unsetenv("COMSPEC");
    ResetGlobalState();
    console = &terminalConsole;
    RegisterExitActions();
    VideoInit();
    WriteText("READY", 5, 0x07, Pos(0, 0));
    ScreenFlush();
    if (scenario == CHILD_PROGRAM_THEN_KEY) {
        RunCommandLine("true");
        WriteText("AGAIN", 5, 0x07, Pos(1, 0));
        ScreenFlush();
    }
    if (scenario == WAIT_FOR_SIGNAL)
        for (;;) pause();
    if (scenario == FLUSH_AFTER_SHIFT) {
        // Shift pressed; once the test has seen it read, it sends what is
        // to be flushed unread, and the state after the flush is the exit
        // code.
        KeyCode none = 0;
        Shifted(&none);
        WriteText("SHIFTED", 7, 0x07, Pos(1, 0));
        ScreenFlush();
        pollfd input = {STDIN_FILENO, POLLIN, 0};
        poll(&input, 1, 5000);
        FlushKbd();
        ShiftCheck();
        exit(screenState.shiftMode);
    }
    if (scenario == CLICK_THEN_EXIT) {
        // The cell of a left click as the exit code, 255 for anything else.
        KeyCode key = GetKeyOrClick();
        const ScreenState::Mouse& mouse = screenState.mouse;
        bool click = key == KEY_MOUSE && mouse.event == MOUSE_LEFT;
        exit(click ? mouse.row * 16 + mouse.column : 255);
    }
    KeyCode key = GetKey();
    if (scenario == FATAL_AFTER_KEY) FatalError(7, "Error in GetKey (KbdCharIn) rc = %d\n", 7);
    exit(key >> 8);  // the scan code tells the test which key arrived
}

class KittyTerminal : public ::testing::Test {
protected:
    // answer: what the terminal replies to the start-up queries; without the
    // kitty part no flags are pushed.
    void Start(Scenario scenario, const char* answer = KITTY_ANSWER) {
        winsize size = {};
        size.ws_row = 25;
        size.ws_col = 80;
        child = forkpty(&master, nullptr, nullptr, &size);
        ASSERT_GE(child, 0);
        if (child == 0) RunBackend(scenario);
        ASSERT_NE(WaitFor(KITTY_QUERY), std::string::npos) << Shown();
        Send(answer);
        if (answer == KITTY_ANSWER) {
            ASSERT_NE(WaitFor(PUSH), std::string::npos) << Shown();
        }
        ASSERT_NE(WaitFor("READY"), std::string::npos) << Shown();
    }

    void TearDown() override {
        if (child > 0 && waitpid(child, nullptr, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (master >= 0) close(master);
    }

    // Reads the master side until the text appears after `from`; its
    // position, or npos.
    size_t WaitFor(const std::string& text) {
        for (auto start = std::chrono::steady_clock::now(); StillWaiting(start);) {
            size_t found = output.find(text, from);
            if (found != std::string::npos) {
                from = found + text.size();
                return found;
            }
            ReadSome();
        }
        return std::string::npos;
    }

    // What arrives on the master side within 20 ms; false when nothing did.
    bool ReadSome() {
        pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) return false;
        char buffer[4096];
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got > 0) output.append(buffer, got);
        return got > 0;
    }

    // Waits until the backend has read everything sent to it: the
    // terminal's input queue on the slave side is empty.
    void WaitUntilRead() {
        int slave = open(ptsname(master), O_RDONLY | O_NOCTTY);
        ASSERT_GE(slave, 0);
        int unread = 1;
        for (auto start = std::chrono::steady_clock::now(); StillWaiting(start) && unread > 0;) {
            ASSERT_EQ(ioctl(slave, FIONREAD, &unread), 0);
            if (unread > 0) ReadSome();
        }
        close(slave);
        EXPECT_EQ(unread, 0);
    }

    void Send(const char* bytes) { ASSERT_EQ(write(master, bytes, strlen(bytes)), static_cast<ssize_t>(strlen(bytes))); }

    // The child's end, draining the master side meanwhile.
    int Wait() {
        int status = 0;
        for (auto start = std::chrono::steady_clock::now(); StillWaiting(start);) {
            if (waitpid(child, &status, WNOHANG) == child) {
                // What the child wrote last may still wait in the terminal.
                while (ReadSome()) {
                }
                return status;
            }
            ReadSome();
            usleep(10000);
        }
        return -1;
    }

    std::string Shown() const {
        std::string shown;
        for (char c : output) shown += c == '\x1b' ? std::string("\\e") : std::string(1, c);
        return shown.substr(0, 400);
    }

    pid_t child = -1;
    int master = -1;
    std::string output;  // everything the backend sent
    size_t from = 0;     // where the next WaitFor starts looking
};

TEST_F(KittyTerminal, AKeyArrivesInTheKittyFormAndTheExitPopsTheFlags) {
    Start(EXIT_AFTER_KEY);
    Send("\x1b[120u");  // x
    EXPECT_NE(WaitFor(POP), std::string::npos) << Shown();
    int status = Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0x2D);
}

TEST_F(KittyTerminal, ATerminalThatAnswersOnlyTheDeviceAttributesGetsNoFlags) {
    Start(EXIT_AFTER_KEY, LEGACY_ANSWER);
    EXPECT_EQ(output.find(PUSH), std::string::npos) << Shown();
    // The replies are no keys: the first key read is the q typed now.
    Send("q");
    int status = Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0x10);
    EXPECT_EQ(output.find(POP), std::string::npos) << Shown();
}

TEST_F(KittyTerminal, AFatalErrorPopsTheFlagsBeforeItsMessage) {
    Start(FATAL_AFTER_KEY);
    Send("\x1b[120u");
    size_t pop = WaitFor(POP);
    EXPECT_NE(pop, std::string::npos) << Shown();
    EXPECT_NE(WaitFor("Error in GetKey (KbdCharIn) rc = 7"), std::string::npos) << Shown();
    int status = Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST_F(KittyTerminal, SignalsAndCrashesPopTheFlags) {
    for (int signal : {SIGTERM, SIGHUP, SIGSEGV, SIGABRT}) {
        output.clear();
        from = 0;
        Start(WAIT_FOR_SIGNAL);
        kill(child, signal);
        EXPECT_NE(WaitFor(POP), std::string::npos) << strsignal(signal) << ": " << Shown();
        int status = Wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal) << " " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        close(master);
        master = -1;
    }
}

TEST_F(KittyTerminal, AFlushDropsKeysButKeepsTheShiftStateTheyReport) {
    struct Case {
        const char* after;  // sent once the Shift press has been read
        int mode;           // ShiftMode after the flush
    } cases[] = {
        {"\x1b[57441;1:3u", 0},                 // Shift let go
        {"\x1b[97;2u\x1b[57441;1:3u", 0},       // a key, then Shift let go
        {"\x1b[97;2u", 3},                      // a key with Shift still held
        {"\x1b[57441;1:3u\x1b[57442;5u", 4},    // Shift let go, Ctrl pressed
    };
    for (const Case& c : cases) {
        output.clear();
        from = 0;
        Start(FLUSH_AFTER_SHIFT);
        Send("\x1b[57441;2u");
        ASSERT_NE(WaitFor("SHIFTED"), std::string::npos) << Shown();
        Send(c.after);
        int status = Wait();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.mode) << Shown();
        close(master);
        master = -1;
    }
}

// xterm's terminfo entry names the SGR form in its request, which ncurses
// sends when the screen is taken and takes back at the end; a click then
// arrives with its cell. With NO_MOUSE nothing is asked for.
TEST_F(KittyTerminal, TheMouseIsAskedForGivenBackAndClicksArriveWithTheirCell) {
    const std::string on = "\x1b[?1006;1000h", off = "\x1b[?1006;1000l";
    Start(CLICK_THEN_EXIT);
    EXPECT_NE(output.find(on), std::string::npos) << Shown();
    Send("\x1b[<0;4;3M\x1b[<0;4;3m");
    int status = Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 2 * 16 + 3);
    EXPECT_NE(output.find(off, output.find(on)), std::string::npos) << Shown();

    close(master);
    master = -1;
    output.clear();
    from = 0;
    setenv("NO_MOUSE", "1", 1);
    Start(CLICK_THEN_EXIT);
    unsetenv("NO_MOUSE");
    Send("q");
    status = Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(output.find("1000h"), std::string::npos) << Shown();
}

TEST_F(KittyTerminal, ESCDELAYSetsHowLongTheRestOfASequenceIsAwaited) {
    // Esc read alone, then the rest of F1's sequence: with a delay of 5 s the
    // rest is still awaited and the key is F1. Without the variable a lone
    // Esc is given up on after the short default and is the key Esc.
    struct Case {
        const char* escDelay;  // nullptr: unset
        const char* rest;      // sent once the backend has read the Esc
        int scan;
    } cases[] = {{"5000", "OP", 0x3B}, {nullptr, nullptr, 0x01}};
    for (const Case& c : cases) {
        output.clear();
        from = 0;
        if (c.escDelay != nullptr) setenv("ESCDELAY", c.escDelay, 1);
        Start(EXIT_AFTER_KEY);
        unsetenv("ESCDELAY");
        Send("\x1b");
        if (c.rest != nullptr) {
            WaitUntilRead();
            Send(c.rest);
        }
        int status = Wait();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.scan) << (c.escDelay ? c.escDelay : "unset");
        close(master);
        master = -1;
    }
}

TEST_F(KittyTerminal, AStopFromOutsideGivesTheTerminalBackAndContinuingTakesItAgain) {
    // The child leads a session of its own, so the kernel does not stop it
    // (an orphaned process group); it goes through the same steps and
    // continues at once.
    Start(EXIT_AFTER_KEY);
    kill(child, SIGTSTP);
    EXPECT_NE(WaitFor(POP), std::string::npos) << Shown();
    EXPECT_NE(WaitFor(PUSH), std::string::npos) << Shown();
    Send("\x1b[113u");  // q
    int status = Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0x10);
}

TEST_F(KittyTerminal, AChildProgramRunsWithTheFlagsPoppedAndTheNextDrawingPushesThem) {
    Start(CHILD_PROGRAM_THEN_KEY);
    EXPECT_NE(WaitFor(POP), std::string::npos) << Shown();
    EXPECT_NE(WaitFor(PUSH), std::string::npos) << Shown();
    EXPECT_NE(WaitFor("AGAIN"), std::string::npos) << Shown();
    Send("\x1b[113u");
    int status = Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0x10);
}

}  // namespace
