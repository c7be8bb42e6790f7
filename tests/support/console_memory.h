// The in-memory console of the tests: a grid of cells, a scripted queue of
// key records, and a record of beeps and of standard output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qenta/platform/console.h"

extern const ConsoleBackend memoryConsole;

// A cell of the system's own text holds a code page 437 byte. A cell of a
// host name laid out in characters (host_text.h) holds them in text: the
// code point and the marks joined to it; character is then the byte whose
// glyph it is, else '?'. The cell a double-width character covers has width
// 0 and no text.
struct MemoryCell {
    uint8_t character;
    uint8_t attribute;
    uint32_t text[1 + CELL_MARKS] = {};
    uint8_t width = 1;
};

// Installs the memory backend as `console` with a screen of the given size
// (cleared to blanks on attribute 0x07) and empties its queues and records.
void MemConsoleInstall(int columns = 80, int rows = 25, bool colour = true);
// open() fails as on a machine without a terminal.
void MemConsoleSetNoTerminal(bool noTerminal);
// open() fails as when memory ran out setting the terminal up.
void MemConsoleSetNoMemory(bool noMemory);
// The size that the next open()/resume() reports (a resize).
void MemConsoleResize(int columns, int rows);
// A resize event: takeResize() reports it once (together with
// MemConsoleResize, a terminal window made larger or smaller).
void MemConsoleSignalResize();
// Whether the device is taken (open and not suspended), and how often it was
// suspended for a child program.
bool MemConsoleOpen();
int MemConsoleSuspends();

MemoryCell MemCell(int row, int column);
// The characters of a row (or part of one) as a string of bytes.
std::string MemRowText(int row, int column = 0, int count = -1);
// The characters of a row (or part of one) as UTF-8: code page 437 bytes as
// their glyphs (ASCII as itself), host characters with their marks, a
// double-width character once.
std::string MemRowUtf8(int row, int column = 0, int count = -1);
// Scripted keys: code is scan << 8 | character, as a KeyCode.
void MemPushKey(uint16_t code, uint16_t shiftState = 0);
// A shift-state change with no key (Shift pressed or released alone).
void MemPushShift(uint16_t shiftState);
// A resize of the terminal to the size given, coming between the keys
// scripted before and after it, as the terminal reports one while the
// program waits for a key: the read returns a record with nothing typed.
void MemPushResize(int columns, int rows);
// A mouse report: the event at a cell (0-based), with the modifiers the
// report names.
void MemPushMouse(ConsoleMouse event, int row, int column, uint16_t shiftState = 0);
size_t MemPendingKeys();
// Waiting reads made on an empty queue; each was answered with Esc (0x011B),
// so that a test that scripts too few keys ends instead of hanging.
int MemKeyUnderruns();

struct MemBeep {
    int frequency;
    int milliseconds;
};
// The error beep is recorded as frequency 0, the scroll beep as 200 Hz for
// 100 ms.
const std::vector<MemBeep>& MemBeeps();
const std::string& MemStdout();
// The screen (rows as lines of text) at each key record taken from the
// queue, and at each waiting read that found it empty: the questions and
// messages as they stood when the user answered them.
const std::vector<std::string>& MemKeyScreens();
void MemClearRecords();

// Cursor as last placed.
int MemCursorRow();
int MemCursorColumn();
uint16_t MemCursorShape();
bool MemCursorVisible();
