// The message forms on the screen (frame, centring, row texts, attributes),
// the framed prompt with its line field and its one-letter question, the
// command pause and the Alt+letter command keys.
#include <string>

#include "message_fixture.h"

namespace {

const std::string EDGE = "+" + std::string(78, '=') + "+";

// A framed row with text at column.
std::string Framed(int column, const std::string& text) {
    // Columns count from the screen's left edge, so 0 and 79 are the frame's sides. The text must
    // end by column 78, or it overwrites the right side or lengthens the row.
    std::string row = "|" + std::string(78, ' ') + "|";
    row.replace(column, text.size(), text);
    return row;
}

using MessageForms = MessageTest;

TEST_F(MessageForms, MessageBoxFramesTheAreaAndWaitsForOneKey) {
    MemPushKey(Char('k'));
    EXPECT_EQ(MessageBox("Hello"), Char('k'));
    EXPECT_EQ(Picture(0), EDGE);
    EXPECT_EQ(Picture(1), Framed(38, "Hello"));
    // The second line is not centred on its own: it starts in the same column as the text above
    // it.
    EXPECT_EQ(Picture(2), Framed(38, "Press any key to continue."));
    EXPECT_EQ(Picture(3), EDGE);
    for (int row = 0; row < 4; row++) EXPECT_EQ(RowAttributes(row), std::string(80, 'I'));
    EXPECT_FALSE(MemCursorVisible());
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

TEST_F(MessageForms, TextsAreCentredOnTheirColumnBase) {
    struct Case { std::string text; int boxColumn; int titleColumn; };
    // The start is the base plus (77 - length) / 2, rounded down, with base 2 for the box and the
    // prompt and 1 for the title. "Abcd" gives 2 + 73 / 2 = 38 and 1 + 36 = 37.
    const Case cases[] = {
        {"Hello", 38, 37},
        {"Abcd", 38, 37},
        {"ab", 39, 38},
        {std::string(77, 'w'), 2, 1},
    };
    // Blanks from column 1, then the text from its column.
    auto startsAt = [](const std::string& text, int column) {
        // Comparing the leading blanks too shows that the row was cleared before the text went in.
        return MemRowText(1, 1, column - 1 + text.size()) == std::string(column - 1, ' ') + text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // MessageBox waits for a key, so one is queued for it; ShowTitle below needs none.
        MemPushKey(KEY_ENTER);
        MessageBox(c.text.c_str());
        EXPECT_TRUE(startsAt(c.text, c.boxColumn));
        ShowTitle(c.text.c_str());
        EXPECT_TRUE(startsAt(c.text, c.titleColumn));
        MemPushKey(Char('n'));
        char letter[4];
        Prompt(letter, c.text.c_str(), 1, 0);
        EXPECT_TRUE(startsAt(c.text, c.boxColumn));
    }
}

// A path longer than a title may be (the file-system messages show paths of
// up to 259 characters) starts at the form's first column and ends inside
// the frame, instead of landing left of it on the row above.
TEST_F(MessageForms, AnOverlongTitleStaysOnRowOneInsideTheFrame) {
    // 123 characters: centring alone would give 1 + (77 - 123) / 2 = -22, a column left of the
    // screen.
    std::string path = "C:\\" + std::string(120, 'P');
    ShowTitle(path.c_str());
    EXPECT_EQ(MemRowText(0), std::string(80, 'x'));
    EXPECT_EQ(MemRowText(1), "x" + path.substr(0, 78) + "x");
    MemPushKey(KEY_ENTER);
    MessageBox(path.c_str());
    EXPECT_EQ(Picture(0), EDGE);
    // The box text starts at column 2, one further right than the title, so one character less
    // fits before the frame.
    EXPECT_EQ(Picture(1), "| " + path.substr(0, 77) + "|");
    EXPECT_EQ(Picture(2), Framed(2, "Press any key to continue."));
}

TEST_F(MessageForms, ShowTitleBlanksRowOneOnlyAndDoesNotWait) {
    ShowTitle("Abc");
    // 37 blanks, 3 characters and 38 blanks fill columns 1 to 78; the x on either side shows that
    // the outer columns are left alone.
    EXPECT_EQ(MemRowText(1), "x" + std::string(37, ' ') + "Abc" + std::string(38, ' ') + "x");
    EXPECT_EQ(RowAttributes(1), "x" + std::string(78, 'I') + "x");
    EXPECT_EQ(MemRowText(0), std::string(80, 'x'));
    EXPECT_EQ(MemRowText(2), std::string(80, 'x'));
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

TEST_F(MessageForms, KeyMessageWritesRowTwoWithoutFrameOrTitle) {
    MemPushKey(Char('q'));
    EXPECT_EQ(KeyMessage("List write error"), Char('q'));
    std::string line = "List write error, type any key to abort/continue.";
    // The text starts at column 2 and the row is blanked up to column 78, 77 cells in all.
    EXPECT_EQ(MemRowText(2), "xx" + line + std::string(77 - line.size(), ' ') + "x");
    EXPECT_EQ(RowAttributes(2), "xx" + std::string(77, 'I') + "x");
    EXPECT_EQ(MemRowText(1), std::string(80, 'x'));
    EXPECT_EQ(MemRowText(0), std::string(80, 'x'));
}

TEST_F(MessageForms, EscPromptBeepsShowsItsTitleAndAnswersEsc) {
    MemPushKey(KEY_ESC);
    EXPECT_TRUE(EscPrompt("Directory is full, change diskettes"));
    EXPECT_EQ(ErrorBeeps(), 1);
    EXPECT_EQ(MemRowText(1, 22, 35), "Directory is full, change diskettes");
    std::string line = "press [ESC] to quit, or another key to continue";
    EXPECT_EQ(MemRowText(2), "xx" + line + std::string(77 - line.size(), ' ') + "x");

    // Any other key continues; an empty text leaves row 1 alone.
    for (int row = 1; row < 3; row++) FillCells('x', 80, 0x07, Pos(row, 0));
    MemPushKey(Char('y'));
    EXPECT_FALSE(EscPrompt(""));
    EXPECT_EQ(MemRowText(1), std::string(80, 'x'));
    // The count runs on from the first call, so the prompt beeps for an empty text as well.
    EXPECT_EQ(ErrorBeeps(), 2);
}

// The preset answer shows whether a call wrote to the caller's buffer at all.
class PromptForm : public MessageTest {
protected:
    char answer[300] = "untouched";
};

TEST_F(PromptForm, FramesTheTitleAndAsksAtRowTwoColumnThree) {
    Type("abc");
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(Prompt(answer, "Enter filename to read list.", 75, 0), 1);
    EXPECT_STREQ(answer, "abc ");
    EXPECT_EQ(Picture(0), EDGE);
    EXPECT_EQ(Picture(1), Framed(26, "Enter filename to read list."));
    // The mark stands in column 1 and the field begins in column 3, after one blank.
    EXPECT_EQ(Picture(2), Framed(1, "> abc"));
    EXPECT_EQ(Picture(3), EDGE);
    EXPECT_EQ(cursorAtReads.front().row, 2);
    EXPECT_EQ(cursorAtReads.front().column, 3);
    EXPECT_FALSE(MemCursorVisible());
    EXPECT_STREQ(HistoryCurrent(), "abc ");
}

TEST_F(PromptForm, CancelAndAnswerResults) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        int upcase;
        int result;
        const char* answer;
    };
    const Case cases[] = {
        {"enter on an untouched field", {KEY_ENTER}, 1, 0, "untouched"},
        {"esc", {Char('a'), KEY_ESC}, 1, 0, "untouched"},
        {"blanks only", {Char(' '), Char(' '), KEY_ENTER}, 1, 0, "untouched"},
        {"leading blanks dropped, trailing blank kept, upper case",
         {Char(' '), Char(' '), Char('a'), Char('b'), KEY_ENTER}, 1, 1, "AB "},
        {"case kept without upcase", {Char('a'), Char('B'), KEY_ENTER}, 0, 1, "aB "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have written its answer here, so the marker is put back before each
        // call.
        strcpy(answer, "untouched");
        for (KeyCode k : c.keys) MemPushKey(k);
        // Esc, an untouched field and blanks alone all give 0 and leave the answer as it was. "
        // ab" is held as "  ab ", loses its leading blanks and is raised to "AB ".
        EXPECT_EQ(Prompt(answer, "Title", 64, c.upcase), c.result);
        EXPECT_STREQ(answer, c.answer);
        EXPECT_FALSE(MemCursorVisible());
    }
}

TEST_F(PromptForm, AFieldWiderThanItsBufferIsNarrowed) {
    Type(std::string(270, 'a'));
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(Prompt(answer, "Title", 300, 0), 1);
    // The characters typed past the narrowed field are ignored, and a full field has no trailing
    // blank.
    EXPECT_EQ(std::string(answer), std::string(PROMPT_FIELD_MAX, 'a'));
}

TEST_F(PromptForm, PromptLineTellsEscFromAnEmptyField) {
    MemPushKey(KEY_ESC);
    // Prompt gives 0 both for Esc and for an empty field; a caller that must tell them apart uses
    // this form.
    EXPECT_EQ(PromptLine(answer, "Title", 65, 0), -1);
    MemPushKey(KEY_ENTER);
    EXPECT_EQ(PromptLine(answer, "Title", 65, 0), 0);
    EXPECT_STREQ(answer, "untouched");
    Type(" /q");
    MemPushKey(KEY_ENTER);
    // The result counts the field as typed, " /q " with its leading blank, so it is one more than
    // the length of the answer.
    EXPECT_EQ(PromptLine(answer, "Title", 65, 0), 4);
    EXPECT_STREQ(answer, "/q ");
}

TEST_F(PromptForm, OneLetterQuestion) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        char letter;
        int reads;  // keys taken from the keyboard
    };
    const Case cases[] = {
        {"esc answers N", {KEY_ESC}, 'N', 1},
        {"y answers Y", {Char('y')}, 'Y', 1},
        {"g answers G", {Char('g')}, 'G', 1},
        {"home delivers 0 then scan code 0x47, G", {KEY_HOME}, 'G', 1},
        {"grey home delivers 0xE0 then G", {KEY_GREY_HOME}, 'G', 1},
        {"other letters are read again", {Char('x'), Char('1'), Char('n')}, 'N', 3},
        {"F1 delivers 0 then ';', read again", {KEY_F1, Char('Y')}, 'Y', 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reads are counted per case, so the record has to start empty.
        cursorAtReads.clear();
        for (KeyCode k : c.keys) MemPushKey(k);
        char letter[4] = "??";
        // A length of 1 selects the one-letter question, which needs no Enter. Even Esc returns 1
        // here, because it counts as the answer N.
        EXPECT_EQ(Prompt(letter, "Overwrite readonly file y/n/g?", 1, 1), 1);
        EXPECT_EQ(std::string(letter), std::string(1, c.letter));
        // A key that delivers two characters is still one read: Home gives its 0 and its G
        // together.
        EXPECT_EQ(static_cast<int>(cursorAtReads.size()), c.reads);
        EXPECT_EQ(MemPendingKeys(), 0u);
        EXPECT_EQ(MemKeyUnderruns(), 0);
        for (const CursorAtRead& at : cursorAtReads) {
            EXPECT_EQ(at.row, 2);
            EXPECT_EQ(at.column, 3);
            EXPECT_EQ(at.shape, video.cursors[0]);
            EXPECT_TRUE(at.visible);
        }
        EXPECT_FALSE(MemCursorVisible());
        EXPECT_EQ(MemRowText(2, 1, 1), ">");
    }
}

TEST_F(PromptForm, OneLetterQuestionEchoesTheCharacterRead) {
    Keys({Char('x'), Char('y')});
    char letter[4];
    Prompt(letter, "Question", 1, 1);
    // x was read first and refused, so the cell shows the later y. It stays lower case although
    // upper case is asked for.
    EXPECT_EQ(MemRowText(2, 3, 1), "y");
    EXPECT_EQ(MemCell(2, 3).attribute, Attr(INPUT));
}

}  // namespace
