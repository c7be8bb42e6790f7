// The marking keys of the main loop and the MARK command with its bulk
// variants. The mark bytes and the counters behind the footer are
// qenta/core/marks.h, which the operations use too.
#pragma once

#include <cstdint>

#include "qenta/core/marks.h"

// Positions in the MARK menu (markMenu of qenta/ui/menu.h).
enum MarkVariant : int {
    MARK_ALL = 0, MARK_CLEAR, MARK_INVERSE, MARK_ARCHIVE, MARK_HIDDEN,
    MARK_READONLY, MARK_SYSTEM, MARK_PUT_SAFE, MARK_GET_SAFE, MARK_QUIT,
    MARK_VARIANT_COUNT
};

// Applies a marking mode (MARK_TOGGLE, MARK_MARK, MARK_UNMARK of
// qenta/core/list_display.h) to the entry on the cursor line.
void MarkAtCursor(int mode);

// The bulk variants, each over every line of the list.
void MarkAll();
void ClearMarks();
void InverseMarks();
void MarkByAttribute(uint32_t attributeBit);
void PutSafeMarks();
void GetSafeMarks();
// Performs one position of the MARK menu; false for Quit or an unknown one.
bool RunMarkVariant(int variant);

// The MARK command: a first word that names a variant runs it once; anything
// else shows the menu (again after each choice with MENUTOSTAY 'Y').
void MarkCommand(char* argument);
