// The line editor of every input field: a fixed-width field edited in place,
// with insert mode, the shared input history and the Alt+letter slot texts.
// It draws only its own field; the prompt around it is message.cpp's.
#include <cstring>

#include "qenta/ui/input_history.h"
#include "qenta/ui/message.h"

// The state of the one LineInput call in progress.
struct LineEditor {
    char* buffer;        // the field's cells, then a NUL
    int length;          // the field length
    CellPosition start;  // the field's first cell on the screen
    uint8_t attribute;   // the field's attribute
    int offset;          // cursor offset, 0 to length (one past the last cell)
    bool insert;         // typing inserts instead of overwriting
    bool modified;       // typed or edited since the start or the last recall
    bool firstRecall;    // the next recall shows the history's current entry
    bool escaped;        // Esc ended the call
};
static LineEditor editor;

static uint32_t CursorShape() {
    return editor.insert ? video.cursors[1] : video.cursors[0];
}

static void BlankField() {
    memset(editor.buffer, ' ', editor.length);
    editor.buffer[editor.length] = 0;
}

// After the last non-blank cell; 0 for a blank field.
static int TextEnd() {
    int end = editor.length;
    while (end > 0 && editor.buffer[end - 1] == ' ') --end;
    return end;
}

// Recalled and slot texts replace the field, cut at its length.
static void PlaceText(const char* text) {
    BlankField();
    int count = static_cast<int>(strlen(text));
    if (count > editor.length) count = editor.length;
    memcpy(editor.buffer, text, count);
    editor.offset = count;
}

// Cells from..length-1 move one place left; the last cell keeps its byte.
static void ShiftLeftFrom(int from) {
    int count = editor.length - from;
    if (from >= 1 && count > 0) memmove(editor.buffer + from - 1, editor.buffer + from, count);
}

static void EscapeField() {
    SetCursor(editor.start, CursorShape(), 0, 0);
    HideCursor();
    editor.escaped = true;
}

static void NoAction() {}
static void HomeKey() { editor.offset = 0; }
static void EndKey() { editor.offset = TextEnd(); }

static void LeftKey() {
    if (editor.offset > 0) --editor.offset;
}

static void RightKey() {
    if (editor.offset < editor.length) ++editor.offset;
}

static void InsertKey() { editor.insert = !editor.insert; }

static void BackspaceKey() {
    if (editor.length == 0) return;
    editor.buffer[editor.length - 1] = ' ';
    if (editor.offset > 0) --editor.offset;
    ShiftLeftFrom(editor.offset + 1);
    editor.modified = true;
}

static void DeleteKey() {
    if (editor.length == 0) return;
    editor.buffer[editor.length - 1] = ' ';
    ShiftLeftFrom(editor.offset + 1);
    editor.modified = true;
}

static void ClearToEndKey() {
    memset(editor.buffer + editor.offset, ' ', editor.length - editor.offset);
    editor.modified = true;
}

static void Recall(const char* (*step)()) {
    BlankField();
    editor.offset = 0;
    if (inputHistory.used == 0) return;
    const char* entry;
    if (editor.firstRecall) {
        entry = HistoryCurrent();
        editor.firstRecall = false;
    } else {
        entry = step();
    }
    PlaceText(entry);
    // Only recalled and confirmed, a line is not added again.
    editor.modified = false;
}

static void UpKey() { Recall(HistoryPrev); }
static void DownKey() { Recall(HistoryNext); }

static void DeleteHistoryKey() {
    if (inputHistory.used > 0) {
        HistoryDelete(inputHistory.current);
        if (inputHistory.current == inputHistory.used) inputHistory.current = 0;
    }
    BlankField();
    editor.offset = 0;
}

struct KeyBinding {
    KeyCode key;
    void (*action)();
    bool redraw;  // editing keys show the field again; cursor keys only move
};

static const KeyBinding keyBindings[] = {
    {KEY_ESC, EscapeField, false},
    {KEY_HOME, HomeKey, false},       {KEY_GREY_HOME, HomeKey, false},
    {KEY_LEFT, LeftKey, false},       {KEY_GREY_LEFT, LeftKey, false},
    {KEY_RIGHT, RightKey, false},      {KEY_GREY_RIGHT, RightKey, false},
    {KEY_END, EndKey, false},        {KEY_GREY_END, EndKey, false},
    {KEY_GREY_INSERT, InsertKey, false},
    // The keypad's Insert and Delete (Num Lock off) are not the editor's.
    {KEY_INSERT, NoAction, false},      {KEY_DELETE, NoAction, false},
    {KEY_BACKSPACE, BackspaceKey, true},
    {KEY_GREY_DELETE, DeleteKey, true},
    {KEY_CTRL_END, ClearToEndKey, true},  {KEY_GREY_CTRL_END, ClearToEndKey, true},
    {KEY_UP, UpKey, true},          {KEY_GREY_UP, UpKey, true},
    {KEY_DOWN, DownKey, true},        {KEY_GREY_DOWN, DownKey, true},
    {KEY_CTRL_PGDN, DeleteHistoryKey, true}, {KEY_GREY_CTRL_PGDN, DeleteHistoryKey, true},
};

static void TypeCharacter(char character) {
    if (editor.offset >= editor.length) return;
    if (editor.insert) {
        // The cell before the last is pushed out; the last cell is kept.
        int count = editor.length - 2 - editor.offset;
        if (count > 0) memmove(editor.buffer + editor.offset + 1, editor.buffer + editor.offset, count);
    }
    editor.buffer[editor.offset++] = character;
    editor.modified = true;
}

static void SlotText(int letter) {
    const char* text = AltSlotText(letter);
    if (text[0] == 0) return;
    PlaceText(text);
    editor.modified = true;
}

// Keys that are not in the table: characters, Alt+letter slot texts; all
// others change nothing.
static void OtherKey(KeyCode key) {
    uint8_t character = KeyChar(key);
    int letter = AltLetterIndex(key);
    if (letter >= 0) {
        SlotText(letter);
    } else if (character > 27 && !KeyHasNoCharacter(key)) {
        TypeCharacter(static_cast<char>(character));
    }
}

static void HandleKey(KeyCode key) {
    for (const KeyBinding& binding : keyBindings) {
        if (binding.key == key) {
            binding.action();
            if (binding.redraw) WriteText(editor.buffer, editor.length, editor.attribute, editor.start);
            return;
        }
    }
    OtherKey(key);
    WriteText(editor.buffer, editor.length, editor.attribute, editor.start);
}

// The text after Enter keeps one trailing blank when the field has room.
static int FinishText() {
    int end = TextEnd();
    if (end == 0) return 0;
    if (end < editor.length) ++end;
    editor.buffer[end] = 0;
    return end;
}

int LineInput(char* buffer, int fieldLength, CellPosition fieldStart, uint8_t attribute,
              int cursorOffset) {
    if (fieldLength < 0) fieldLength = 0;
    if (cursorOffset < 0) cursorOffset = 0;
    if (cursorOffset > fieldLength) cursorOffset = fieldLength;
    editor = {buffer, fieldLength, fieldStart, attribute, cursorOffset, false, false, true, false};
    BlankField();
    WriteText(editor.buffer, editor.length, attribute, fieldStart);
    for (;;) {
        SetCursor(editor.start + editor.offset, CursorShape(), 0, 0);
        KeyCode key = GetKey();
        if (KeyChar(key) == '\r') break;
        HandleKey(key);
        if (editor.escaped) return -1;
    }
    int result = FinishText();
    HideCursor();
    if (editor.modified && result >= 1) HistoryAdd(editor.buffer);
    return result;
}
