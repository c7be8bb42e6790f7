// The view movements of the list window: the pages, the top and the bottom
// of the list, and a window placed on a given line. The TOP, BOTTOM,
// PAGEUP and PAGEDOWN command words and the list keys run them; LISTS uses
// ShowFromLine to keep the view on the lines it added.
#pragma once

// PageMove takes the number of lines, -W, +W or W / 2 with W = the screen
// rows - 9.
void PageMove(int n);
void ShowFromLine(int line);

// The handlers of the view commands; the argument is ignored.
void TopCommand(char* argument);
void BottomCommand(char* argument);
void PageUpCommand(char* argument);
void PageDownCommand(char* argument);

// Puts the cursor on line (of the display order). The window moves only
// when the line is out of it, and then, or always with CENTERSCROLL 'Y',
// so that the line stands on the middle row as far as the ends of the
// list allow. The caller redraws.
void PlaceCursorOn(int line);
