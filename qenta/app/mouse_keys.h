// The mouse on the main screen and in the selection step. A click on a line
// of the list puts the cursor there, a double click toggles the line's mark
// as Space does, the wheel moves the cursor three lines; a click on a
// button of the menu bar or on a function-key label stands for the key
// that chooses that button or runs that slot, which the caller then
// carries out as if it had been typed. The pull-down menus take their own
// clicks (qenta/ui/pull_down_menu.cpp); questions and fields take none.
#pragma once

#include "qenta/base/key_codes.h"

// Where the report came: the main screen, or the selection step, whose
// instructions cover the menu bar.
enum MouseContext : int { MOUSE_MAIN_SCREEN, MOUSE_SELECTION };

// Carries out the mouse report of screenState.mouse: the key it stands
// for, or 0 when it has been done already or does nothing.
KeyCode MouseKey(MouseContext context);
