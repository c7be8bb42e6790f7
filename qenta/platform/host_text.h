// Host names on the screen. Names and paths are the host's bytes; under a
// UTF-8 locale they show as the characters they encode (a double-width
// character in two cells, a combining mark joined to the cell before it),
// and a byte that is not part of a character the terminal can show stays
// its code page 437 glyph, so that every name stays visible and distinct.
// Under another locale every byte is its glyph. The widths are the C
// library's, which the terminal library uses to place the same characters.
#pragma once

#include "qenta/platform/console.h"

struct HostText {
    bool utf8;  // the character set of LC_CTYPE is UTF-8
};
extern HostText hostText;

// Takes LC_CTYPE from the locale named ("" the user's, as the terminal
// backend does when it starts) and records whether it is UTF-8; returns
// that. A locale that does not exist leaves LC_CTYPE as it was.
bool HostTextLocale(const char* name);

// The bytes of the character at text[0 .. length) with the combining marks
// joined to it; 1 for a byte that is shown as its glyph; 0 at the end (a
// NUL, or length 0).
int HostCharBytes(const char* text, int length);

// Lays text[0 .. length) (ending early at a NUL) out in at most width
// cells, cut between characters: a character that would not fit whole is
// left out, with everything after it. Returns the cells filled (counted
// only, when cells is null); *taken, when given, is the bytes they show.
int LayHostText(const char* text, int length, ConsoleCell* cells, int width, int* taken = nullptr);

// The cells text[0 .. length) takes on the screen.
int HostTextCells(const char* text, int length);

// The bytes of the longest start of text[0 .. length) that fits in width
// cells, cut between characters.
int HostTextFit(const char* text, int length, int width);

// Where the longest end of text[0 .. length) that fits in width cells
// begins, between characters: a long path keeps its end, the name.
int HostTextTail(const char* text, int length, int width);

// The length of a text that was cut from a longer name at a byte count,
// without the start of a character that the cut left incomplete at its end.
int HostTextWhole(const char* text, int length);

// Whether part occurs in text (both NUL-terminated) without regard to
// letter case: ASCII letters always, under a UTF-8 locale also every
// character that the C library gives a lower case; a byte that is no
// character compares as itself. An empty part occurs everywhere.
bool HostTextContains(const char* text, const char* part);
