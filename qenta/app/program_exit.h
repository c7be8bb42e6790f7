// The exit actions of start-up: every way out of the program (the ends in
// qenta/base/fatal_exit.h) runs them, and they give the keyboard, the cursor
// shape and the hard-error mode back.
#pragma once

#include "qenta/base/fatal_exit.h"

// Registers the exit actions (once).
void RegisterExitActions();
