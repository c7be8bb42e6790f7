// The console interface: the one funnel between the screen and keyboard
// services and a real device. The logic writes cells (a byte of code page 437
// and an attribute, or a character of a host name) and reads OS/2 key
// records; a backend turns them into terminal output, or keeps them in memory
// for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What a mouse report tells: a button pressed (the left one twice in quick
// succession on one cell is a double click) or the wheel turned. Releases
// and motion are not reported.
enum ConsoleMouse : uint8_t {
    MOUSE_NONE = 0,
    MOUSE_LEFT,
    MOUSE_LEFT_DOUBLE,
    MOUSE_MIDDLE,
    MOUSE_RIGHT,
    MOUSE_WHEEL_UP,
    MOUSE_WHEEL_DOWN,
};

// One keyboard record as the OS/2 keyboard reports it, or a mouse report
// (status KEY_STATUS_MOUSE), which OS/2 delivers on a queue of its own.
struct ConsoleKey {
    uint8_t character;     // character code, 0 or 0xE0 for keys without one
    uint8_t scan;          // scan code
    uint8_t status;        // bit 0: shift report only; bits 5-7: a character arrived
    uint16_t shiftState;   // bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt, 6 Caps Lock
    // A character typed under a UTF-8 locale arrives as its bytes, the lead
    // byte in this record and the others, each in a record of its own, after
    // it: the backend delivers these trailing bytes next.
    uint8_t trail[3] = {};
    uint8_t trailCount = 0;
    // A mouse report: the event and its cell, 0-based from the top left.
    uint8_t mouse = MOUSE_NONE;
    uint16_t mouseRow = 0;
    uint16_t mouseColumn = 0;
};

// One cell of a host name laid out for the screen (host_text.h): a character
// with the combining marks joined to it, or a byte shown as its code page 437
// glyph.
constexpr int CELL_MARKS = 4;
struct ConsoleCell {
    uint32_t character;          // the code point, or with byte set a code page 437 byte
    uint32_t marks[CELL_MARKS];  // combining marks joined to it, 0 after the last
    uint8_t width;               // 1; 2 for a double-width character; 0 for the cell it covers
    bool byte;                   // character is a byte shown as its code page 437 glyph
};

// A byte of the system's texts (or one shown as its glyph) as a cell.
inline ConsoleCell ByteCell(uint8_t byte) { return ConsoleCell{byte, {}, 1, true}; }

constexpr uint8_t KEY_STATUS_SHIFT_REPORT = 0x01;
constexpr uint8_t KEY_STATUS_MOUSE = 0x02;  // the record is a mouse report, no key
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
    // Writes count cells of host text with one attribute at (row, column),
    // clipped at the right edge: a double-width character fills its own
    // cell and the covered one after it (width 0), which writes nothing.
    void (*writeCells)(int row, int column, const ConsoleCell* cells, int count, uint8_t attribute);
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
