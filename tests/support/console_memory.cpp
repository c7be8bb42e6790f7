// The in-memory console of the tests: a grid of cells that the screen
// services write into, a scripted queue of key records, and records of the
// cursor, the beeps and what went to standard output. It models only what a
// test asserts on; it never touches a terminal.
#include "tests/support/console_memory.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>

#include "qenta/platform/cp437.h"

namespace {

struct MemoryConsole {
    int columns;                    // size of the grid
    int rows;
    bool colour;                    // what open() reports as the colour flag
    int nextColumns;                // size the next open()/resume() reports
    int nextRows;
    bool noTerminal;                // open() fails
    bool noMemory;                  // open() fails for want of memory
    bool isOpen;                    // taken and not suspended
    bool resizePending;             // takeResize() answers true once
    int suspends;                   // suspend() calls
    int underruns;                  // waiting reads on an empty queue
    uint16_t lastShiftState;        // shift state of the last record read
    std::vector<MemoryCell> cells;  // rows * columns, row by row
    std::deque<ConsoleKey> keys;    // scripted key records, oldest first
    std::deque<std::pair<int, int>> resizes;  // sizes of the resize records in keys
    std::vector<MemBeep> beeps;     // every beep in order
    std::string out;                // standard output
    std::vector<std::string> keyScreens;  // the screen as each key was taken
    int cursorRow;                  // cursor as last placed
    int cursorColumn;
    uint16_t cursorShape;
    bool cursorVisible;
};

// Static storage starts it zeroed: before the first install the grid is 0 by 0 and writes land
// nowhere.
MemoryConsole mem;

// A record in keys that stands for a resize (no key has scan code 0xFF
// with status 0).
constexpr uint8_t RESIZE_MARK = 0xFF;

// Replaces every cell, so the old picture is lost and pointers from CellAt go stale.
void ResizeGrid() {
    mem.columns = mem.nextColumns;
    mem.rows = mem.nextRows;
    mem.cells.assign(static_cast<size_t>(mem.columns) * mem.rows, MemoryCell{' ', 0x07});
}

// Does no range check; callers clip first. With 80 columns, row 2 column 5 is index 165.
MemoryCell* CellAt(int row, int column) {
    return &mem.cells[static_cast<size_t>(row) * mem.columns + column];
}

int MemOpen(int* columns, int* rows, bool* colour) {
    // Tested first, so want of memory wins when both failures are set. A failed open leaves the
    // outputs and isOpen as they were.
    if (mem.noMemory) return CONSOLE_NO_MEMORY;
    if (mem.noTerminal) return 1;
    // An unchanged size keeps the picture across a close and reopen.
    if (mem.nextColumns != mem.columns || mem.nextRows != mem.rows) ResizeGrid();
    mem.isOpen = true;
    *columns = mem.columns;
    *rows = mem.rows;
    *colour = mem.colour;
    return 0;
}

void MemClose() { mem.isOpen = false; }

// Before cells from..to-1 of a row are written: a double-width character
// that a write cuts in two loses its other half, as on a terminal.
void SplitWideAt(int row, int from, int to) {
    // A write starting on a covered half blanks its left half: with a wide character in columns 4
    // and 5, writing from 5 blanks column 4. This must run before the write, which overwrites the
    // widths tested here.
    if (from > 0 && CellAt(row, from)->width == 0) {
        MemoryCell* left = CellAt(row, from - 1);
        *left = MemoryCell{' ', left->attribute};
    }
    // The last cell to be written is the left half of a pair, so the covered half just past the
    // write becomes a blank in its own attribute.
    if (to < mem.columns && to > 0 && CellAt(row, to - 1)->width == 2) {
        MemoryCell* right = CellAt(row, to);
        *right = MemoryCell{' ', right->attribute};
    }
}

// Text is cut at the right edge and never wraps: 5 bytes at column 78 of 80 store 2.
void MemWriteText(int row, int column, const uint8_t* text, int count, uint8_t attribute) {
    if (row < 0 || row >= mem.rows || column < 0 || column >= mem.columns || count <= 0) return;
    SplitWideAt(row, column, std::min(column + count, mem.columns));
    for (int i = 0; i < count && column + i < mem.columns; i++)
        *CellAt(row, column + i) = MemoryCell{text[i], attribute};
}

void MemWriteCells(int row, int column, const ConsoleCell* cells, int count, uint8_t attribute) {
    if (row < 0 || row >= mem.rows || column < 0 || column >= mem.columns || count <= 0) return;
    int end = std::min(column + count, mem.columns);
    SplitWideAt(row, column, end);
    for (int i = 0; column + i < end; i++) {
        const ConsoleCell& in = cells[i];
        MemoryCell cell = {' ', attribute};
        // The cell's text stays zero here, which is how MemRowUtf8 knows to translate the byte
        // instead.
        if (in.byte) {
            cell.character = static_cast<uint8_t>(in.character);
        } else if (in.width == 2 && column + i + 1 >= mem.columns) {
            // No room for the covered half at the edge: a blank.
        } else if (in.width != 0) {
            // A negative result means the code page has no such glyph; the '?' stands in, while
            // text keeps the real code point.
            int byte = UnicodeToCp437(in.character);
            cell.character = byte >= 0 ? static_cast<uint8_t>(byte) : '?';
            cell.text[0] = in.character;
            memcpy(cell.text + 1, in.marks, sizeof in.marks);
            cell.width = in.width;
        } else {
            // The covered half keeps a blank as its character, so MemRowText still gives one byte
            // per column.
            cell.width = 0;
        }
        *CellAt(row, column + i) = cell;
    }
}

// Unlike the text writes, a fill runs on into the following rows and stops at the end of the grid:
// 100 cells from row 24, column 70 of an 80 by 25 screen fill 10.
void MemFillCells(int row, int column, uint8_t character, uint8_t attribute, int count) {
    if (row < 0 || column < 0) return;
    long index = static_cast<long>(row) * mem.columns + column;
    long end = std::min<long>(index + count, static_cast<long>(mem.cells.size()));
    for (; index < end; index++) mem.cells[index] = MemoryCell{character, attribute};
}

void MemScroll(int top, int left, int bottom, int right, int lines, uint8_t attribute) {
    bottom = std::min(bottom, mem.rows - 1);
    right = std::min(right, mem.columns - 1);
    if (top < 0 || left < 0 || top > bottom || left > right || lines == 0) return;
    int height = bottom - top + 1;
    // A shift of the full height or more blanks the whole region.
    int shift = std::min(lines < 0 ? -lines : lines, height);
    for (int i = 0; i < height; i++) {
        // Up: row top+i takes row top+i+shift. Down: walk from the bottom.
        int row = lines > 0 ? top + i : bottom - i;
        int from = lines > 0 ? row + shift : row - shift;
        // Rows outside the region are never pulled in; blanks take their place.
        bool inside = lines > 0 ? from <= bottom : from >= top;
        for (int c = left; c <= right; c++)
            *CellAt(row, c) = inside ? *CellAt(from, c) : MemoryCell{' ', attribute};
    }
}

void MemSetCursor(int row, int column, uint16_t shape, bool visible) {
    mem.cursorRow = row;
    mem.cursorColumn = column;
    mem.cursorShape = shape;
    mem.cursorVisible = visible;
}

// The rows as text, one line each: what the user saw when answering.
std::string ScreenText() {
    std::string text;
    for (int row = 0; row < mem.rows; row++) {
        for (int c = 0; c < mem.columns; c++) text.push_back(char(CellAt(row, c)->character));
        text.push_back('\n');
    }
    return text;
}

int MemReadKey(ConsoleKey* key, bool wait) {
    if (wait || !mem.keys.empty()) mem.keyScreens.push_back(ScreenText());
    if (mem.keys.empty()) {
        if (!wait) {
            key->shiftState = mem.lastShiftState;
            return 1;
        }
        mem.underruns++;
        *key = ConsoleKey{0x1B, 0x01, KEY_STATUS_CHARACTER, 0};
        return 0;
    }
    *key = mem.keys.front();
    mem.keys.pop_front();
    if (key->scan == RESIZE_MARK && key->status == 0) {
        // A resize while the program waits: the terminal's record of it.
        mem.nextColumns = mem.resizes.front().first;
        mem.nextRows = mem.resizes.front().second;
        mem.resizes.pop_front();
        mem.resizePending = true;
        *key = ConsoleKey{0, 0, 0, mem.lastShiftState};
        return 0;
    }
    if (!(key->status & KEY_STATUS_MOUSE)) mem.lastShiftState = key->shiftState;
    return 0;
}

// A flush drops what was typed; a resize still comes.
void MemFlushKeys() {
    std::erase_if(mem.keys, [](const ConsoleKey& key) { return key.scan != RESIZE_MARK || key.status != 0; });
}

void MemBeepOut(int frequency, int milliseconds) { mem.beeps.push_back(MemBeep{frequency, milliseconds}); }

void MemWriteStdout(const char* text, size_t length) { mem.out.append(text, length); }

void MemSuspend() {
    mem.isOpen = false;
    mem.suspends++;
}

void MemResume(int* columns, int* rows, bool* colour) {
    mem.isOpen = true;
    // Same rule as in MemOpen: only a changed size clears the picture.
    if (mem.nextColumns != mem.columns || mem.nextRows != mem.rows) ResizeGrid();
    *columns = mem.columns;
    *rows = mem.rows;
    *colour = mem.colour;
}

// Writes reach the grid at once, so nothing waits to be flushed.
void MemFlush() {}

bool MemTakeResize() {
    // Reading the event clears it. The size itself changes only at the next open or resume.
    bool pending = mem.resizePending;
    mem.resizePending = false;
    return pending;
}

}  // namespace

const ConsoleBackend memoryConsole = {
    .name = "memory", .open = MemOpen, .close = MemClose, .writeText = MemWriteText,
    .fillCells = MemFillCells, .scroll = MemScroll, .setCursor = MemSetCursor,
    .readKey = MemReadKey, .flushKeys = MemFlushKeys, .beep = MemBeepOut,
    .writeStdout = MemWriteStdout, .suspend = MemSuspend, .resume = MemResume, .flush = MemFlush,
    .takeResize = MemTakeResize, .writeCells = MemWriteCells,
};

void MemConsoleInstall(int columns, int rows, bool colour) {
    mem.colour = colour;
    mem.nextColumns = columns;
    mem.nextRows = rows;
    mem.noTerminal = false;
    mem.noMemory = false;
    mem.isOpen = false;
    mem.resizePending = false;
    mem.suspends = 0;
    mem.underruns = 0;
    mem.lastShiftState = 0;
    ResizeGrid();
    mem.keys.clear();
    mem.resizes.clear();
    MemClearRecords();
    MemSetCursor(0, 0, 0x0607, true);
    console = &memoryConsole;
}

void MemConsoleSetNoTerminal(bool noTerminal) { mem.noTerminal = noTerminal; }

void MemConsoleSetNoMemory(bool noMemory) { mem.noMemory = noMemory; }

void MemConsoleResize(int columns, int rows) {
    mem.nextColumns = columns;
    mem.nextRows = rows;
}

void MemConsoleSignalResize() { mem.resizePending = true; }
bool MemConsoleOpen() { return mem.isOpen; }
int MemConsoleSuspends() { return mem.suspends; }

// Returns a copy; a position off the screen gives character 0, which differs from a blank.
MemoryCell MemCell(int row, int column) {
    if (row < 0 || row >= mem.rows || column < 0 || column >= mem.columns) return MemoryCell{0, 0};
    return *CellAt(row, column);
}

// A negative count means up to the end of the row; a column past the edge gives an empty string.
std::string MemRowText(int row, int column, int count) {
    std::string text;
    if (row < 0 || row >= mem.rows || column < 0) return text;
    int end = count < 0 ? mem.columns : std::min(mem.columns, column + count);
    for (int c = column; c < end; c++) text.push_back(static_cast<char>(CellAt(row, c)->character));
    return text;
}

namespace {

// Shifts bind tighter than & and |, so the expressions need no more brackets. U+00E9 becomes C3
// A9, and U+2500 becomes E2 94 80.
void AppendUtf8(std::string* out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out->push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out->push_back(static_cast<char>(0xC0 | codePoint >> 6));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | codePoint >> 12));
        out->push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | codePoint >> 18));
        out->push_back(static_cast<char>(0x80 | (codePoint >> 12 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

}  // namespace

// The range counts columns, not characters, so the result may hold fewer characters than count.
std::string MemRowUtf8(int row, int column, int count) {
    std::string text;
    if (row < 0 || row >= mem.rows || column < 0) return text;
    int end = count < 0 ? mem.columns : std::min(mem.columns, column + count);
    for (int c = column; c < end; c++) {
        const MemoryCell* cell = CellAt(row, c);
        if (cell->width == 0) continue;
        if (cell->text[0] == 0) {
            AppendUtf8(&text, Cp437ToUnicode(cell->character));
            continue;
        }
        // The first zero ends the marks; a cell with none adds just its code point.
        for (int i = 0; i < 1 + CELL_MARKS && cell->text[i] != 0; i++) AppendUtf8(&text, cell->text[i]);
    }
    return text;
}

// The low byte is the character and the high byte the scan code: 0x011B gives 0x1B and 0x01.
void MemPushKey(uint16_t code, uint16_t shiftState) {
    mem.keys.push_back(ConsoleKey{static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8),
                                  KEY_STATUS_CHARACTER, shiftState});
}

// Takes a place in the queue like a key, so it satisfies a waiting read and counts in
// MemPendingKeys.
void MemPushShift(uint16_t shiftState) {
    mem.keys.push_back(ConsoleKey{0, 0, KEY_STATUS_SHIFT_REPORT, shiftState});
}

void MemPushResize(int columns, int rows) {
    mem.keys.push_back(ConsoleKey{0, RESIZE_MARK, 0, 0});
    mem.resizes.emplace_back(columns, rows);
}

void MemPushMouse(ConsoleMouse event, int row, int column, uint16_t shiftState) {
    ConsoleKey key{0, 0, KEY_STATUS_MOUSE, shiftState};
    key.mouse = event;
    key.mouseRow = static_cast<uint16_t>(row);
    key.mouseColumn = static_cast<uint16_t>(column);
    mem.keys.push_back(key);
}

size_t MemPendingKeys() { return mem.keys.size(); }
int MemKeyUnderruns() { return mem.underruns; }
const std::vector<MemBeep>& MemBeeps() { return mem.beeps; }
const std::string& MemStdout() { return mem.out; }

// Scripted keys, underruns and suspends survive this; only a new install resets all three.
void MemClearRecords() {
    mem.beeps.clear();
    mem.out.clear();
    mem.keyScreens.clear();
}

const std::vector<std::string>& MemKeyScreens() { return mem.keyScreens; }

int MemCursorRow() { return mem.cursorRow; }
int MemCursorColumn() { return mem.cursorColumn; }
uint16_t MemCursorShape() { return mem.cursorShape; }
bool MemCursorVisible() { return mem.cursorVisible; }
