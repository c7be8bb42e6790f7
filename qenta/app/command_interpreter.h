// The command interpreter: the command table, the lookup of a command word
// (with its abbreviations), the run of a command string of tilde-separated
// commands, and the function-key slots that hold such strings. What each
// command does belongs to its handler.
#pragma once

#include "qenta/ui/screen.h"

// Every handler gets the position where its argument text begins; the text
// runs to the end of the string (a tilde behind it has been cut off for the
// time of the call). A handler may change its text in place.
using CommandHandler = void (*)(char* argument);

constexpr int COMMAND_WORD_SIZE = 9;  // words are stored blank-padded to this
constexpr int COMMAND_COUNT = 18;

struct CommandRow {
    const char* word;        // COMMAND_WORD_SIZE characters, blank-padded; null in the end row
    CommandHandler handler;  // null for QUIT and in the end row
};

enum CommandIndex : int {
    LISTS_COMMAND = 0, COMMAND_COMMAND, SHELL_COMMAND, MARK_COMMAND, SORT_COMMAND,
    REFRESH_COMMAND, COPY_COMMAND, ERASE_COMMAND, MOVE_COMMAND, ATTRIBUTE_COMMAND,
    RENAME_COMMAND, SUBCOPY_COMMAND, TOP_COMMAND, BOTTOM_COMMAND, PAGEUP_COMMAND,
    PAGEDOWN_COMMAND, SELECT_COMMAND, QUIT_COMMAND
};

// The rows in lookup order, then the end row. Not const: the handlers of a
// row are the table's only moving part, and the tests put recording
// handlers in to see what a command string hands over.
extern CommandRow CommandTable[COMMAND_COUNT + 1];

// Runs a command string; 1 when it reached a QUIT (nothing after it runs),
// else 0. The string is the same afterwards unless a handler changed its
// own argument text.
int RunCommand(char* commandString);
// The row of the command word at *position, or -1 with *position left as it
// was; on a match *position moves to the first character of the argument.
int LookupCommand(char** position);
// The function-key slot (0-39) of key, or -1 when it is no function key.
int FunctionKeySlot(KeyCode key);
// 0 when key is no function key; otherwise runs its slot and gives -1 when
// the slot asked to leave the program, else 1.
int RunFunctionKey(KeyCode key);

// Commands whose work is built elsewhere later: each is recognised and
// does nothing until its own handler takes its row.
