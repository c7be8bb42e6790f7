// The terminal's mouse: reports asked for through ncursesw's mouse (the
// terminal's own sequence from terminfo) in the SGR form, which carries any
// column, and given back on every way out of the full screen. With NO_MOUSE
// set the terminal is asked for nothing, so that its own selection of text
// works as without the program. The reports themselves are decoded with the
// keys (term_keys.h); here a left press becomes a double click when it
// follows another on the same cell quickly.
#pragma once

#include <cstdint>

#include "qenta/platform/console.h"

// Asks the terminal for mouse reports (again after the full screen was
// left); nothing with NO_MOUSE set or where the terminal has no mouse.
// ncurses sends its request at once; the caller writes the sequence
// returned (the SGR mode, when the request lacks it; null for none)
// straight after it, not into ncurses' buffer, where it would wait for
// the next update.
const char* TermMouseOn();
// Gives the terminal its own mouse handling back (the caller writes the
// sequence returned as well); safe to call when off.
const char* TermMouseOff();
// A left press within this many milliseconds of the last one, on its cell,
// is a double click.
constexpr int DOUBLE_CLICK_MS = 400;
// Marks a decoded left press as a double click by the clock.
void TermMouseClick(ConsoleKey* key);

// The rule, on times in milliseconds: the press at now on (row, column)
// after the one remembered in *last; *last becomes this press, or none
// after a double click, so that a third press starts anew.
struct MouseClickRecord {
    bool any;        // a press is remembered
    int64_t timeMs;  // when it came
    int row;         // its cell
    int column;
};
bool IsDoubleClick(MouseClickRecord* last, int64_t nowMs, int row, int column);
