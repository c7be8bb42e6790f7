// The terminal output of the console's terminal backend: what ncurses'
// standard screen holds is sent to the terminal as the changes against what
// the terminal shows, which this file remembers cell by cell. It sends only
// the cells that look different (a blank shows only its background), moves
// the cursor by the shortest way the terminal's description offers (an
// absolute move, a relative one, a carriage return, or the few cells in
// between written again), erases runs of blanks where the terminal erases in
// the current colours, and scrolls the list through a scrolling region that
// stays set. ncurses keeps the screen contents, the terminal modes and the
// descriptions; it paints the whole screen itself only when the full screen
// is taken (again).
#pragma once

// The terminal shows what stdscr holds (ncurses has just painted it whole).
void OutputSynced();
// The terminal shows nothing known (after a resize): it is cleared, and
// the next flush paints every cell.
void OutputCleared();
// Sends the changes; then the cursor goes to (row, column) when visible,
// and stays where the output left it when not.
void OutputFlush(int cursorRow, int cursorColumn, bool cursorVisible);
// Whether the terminal can scroll a band of rows (a scrolling region and a
// line feed and reverse line feed within it).
bool OutputCanScroll();
// Scrolls rows top to bottom of the full width by lines (positive up) on
// the terminal, after the changes so far; stdscr is scrolled by the caller.
// blank is the cell the uncovered rows are to hold.
void OutputScroll(int top, int bottom, int lines, const void* blank);
// Before the full screen is given up: the scrolling region back to the
// whole screen and the attributes to normal, so that what follows (the
// shell, a message) finds the terminal as it was.
void OutputLeave();
