// The main screen below the menu bar: the column header, one line per file
// in the list window with the cursor bar, the footer with its counts and the
// marking-mode indicator, and the two function-key label lines. Also the text
// formats of a line (size, date and time by country, attribute letters) and
// the cache of formatted row texts that lets a one-line cursor move redraw
// two or three rows instead of the window. Draws only through qenta/ui/screen.h.
#pragma once

#include <cstdint>

#include "qenta/ui/screen.h"

// Marking modes of the footer indicator and of the marking keys.
enum MarkMode : int { MARK_TOGGLE = 0, MARK_MARK = 1, MARK_UNMARK = 2 };

constexpr int ROW_TEXT_LENGTH = 31;  // columns 49 to 79 of a file line
constexpr int ROW_TEXT_SIZE = 32;    // one cache slot: the text and a NUL
constexpr int HEADER_ROW = 4;

struct ListDisplay {
    char (*rowTexts)[ROW_TEXT_SIZE];  // slot r: the row text of window row r
    int slotCount;                    // slots allocated (one per screen row)
    int lastTop;                      // topLine for which rowTexts were filled
    int cursorRow;                    // window row of the cursor bar as last drawn
    int shownTop;                     // topLine of the lines the window rows show now
    // The current marking mode (MarkMode). The main loop and MARK own its
    // changes; it lives here because the footer shows it.
    int markMode;
};

extern ListDisplay listDisplay;

// Allocates (or grows) the row-text cache to one slot per screen row, zero
// filled. Start-up calls it once; the display grows it itself when a child
// program left a taller screen. False after the shortage was reported.
bool AllocRowTexts(int rows);

// delta 0: redraw without movement; +1/-1: move the cursor one line and
// redraw incrementally. full 1 also draws the header, the footer template,
// the mode indicator and the Files= count. Draws nothing for an empty list.
// The screen redraw after a child program calls RedrawList(0, 1).
void RedrawList(int delta, int full);
// The incremental redraw after a one-line move (RedrawList calls it).
void StepRedraw(int delta);
// Brings rowTexts up to date for the window starting at line top; delta
// other than +1/-1 rebuilds every slot (after a page move, say).
void FillRowTexts(int top, int delta);
// Builds the row text of the given line into slot row of rowTexts.
void FormatRowText(int row, int line);
// The 31-character information part of a line (size, date, time and
// attribute letters, or the erased text) into out (32 bytes); the ExList
// lines use it as well.
char* BuildRowText(char* out, int line);

// The whole main screen drawn again on the screen size found now: the menu
// bar, the list window fitted to the new list span, the footer and the
// labels. Start-up makes it the screen's redrawAll hook.
void RedrawMainScreen();

// The cursor movement of the main loop by n lines (n = +1/-1 in practice):
// moves the window by at most one line, keeping the cursor on the middle row
// with CENTERSCROLL 'Y'. RedrawList performs it, so it lives with the display.
void MoveCursor(int n);

// The line formats. Every function writes a NUL-terminated text into out
// and returns out.
char* FormatDate(char* out, uint32_t date);          // 8 characters + NUL
char* FormatTime(char* out, uint32_t time);          // 8 characters + NUL (offsets 19-26)
char* FormatSize(char* out, uint64_t size);          // 9 columns, right-aligned
char* FormatAttributes(char* out, uint32_t attributes);  // "ASHR" or dashes
// value in decimal (grouped by thousands when asked) if it fits in width
// columns, else in whole units of base (1024 for bytes, 1000 for counts)
// with the suffix K, M, G, ... so that a long number is never shown cut.
char* FitNumber(char* out, uint64_t value, int width, uint64_t base, bool grouped);
// A separator after every third digit from the right that has more digits
// before it: 1234567 gives 1,234,567 with a comma. out holds at least
// strlen(digits) * 4 / 3 + 1 bytes.
char* GroupThousands(char* out, const char* digits);
// The quotient with one decimal ("%d.%1d"): the truncated first decimal,
// raised to 1 when it is 0; without remainder .1 for 0 and .0 otherwise.
// divisor is not 0. out holds at least 24 bytes.
char* FormatRatio(char* out, uint64_t dividend, uint64_t divisor);

// Footer and labels.
void ShowMode();
void ShowShiftMark();
bool ShiftMarkActive();
// Writes the three changing footer fields: Line=, Size= and M=.
void ShowFooterCounts();
// Screen row of the footer for the current screen (H - 3).
int FooterRow();
