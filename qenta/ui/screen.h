// Screen and keyboard services: the only place where the file manager touches
// the text screen and the keyboard. Everything above (messages, menus, the
// list display) draws through these calls; they reach the device through the
// console backend in qenta/platform/console.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qenta/base/key_codes.h"
#include "qenta/config/options_block.h"
#include "qenta/platform/console.h"

using CellPosition = uint32_t;  // row * 80 + column

constexpr CellPosition Pos(int row, int column) { return row * 80 + column; }

struct VideoState {
    int columns;              // W
    int rows;                 // H
    int listSpan;             // H - 9
    int cellCount;            // W * H
    bool colour;              // the colour sets of the options block are in force
    const uint8_t* attributes;   // AttributeSet: 18 bytes by AttrRole
    const uint32_t* cursors;     // CursorSet: normal, insert, segment
};

extern VideoState video;

// What the screen services remember between calls.
struct ScreenState {
    bool deviceOpen;         // the console is taken (VideoInit) and not given back
    int cursorRow;           // the cursor as last placed
    int cursorColumn;
    uint16_t cursorShape;
    bool cursorVisible;
    uint16_t savedShape;     // SaveCursor: shape and position at start-up
    int savedRow;
    int savedColumn;
    bool kbdSaved;           // SaveKbd has run
    bool kbdBinary;          // SetKbd's mode (binary, shift reports) is in force
    bool focusHeld;          // KbdFocus(1) without KbdFocus(0) since
    bool hardErrorsOff;      // HardErrorsOff without HardErrorsOn since
    uint16_t lastShiftState; // shift-state word of the last key record
    // ShiftMode: 0, 3 (Shift), 4 (Ctrl), 8 (Alt), 64 (Caps Lock), 67 (Shift + Caps Lock).
    int shiftMode;
    // Set by the main loop's WaitKey while it waits; Shifted clears it when a
    // character (or a mouse report) arrives.
    bool waitingForKey;
    // A key that an operation's last window already read, handed back for
    // the main loop's next read; 0 for none.
    KeyCode pendingKey;
    // The mouse report that came as KEY_MOUSE last.
    struct Mouse {
        ConsoleMouse event;   // MOUSE_LEFT ... MOUSE_WHEEL_DOWN
        int row;              // the cell, 0-based on the whole screen
        int column;
        uint16_t shiftState;  // the modifiers the report names (Shift, Ctrl, Alt)
    } mouse;
    // What is open over the main screen, cell by cell on the 80-column grid
    // of the top 25 rows, so that the redraw after a resize (or a child
    // program) can draw it again over the new main screen: the message area
    // (rows 0 to 3) as written since the bar was last drawn (the selected
    // button, a message, a question with what is typed into it), and every
    // cell written while a menu or window is open. A cell is kept as it was
    // written: a code page 437 byte of the system's texts, or a character
    // of a host name (a double-width one with the cell it covers).
    struct Overlay {
        ConsoleCell cell[25][80];
        uint8_t attribute[25][80];
        bool kept[25][80];
        int openCount;   // menus and windows open (OpenOverlay without CloseOverlay)
        bool redrawing;  // the main screen is being drawn again: nothing is kept
    } overlay;
};
extern ScreenState screenState;

// What the screen calls in the layers above it, set at start-up.
struct ScreenHooks {
    // Draws the whole main screen again on the size found now (the list
    // display's redraw): after a resize, a child program or a dialog that
    // covered it. Null draws nothing.
    void (*redrawAll)();
    // Draws the footer's indicator of marking by Shift when the shift state
    // calls for it (the list display's ShowShiftMark); the menu bar calls it
    // with the labels. Null draws nothing.
    void (*showShiftMark)();
    // Draws again a window that is up over the list and keeps its own
    // figures (the progress window of a run), after the main screen and
    // before what is kept of menus and questions. Set by the window, cleared
    // when the menu bar is drawn or the screen cleared. Null draws nothing.
    void (*redrawWindow)();
};
extern ScreenHooks screenHooks;

// The main screen's rows: the message area and the menu bar on rows 0-3, the
// list window from LIST_FIRST_ROW, the footer and the two function-key label
// lines at the bottom.
constexpr int LIST_FIRST_ROW = 5;  // screen row of window row 0

inline uint8_t Attr(AttrRole role) { return video.attributes[role]; }
int ShiftModeOf(uint16_t shiftState);

// Video.
void VideoInit();
void ClearScreen();
void ScrollList(int direction);
void WriteText(const char* text, int length, uint8_t attribute, CellPosition p);
void WritePadded(const char* text, int width, uint8_t attribute, CellPosition p);
void FillCells(uint8_t character, int count, uint8_t attribute, CellPosition p);
// Host text (a name or path as the host's bytes, at most length of them, up
// to a NUL) in exactly width cells from p: its characters under a UTF-8
// locale, cut between characters, then blanks (host_text.h has the rules).
// tailLength bytes of the system's own text may follow in the same write:
// past the 80-column grid a column has no position of its own.
void WriteHostText(const char* text, int length, int width, uint8_t attribute, CellPosition p,
                   const char* tail = nullptr, int tailLength = 0);
// A host name (a path, a file name) at p in at most width cells, cut
// between characters, with nothing written after it; the cells it took.
int WriteHostName(const char* text, int width, uint8_t attribute, CellPosition p);
// Cells laid out by the caller (host text from LayHostText, code page 437
// bytes with byte set) at p, kept for the redraw as every write is.
void WriteCells(const ConsoleCell* cells, int count, uint8_t attribute, CellPosition p);
void DrawBox(int top, int left, int bottom, int right, uint8_t attribute);

// Cursor.
void SaveCursor();
void SetCursor(CellPosition p, uint32_t shape, uint16_t visibility, int restore);
void RestoreCursor();
void HideCursor();

// Keyboard.
void SaveKbd();
void SetKbd();
void RestoreKbd();
void KbdFocus(int get);
// GetKey passes mouse reports over: questions, fields and messages take
// no clicks. GetKeyOrClick returns them as KEY_MOUSE (screenState.mouse
// says what came), for the menus; so does Shifted, for the main loop.
KeyCode GetKey();
KeyCode GetKeyOrClick();
// The next key when one has been typed, else 0 at once: for work that runs
// long and lets the user stop it (shift reports are passed over).
KeyCode PollKey();
int Shifted(KeyCode* out);
void ShiftCheck();
void FlushKbd();

// Other services.
void ScrollBeep();
// The error beep of a refused key: on OS/2 BEL and a line feed on standard
// output; here the terminal bell, since nothing may reach standard output
// while the full screen is up.
void ErrorBeep();
void HardErrorsOff();
void HardErrorsOn();
int RunCommandLine(const char* command);
// The whole screen drawn again through screenHooks.redrawAll.
void RedrawScreen();
// For work that reads no key for a while (a copy run): a resize of the
// terminal since the last look is drawn now.
void TakeResize();
// The two function-key label lines for the shift state's labels: plain,
// Shift (either shift bit), Ctrl or Alt.
void ShowLabels(int shift);
// The pair of label lines that shift state shows: 0 plain, 1 Shift, 2 Ctrl,
// 3 Alt (the options block keeps them in this order).
int LabelPair(int shift);
// Around a menu or window drawn over the list: what it draws is kept for the
// redraw after a resize until it closes.
void OpenOverlay();
void CloseOverlay();
// The bar was drawn: the message area no longer holds anything open.
void OverlayBarDrawn();

// Makes what was drawn visible (the terminal backend buffers its output).
void ScreenFlush();
// Gives the terminal back in its normal mode (the exit actions call it, as
// do the fatal signals); safe to call twice. A later VideoInit takes it again.
void ScreenClose();
// Writes text to standard output through the console (banner, fatal
// messages, beeps), so the in-memory console can record it.
void WriteStdout(const char* text);
// The same for bytes that may hold NULs (a file shown on CON).
void WriteStdoutBytes(const char* bytes, size_t length);
