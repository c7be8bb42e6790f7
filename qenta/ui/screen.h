// Screen and keyboard services: the only place where the file manager touches
// the text screen and the keyboard. Everything above (messages, menus, the
// list display) draws through these calls; they reach the device through the
// console backend in qenta/platform/console.h.
#pragma once

#include <cstdint>

#include "qenta/config/options_block.h"

using KeyCode = uint16_t;       // scan code << 8 | character code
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
// ShiftMode: 0, 3 (Shift), 4 (Ctrl), 8 (Alt), 64 (Caps Lock), 67 (Shift + Caps Lock).
extern int shiftMode;

inline uint8_t Attr(AttrRole role) { return video.attributes[role]; }
int ShiftModeOf(uint16_t shiftState);

// Video.
void VideoInit();
void ClearScreen();
void ScrollList(int direction);
void WriteText(const char* text, int length, uint8_t attribute, CellPosition p);
void WritePadded(const char* text, int width, uint8_t attribute, CellPosition p);
void FillCells(uint8_t character, int count, uint8_t attribute, CellPosition p);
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
KeyCode GetKey();
int Shifted(KeyCode* out);
void ShiftCheck();
void FlushKbd();

// Other services.
void ScrollBeep();
void ErrorBeep();  // BEL and line feed: a refused key
void HardErrorsOff();
void HardErrorsOn();
int RunCommandLine(const char* command);
void RedrawScreen();

// Makes what was drawn visible (the terminal backend buffers its output).
void ScreenFlush();
// Writes text to standard output through the console (banner, fatal
// messages, beeps), so the in-memory console can record it.
void WriteStdout(const char* text);
