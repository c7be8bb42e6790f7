// Mark states of the list entries and every operation that changes them: the
// counters behind the footer (markedCount, markedSize), the marking keys of
// the main loop, the bulk variants of the MARK command and the SAFEMARK set
// that operations fill after each file they handled. What a mark means to an
// operation belongs to the operation.
#pragma once

#include <cstdint>

// The mark bytes that are not options: SETMARK and SAFECHAR come from the
// options block.
constexpr uint8_t MARK_BLANK = ' ';   // unmarked
constexpr uint8_t MARK_ERASED = '*';  // ERASE or MOVE took the file away

// Positions in the MARK menu (markMenu of qenta/ui/menu.h).
enum MarkVariant : int {
    MARK_ALL = 0, MARK_CLEAR, MARK_INVERSE, MARK_ARCHIVE, MARK_HIDDEN,
    MARK_READONLY, MARK_SYSTEM, MARK_PUT_SAFE, MARK_GET_SAFE, MARK_QUIT,
    MARK_VARIANT_COUNT
};

// Sets SETMARK and counts the entry; the caller makes sure it is a file that
// is not counted yet.
void MarkEntry(int entry);
// Takes the entry out of the counters; the caller writes the new mark byte.
void UncountEntry(int entry);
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

// After an operation handled a marked file: with SAFEMARK 'Y' it becomes
// safe-marked, otherwise it stays marked.
void SafeMarkDone(int entry);

// The MARK command: a first word that names a variant runs it once; anything
// else shows the menu (again after each choice with MENUTOSTAY 'Y').
void MarkCommand(char* argument);
