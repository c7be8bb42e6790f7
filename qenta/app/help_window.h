// F1's help window while the F1 slot is blank (see help_window.cpp).
#pragma once

// True when the plain F1 slot holds nothing but blanks.
bool HelpSlotIsBlank();
// Draws the help window over the top of the screen and waits for the key
// that closes it; the caller redraws.
void ShowHelpWindow();
