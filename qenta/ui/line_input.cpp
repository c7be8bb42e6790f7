// The line editor of every input field: a fixed-width field edited in place,
// with insert mode, the shared input history and the Alt+letter slot texts.
// It draws only its own field; the prompt around it is message.cpp's.
// The field holds field-length bytes, which under a UTF-8 locale may be
// fewer characters: the cursor moves, deletes and types whole characters,
// and a character typed as its bytes is stored once all of them are there.
#include <cstring>

#include "qenta/platform/host_text.h"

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
    uint8_t typed[4];    // the bytes of a character typed so far
    int typedCount;
    int typedNeed;       // the bytes its lead byte announced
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

// The bytes of the character at offset (1 at the end of the field).
static int CharBytes(int offset) {
    int bytes = HostCharBytes(editor.buffer + offset, editor.length - offset);
    return bytes > 0 ? bytes : 1;
}

// Where the character before offset starts.
static int PreviousStart(int offset) {
    int start = 0;
    for (int at = 0; at < offset; at += CharBytes(at)) start = at;
    return start;
}

// Recalled and slot texts replace the field, cut at its length between
// characters.
static void PlaceText(const char* text) {
    BlankField();
    int count = static_cast<int>(strlen(text));
    if (count > editor.length) count = HostTextWhole(text, editor.length);
    memcpy(editor.buffer, text, count);
    editor.offset = count;
}

// The character at offset goes; the ones after it move left and blanks
// fill the end.
static void DeleteAt(int offset) {
    int bytes = CharBytes(offset);
    if (offset + bytes > editor.length) bytes = editor.length - offset;
    memmove(editor.buffer + offset, editor.buffer + offset + bytes, editor.length - offset - bytes);
    memset(editor.buffer + editor.length - bytes, ' ', bytes);
}

static void EscapeField() {
    SetCursor(editor.start, CursorShape(), 0, 0);
    HideCursor();
    editor.escaped = true;
}

static void ShowField() {
    WriteHostText(editor.buffer, editor.length, editor.length, editor.attribute, editor.start);
}

static void NoAction() {}
static void HomeKey() { editor.offset = 0; }
static void EndKey() { editor.offset = TextEnd(); }

static void LeftKey() {
    if (editor.offset > 0) editor.offset = PreviousStart(editor.offset);
}

static void RightKey() {
    if (editor.offset < editor.length) editor.offset += CharBytes(editor.offset);
}

static void InsertKey() { editor.insert = !editor.insert; }

// At offset 0 it deletes the character under the cursor, one past the
// last cell the last character.
static void BackspaceKey() {
    if (editor.length == 0) return;
    if (editor.offset > 0) editor.offset = PreviousStart(editor.offset);
    DeleteAt(editor.offset);
    editor.modified = true;
}

// One past the last cell it blanks the last character.
static void DeleteKey() {
    if (editor.length == 0) return;
    DeleteAt(editor.offset < editor.length ? editor.offset : PreviousStart(editor.length));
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

// A character of count bytes at the cursor. Overwriting, it takes the place
// of the character there; inserting, the characters up to the last one move
// right (what passes the last one is lost) and the last one keeps its place,
// unless the cursor is on it. Pushed to the end of its room, text is cut
// between characters and blanks fill the rest.
static void TypeCharacter(const uint8_t* bytes, int count) {
    int offset = editor.offset;
    if (offset >= editor.length) return;
    int last = PreviousStart(editor.length);
    bool inserting = editor.insert && offset < last;
    int end = inserting ? last : editor.length;
    int room = end - offset;
    if (count > room) return;
    int kept = inserting ? offset : offset + CharBytes(offset);
    // The characters after it that still fit whole.
    int moved = 0;
    for (int at = kept; at < end;) {
        int size = CharBytes(at);
        if (at + size - kept > room - count) break;
        at += size;
        moved = at - kept;
    }
    memmove(editor.buffer + offset + count, editor.buffer + kept, moved);
    memcpy(editor.buffer + offset, bytes, count);
    memset(editor.buffer + offset + count + moved, ' ', room - count - moved);
    editor.offset = offset + count;
    editor.modified = true;
}

// A typed byte: under a UTF-8 locale a character beyond ASCII comes as its
// bytes, and is typed when the last of them is there. A byte that no
// character explains is typed as itself, as it would stand in a host name.
static void TypeByte(uint8_t byte) {
    if (!hostText.utf8 || byte < 0x80) {
        editor.typedCount = 0;
        return TypeCharacter(&byte, 1);
    }
    bool continuation = (byte & 0xC0) == 0x80;
    if (continuation && editor.typedCount > 0) {
        editor.typed[editor.typedCount++] = byte;
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        editor.typed[0] = byte;
        editor.typedCount = 1;
        editor.typedNeed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        return;
    } else {
        editor.typedCount = 0;
        return TypeCharacter(&byte, 1);
    }
    if (editor.typedCount < editor.typedNeed) return;
    editor.typedCount = 0;
    TypeCharacter(editor.typed, editor.typedNeed);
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
        TypeByte(character);
        return;
    }
    editor.typedCount = 0;
}

static void HandleKey(KeyCode key) {
    for (const KeyBinding& binding : keyBindings) {
        if (binding.key == key) {
            editor.typedCount = 0;
            binding.action();
            if (binding.redraw) ShowField();
            return;
        }
    }
    OtherKey(key);
    ShowField();
}

// The text after Enter keeps one trailing blank when the field has room.
static int FinishText() {
    int end = TextEnd();
    if (end == 0) return 0;
    if (end < editor.length) ++end;
    editor.buffer[end] = 0;
    return end;
}

static int EditLine(char* buffer, int fieldLength, CellPosition fieldStart, uint8_t attribute,
                    int cursorOffset, const LineWatch* watch) {
    if (fieldLength < 0) fieldLength = 0;
    if (cursorOffset < 0) cursorOffset = 0;
    if (cursorOffset > fieldLength) cursorOffset = fieldLength;
    editor = {buffer, fieldLength, fieldStart, attribute, cursorOffset, false, false, true, false, {}, 0, 0};
    BlankField();
    WriteText(editor.buffer, editor.length, attribute, fieldStart);
    for (;;) {
        // The cursor stands on the cell of the character at its offset.
        SetCursor(editor.start + HostTextCells(editor.buffer, editor.offset), CursorShape(), 0, 0);
        KeyCode key = GetKey();
        if (watch != nullptr) key = watch->filterKey(key, editor.buffer);
        if (key == 0) continue;
        if (KeyChar(key) == '\r') break;
        HandleKey(key);
        if (editor.escaped) return -1;
        if (watch != nullptr) watch->changed(editor.buffer);
    }
    int result = FinishText();
    HideCursor();
    if (editor.modified && result >= 1) HistoryAdd(editor.buffer);
    return result;
}

int LineInput(char* buffer, int fieldLength, CellPosition fieldStart, uint8_t attribute,
              int cursorOffset) {
    return EditLine(buffer, fieldLength, fieldStart, attribute, cursorOffset, nullptr);
}

int WatchedLineInput(char* buffer, int fieldLength, CellPosition fieldStart, uint8_t attribute,
                     int cursorOffset, const LineWatch& watch) {
    return EditLine(buffer, fieldLength, fieldStart, attribute, cursorOffset, &watch);
}
