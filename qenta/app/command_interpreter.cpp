// Command strings: the table of command words, their lookup by prefix, the
// run of tilde-separated commands and the function-key slots. The
// interpreter keeps no state between two calls.
#include "qenta/app/command_interpreter.h"

#include <cctype>
#include <cstring>

#include "qenta/app/help_window.h"
#include "qenta/app/main_loop.h"
#include "qenta/base/text_scan.h"
#include "qenta/config/options_block.h"
#include "qenta/fileops/attribute_command.h"
#include "qenta/fileops/copy.h"
#include "qenta/fileops/erase_command.h"
#include "qenta/fileops/move_command.h"
#include "qenta/fileops/rename_command.h"
#include "qenta/fileops/subcopy_command.h"
#include "qenta/listcmds/command.h"
#include "qenta/listcmds/lists.h"
#include "qenta/listcmds/mark.h"
#include "qenta/listcmds/shell_refresh.h"
#include "qenta/listcmds/sort.h"


// The order is part of the abbreviation rule: a word matches the first row
// it begins, so C is COMMAND and S is SHELL.
CommandRow CommandTable[COMMAND_COUNT + 1] = {
    {"LISTS    ", ListsCommand},
    {"COMMAND  ", CommandCommand},
    {"SHELL    ", ShellCommand},
    {"MARK     ", MarkCommand},
    {"SORT     ", SortCommand},
    {"REFRESH  ", RefreshCommand},
    {"COPY     ", CopyHandler},
    {"ERASE    ", EraseCommand},
    {"MOVE     ", MoveCommand},
    {"ATTRIBUTE", AttributeCommand},
    {"RENAME   ", RenameCommand},
    {"SUBCOPY  ", SubcopyHandler},
    {"TOP      ", TopCommand},
    {"BOTTOM   ", BottomCommand},
    {"PAGEUP   ", PageUpCommand},
    {"PAGEDOWN ", PageDownCommand},
    {"SELECT   ", SelectCommand},
    {"QUIT     ", nullptr},
    {nullptr, nullptr},
};

namespace {

constexpr int FIRST_PLAIN_SCAN = SCAN_F1;
constexpr int LAST_PLAIN_SCAN = SCAN_F10;
constexpr int FIRST_SHIFTED_SCAN = SCAN_SHIFT_F1;  // Shift+F1, then Ctrl+F1, Alt+F1
constexpr int LAST_SHIFTED_SCAN = SCAN_ALT_F1 + 9;  // Alt+F10
constexpr int SLOT_COUNT = 40;

// True when the padded word begins with the length characters at text, in
// any letter case. The padding makes a longer word fail on a blank.
bool WordBegins(const char* padded, const char* text, int length) {
    if (length > COMMAND_WORD_SIZE) return false;
    for (int i = 0; i < length; i++) {
        if (toupper(static_cast<unsigned char>(text[i])) != padded[i]) return false;
    }
    return true;
}

// One command, up to the end of the text: words that name no command are
// passed over. 1 when it is QUIT.
int RunOneCommand(char* text) {
    char* position = SkipBlanks(text);
    while (*position != 0) {
        int row = LookupCommand(&position);
        if (row < 0) {
            position = SkipToken(position);
            continue;
        }
        if (row == QUIT_COMMAND) return 1;
        if (CommandTable[row].handler != nullptr) CommandTable[row].handler(position);
        return 0;
    }
    return 0;
}

}  // namespace

int LookupCommand(char** position) {
    char* word = SkipBlanks(*position);
    if (*word == 0) return -1;
    int length = static_cast<int>(SkipWord(word) - word);
    for (int row = 0; CommandTable[row].word != nullptr; row++) {
        if (WordBegins(CommandTable[row].word, word, length)) {
            *position = SkipBlanks(word + length);
            return row;
        }
    }
    return -1;
}

int RunCommand(char* commandString) {
    char* command = commandString;
    for (;;) {
        char* tilde = strchr(command, '~');
        if (tilde != nullptr) *tilde = 0;
        int quit = RunOneCommand(command);
        if (tilde != nullptr) *tilde = '~';
        if (quit) return 1;
        if (tilde == nullptr || tilde[1] == 0) return 0;
        command = tilde + 1;
    }
}

int FunctionKeySlot(KeyCode key) {
    if (KeyChar(key) != 0) return -1;
    int scan = KeyScan(key);
    if (scan >= FIRST_PLAIN_SCAN && scan <= LAST_PLAIN_SCAN) return scan - FIRST_PLAIN_SCAN;
    if (scan >= FIRST_SHIFTED_SCAN && scan <= LAST_SHIFTED_SCAN)
        return scan - FIRST_SHIFTED_SCAN + 10;
    return -1;
}

int RunFunctionKey(KeyCode key) {
    int slot = FunctionKeySlot(key);
    if (slot < 0 || slot >= SLOT_COUNT) return 0;
    // F1's label says Help; while no profile has filled its slot it is.
    if (slot == 0 && HelpSlotIsBlank()) {
        ShowHelpWindow();
        return 1;
    }
    char* text = options.pfCommands[slot];
    // The slots come from the executable file; one that fills its 64 bytes
    // without a NUL runs from a terminated copy instead of into the next.
    char copy[COMMAND_SLOT_SIZE + 1];
    if (memchr(text, 0, COMMAND_SLOT_SIZE) == nullptr) {
        memcpy(copy, text, COMMAND_SLOT_SIZE);
        copy[COMMAND_SLOT_SIZE] = 0;
        text = copy;
    }
    return RunCommand(text) ? -1 : 1;
}
