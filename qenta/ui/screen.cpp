// Screen and keyboard services: the video state, the drawing primitives, the
// cursor, the keyboard readers and the beeps, all on the console backend of
// qenta/platform/console.h. The full redraw (redraw_screen.cpp) and the
// command processor (run_command.cpp) live apart because they call the list
// display, the menus and the messages.
#include "qenta/ui/screen.h"

#include <cstdlib>
#include <cstring>

#include "qenta/base/fatal_exit.h"
#include "qenta/base/memory.h"
#include "qenta/platform/console.h"
#include "qenta/platform/host_text.h"

VideoState video;
// The cursor of a terminal that was just taken: the normal shape, visible.
ScreenState screenState = {.deviceOpen = false, .cursorRow = 0, .cursorColumn = 0,
                           .cursorShape = 0x0607, .cursorVisible = true, .savedShape = 0x0607,
                           .savedRow = 0, .savedColumn = 0, .kbdSaved = false,
                           .kbdBinary = false, .focusHeld = false, .hardErrorsOff = false,
                           .lastShiftState = 0, .shiftMode = 0, .waitingForKey = true,
                           .pendingKey = 0, .mouse = {}, .overlay = {}};
ScreenHooks screenHooks = {.redrawAll = nullptr, .showShiftMark = nullptr, .redrawWindow = nullptr};

namespace {

constexpr int MIN_COLUMNS = 80;
constexpr int MIN_ROWS = 25;
constexpr int PADDED_BUFFER_SIZE = 260;
constexpr uint16_t HIDDEN_SHAPE = 0x0001;  // start line 0, end line 1
constexpr int HOST_LINE_CELLS = 2048;      // the widest write of host text

ConsoleCell hostLine[HOST_LINE_CELLS];

// One box-drawing set: corners, then the four edges.
struct BoxChars {
    uint8_t topLeft, topRight, bottomLeft, bottomRight;
    uint8_t top, bottom, left, right;
};

const BoxChars doubleFrame = {.topLeft = 0xC9, .topRight = 0xBB, .bottomLeft = 0xC8,
                              .bottomRight = 0xBC, .top = 0xCD, .bottom = 0xCD, .left = 0xBA,
                              .right = 0xBA};
const BoxChars shadowFrame = {.topLeft = 0xDA, .topRight = 0xB7, .bottomLeft = 0xC0,
                              .bottomRight = 0xDB, .top = 0xC4, .bottom = 0xDC, .left = 0xB3,
                              .right = 0xDB};

// The masked shift state (0x4F) and the ShiftMode it names; every state not
// listed is 0.
struct ShiftModeEntry {
    uint8_t state;
    uint8_t mode;
};

const ShiftModeEntry shiftModeTable[] = {
    {0x01, 3},  {0x02, 3},  {0x03, 3},  {0x04, 4},  {0x44, 4},  {0x08, 8},  {0x48, 8},
    {0x40, 64}, {0x41, 67}, {0x42, 67}, {0x43, 67},
};

KeyCode CodeOf(const ConsoleKey& key) { return static_cast<KeyCode>(key.scan << 8 | key.character); }

// Rows of the grid that the overlay keeps: the message area always, the
// rest while a menu or window is open.
constexpr int OVERLAY_ROWS = 25, OVERLAY_COLUMNS = 80, MESSAGE_AREA_ROWS = 4;

// A cell written over one half of a double-width character leaves the
// other half blank, as the terminal does; the record follows it. A new
// covered half belongs to the character written just before it.
void SplitKeptWide(int row, int column, const ConsoleCell& cell) {
    ScreenState::Overlay& o = screenState.overlay;
    const ConsoleCell& old = o.cell[row][column];
    if (!o.kept[row][column] || old.byte) return;
    if (old.width == 2 && column + 1 < OVERLAY_COLUMNS && o.kept[row][column + 1] &&
        o.cell[row][column + 1].width == 0)
        o.cell[row][column + 1] = ByteCell(' ');
    if (old.width == 0 && (cell.byte || cell.width != 0) && column > 0 && o.kept[row][column - 1] &&
        o.cell[row][column - 1].width == 2)
        o.cell[row][column - 1] = ByteCell(' ');
}

void KeepCell(int row, int column, const ConsoleCell& cell, uint8_t attribute) {
    ScreenState::Overlay& o = screenState.overlay;
    if (o.redrawing || row < 0 || row >= OVERLAY_ROWS || column < 0 || column >= OVERLAY_COLUMNS) return;
    if (row >= MESSAGE_AREA_ROWS && o.openCount == 0) return;
    SplitKeptWide(row, column, cell);
    o.cell[row][column] = cell;
    o.attribute[row][column] = attribute;
    o.kept[row][column] = true;
}

// One cell kept along a row: only the run's two ends can split a
// double-width character kept beside it. A copy fills rows of the window
// for every file.
void KeepRun(int row, int column, int count, const ConsoleCell& cell, uint8_t attribute) {
    ScreenState::Overlay& o = screenState.overlay;
    if (o.redrawing || row < 0 || row >= OVERLAY_ROWS || column < 0) return;
    if (row >= MESSAGE_AREA_ROWS && o.openCount == 0) return;
    int end = column + count < OVERLAY_COLUMNS ? column + count : OVERLAY_COLUMNS;
    if (column >= end) return;
    SplitKeptWide(row, column, cell);
    SplitKeptWide(row, end - 1, cell);
    for (int c = column; c < end; c++) {
        o.cell[row][c] = cell;
        o.attribute[row][c] = attribute;
        o.kept[row][c] = true;
    }
}

void KeepText(int row, int column, const uint8_t* text, int count, uint8_t attribute) {
    const ScreenState::Overlay& o = screenState.overlay;
    if (o.redrawing || (row >= MESSAGE_AREA_ROWS && o.openCount == 0)) return;
    for (int i = 0; i < count && column + i < OVERLAY_COLUMNS; i++)
        KeepCell(row, column + i, ByteCell(text[i]), attribute);
}

void Unkeep(int firstRow, int lastRow) {
    for (int row = firstRow; row <= lastRow; row++)
        memset(screenState.overlay.kept[row], 0, OVERLAY_COLUMNS);
}

// One kept cell drawn again: a byte as the system's text is written, a
// host character as host text, a double-width one with the cell it
// covers (that cell is drawn with it, never alone).
void RedrawKeptCell(int row, int column) {
    const ScreenState::Overlay& o = screenState.overlay;
    const ConsoleCell& cell = o.cell[row][column];
    uint8_t attribute = o.attribute[row][column];
    if (cell.byte) {
        uint8_t character = static_cast<uint8_t>(cell.character);
        console->writeText(row, column, &character, 1, attribute);
    } else if (cell.width == 2) {
        ConsoleCell pair[2] = {cell, ConsoleCell{0, {}, 0, false}};
        console->writeCells(row, column, pair, 2, attribute);
    } else if (cell.width == 1) {
        console->writeCells(row, column, &cell, 1, attribute);
    }
}

// After the main screen was drawn again: the kept cells over it, row by
// row; false when nothing was kept.
bool RedrawOverlay() {
    ScreenState::Overlay& o = screenState.overlay;
    bool any = false;
    for (int row = 0; row < OVERLAY_ROWS && row < video.rows; row++)
        for (int column = 0; column < OVERLAY_COLUMNS; column++)
            if (o.kept[row][column]) {
                RedrawKeptCell(row, column);
                any = true;
            }
    return any;
}

void PutCell(CellPosition p, uint8_t character, uint8_t attribute) {
    console->writeText(p / 80, p % 80, &character, 1, attribute);
    KeepCell(p / 80, p % 80, ByteCell(character), attribute);
}

void ApplyCursor() {
    console->setCursor(screenState.cursorRow, screenState.cursorColumn, screenState.cursorShape,
                       screenState.cursorVisible);
}

// Every record read passes here: the shift state is remembered for the
// reads that find nothing, and a resize of the terminal is taken as a new
// screen set-up before the key acts.
void NoteRecord(const ConsoleKey& key) {
    // A mouse report names the modifiers it came with, not the locks.
    if (!(key.status & KEY_STATUS_MOUSE)) screenState.lastShiftState = key.shiftState;
    if (console->takeResize()) RedrawScreen();
}

// A mouse report is kept for the caller that takes KEY_MOUSE.
KeyCode TakeMouse(const ConsoleKey& key) {
    screenState.mouse = {static_cast<ConsoleMouse>(key.mouse), key.mouseRow, key.mouseColumn, key.shiftState};
    return KEY_MOUSE;
}

// One waiting read of a key, a mouse report when clicks are wanted.
KeyCode ReadKey(bool clicks) {
    for (;;) {
        ConsoleKey key;
        int rc = console->readKey(&key, true);
        if (rc != 0) FatalError(rc, "Error in GetKey (KbdCharIn) rc = %d\n", rc);
        NoteRecord(key);
        if (key.status & KEY_STATUS_MOUSE) {
            if (clicks) return TakeMouse(key);
            continue;
        }
        if ((key.status & KEY_STATUS_SHIFT_REPORT) || key.status == 0) continue;
        return CodeOf(key);
    }
}

}  // namespace

int ShiftModeOf(uint16_t shiftState) {
    uint8_t masked = shiftState & 0x4F;
    for (const ShiftModeEntry& entry : shiftModeTable)
        if (entry.state == masked) return entry.mode;
    return 0;
}

// Video.

void VideoInit() {
    int columns = 0, rows = 0;
    bool colour = true;
    // The terminal knows no graphics mode, so only the size test applies; no
    // terminal at all counts as a screen that is too small.
    int rc = console->open(&columns, &rows, &colour);
    screenState.deviceOpen = rc == 0;
    video.columns = columns;
    video.rows = rows;
    video.listSpan = rows - 9;
    video.cellCount = columns * rows;
    video.colour = colour;
    video.attributes = colour ? options.colourAttributes : options.monoAttributes;
    video.cursors = colour ? options.colourCursors : options.monoCursors;
    // A shortage of memory is no small screen, and is told as what it is.
    if (rc == CONSOLE_NO_MEMORY) FatalError(1, "Not enough memory to start QENTA.\n");
    if (rc != 0 || rows < MIN_ROWS || columns < MIN_COLUMNS)
        FatalError(1, "QENTA requires a minimum of an\n"
                      "80 column by 25 row display.\n");
}

// Bottom row, right column and line count 0xFFFF reach the edges of the
// device as it is now, which after a child program or a resize may already
// be larger than the size VideoInit last found.
void ClearScreen() {
    console->scroll(0, 0, 0xFFFF, 0xFFFF, 0xFFFF, Attr(DEFAULT));
    if (screenState.overlay.redrawing) return;
    Unkeep(0, OVERLAY_ROWS - 1);
    screenHooks.redrawWindow = nullptr;
}

void ScrollList(int direction) {
    console->scroll(LIST_FIRST_ROW, 0, video.rows - 4, video.columns - 1, direction == 1 ? 1 : -1,
                    Attr(DEFAULT));
}

void WriteText(const char* text, int length, uint8_t attribute, CellPosition p) {
    uint16_t position = static_cast<uint16_t>(p);
    uint16_t count = static_cast<uint16_t>(length);
    console->writeText(position / 80, position % 80, reinterpret_cast<const uint8_t*>(text), count,
                       attribute);
    KeepText(position / 80, position % 80, reinterpret_cast<const uint8_t*>(text), count, attribute);
}

void WritePadded(const char* text, int width, uint8_t attribute, CellPosition p) {
    char* buffer = static_cast<char*>(AllocOrReport(PADDED_BUFFER_SIZE));
    if (buffer == nullptr) return;
    if (width > PADDED_BUFFER_SIZE) width = PADDED_BUFFER_SIZE;
    // A width computed below zero writes nothing (the padding count would
    // run past the buffer).
    if (width < 0) width = 0;
    int length = static_cast<int>(strnlen(text, width));
    memcpy(buffer, text, length);
    memset(buffer + length, ' ', width - length);
    WriteText(buffer, width, attribute, p);
    free(buffer);
}

void FillCells(uint8_t character, int count, uint8_t attribute, CellPosition p) {
    console->fillCells(p / 80, p % 80, character, attribute, count);
    // A fill wraps onto the following rows of the device.
    if (screenState.overlay.redrawing) return;
    int row = p / 80, column = p % 80;
    while (count > 0 && row < OVERLAY_ROWS) {
        if (row >= MESSAGE_AREA_ROWS && screenState.overlay.openCount == 0) break;
        int part = video.columns - column < count ? video.columns - column : count;
        if (part < 1) part = 1;
        KeepRun(row, column, part, ByteCell(character), attribute);
        count -= part;
        column = 0;
        row++;
    }
}

void OpenOverlay() { screenState.overlay.openCount++; }

void CloseOverlay() {
    if (screenState.overlay.openCount > 0 && --screenState.overlay.openCount == 0)
        Unkeep(MESSAGE_AREA_ROWS, OVERLAY_ROWS - 1);
}

void OverlayBarDrawn() {
    if (screenState.overlay.redrawing) return;
    Unkeep(0, MESSAGE_AREA_ROWS - 1);
    screenHooks.redrawWindow = nullptr;  // the operation that had it up is over
}

void WriteHostText(const char* text, int length, int width, uint8_t attribute, CellPosition p,
                   const char* tail, int tailLength) {
    if (width < 0) width = 0;
    if (width > HOST_LINE_CELLS) width = HOST_LINE_CELLS;
    if (tailLength > HOST_LINE_CELLS - width) tailLength = HOST_LINE_CELLS - width;
    int used = LayHostText(text, length, hostLine, width);
    for (int i = used; i < width; i++) hostLine[i] = ByteCell(' ');
    for (int i = 0; i < tailLength; i++) hostLine[width + i] = ByteCell(static_cast<uint8_t>(tail[i]));
    WriteCells(hostLine, width + tailLength, attribute, p);
}

int WriteHostName(const char* text, int width, uint8_t attribute, CellPosition p) {
    if (width > HOST_LINE_CELLS) width = HOST_LINE_CELLS;
    if (width <= 0) return 0;
    int used = LayHostText(text, static_cast<int>(strlen(text)), hostLine, width);
    WriteCells(hostLine, used, attribute, p);
    return used;
}

void WriteCells(const ConsoleCell* cells, int count, uint8_t attribute, CellPosition p) {
    uint16_t position = static_cast<uint16_t>(p);
    int row = position / 80, column = position % 80;
    console->writeCells(row, column, cells, count, attribute);
    const ScreenState::Overlay& o = screenState.overlay;
    if (o.redrawing || (row >= MESSAGE_AREA_ROWS && o.openCount == 0)) return;
    for (int i = 0; i < count && column + i < OVERLAY_COLUMNS; i++)
        KeepCell(row, column + i, cells[i], attribute);
}

void DrawBox(int top, int left, int bottom, int right, uint8_t attribute) {
    const BoxChars& box = options.SHADOWBOXES == 'Y' ? shadowFrame : doubleFrame;
    PutCell(Pos(top, left), box.topLeft, attribute);
    PutCell(Pos(top, right), box.topRight, attribute);
    PutCell(Pos(bottom, left), box.bottomLeft, attribute);
    PutCell(Pos(bottom, right), box.bottomRight, attribute);
    for (int column = left + 1; column < right; column++) {
        PutCell(Pos(top, column), box.top, attribute);
        PutCell(Pos(bottom, column), box.bottom, attribute);
    }
    for (int row = top + 1; row < bottom; row++) {
        PutCell(Pos(row, left), box.left, attribute);
        PutCell(Pos(row, right), box.right, attribute);
    }
}

// Cursor.

void SaveCursor() {
    screenState.savedShape = screenState.cursorShape;
    screenState.savedRow = screenState.cursorRow;
    screenState.savedColumn = screenState.cursorColumn;
}

void SetCursor(CellPosition p, uint32_t shape, uint16_t visibility, int restore) {
    if (restore) {
        screenState.cursorShape = screenState.savedShape;
        screenState.cursorVisible = true;
        ApplyCursor();
        return;
    }
    screenState.cursorShape = static_cast<uint16_t>(shape);
    screenState.cursorVisible = visibility != 0xFFFF;
    int row = p / 80, column = p % 80;
    // A position off the screen is refused; the cursor stays where it was.
    if (row < video.rows && column < video.columns) {
        screenState.cursorRow = row;
        screenState.cursorColumn = column;
    }
    ApplyCursor();
}

void RestoreCursor() { SetCursor(0, 0, 0, 1); }

void HideCursor() {
    screenState.cursorShape = HIDDEN_SHAPE;
    screenState.cursorVisible = false;
    ApplyCursor();
}

// Keyboard. The terminal's modes are set when the console is taken and
// given back around child programs and at the end, so these only keep the
// state that the rest of the program may ask about; none of them can fail.

void SaveKbd() { screenState.kbdSaved = true; }

void SetKbd() {
    screenState.kbdBinary = true;
    KbdFocus(1);
}

void RestoreKbd() {
    screenState.kbdBinary = false;
    KbdFocus(0);
}

void KbdFocus(int get) { screenState.focusHeld = get != 0; }

KeyCode GetKey() { return ReadKey(false); }

KeyCode GetKeyOrClick() { return ReadKey(true); }

KeyCode PollKey() {
    for (;;) {
        ConsoleKey key;
        int rc = console->readKey(&key, false);
        if (rc == 1) return 0;
        if (rc != 0) FatalError(rc, "Error in PollKey (KbdCharIn) rc = %d\n", rc);
        NoteRecord(key);
        if ((key.status & (KEY_STATUS_SHIFT_REPORT | KEY_STATUS_MOUSE)) || key.status == 0) continue;
        return CodeOf(key);
    }
}

int Shifted(KeyCode* out) {
    ConsoleKey key;
    int rc = console->readKey(&key, true);
    if (rc != 0) FatalError(rc, "Error in Shifted (KbdCharIn) rc = %d\n", rc);
    NoteRecord(key);
    if (key.status & KEY_STATUS_MOUSE) {
        *out = TakeMouse(key);
        screenState.waitingForKey = false;
        return screenState.shiftMode;
    }
    screenState.shiftMode = ShiftModeOf(key.shiftState);
    if (key.status & 0xE0) {
        *out = CodeOf(key);
        screenState.waitingForKey = false;
    }
    return screenState.shiftMode;
}

void ShiftCheck() {
    ConsoleKey key;
    int rc = console->readKey(&key, false);
    if (rc != 0 && rc != 1) FatalError(rc, "Error in ShiftCheck (KbdCharIn) rc = %d\n", rc);
    if (rc == 0) NoteRecord(key);
    // A mouse report there is dropped with its modifiers: the locks it
    // does not tell of stay as the last key left them.
    bool mouse = rc == 0 && (key.status & KEY_STATUS_MOUSE);
    screenState.shiftMode = ShiftModeOf(mouse ? screenState.lastShiftState : key.shiftState);
    ShowLabels(screenState.shiftMode);
}

void FlushKbd() { console->flushKeys(); }

// Other services.

void ScrollBeep() {
    if (options.SCROLLBEEP == 'Y') console->beep(200, 100);
}

void ErrorBeep() { console->beep(0, 0); }

// The host reports failing calls as return codes in any case; the flag
// records the mode for the dialogs and the child programs.
void HardErrorsOff() { screenState.hardErrorsOff = true; }
void HardErrorsOn() { screenState.hardErrorsOff = false; }

// The main screen at the size found now, then what was open over it, with
// the cursor where the open question had it.
void RedrawScreen() {
    if (screenHooks.redrawAll == nullptr) return;
    ScreenState::Overlay& o = screenState.overlay;
    int row = screenState.cursorRow, column = screenState.cursorColumn;
    uint16_t shape = screenState.cursorShape;
    bool visible = screenState.cursorVisible;
    o.redrawing = true;
    screenHooks.redrawAll();
    if (screenHooks.redrawWindow != nullptr) screenHooks.redrawWindow();
    bool anyOpen = RedrawOverlay();
    o.redrawing = false;
    if (!anyOpen) return;
    screenState.cursorRow = row;
    screenState.cursorColumn = column;
    screenState.cursorShape = shape;
    screenState.cursorVisible = visible;
    ApplyCursor();
}

void TakeResize() {
    if (console->takeResize()) RedrawScreen();
}

void ScreenFlush() { console->flush(); }

void WriteStdout(const char* text) { console->writeStdout(text, strlen(text)); }

void WriteStdoutBytes(const char* bytes, size_t length) { console->writeStdout(bytes, length); }

void ScreenClose() {
    console->close();
    screenState.deviceOpen = false;
}
