// Terminal bytes to OS/2 key records: a pure decoder over the byte
// sequences that terminals send (plain bytes and UTF-8, Esc-prefixed Alt
// keys, xterm/VT CSI and SS3 sequences with modifiers, the CSI u forms of
// the kitty keyboard protocol, press and release, and the mouse reports in
// the SGR and X10 forms). No terminal I/O here; the terminal backend feeds
// it what it reads.
#pragma once

#include <cstdint>

#include "qenta/platform/console.h"

// Decodes the first key of bytes[0 .. length). Returns the number of bytes
// it took, or 0 when the bytes so far are only the start of a sequence and
// moreMayCome is true (the caller waits a little, then calls again with
// moreMayCome false, so that a lone Esc is the Esc key). A sequence that
// carries no key (a key release, a terminal reply, an unknown sequence) is
// taken with key->status 0. length is at least 1.
// A sequence still open after TERM_KEY_MAX_SEQUENCE bytes is no key that a
// terminal sends (garbage, or a paste that began with Esc [), so it is not
// waited for: otherwise it could fill the caller's buffer and never end.
int DecodeTermKey(const uint8_t* bytes, int length, bool moreMayCome, ConsoleKey* key);
constexpr int TERM_KEY_MAX_SEQUENCE = 64;

// Fits the decoder to the terminal named by TERM (and forgets what it knew
// of the keys held). The Linux console and rxvt send Shift+F1 and Shift+F2
// as the codes that xterm gives F11 and F12; for them those codes are
// decoded as Shift+F1 and Shift+F2.
void TermKeysForTerminal(const char* termName);

// Looks in a terminal's replies for the answer to the kitty keyboard
// query (CSI ? flags u) and for the answer to the device-attributes query
// (CSI ? ... c) that ends the wait for it.
struct TermReplies {
    bool kittyFlags;      // the terminal answered CSI ? u
    bool deviceAttributes;  // the device-attributes answer has arrived
};
TermReplies ScanTermReplies(const uint8_t* bytes, int length);

// The kitty keyboard flags the file manager asks for: disambiguated keys
// (1), press and release events (2), alternate (shifted) keys (4), every
// key as an escape code (8), which makes Shift, Ctrl and Alt report alone,
// and the text a key types (16), without which a character typed with
// AltGr on a non-US layout would arrive as its base key.
constexpr int KITTY_FLAGS = 1 | 2 | 4 | 8 | 16;
