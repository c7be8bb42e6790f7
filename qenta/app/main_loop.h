// The main loop of the file manager: reading keys on the main screen and
// turning them into cursor moves, marks, pages, the buttons of the menu bar
// with their pull-down menus, the commands of the function-key slots and the
// way out; the selection step that every operation started from the bar
// runs first; and the view movements of the TOP, BOTTOM, PAGEUP and PAGEDOWN
// commands. The operations themselves belong to their own files.
#pragma once

#include "qenta/core/window_moves.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/screen.h"

struct MainLoopState {
    MenuBarButton* buttons;   // the bar MainLoop runs with
    int buttonCount;          // its number of buttons
    int currentButton;        // the highlighted button; kept between operations
    bool redrawBarPending;    // Ctrl+R ran: redraw the bar once the key is done
    uint16_t shownShiftState; // the shift state the indicator and labels were last drawn for
};

extern MainLoopState mainLoop;

// Runs until the user leaves; drawList 0 leaves the list undrawn until the
// first key.
void MainLoop(MenuBarButton* buttons, int count, int drawList);
// One key of the loop, after it was read: true when the user leaves.
bool DispatchKey(KeyCode key);
// The list with header, footer template and Files= count. An empty list
// draws nothing, so what a menu, a command or a load drew over the window
// would stay there: the rows from the header to the footer are blanked
// instead, as they were at start-up.
void RedrawWholeList();
// Carries out a list key, redraw included; false when key is none.
bool HandleListKey(KeyCode key);
// The arrow and paging keys in the form the loop tests: shift-marking
// variants of the arrows while shift marking is on, plain codes otherwise.
KeyCode TranslateKey(KeyCode key);
// Reads the next key, redrawing the mode indicator and the label lines
// whenever the shift keys change while the user has not typed yet.
KeyCode WaitKey();
// The selection step (SelectFiles of qenta/core/file_selection.h, which
// start-up points here): lets the user mark the files for an operation; 0
// when it may run on the marked files, 1 when it must not.
int RunSelectionStep();

void NavigateButtons(KeyCode key);
void NextMode();
void PrevMode();

// The handler of SELECT; the argument is ignored.
void SelectCommand(char* argument);
