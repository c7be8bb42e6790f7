// The hand-over to the main loop's selection step.
#include "qenta/core/file_selection.h"

FileSelectionHooks fileSelectionHooks = {.selectFiles = nullptr};

int SelectFiles() {
    return fileSelectionHooks.selectFiles != nullptr ? fileSelectionHooks.selectFiles() : 1;
}
