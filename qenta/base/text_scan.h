// Positions in a command text: stepping over blanks and over one word, and
// the few edits every reader of a typed text makes. The command interpreter
// reads command words with them; the profile reader and the choice of a menu
// item by word read the same way. Only the blank (character 32) separates
// words; a tilde has already been cut off by the caller where it ends a
// command.
#pragma once

// The first character at or after p that is not a blank.
char* SkipBlanks(char* p);
const char* SkipBlanks(const char* p);
// The next blank at or after p, or the end of the text.
char* SkipWord(char* p);
const char* SkipWord(const char* p);
// SkipWord, then SkipBlanks: the start of the word after the one at p.
char* SkipToken(char* p);
const char* SkipToken(const char* p);
// Cuts the blanks at the end of text. A name typed into a line field ends
// in the blank the editor keeps; on Linux that blank would be part of a file
// name.
void CutTrailingBlanks(char* text);
// Whether text (which may be null) holds anything but blanks: a command's
// argument that was given.
bool HasText(const char* text);
// Every letter of text in upper case, in place (names are matched that way).
void UpperCase(char* text);
