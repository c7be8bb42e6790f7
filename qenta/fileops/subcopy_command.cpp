// SUBCOPY's front end: the prompts of each variant, the target checks, and
// the call of the copy engine with the variant's engine code. A bare drive
// here means the drive's root (COPY takes its current directory instead).
#include "qenta/fileops/subcopy_command.h"

#include <cstdint>
#include <cstring>

#include "qenta/base/text_scan.h"
#include "qenta/core/file_list.h"
#include "qenta/core/typed_path.h"
#include "qenta/fileops/copy.h"
#include "qenta/fileops/date_entry.h"
#include "qenta/fileops/target_path.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"

namespace {

constexpr int ENGINE_BASE = SUBCOPY_NORMAL;  // menu position + 10 = the engine's code
constexpr int PROMPT_LENGTH = 75;

const char* const pathQuestion = "Give drive or path specification for SubCopy.";

// Asks into target (TARGET_PATH_SIZE bytes) when it is empty, or always;
// false for Esc or an empty answer. The answer keeps the case typed: the
// directories made under it are named as the user wrote them.
bool AskTarget(char* target, const char* question, bool always) {
    if (*target != 0 && !always) return true;
    char answer[PROMPT_FIELD_MAX + 2] = "";
    if (Prompt(answer, question, PROMPT_LENGTH, 0) == 0) return false;
    CutTrailingBlanks(answer);
    if (answer[0] == 0) return false;
    FormatText(target, TARGET_PATH_SIZE, "%s", answer);
    return true;
}

bool PrepareTarget(int variant, char* target, uint32_t* date) {
    switch (variant) {
    case SUBCOPY_MENU_NORMAL:
    case SUBCOPY_MENU_UPDATE:
        return AskTarget(target, pathQuestion, false);
    case SUBCOPY_MENU_DATE:
        if (!DateArgument(target, date)) return false;
        return AskTarget(target, pathQuestion, true);
    case SUBCOPY_MENU_BACKUP:
        return AskTarget(target, "Give drive specification for SubCopy Backup.", false);
    case SUBCOPY_MENU_RESTORE:
        return AskTarget(target, "Give path for SubCopy Restore to copy under.", false);
    case SUBCOPY_MENU_CHANGE:
        return true;
    default:
        return false;
    }
}

void RunSubcopy(int variant, const char* argument) {
    char target[TARGET_PATH_SIZE];
    FormatText(target, sizeof target, "%s", argument);
    char fromCommand = argument[0];
    bool createPrompt = CreateDirsAsk();
    uint32_t date = 0;
    if (!PrepareTarget(variant, target, &date)) return;
    if (variant != SUBCOPY_MENU_CHANGE) {
        if (!TakeTypedPath(target, sizeof target)) return;
        if (variant == SUBCOPY_MENU_NORMAL || variant == SUBCOPY_MENU_UPDATE) NormalizeTarget(target);
        if (!CheckTargetPath(target, &createPrompt)) return;
    }
    CellPosition position =
        CellPosition(menuBarButtons[SUBCOPY_BUTTON].column + 400 + 80 * variant);
    CopyMarkedFiles(variant + ENGINE_BASE, target, date, position, &createPrompt, fromCommand);
}

}  // namespace

void SubcopyCommand(int variant, char* argument) {
    RunSubcopy(variant, argument);
    // Whatever the run did or did not do, the remembered sort is forgotten:
    // the next SORT sorts again.
    fileList.sortKey = -1;
}

void SubcopyHandler(char* argument) {
    if (*argument == 0) return;
    int variant = MenuChoiceFromText(&argument, subcopyMenu);
    if (variant < 0) return;
    SubcopyCommand(variant, argument);
}
