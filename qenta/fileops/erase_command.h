// ERASE: deletes the marked files after one confirmation for the whole set,
// or overwrites each one three times first (the secure erase). An erased
// file keeps its entry with the erased mark; a file that is still on the
// disk never gets that mark.
#pragma once

// Positions in ERASE's variant menu (eraseMenu of qenta/ui/menu.h).
enum EraseVariant : int { ERASE_NORMAL = 0, ERASE_SECURE, ERASE_QUIT };

// The ERASE command: the first word names the variant, the rest goes to
// EraseMarked.
void EraseCommand(char* argument);
// The worker and the Erase button's handler; a first word of the argument
// that names an item of the confirmation menu answers it (ERASE NORMAL ERASE
// erases without asking, ERASE SECURE D does nothing).
void EraseMarked(int variant, char* argument);
