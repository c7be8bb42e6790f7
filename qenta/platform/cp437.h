// Code page 437: the glyph of every byte a screen cell can hold, as the
// terminal shows it, and the way back from a typed character to its byte.
#pragma once

#include <cstdint>

// The Unicode code point of a cell byte (0x20-0x7E are ASCII; 0 and 0xFF
// show as blanks).
uint32_t Cp437ToUnicode(uint8_t byte);
// The byte whose glyph is the code point, -1 when code page 437 has none.
// Only printable glyphs are found: the control bytes' glyphs map back to
// nothing, so typing a smiley face never becomes a control character.
int UnicodeToCp437(uint32_t codePoint);
// An ASCII stand-in for terminals whose character set cannot show the
// glyph (a locale that is not UTF-8): lines, corners, blocks and arrows.
char Cp437Ascii(uint8_t byte);
