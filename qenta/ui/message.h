// Messages, prompts and line input: the fixed forms drawn in the message area
// (rows 0-3 at the top of the screen), the line editor and the input history
// shared by every input field.
#pragma once

#include "qenta/ui/screen.h"

KeyCode MessageBox(const char* text);
KeyCode KeyMessage(const char* text);
void ShowTitle(const char* text);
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
