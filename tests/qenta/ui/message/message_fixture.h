// Shared set-up of the message tests: the in-memory console at 80 x 25 with
// a distinct attribute byte per role, an empty history, no pending error,
// empty Alt+letter slots and an empty file list; key script helpers; and a
// record of where the cursor stood at every key read, which shows the
// editor's cursor offset and shape while a script runs.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/ui/input_history.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"
#include "tests/support/fixture_base.h"

// A typed character (the scan code does not matter to the editor).
inline KeyCode Char(char c) { return 0x1E00 | static_cast<uint8_t>(c); }

inline void Type(const std::string& text) {
    for (char c : text) MemPushKey(Char(c));
}

// Where the cursor stood when a key was read.
struct CursorAtRead {
    int row;
    int column;
    uint16_t shape;
    bool visible;
    std::string rowText;  // the cursor's row as it showed then
};
inline std::vector<CursorAtRead> cursorAtReads;

inline int RecordingReadKey(ConsoleKey* key, bool wait) {
    if (wait) {
        cursorAtReads.push_back(
            {MemCursorRow(), MemCursorColumn(), MemCursorShape(), MemCursorVisible(),
             MemRowText(MemCursorRow())});
    }
    return memoryConsole.readKey(key, wait);
}
inline ConsoleBackend recordingConsole;

inline const OptionOverride MESSAGE_OPTIONS[] = {{&OptionsBlock::SHADOWBOXES, 'N'}};

class MessageTest : public QentaTest {
protected:
    MessageTest() : QentaTest({.options = MESSAGE_OPTIONS, .distinctRoles = true}) {}

    void SetUp() override {
        QentaTest::SetUp();
        memset(options.altCommands, 0, sizeof options.altCommands);
        recordingConsole = memoryConsole;
        recordingConsole.readKey = RecordingReadKey;
        console = &recordingConsole;
        cursorAtReads.clear();
        messageState.CommandQuiet = false;
        // The pause and the format path redraw the (empty) list.
        ASSERT_TRUE(CreateFileList());
        // Something in every cell of the message area, to see what is blanked.
        for (int row = 0; row < 4; row++) FillCells('x', 80, 0x07, Pos(row, 0));
        MemClearRecords();
    }

    static void SetAltSlot(int letter, const char* text) {
        strncpy(options.altCommands[letter], text, COMMAND_SLOT_SIZE - 1);
    }
};

// Row text as the frame shows it: '+' corners, '=' top and bottom edges,
// '|' side edges of the double-line frame; everything else as it is.
inline std::string Picture(int row) {
    std::string text = MemRowText(row);
    for (char& c : text) {
        switch (static_cast<uint8_t>(c)) {
            case 0xC9: case 0xBB: case 0xC8: case 0xBC: c = '+'; break;
            case 0xCD: c = '='; break;
            case 0xBA: c = '|'; break;
            default: break;
        }
    }
    return text;
}

// The attribute of every cell of a row: 'I' INPUT, 'x' what the fixture
// wrote, '?' anything else.
inline std::string RowAttributes(int row, int column = 0, int count = 80) {
    std::string roles;
    for (int c = column; c < column + count; c++) {
        uint8_t a = MemCell(row, c).attribute;
        roles += a == Attr(INPUT) ? 'I' : a == 0x07 ? 'x' : '?';
    }
    return roles;
}
