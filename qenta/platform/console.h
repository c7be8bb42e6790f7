// The console interface: the one funnel between the screen and keyboard
// services and a real device. The logic writes cells (a byte of code page 437
// and an attribute) and reads OS/2 key records; a backend turns them into
// terminal output, or keeps them in memory for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One keyboard record as the OS/2 keyboard reports it.
struct ConsoleKey {
    uint8_t character;     // character code, 0 or 0xE0 for keys without one
    uint8_t scan;          // scan code
    uint8_t status;        // bit 0: shift report only; bits 5-7: a character arrived
    uint16_t shiftState;   // bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt, 6 Caps Lock
};

constexpr uint8_t KEY_STATUS_SHIFT_REPORT = 0x01;
constexpr uint8_t KEY_STATUS_CHARACTER = 0x40;

constexpr int CONSOLE_NO_MEMORY = 8;

struct ConsoleBackend {
    const char* name;
    // Takes the device; 0 and the size on success, CONSOLE_NO_MEMORY when
    // memory ran out while setting it up, another non-zero value when there
    // is no usable device (no terminal). On a device already open it only
    // reports the current size again (a new screen set-up).
    int (*open)(int* columns, int* rows, bool* colour);
    // Gives the device back in its normal mode (also on every way out).
    void (*close)();
    // Writes count cells of text with one attribute at (row, column),
    // clipped at the right edge.
    void (*writeText)(int row, int column, const uint8_t* text, int count, uint8_t attribute);
    // Writes count copies of one cell from (row, column), wrapping onto
    // the following rows.
    void (*fillCells)(int row, int column, uint8_t character, uint8_t attribute, int count);
    // Scrolls the rectangle by lines (positive up, negative down), filling
    // the uncovered rows with blanks of attribute.
    void (*scroll)(int top, int left, int bottom, int right, int lines, uint8_t attribute);
    // Places the cursor; shape is start line << 8 | end line.
    void (*setCursor)(int row, int column, uint16_t shape, bool visible);
    // Reads one record; 0 on success. wait false returns 1 at once when
    // nothing is there, with only key->shiftState filled in: the shift state
    // as the backend last learnt it. Other non-zero values are failures.
    int (*readKey)(ConsoleKey* key, bool wait);
    void (*flushKeys)();
    // The terminal bell (error and scroll beeps).
    void (*beep)(int frequency, int milliseconds);
    // Text for standard output (fatal messages, banner): a terminal backend
    // leaves the full screen first where it must.
    void (*writeStdout)(const char* text, size_t length);
    // Around a child program: the device in its normal mode, then back.
    void (*suspend)();
    void (*resume)(int* columns, int* rows, bool* colour);
    // Makes what was written visible.
    void (*flush)();
    // True once after the device changed its size (the terminal window was
    // resized); the screen services then set the screen up again.
    bool (*takeResize)();
};

// The backend in force; the terminal unless a test installs another (the
// tests' in-memory console lives in their support library).
extern const ConsoleBackend* console;

extern const ConsoleBackend terminalConsole;

// Child programs. The command processor is the program named by COMSPEC,
// else /bin/sh, started with -c and the line; the caller gives it the
// terminal first (suspend) and takes it back afterwards (resume).
enum ChildStart : int {
    CHILD_RAN = 0,           // it ran (whatever its exit status)
    CHILD_NOT_FOUND,         // the command processor cannot be found or run
    CHILD_NO_MEMORY,         // no memory or process slot to start it
    CHILD_SYSTEM_ERROR,      // another failure of the system
};
int RunCommandProcessor(const char* commandLine);
// How the last child that ran (CHILD_RAN) ended: its exit code, or the
// signal that ended it.
struct ChildEnd {
    bool signalled;  // a signal ended it (Ctrl+C, say); code is the signal
    int code;        // the exit code, or the signal number
};
ChildEnd LastChildEnd();
