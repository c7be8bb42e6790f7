// Host names in cells on the in-memory console, under a UTF-8 locale and
// under the C locale: the layout of a field (double-width characters,
// combining marks, bytes that are not UTF-8, the cut between characters),
// the file lines with such names and paths, the line editor on typed UTF-8,
// and the key decoder's bytes for a typed character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/fs_service.h"
#include "qenta/core/list_display.h"
#include "qenta/platform/host_text.h"
#include "qenta/platform/term_keys.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"
#include "tests/support/console_memory.h"
#include "tests/support/fixture_base.h"
#include "tests/support/state_reset.h"

namespace {

class HostCells : public QentaTest {
protected:
    void SetUp() override {
        QentaTest::SetUp();
        if (!HostTextLocale("C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale here";
    }
    void TearDown() override {
        HostTextLocale("C");
        QentaTest::TearDown();
    }

    // The field written at row 0 from column 2, width cells, as UTF-8.
    static std::string Field(const char* text, int width) {
        FillCells('#', 80, 0x07, Pos(0, 0));
        WriteHostText(text, static_cast<int>(strlen(text)), width, 0x1E, Pos(0, 2));
        return MemRowUtf8(0, 2, width);
    }
};

struct LayoutCase {
    const char* name;
    const char* text;
    int width;
    const char* shown;  // the field's cells as UTF-8, blanks included
};

const LayoutCase layoutCases[] = {
    {"accented", "r\xC3\xA9sum\xC3\xA9.txt", 12, "résumé.txt  "},
    {"cjk in two cells each", "\xE6\x97\xA5\xE6\x9C\xAC.c", 6, "日本.c"},
    {"cut before a wide character", "ab\xE6\x97\xA5", 3, "ab "},
    {"cut between characters", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 5, "日本 "},
    {"combining mark joins", "e\xCC\x81t\xC3\xA9", 4, "e\xCC\x81té "},
    {"mark with nothing to join", "\xCC\x81x", 3, " \xCC\x81x "},
    {"latin-1 byte", "caf\xE9.txt", 9, "cafΘ.txt "},
    {"overlong form", "\xC0\xAF!", 3, "└»!"},
    {"surrogate", "\xED\xA0\x80", 3, "φáÇ"},
    {"sequence cut short", "ab\xE6\x97", 5, "abµù "},
    {"c1 control stays a glyph", "\xC2\x85z", 3, "┬àz"},
    {"control byte", "a\tb", 3, "a○b"},
};

TEST_F(HostCells, FieldsLayCharactersOutInCells) {
    for (const LayoutCase& c : layoutCases) {
        EXPECT_EQ(Field(c.text, c.width), c.shown) << c.name;
        // Nothing beyond the field is touched.
        EXPECT_EQ(MemCell(0, 2 + c.width).character, '#') << c.name;
        EXPECT_EQ(MemCell(0, 1).character, '#') << c.name;
    }
}

TEST_F(HostCells, CellsHoldTheCharacterItsWidthAndItsMarks) {
    Field("\xE6\x97\xA5" "e\xCC\x81\xCC\xA3" "\xE9", 6);
    MemoryCell wide = MemCell(0, 2), covered = MemCell(0, 3);
    EXPECT_EQ(wide.text[0], 0x65E5u);
    EXPECT_EQ(wide.width, 2);
    EXPECT_EQ(covered.width, 0);
    MemoryCell marked = MemCell(0, 4);
    EXPECT_EQ(marked.text[0], uint32_t('e'));
    EXPECT_EQ(marked.text[1], 0x301u);
    EXPECT_EQ(marked.text[2], 0x323u);
    // The byte that is not UTF-8 is its byte, as the system's texts are.
    MemoryCell byte = MemCell(0, 5);
    EXPECT_EQ(byte.character, 0xE9);
    EXPECT_EQ(byte.text[0], 0u);
    EXPECT_EQ(byte.attribute, 0x1E);
}

TEST_F(HostCells, OtherLocalesShowEveryByteAsItsGlyph) {
    HostTextLocale("C");
    EXPECT_EQ(Field("r\xC3\xA9sum\xC3\xA9", 10), "r├⌐sum├⌐  ");
    EXPECT_EQ(MemRowText(0, 2, 3), "r\xC3\xA9");
    EXPECT_EQ(HostTextWhole("ab\xC3", 3), 3);
}

TEST_F(HostCells, ACutNameLosesOnlyTheCharacterItSplit) {
    struct {
        const char* text;
        int whole;
    } cases[] = {
        {"abc\xC3", 3},                  // a two-byte character cut after its lead
        {"ab\xE6\x97", 2},               // a three-byte one after two bytes
        {"a\xF0\x9F\x98", 1},            // a four-byte one after three
        {"abc\xC3\xA9", 5},              // whole
        {"abc\xA9", 4},                  // a stray byte is no cut character
        {"abc\xFF", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostTextWhole(c.text, static_cast<int>(strlen(c.text))), c.whole) << c.text;
}

// A double-width character that a later write cuts in two loses its other
// half, as on a terminal: no stale half is left to read.
TEST_F(HostCells, OverwritingHalfAWideCharacterBlanksTheOtherHalf) {
    Field("\xE6\x97\xA5\xE6\x9C\xAC", 4);
    WriteText("x", 1, 0x07, Pos(0, 3));
    EXPECT_EQ(MemRowUtf8(0, 2, 4), " x本");
    WriteText("y", 1, 0x07, Pos(0, 4));
    EXPECT_EQ(MemRowUtf8(0, 2, 4), " xy ");
}

// What the message area showed is drawn again after a resize as it was
// last written: host characters as characters, and a double-width one that
// a later write cut in two as the blank the terminal showed.
TEST_F(HostCells, TheMessageAreaIsDrawnAgainAsItsCells) {
    screenHooks.redrawAll = [] { FillCells('.', 80 * 25, 0x07, Pos(0, 0)); };
    WriteHostName("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" "e\xCC\x81", 8, 0x1E, Pos(1, 10));
    WriteText("x", 1, 0x1E, Pos(1, 11));  // the covered half of 日
    WriteText("y", 1, 0x1E, Pos(1, 14));  // the lead of 語
    EXPECT_EQ(MemRowUtf8(1, 10, 7), " x本y e\xCC\x81");
    RedrawScreen();
    EXPECT_EQ(MemRowUtf8(1, 9, 9), ". x本y e\xCC\x81.");
    EXPECT_EQ(MemCell(1, 12).width, 2);
    EXPECT_EQ(MemCell(1, 16).text[1], 0x301u);
    EXPECT_EQ(MemCell(1, 12).attribute, 0x1E);
}

// --- file lines ---------------------------------------------------------------

class HostNameLines : public HostCells {
protected:
    void SetUp() override {
        HostCells::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(CreateFileList());
        fsService.countryInfo.dateFormat = '1';
        fsService.countryInfo.dateSeparator = '.';
        fsService.countryInfo.timeFormat = '1';
        fsService.countryInfo.timeSeparator = ':';
    }

    void AddFile(const char* dir, const char* name, uint64_t size) {
        FindRecord record{};
        record.date = 1 | 1 << 5 | 40 << 9;
        record.time = 12 << 11;
        record.size = size;
        record.attributes = 0x20;
        record.nameLength = static_cast<uint8_t>(strlen(name));
        strcpy(record.name, name);
        char* pathSlot = nullptr;
        ASSERT_TRUE(AddEntry(dir, &record, &pathSlot));
    }

    void Show() {
        fileList.windowSpan = ComputeWindowSpan(fileList.lineCount);
        ResetView();
        RedrawList(0, 1);
    }
};

TEST_F(HostNameLines, NamesShowAsCharactersWithEveryColumnInItsPlace) {
    AddFile("C:\\CAF\xC3\x89", "r\xC3\xA9sum\xC3\xA9.txt", 5);
    AddFile("C:\\\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.md", 5);
    AddFile("C:\\OLD", "caf\xE9.txt", 5);
    Show();
    // Mark, name part in 8 cells, blank, extension in 5, path in 34, then
    // the row text at column 49 as for any name. The record cannot hold the
    // CJK name (9 bytes before its dot), so it shows as its own characters
    // across the name and extension columns.
    struct {
        const char* name;
        const char* path;
        int pathCells;
    } lines[] = {
        {"résumé   txt  ", "C:\\CAFÉ\\", 8},
        {"日本語.md     ", "C:\\日本\\", 8},
        {"cafΘ     txt  ", "C:\\OLD\\", 7},
    };
    for (int row = 5; row <= 7; row++) {
        EXPECT_EQ(MemRowUtf8(row, 1, 14), lines[row - 5].name);
        EXPECT_EQ(MemRowUtf8(row, 15, 34), lines[row - 5].path + std::string(34 - lines[row - 5].pathCells, ' '));
    }
    for (int row = 5; row <= 7; row++) {
        EXPECT_EQ(MemCell(row, 15).character, 'C') << row;
        EXPECT_EQ(MemCell(row, 48).character, ' ') << row;
        EXPECT_EQ(MemRowText(row, 49, 9), "        5") << row;
        EXPECT_EQ(MemRowText(row, 59, 8), " 1.01.20") << row;
    }
}

TEST_F(HostNameLines, ALongPathIsCutBetweenCharactersAtItsColumn) {
    // C:\abc\ and 14 CJK characters take 35 cells: the 34-cell column
    // ends in the middle of the 14th, which is left out whole.
    std::string path = "C:\\abc\\";
    for (int i = 0; i < 14; i++) path += "\xE6\x9C\xAC";
    AddFile(path.c_str(), "A.TXT", 4);
    Show();
    std::string expected = "C:\\abc\\";
    for (int i = 0; i < 13; i++) expected += "本";
    EXPECT_EQ(MemRowUtf8(5, 15, 34), expected + " ");
    EXPECT_EQ(MemCell(5, 47).width, 0);
    EXPECT_EQ(MemCell(5, 48).width, 1);
    EXPECT_EQ(MemCell(5, 48).character, ' ');
    EXPECT_EQ(MemRowText(5, 49, 9), "        4");
}

TEST_F(HostNameLines, WideTerminalsShareTheirExtraColumnsWithThePath) {
    MemConsoleInstall(100, 25, true);
    VideoInit();
    std::string path = "C:\\";
    for (int i = 0; i < 40; i++) path += "\xC3\xA9";
    AddFile(path.c_str(), "A.TXT", 4);
    Show();
    // 44 cells: more than the 34 of an 80-column screen, all shown in the
    // 48 the path column has beside the 6 the name column took.
    EXPECT_EQ(MemRowUtf8(5, 21, 48), path + "\\" + std::string(48 - 44, ' '));
    EXPECT_EQ(MemRowText(5, 69, 9), "        4");
}

// --- the line editor ----------------------------------------------------------

class HostLineInput : public HostCells {
protected:
    char buffer[PROMPT_FIELD_MAX + 2];
    static int cursorColumn;

    static int ReadKeyNotingCursor(ConsoleKey* key, bool wait) {
        cursorColumn = MemCursorColumn();
        return memoryConsole.readKey(key, wait);
    }

    // Types the bytes, one key record each (scan code 0, as the terminal
    // backend delivers a typed character's bytes), then the keys, then
    // Enter; returns LineInput's result.
    int Edit(int field, const std::string& typed, std::initializer_list<KeyCode> keys = {},
             const std::string& typedAfter = "") {
        for (unsigned char c : typed) MemPushKey(c);
        for (KeyCode key : keys) MemPushKey(key);
        for (unsigned char c : typedAfter) MemPushKey(c);
        MemPushKey(KEY_ENTER);
        static ConsoleBackend noting;
        noting = memoryConsole;
        noting.readKey = ReadKeyNotingCursor;
        console = &noting;
        return LineInput(buffer, field, Pos(2, 3), 0x1F, 0);
    }
};
int HostLineInput::cursorColumn = -1;

TEST_F(HostLineInput, ATypedUtf8NameArrivesAsItsBytes) {
    EXPECT_EQ(Edit(20, "r\xC3\xA9sum\xC3\xA9.txt"), 13);
    EXPECT_STREQ(buffer, "r\xC3\xA9sum\xC3\xA9.txt ");
    EXPECT_EQ(MemRowUtf8(2, 3, 20), "résumé.txt          ");
    // The cursor stood after the tenth cell, not the twelfth byte.
    EXPECT_EQ(cursorColumn, 3 + 10);
}

struct EditCase {
    const char* name;
    int field;
    const char* typed;
    std::initializer_list<KeyCode> keys;
    const char* typedAfter;
    const char* result;  // the text after Enter
    int cursor;          // the cursor's column in the field as Enter was read
};

const EditCase editCases[] = {
    {"left steps over a whole character", 10, "a\xE6\x97\xA5", {KEY_LEFT, KEY_LEFT}, "x", "x\xE6\x97\xA5 ", 1},
    {"backspace deletes a whole character", 10, "\xE6\x97\xA5\xE6\x9C\xAC", {KEY_LEFT, KEY_BACKSPACE}, "",
     "\xE6\x9C\xAC ", 0},
    {"delete takes the character with its marks", 10, "e\xCC\x81z", {KEY_HOME, KEY_GREY_DELETE}, "", "z ", 0},
    {"right and end count cells", 10, "\xC3\xA9\xE6\x97\xA5", {KEY_HOME, KEY_RIGHT, KEY_RIGHT}, "!",
     "\xC3\xA9\xE6\x97\xA5! ", 4},
    {"overwriting a narrow character with a wide one", 6, "abc", {KEY_HOME}, "\xE6\x97\xA5",
     "\xE6\x97\xA5" "bc ", 2},
    // Inserting pushes the text on; what no longer fits whole goes, and the
    // field never keeps the first bytes of a character.
    {"insert cuts between characters", 6, "ab\xE6\x97\xA5", {KEY_HOME, KEY_GREY_INSERT}, "x", "xab ", 1},
    {"a character without room is not typed", 2, "a", {}, "\xE6\x97\xA5", "a ", 1},
    {"a stray byte is typed as itself", 5, "\xA9" "a", {}, "", "\xA9" "a ", 2},
};

TEST_F(HostLineInput, EditingKeysActOnWholeCharacters) {
    for (const EditCase& c : editCases) {
        MemConsoleInstall(80, 25, true);
        Edit(c.field, c.typed, c.keys, c.typedAfter);
        EXPECT_STREQ(buffer, c.result) << c.name;
        EXPECT_EQ(cursorColumn - 3, c.cursor) << c.name;
    }
}

TEST_F(HostLineInput, ARecalledLineIsCutBetweenCharacters) {
    HistoryAdd("ab\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(Edit(4, "", {KEY_UP}), 3);
    EXPECT_STREQ(buffer, "ab ");
}

// --- typed characters ---------------------------------------------------------

TEST_F(HostCells, ATypedCharacterIsDeliveredAsItsUtf8Bytes) {
    struct {
        const char* bytes;
        int taken;
        std::string delivered;  // the lead byte, then the trail
    } cases[] = {
        {"\xC3\xA9", 2, "\xC3\xA9"},
        {"\xE6\x97\xA5", 3, "\xE6\x97\xA5"},
        {"\xF0\x9F\x98\x80", 4, "\xF0\x9F\x98\x80"},
        {"\x1b[233u", 6, "\xC3\xA9"},          // the kitty protocol's form
        {"\x1b[97;1;233u", 11, "\xC3\xA9"},    // its text field
    };
    for (const auto& c : cases) {
        ConsoleKey key = {};
        int taken = DecodeTermKey(reinterpret_cast<const uint8_t*>(c.bytes), static_cast<int>(strlen(c.bytes)),
                                  false, &key);
        EXPECT_EQ(taken, c.taken) << c.bytes;
        EXPECT_EQ(key.status, KEY_STATUS_CHARACTER) << c.bytes;
        EXPECT_EQ(key.scan, 0) << c.bytes;
        std::string delivered(1, static_cast<char>(key.character));
        delivered.append(reinterpret_cast<const char*>(key.trail), key.trailCount);
        EXPECT_EQ(delivered, c.delivered) << c.bytes;
    }
    // ASCII keys keep their scan codes and carry no trail.
    ConsoleKey key = {};
    DecodeTermKey(reinterpret_cast<const uint8_t*>("a"), 1, false, &key);
    EXPECT_EQ(key.scan, 0x1E);
    EXPECT_EQ(key.trailCount, 0);
}

}  // namespace
