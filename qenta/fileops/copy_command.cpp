// COPY's front end: the command word, the Copy button and CopyCommand, which
// asks for what the variant needs (target, date, append file), checks the
// target and hands over to the engine.
//
// What the user types keeps the case typed: a directory created after the
// Create question, an append file made new and a name given to COPY CHANGE
// are made in that case, while every look-up stays case-insensitive.
#include <cstring>

#include "qenta/base/text_scan.h"
#include "qenta/core/typed_path.h"
#include "qenta/fileops/copy.h"
#include "qenta/fileops/date_entry.h"
#include "qenta/fileops/target_path.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"

namespace {

constexpr int TYPED_LENGTH = 75;
constexpr int ARGUMENT_SIZE = 256;

const char targetQuestion[] = "Enter drive or path (c:\\os2) for copying to.";
const char appendQuestion[] = "Enter file name to append to.";

// Asks into target when it is empty; false for Esc or an empty answer.
bool AskWhenEmpty(char* target, const char* question) {
    if (target[0] != 0) return true;
    if (Prompt(target, question, TYPED_LENGTH, 0) != 1) return false;
    CutTrailingBlanks(target);
    return target[0] != 0;
}

// The directory forms: a bare drive means its current directory here (not
// its root, as CheckTargetPath would make it); anything else is checked and
// created after the question.
bool QualifyDirectory(char* target, bool* createPrompt) {
    if (strlen(target) == 2 && target[1] == ':') return DriveCurrentDir(target, target[0]);
    return CheckTargetPath(target, createPrompt);
}

}  // namespace

void CopyHandler(char* argument) {
    if (argument == nullptr || argument[0] == 0) return;
    char* rest = argument;
    int variant = MenuChoiceFromText(&rest, copyMenu);
    if (variant < 0) return;
    CopyCommand(variant, rest);
}

void CopyCommand(int variant, char* argument) {
    char target[TARGET_PATH_SIZE];
    strncpy(target, argument, ARGUMENT_SIZE - 1);
    target[ARGUMENT_SIZE - 1] = 0;
    bool createPrompt = CreateDirsAsk();
    uint32_t date = 0;
    // A target given with the command ends the run without the final key;
    // one that was asked for leaves the counts on the screen until a key.
    char fromCommand = target[0];
    switch (variant) {
        case COPY_NORMAL:
        case COPY_UPDATE:
            if (!AskWhenEmpty(target, targetQuestion)) return;
            break;
        case COPY_DATE:
            // The text after the date is the target (COPY DATE 12/01/26
            // D:\NEW); only without one is it asked for.
            if (!DateArgument(target, &date)) return;
            fromCommand = target[0];
            if (!AskWhenEmpty(target, targetQuestion)) return;
            break;
        case COPY_APPEND:
            if (!AskWhenEmpty(target, appendQuestion)) return;
            break;
        case COPY_CHANGE:
            break;
        default:
            return;
    }
    // A Linux path typed as the target or the append file names it.
    if (variant != COPY_CHANGE && !TakeTypedPath(target, sizeof target)) return;
    if (variant != COPY_APPEND && variant != COPY_CHANGE) {
        NormalizeTarget(target);
        if (!QualifyDirectory(target, &createPrompt)) return;
    }
    CellPosition position = menuBarButtons[COPY_BUTTON].column + 400 + 80 * variant;
    CopyMarkedFiles(variant, target, date, position, &createPrompt, fromCommand);
}
