// Messages, prompts and line input: the fixed forms drawn in the message area
// (rows 0-3 at the top of the screen), the line editor and the input history
// shared by every input field.
#pragma once

#include "qenta/ui/screen.h"

KeyCode MessageBox(const char* text);
KeyCode KeyMessage(const char* text);
void ShowTitle(const char* text);
// ShowTitle in the framed message area, for a KeyMessage that may come up
// over a screen that is not the file list's (the start-up banner, say).
void ShowFramedTitle(const char* text);
bool EscPrompt(const char* text);
int Prompt(char* answer, const char* title, int length, int upcase);
int LineInput(char* buffer, int fieldLength, CellPosition fieldStart, uint8_t attribute,
              int cursorOffset);

void HistoryAdd(const char* text);
void HistoryDelete(int offset);
const char* HistoryNext();
const char* HistoryPrev();

void CommandPause();
int AltCommand(KeyCode key);
// The shortage box "Not enough memory" in the message area, left with any
// key; start-up makes it the allocator's report.
void ReportNoMemory();

// The fields Prompt can offer: its buffer holds 264 bytes (the field, a
// spare byte and the NUL).
constexpr int PROMPT_FIELD_MAX = 262;

// The framed prompt with a line field, for the one caller that must tell
// Esc from an empty field: LineInput's result (-1 Esc, 0 empty, else the
// length before the leading blanks were dropped); the answer is set only
// when it is 1 or more.
int PromptLine(char* answer, const char* title, int length, int upcase);

// What the message forms keep between calls.
struct MessageState {
    // The COMMAND machinery's quiet flag: when set, CommandPause does not
    // wait. It starts from the QUICKDOS option.
    bool CommandQuiet;
    // Runs one Alt+letter slot's text as a command line of the COMMAND
    // machinery; AltCommand calls it when it is set. Its result is not used.
    int (*altCommandRunner)(const char* commandText);
};
extern MessageState messageState;

// A key without a character: character 0, or 0xE0 with a scan code (the
// grey cursor block). Such a key is never typed into a field.
bool KeyHasNoCharacter(KeyCode key);
// The letter (0 for Alt+A ... 25 for Alt+Z) of an Alt+letter key, else -1.
int AltLetterIndex(KeyCode key);
// The letter's Alt command slot as a NUL-terminated text (empty when the
// slot is empty).
const char* AltSlotText(int letter);
