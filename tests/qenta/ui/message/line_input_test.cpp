// The line editor: every key of its tables as key scripts with the field text,
// result and cursor offset they leave; insert mode and its cursor shapes; Esc;
// and recall from the input history.
#include <string>
#include <vector>

#include "message_fixture.h"

namespace {

constexpr int FIELD_ROW = 2, FIELD_COLUMN = 3;

// Edit queues the whole script first and then runs LineInput over it. The fixture's recording
// console notes the cursor before each key is handed over, so the tests can look at states in the
// middle of a run as well as at the final buffer.
class LineEditor : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        SetAltSlot(2, "COPY A:\\");  // Alt+C
    }
    // Runs the field with the keys (Enter is not added).
    int Edit(int length, const std::vector<KeyCode>& keys, int offset = 0) {
        for (KeyCode k : keys) MemPushKey(k);
        // The filler makes a missing write or a missing NUL visible, since # would then show up in
        // the compared text.
        memset(buffer, '#', sizeof buffer);
        return LineInput(buffer, length, Pos(FIELD_ROW, FIELD_COLUMN), Attr(INPUT), offset);
    }
    // The field as the screen shows it when the last key was read.
    static std::string FieldOnScreen(int length) {
        return MemRowText(FIELD_ROW, FIELD_COLUMN, length);
    }
    // Needs at least one recorded read, as back() on an empty vector is undefined. The cursor is
    // noted before the key takes effect, so this is the offset the keys before the last one left.
    static int OffsetAtLastRead() { return cursorAtReads.back().column - FIELD_COLUMN; }

    char buffer[300];
};

// The result is the length up to the last non-blank plus one blank if the field has room. A blank
// field gives 0, though its buffer then holds blanks over the full length.
struct EditCase {
    const char* name;
    int length;
    std::vector<KeyCode> keys;  // before Enter
    std::string text;           // the buffer after Enter (as a C string)
    int result;
    int offset;                 // cursor offset when Enter was read
};

// The insert case in the five-cell field shows the rule for a full one: x typed before abcde moves
// a, b and c right, drops d and leaves e in the last cell, giving xabce. In "right over blanks" a
// stands at 0 and b at 3, so the text is 4 characters plus a blank, the result 5 and the cursor
// offset 4.
const std::vector<EditCase> editCases = {
    {"typed text keeps one trailing blank", 75, {Char('a'), Char('b'), Char('c')}, "abc ", 4, 3},
    {"untouched field is empty", 10, {}, std::string(10, ' '), 0, 0},
    {"a full field has no room for the blank", 3, {Char('a'), Char('b'), Char('c'), Char('d')},
     "abc", 3, 3},
    {"backspace deletes before the cursor", 10, {Char('a'), Char('b'), Char('c'), KEY_BACKSPACE},
     "ab ", 3, 2},
    {"backspace in the middle", 10, {Char('a'), Char('b'), Char('c'), Char('d'), KEY_LEFT, KEY_LEFT, KEY_BACKSPACE},
     "acd ", 4, 1},
    {"backspace at offset 0 deletes under the cursor", 10,
     {Char('a'), Char('b'), Char('c'), KEY_HOME, KEY_BACKSPACE}, "bc ", 3, 0},
    {"backspace one past the last cell deletes the last", 3,
     {Char('a'), Char('b'), Char('c'), KEY_BACKSPACE}, "ab ", 3, 2},
    {"grey delete deletes under the cursor", 10,
     {Char('a'), Char('b'), Char('c'), KEY_HOME, KEY_RIGHT, KEY_GREY_DELETE}, "ac ", 3, 1},
    {"keypad insert and delete do nothing", 10,
     {Char('a'), Char('b'), Char('c'), KEY_HOME, KEY_DELETE, KEY_INSERT, Char('x')}, "xbc ", 4, 1},
    {"typing overwrites", 10, {Char('a'), Char('b'), Char('c'), KEY_HOME, Char('x')}, "xbc ", 4, 1},
    {"insert loses the cell before the last, the last stays", 5,
     {Char('a'), Char('b'), Char('c'), Char('d'), Char('e'), KEY_HOME, KEY_GREY_INSERT, Char('x')}, "xabce", 5, 1},
    {"insert in a roomy field", 10, {Char('a'), Char('b'), KEY_HOME, KEY_GREY_INSERT, Char('x')}, "xab ", 4, 1},
    {"insert toggled off again", 10,
     {Char('a'), Char('b'), Char('c'), KEY_HOME, KEY_GREY_INSERT, KEY_GREY_INSERT, Char('x')}, "xbc ", 4, 1},
    {"ctrl+end clears to the end", 10,
     {Char('a'), Char('b'), Char('c'), Char('d'), KEY_HOME, KEY_RIGHT, KEY_RIGHT, KEY_CTRL_END}, "ab ", 3, 2},
    {"grey ctrl+end", 10, {Char('a'), Char('b'), KEY_HOME, KEY_GREY_CTRL_END}, std::string(10, ' '), 0, 0},
    {"end goes after the last non-blank", 10, {Char('a'), Char('b'), KEY_HOME, KEY_END, Char('c')}, "abc ", 4, 3},
    {"end on a blank field goes to 0", 10, {KEY_RIGHT, KEY_RIGHT, KEY_GREY_END, Char('x')}, "x ", 2, 1},
    {"grey home", 10, {Char('a'), Char('b'), KEY_GREY_HOME, Char('x')}, "xb ", 3, 1},
    {"left stops at 0", 10, {KEY_LEFT, KEY_GREY_LEFT, Char('z')}, "z ", 2, 1},
    {"right stops one past the last cell, where typing is ignored", 3,
     {KEY_RIGHT, KEY_RIGHT, KEY_GREY_RIGHT, KEY_RIGHT, Char('a')}, std::string(3, ' '), 0, 3},
    {"right over blanks", 10, {Char('a'), KEY_RIGHT, KEY_RIGHT, Char('b')}, "a  b ", 5, 4},
    {"alt+letter puts its slot text in the field", 20, {Char('z'), Char('z'), KEY_ALT_C},
     "COPY A:\\ ", 9, 8},
    {"typing goes on after the slot text", 20, {KEY_ALT_C, Char('X')}, "COPY A:\\X ", 10, 9},
    {"slot text is cut at the field", 5, {KEY_ALT_C}, "COPY ", 5, 5},
    {"an empty slot changes nothing", 10, {Char('a'), KEY_ALT_Q, Char('b')}, "ab ", 3, 2},
    {"keys without a character do not type", 10,
     {Char('a'), KEY_GREY_PGUP, KEY_F1, KEY_CTRL_A, Char('b')}, "ab ", 3, 2},
    {"ctrl+pgdn on an empty history blanks the field", 10,
     {Char('a'), Char('b'), Char('c'), KEY_GREY_CTRL_PGDN, Char('x')}, "x ", 2, 1},
    {"up on an empty history blanks the field", 10, {Char('a'), Char('b'), Char('c'), KEY_UP},
     std::string(10, ' '), 0, 0},
};

TEST_F(LineEditor, KeyScripts) {
    for (const EditCase& c : editCases) {
        SCOPED_TRACE(c.name);
        MemConsoleInstall(80, 25, true);
        VideoInit();
        // Set again after the install, so that the reads of this case go through the recording and
        // fill cursorAtReads.
        console = &recordingConsole;
        cursorAtReads.clear();
        // A confirmed line enters the history, and the cases on an empty history would otherwise
        // recall the line of an earlier case.
        HistoryClear();
        std::vector<KeyCode> keys = c.keys;
        keys.push_back(KEY_ENTER);
        EXPECT_EQ(Edit(c.length, keys), c.result);
        EXPECT_EQ(std::string(buffer), c.text);
        EXPECT_EQ(OffsetAtLastRead(), c.offset);
        // The screen shows the field as edited, in the field's attribute.
        std::string field = c.text.substr(0, c.length);
        // The buffer's text ends after its one trailing blank, but the screen shows the whole
        // field, so the rest is padded with blanks.
        field.resize(c.length, ' ');
        EXPECT_EQ(FieldOnScreen(c.length), field);
        EXPECT_EQ(RowAttributes(FIELD_ROW, FIELD_COLUMN, c.length), std::string(c.length, 'I'));
        EXPECT_EQ(MemKeyUnderruns(), 0);
        EXPECT_FALSE(MemCursorVisible());
    }
}

TEST_F(LineEditor, StartsAtTheGivenOffsetOnAnEmptyField) {
    // Cells 0 to 3 stay blank, a lands in cell 4 and the trailing blank in cell 5, which makes 6.
    // Leading blanks are kept at this level.
    EXPECT_EQ(Edit(10, {Char('a'), KEY_ENTER}, 4), 6);
    EXPECT_STREQ(buffer, "    a ");
    EXPECT_EQ(cursorAtReads.front().column, FIELD_COLUMN + 4);
}

TEST_F(LineEditor, InsertModeHasItsOwnCursorShape) {
    Edit(10, {KEY_GREY_INSERT, Char('a'), KEY_GREY_INSERT, KEY_ENTER});
    ASSERT_EQ(cursorAtReads.size(), 4u);
    uint16_t normal = video.cursors[0], insert = video.cursors[1];
    // If both shapes were equal, the checks below could not tell the modes apart.
    ASSERT_NE(normal, insert);
    EXPECT_EQ(cursorAtReads[0].shape, normal);
    // The shape is noted before a key is returned, so a toggle shows at the read after it: the
    // first Insert at read 1, the second at read 3.
    EXPECT_EQ(cursorAtReads[1].shape, insert);
    EXPECT_EQ(cursorAtReads[2].shape, insert);
    EXPECT_EQ(cursorAtReads[3].shape, normal);
    for (const CursorAtRead& at : cursorAtReads) EXPECT_TRUE(at.visible);
}

TEST_F(LineEditor, EscReturnsMinusOneAndAddsNothing) {
    EXPECT_EQ(Edit(10, {Char('a'), Char('b'), KEY_RIGHT, KEY_ESC}), -1);
    // Esc puts the cursor back on the field's first column, although a, b and Right had moved it
    // to offset 3.
    EXPECT_EQ(MemCursorColumn(), FIELD_COLUMN);
    EXPECT_FALSE(MemCursorVisible());
    EXPECT_EQ(inputHistory.used, 0);
}

TEST_F(LineEditor, ConfirmedInputGoesToTheHistoryAndIsRecalledNextTime) {
    EXPECT_EQ(Edit(75, {Char('a'), Char('b'), Char('c'), KEY_ENTER}), 4);
    EXPECT_STREQ(HistoryCurrent(), "abc ");
    EXPECT_EQ(Edit(75, {KEY_UP, KEY_ENTER}), 4);
    EXPECT_STREQ(buffer, "abc ");
    // "abc " and its NUL take 5 bytes.
    EXPECT_EQ(inputHistory.used, 5);  // only recalled: not added again
    // A recalled line that is edited is new input.
    EXPECT_EQ(Edit(75, {KEY_UP, Char('x'), KEY_ENTER}), 6);
    EXPECT_STREQ(HistoryCurrent(), "abc x ");
    EXPECT_EQ(inputHistory.used, 12);
}

TEST_F(LineEditor, RecallWalksOlderAndNewerWithWrapAround) {
    HistoryAdd("COPY A:\\");
    HistoryAdd("SORT NAME A");
    Edit(20, {KEY_UP, KEY_UP, KEY_UP, KEY_DOWN, KEY_ENTER});
    // Read 0 sees the empty field, and read n sees the field after n keys.
    ASSERT_EQ(cursorAtReads.size(), 5u);
    auto field = [](int read) { return cursorAtReads[read].rowText.substr(FIELD_COLUMN, 20); };
    EXPECT_EQ(field(1), "SORT NAME A         ");  // the first recall shows current
    EXPECT_EQ(field(2), "COPY A:\\            ");
    EXPECT_EQ(field(3), "SORT NAME A         ");  // from the oldest to the newest
    EXPECT_EQ(field(4), "COPY A:\\            ");  // down from the newest wraps
    EXPECT_EQ(cursorAtReads[4].column, FIELD_COLUMN + 8);
    EXPECT_STREQ(buffer, "COPY A:\\ ");
    // The buffer has gained a trailing blank that the entry lacks, yet an unedited recall still
    // adds nothing.
    EXPECT_EQ(inputHistory.used, 21);
}

TEST_F(LineEditor, TheFirstRecallIsCurrentForDownAndGreyKeysToo) {
    HistoryAdd("ONE");
    HistoryAdd("TWO");
    EXPECT_EQ(Edit(10, {KEY_GREY_DOWN, KEY_ENTER}), 4);
    EXPECT_STREQ(buffer, "TWO ");
    // The first key of a new run shows the current entry, still TWO, and only the second steps to
    // ONE. The first-recall rule thus starts afresh with each call.
    EXPECT_EQ(Edit(10, {KEY_GREY_UP, KEY_GREY_UP, KEY_ENTER}), 4);
    EXPECT_STREQ(buffer, "ONE ");
}

TEST_F(LineEditor, ALongEntryIsCutAtTheField) {
    std::string entry = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";
    ASSERT_EQ(entry.size(), 40u);
    HistoryAdd(entry.c_str());
    // The cut entry fills all 12 cells, so there is no room for the trailing blank and the cursor
    // stands one past the last cell.
    EXPECT_EQ(Edit(12, {KEY_UP, KEY_ENTER}), 12);
    EXPECT_STREQ(buffer, "0123456789AB");
    EXPECT_EQ(OffsetAtLastRead(), 12);
}

TEST_F(LineEditor, CtrlPgDnDeletesTheCurrentEntry) {
    HistoryAdd("ONE");
    HistoryAdd("TWO");
    HistoryAdd("THREE");
    // The last add left THREE current, so one step back selects TWO.
    HistoryPrev();  // TWO is current
    // The entry after it becomes current; the field is blanked.
    EXPECT_EQ(Edit(10, {Char('x'), KEY_CTRL_PGDN, KEY_ENTER}), 0);
    // Both strings are built with a length of 10, because a plain C string would stop at the first
    // NUL and miss the second entry.
    EXPECT_EQ(std::string(inputHistory.text, 10), std::string("ONE\0THREE\0", 10));
    EXPECT_STREQ(HistoryCurrent(), "THREE");
    // Deleting the newest wraps current to the oldest.
    EXPECT_EQ(Edit(10, {KEY_CTRL_PGDN, KEY_UP, KEY_ENTER}), 4);
    EXPECT_STREQ(buffer, "ONE ");
    EXPECT_EQ(inputHistory.used, 4);
}

}  // namespace
