// Messages, prompts and line input: the fixed forms drawn in the message area
// (rows 0-3 at the top of the screen), the line editor and the input history
// shared by every input field.
#pragma once

#include <cstddef>

#include "qenta/ui/screen.h"

// A message text around a host name (a path, a file name): the bytes
// text[nameStart .. nameStart + nameLength) are the name, shown as host
// text (qenta/platform/host_text.h: its characters under a UTF-8 locale),
// the rest is the system's own code page 437 text. The forms centre it by
// the cells it takes and cut it between characters.
struct NamedText {
    const char* text;
    int nameStart;
    int nameLength;
};
// before + the name's first nameLength bytes (all of it when -1) + after
// into buffer, cut to its size, with the name's place.
NamedText NameInText(char* buffer, size_t size, const char* before, const char* name,
                     const char* after, int nameLength = -1);
// A text that is a name alone.
NamedText NameText(const char* name);

KeyCode MessageBox(const char* text);
KeyCode MessageBox(const NamedText& text);
KeyCode KeyMessage(const char* text);
void ShowTitle(const char* text);
void ShowTitle(const NamedText& text);
// ShowTitle in the framed message area, for a KeyMessage that may come up
// over a screen that is not the file list's (the start-up banner, say).
void ShowFramedTitle(const char* text);
void ShowFramedTitle(const NamedText& text);
bool EscPrompt(const char* text);
int Prompt(char* answer, const char* title, int length, int upcase);
int Prompt(char* answer, const NamedText& title, int length, int upcase);
int LineInput(char* buffer, int fieldLength, CellPosition fieldStart, uint8_t attribute,
              int cursorOffset);
// A line field that follows its own text as it is typed (the search
// field): filterKey sees every key first and gives back the key the editor
// is to handle, 0 when it took the key itself; changed is called with the
// field's text after every key the editor handled (Enter and Esc end the
// field first). Otherwise LineInput.
struct LineWatch {
    KeyCode (*filterKey)(KeyCode key, const char* field);
    void (*changed)(const char* field);
};
int WatchedLineInput(char* buffer, int fieldLength, CellPosition fieldStart, uint8_t attribute,
                     int cursorOffset, const LineWatch& watch);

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
