// The input history: one store of earlier input lines shared by every input
// field of the program. It only keeps and walks the lines; the line editor
// (LineInput) decides when a line is added or recalled.
#pragma once

constexpr int HISTORY_SIZE = 256;

// The entries lie one after another, each NUL-terminated, oldest first, and
// one more NUL closes the store, so `used` + 1 bytes are always in use.
struct InputHistory {
    char text[HISTORY_SIZE];  // the entries and the closing NUL
    int used;                 // offset just past the last entry's NUL; 0 when empty
    int current;              // offset of the entry the next first recall shows
};

extern InputHistory inputHistory;

// Empties the store (start of the run, and the tests).
void HistoryClear();
// The entry at `current` (an empty text when the store is empty).
const char* HistoryCurrent();
