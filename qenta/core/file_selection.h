// The selection step that every operation on the marked files runs first.
// The step is the main loop's (it reads the keys of the main screen, the
// function-key slots among them), so the program's top puts it here at
// start-up, and the commands reach it without knowing the loop.
#pragma once

struct FileSelectionHooks {
    // The step itself: 0 when the operation may run on the marked files, 1
    // when it must not. Null: there is no step, and nothing runs.
    int (*selectFiles)();
};
extern FileSelectionHooks fileSelectionHooks;

// Lets the user mark the files for an operation: 0 when it may run on the
// marked files, 1 when it must not.
int SelectFiles();
