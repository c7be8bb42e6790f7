// ERASE. An entry gets the erased mark only when its file is gone from the
// disk: a delete that the file system refused, or a secure erase that
// stopped at a write error, leaves the entry marked, and the user is told.
#include "qenta/fileops/erase_command.h"

#include "qenta/core/entry_file.h"
#include "qenta/core/file_list.h"
#include "qenta/core/marks.h"
#include "qenta/fileops/file_steps.h"
#include "qenta/fileops/secure_erase.h"
#include "qenta/platform/find_record.h"
#include "qenta/ui/menu.h"

namespace {

enum EraseAnswer : int { DONT_ERASE = 0, ERASE_FILES = 1 };

CellPosition ButtonColumn() {
    return CellPosition(menuBarButtons[ERASE_BUTTON].column);
}

// One marked entry; false when ERASE ends. The entry is reached in the
// directory it was listed in, by its exact name.
bool EraseOne(int variant, int entry) {
    EntryFile file;
    FileRef path = EntryRef(entry, &file);
    // The readonly bit is the mode's and known from loading; the other bits
    // (read from the disk only when asked for) are not needed here.
    if ((fileList.attributes[entry] & FILE_READONLY) != 0) {
        StepResult answer = ConfirmReadonly(0, path, ButtonColumn() + 641, readOnlyEraseMenu,
                                            " - Marked file is Readonly!!");
        if (answer == STEP_SKIP) return true;
        if (answer == STEP_STOP) return false;
    }
    // Overwriting a file that has other names destroys their data too.
    if (variant == ERASE_SECURE && HasOtherLinks(path)) {
        StepResult answer = AskAboutFile(path.path, ButtonColumn() + 641, readOnlyEraseMenu,
                                         " - File has other links!!");
        if (answer == STEP_SKIP) return true;
        if (answer == STEP_STOP) return false;
    }
    int outcome = ERASE_KEPT;
    EraseStep result =
        variant == ERASE_SECURE ? SecureErase(path, &outcome) : EraseByDelete(path, &outcome);
    if (outcome == ERASE_GONE) {
        fileList.marks[entry] = MARK_ERASED;
        UncountEntry(entry);
    }
    return result == ERASE_NEXT;
}

}  // namespace

static void EraseMarkedRun(int variant, char* argument) {
    if (variant != ERASE_NORMAL && variant != ERASE_SECURE) return;
    int answer = -1;
    if (*argument != 0) answer = MenuChoiceFromText(&argument, eraseConfirmMenu);
    if (answer < 0) answer = PullDownMenu(ButtonColumn() + 400 + 80 * variant, eraseConfirmMenu, 0);
    if (answer != ERASE_FILES) return;
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = fileList.order[line];
        if (!IsMarked(entry)) continue;
        if (!EraseOne(variant, entry)) return;
    }
}

void EraseCommand(char* argument) {
    if (*argument == 0) return;
    int variant = MenuChoiceFromText(&argument, eraseMenu);
    if (variant < 0) return;
    EraseMarked(variant, argument);
}

void EraseMarked(int variant, char* argument) {
    EraseMarkedRun(variant, argument);
    EndEntryRun();
}
