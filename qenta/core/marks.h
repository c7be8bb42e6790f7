// The mark bytes of the list entries and the counters behind the footer
// (markedCount, markedSize), which every change of a mark keeps true, so
// that the footer and the operations can trust them; and the SAFEMARK set
// that operations fill after each file they handled. What a mark means to an
// operation belongs to the operation.
#pragma once

#include <cstdint>

// The mark bytes that are not options: SETMARK and SAFECHAR come from the
// options block.
constexpr uint8_t MARK_BLANK = ' ';   // unmarked
constexpr uint8_t MARK_ERASED = '*';  // ERASE or MOVE took the file away

// Sets SETMARK and counts the entry; the caller makes sure it is a file that
// is not counted yet.
void MarkEntry(int entry);
// Takes the entry out of the counters; the caller writes the new mark byte.
void UncountEntry(int entry);
// After an operation handled a marked file: with SAFEMARK 'Y' it becomes
// safe-marked, otherwise it stays marked.
void SafeMarkDone(int entry);
