// Finding a line by its name: the field that `/` opens in the message
// area, and `n` and `N` after it. The main loop and the selection step
// pass their keys here; a search moves the cursor only, never a mark, the
// list or its order.
#pragma once

#include "qenta/base/key_codes.h"

constexpr int SEARCH_FIELD_LENGTH = 50;

struct ListSearchState {
    char field[SEARCH_FIELD_LENGTH + 2];  // the line editor's buffer while the field is open
    char text[SEARCH_FIELD_LENGTH + 1];   // what the field searches for now (no trailing blanks)
    char last[SEARCH_FIELD_LENGTH + 1];   // the text last confirmed with Enter, for n and N
    int origin;                           // the line the open search began on
};
extern ListSearchState listSearch;

// Carries out a search key: `/` opens the field, `n` and `N` go to the
// next and previous line that the last search matches. False for any other
// key. drawMessageArea draws again what the field covered (the menu bar,
// or the selection step's instructions).
bool SearchKey(KeyCode key, void (*drawMessageArea)());

// Whether a real file name matches a search text: the text anywhere in it
// without regard to letter case, or, when it holds * or ?, the whole name
// by the wild cards of the list's own directory searches.
bool NameMatchesSearch(const char* name, const char* text);
