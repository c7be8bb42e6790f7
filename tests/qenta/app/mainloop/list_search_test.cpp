// Finding a line by its name on the in-memory console: the match as each
// character is typed (a part of a long name, any letter case, UTF-8 names,
// wild cards), the wrap at the end, no match, Esc back and Enter kept, Down
// and Up in the field, n and N afterwards, the history, and the search in
// the selection step; marks, list and order stay as they were.
#include "mainloop_fixture.h"

#include <vector>

#include "qenta/app/list_search.h"
#include "qenta/core/file_selection.h"
#include "qenta/core/window_moves.h"
#include "qenta/platform/host_text.h"

namespace {

constexpr KeyCode KEY_SLASH = 0x352F;

// The lines of the list, in display order (the real names; the long ones
// are kept beside their record).
const char* const names[] = {
    "alpha.txt",                        // 0
    "Quarterly-Report-2023-final.pdf",  // 1
    "BETA.DAT",                         // 2
    "gamma.c",                          // 3
    "notes.TXT",                        // 4
    "alphabet-soup.md",                 // 5
    "zeta",                             // 6
    "readme.TXT",                       // 7
};
constexpr int NAME_COUNT = sizeof names / sizeof names[0];

class ListSearch : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        AddNames(std::vector<const char*>(names, names + NAME_COUNT));
    }

    void AddNames(const std::vector<const char*>& list) {
        ClearFileList();
        ASSERT_TRUE(CreateFileList());
        for (const char* name : list) {
            FindRecord record{};
            record.attributes = FILE_ARCHIVED;
            record.nameLength = static_cast<uint8_t>(snprintf(record.name, sizeof record.name, "%s", name));
            char* pathSlot = nullptr;
            ASSERT_TRUE(AddEntry("C:\\DOCS", &record, &pathSlot));
        }
        ShowNewList();
    }

    // The bytes of a text as keys: letters with their scan codes, other
    // bytes (a UTF-8 character's) one record each, as the terminal gives
    // them.
    static void Type(const char* text) {
        for (const char* c = text; *c != 0; c++) MemPushKey(Letter(*c));
    }

    // '/' on the main screen with the keys already scripted.
    void Search() {
        EXPECT_FALSE(DispatchKey(KEY_SLASH));
        EXPECT_EQ(0u, MemPendingKeys());
        EXPECT_EQ(0, MemKeyUnderruns());
    }

    // What the field says after its text: "3 of 17", "No match" or blank.
    static std::string Count() {
        std::string text = MemRowText(2, 60, 18);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    std::vector<int> Order() { return std::vector<int>(fileList.order, fileList.order + fileList.lineCount); }
};

struct TypedCase {
    const char* name;
    int start;          // cursor line when / is pressed
    const char* typed;  // then Enter
    int line;           // cursor line afterwards
    const char* count;  // what the field said before Enter
};

const TypedCase typedCases[] = {
    {"part of a long name", 0, "report-2023", 1, "1 of 1"},
    {"any letter case", 0, "beta.d", 2, "1 of 1"},
    {"first at or after the start", 0, "alpha", 0, "1 of 2"},
    {"from the line the search began", 1, "alpha", 5, "2 of 2"},
    {"wraps at the end", 6, "alpha", 0, "1 of 2"},
    {"the start line itself", 4, "t", 4, "4 of 7"},
    {"wild card, whole name", 0, "*.txt", 0, "1 of 3"},
    {"wild card from the start", 1, "*.txt", 4, "2 of 3"},
    {"question marks", 0, "????", 6, "1 of 1"},
    {"a wild card is no part", 0, "lph*", 0, "No match"},
    {"no match keeps the cursor", 3, "~x", 3, "No match"},
};

TEST_F(ListSearch, TypedTextFindsTheLineAndTheFieldCountsTheMatches) {
    for (const TypedCase& c : typedCases) {
        SCOPED_TRACE(c.name);
        PlaceCursorOn(c.start);
        RedrawList(0, 1);
        listSearch = {};
        Type(c.typed);
        // The field as the last character left it, seen at Enter's read.
        MemPushKey(KEY_ENTER);
        Search();
        EXPECT_EQ(c.line, fileList.cursorLine);
        const std::vector<std::string>& screens = MemKeyScreens();
        ASSERT_FALSE(screens.empty());
        std::string atEnter = screens.back().substr(2 * 81 + 60, 18);
        EXPECT_EQ(c.count, atEnter.substr(0, atEnter.find_last_not_of(' ') + 1));
        MemClearRecords();
    }
}

TEST_F(ListSearch, TheCursorFollowsEachCharacterAndTheFooterShowsIt) {
    // a: alpha (0); al: alpha; alphab: alphabet-soup (5); alphabx: none,
    // the cursor stays on 5; Backspace back to alphab, still 5.
    PlaceCursorOn(0);
    Type("alphabx");
    Keys({KEY_BACKSPACE, KEY_ESC});
    Search();
    const std::vector<std::string>& screens = MemKeyScreens();
    ASSERT_EQ(9u, screens.size());
    const int footer = FooterRow();
    auto lineShown = [&](size_t read) { return screens[read].substr(footer * 81, 10); };
    EXPECT_EQ("Line= 1   ", lineShown(1));   // after a
    EXPECT_EQ("Line= 6   ", lineShown(6));   // after alphab
    EXPECT_EQ("Line= 6   ", lineShown(7));   // after alphabx: no match
    EXPECT_NE(std::string::npos, screens[7].find("No match"));
    EXPECT_NE(std::string::npos, screens[8].find("1 of 1"));  // after Backspace
    // Esc: back on the line the search began, the bar drawn again.
    EXPECT_EQ(0, fileList.cursorLine);
    EXPECT_EQ(" Copy ", MemRowText(1, 4, 6));
    EXPECT_EQ("Line= 1 ", MemRowText(footer, 0, 8));
}

TEST_F(ListSearch, EscPutsTheCursorBackAndEnterKeepsIt) {
    PlaceCursorOn(2);
    Type("zet");
    MemPushKey(KEY_ESC);
    Search();
    EXPECT_EQ(2, fileList.cursorLine);
    EXPECT_EQ(Attr(BANNER), MemCell(LIST_FIRST_ROW + 2, 1).attribute);
    // Esc leaves nothing for n.
    EXPECT_FALSE(DispatchKey(Letter('n')));
    EXPECT_EQ(2, fileList.cursorLine);
    EXPECT_EQ(1, ErrorBeeps());

    Type("zet");
    MemPushKey(KEY_ENTER);
    Search();
    EXPECT_EQ(6, fileList.cursorLine);
    EXPECT_EQ(Attr(BANNER), MemCell(LIST_FIRST_ROW + 6, 1).attribute);
    EXPECT_EQ(" Copy ", MemRowText(1, 4, 6));
    EXPECT_FALSE(MemCursorVisible());
}

TEST_F(ListSearch, DownAndUpInTheFieldStepThroughTheMatches) {
    // t matches 0 1 2 4 5 6 7 (all but gamma.c).
    PlaceCursorOn(3);
    Type("t");
    Keys({KEY_DOWN, KEY_GREY_DOWN, KEY_UP, KEY_GREY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_ENTER});
    Search();
    EXPECT_EQ(7, fileList.cursorLine);  // 4, 5, 6, 5, 4, 2, 1, 0, wrapped to 7
    const std::vector<std::string>& screens = MemKeyScreens();
    auto countAt = [&](size_t read) { return screens[read].substr(2 * 81 + 60, 6); };
    // Each screen is the one the next key was read on.
    ASSERT_EQ(10u, screens.size());
    EXPECT_EQ("4 of 7", countAt(1));  // t from 3: notes (4)
    EXPECT_EQ("5 of 7", countAt(2));  // Down
    EXPECT_EQ("6 of 7", countAt(3));  // grey Down
    EXPECT_EQ("5 of 7", countAt(4));  // Up
    EXPECT_EQ("3 of 7", countAt(6));  // Up past gamma.c, which t does not match
    EXPECT_EQ("1 of 7", countAt(8));
    EXPECT_EQ("7 of 7", countAt(9));  // wrapped
    EXPECT_EQ(0, ErrorBeeps());
}

TEST_F(ListSearch, NAndShiftNGoOnWithTheLastSearch) {
    PlaceCursorOn(0);
    Type("txt");  // 0 (alpha.txt), 4, 7
    MemPushKey(KEY_ENTER);
    Search();
    EXPECT_EQ(0, fileList.cursorLine);
    struct Step {
        KeyCode key;
        int line;
    } steps[] = {
        {Letter('n'), 4}, {Letter('n'), 7}, {Letter('n'), 0},  // wraps
        {Letter('N'), 7}, {Letter('N'), 4}, {Letter('N'), 0},
    };
    std::vector<int> order = Order();
    std::string marks = Marks(NAME_COUNT);
    for (const Step& step : steps) {
        EXPECT_FALSE(DispatchKey(step.key));
        EXPECT_EQ(step.line, fileList.cursorLine);
        EXPECT_EQ(Attr(BANNER), MemCell(LIST_FIRST_ROW + step.line, 1).attribute);
    }
    EXPECT_EQ(0, ErrorBeeps());
    EXPECT_EQ(order, Order());
    EXPECT_EQ(marks, Marks(NAME_COUNT));
    EXPECT_EQ(0, fileList.markedCount);
}

TEST_F(ListSearch, NWithoutASearchOrAListBeeps) {
    EXPECT_FALSE(DispatchKey(Letter('n')));
    EXPECT_FALSE(DispatchKey(Letter('N')));
    EXPECT_EQ(2, ErrorBeeps());
    EXPECT_EQ(0, fileList.cursorLine);
    AddNames({});
    EXPECT_FALSE(DispatchKey(KEY_SLASH));
    EXPECT_EQ(1, ErrorBeeps());
    EXPECT_EQ(0, MemKeyUnderruns());  // no field was opened
}

TEST_F(ListSearch, TheFieldKeepsItsHistory) {
    Type("gam");
    MemPushKey(KEY_ENTER);
    Search();
    EXPECT_EQ(3, fileList.cursorLine);
    PlaceCursorOn(0);
    RedrawList(0, 1);
    // Up on the empty field recalls gam, which searches at once.
    Keys({KEY_UP, KEY_ENTER});
    Search();
    EXPECT_EQ(3, fileList.cursorLine);
    // PgUp recalls as well, whatever the field holds.
    PlaceCursorOn(0);
    Type("zzz");
    Keys({KEY_PGUP, KEY_ENTER});
    Search();
    EXPECT_EQ(3, fileList.cursorLine);
}

TEST_F(ListSearch, UTF8NamesMatchByTheirCharactersInAnyCase) {
    if (!HostTextLocale("C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale here";
    AddNames({"plain.txt", "M\xc3\xbcller-\xc3\x84nderung.odt", "\xd0\x9e\xd1\x82\xd1\x87\xd0\xb5\xd1\x82.pdf",
              "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.txt"});
    struct Case {
        const char* typed;
        int line;
    } cases[] = {
        {"\xc3\xa4nder", 1},                // änder finds Änderung
        {"M\xc3\x9cLLER", 1},               // MÜLLER finds Müller
        {"\xd0\xbe\xd0\xa2\xd0\xa7", 2},    // оТЧ finds Отчет
        {"\xe6\x9c\xac", 3},                // 本, a part of 日本語
        {"*\xe8\xaa\x9e.TXT", 3},           // a wild card over it
        {"\xc3\xbc", 1},                    // ü alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PlaceCursorOn(0);
        Type(c.typed);
        MemPushKey(KEY_ENTER);
        Search();
        EXPECT_EQ(c.line, fileList.cursorLine);
    }
    HostTextLocale("C");
}

// Typed in the selection step the search moves the cursor, and Space then
// marks the line found; the instructions come back over the field.
TEST_F(ListSearch, WorksInTheSelectionStep) {
    Keys({KEY_SLASH});
    Type("gamma");
    Keys({KEY_ENTER, KEY_SPACE, Letter('n'), Letter('n'), KEY_ENTER});
    EXPECT_EQ(0, SelectFiles());
    EXPECT_EQ("...M....", Marks(NAME_COUNT));
    EXPECT_EQ(3, fileList.cursorLine);
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_NE(std::string::npos, MemRowText(2).find("(enter finishes)"));
}

// A long list: the window follows the cursor to a line out of view, and
// the names there are drawn.
TEST_F(ListSearch, TheViewFollowsTheCursor) {
    NewList(200);
    Type("0150");
    MemPushKey(KEY_ENTER);
    Search();
    EXPECT_EQ(150, fileList.cursorLine);
    EXPECT_LE(fileList.topLine, 150);
    EXPECT_GE(fileList.bottomLine, 150);
    int row = LIST_FIRST_ROW + 150 - fileList.topLine;
    EXPECT_EQ(" FILE0150 DAT", MemRowText(row, 0, 13));
    EXPECT_EQ(Attr(BANNER), MemCell(row, 1).attribute);
    EXPECT_EQ("Line= 151", MemRowText(FooterRow(), 0, 9));
    // With CENTERSCROLL the line found stands on the middle row.
    options.CENTERSCROLL = 'Y';
    Type("0020");
    MemPushKey(KEY_ENTER);
    Search();
    EXPECT_EQ(20, fileList.cursorLine);
    EXPECT_EQ(20 - fileList.windowSpan / 2, fileList.topLine);
}

// The terminal grows as the field opens: the field and its count stand
// over the new screen, and the view follows in the longer window.
TEST_F(ListSearch, TheFieldWorksOnAResizedScreen) {
    NewList(100);
    MemConsoleResize(120, 40);
    MemConsoleSignalResize();
    Type("095");
    MemPushKey(KEY_ENTER);
    Search();
    EXPECT_EQ(120, video.columns);
    EXPECT_EQ(95, fileList.cursorLine);
    // 32 window rows; near the end the window stops at the last line.
    EXPECT_EQ(31, fileList.windowSpan);
    EXPECT_EQ(68, fileList.topLine);
    EXPECT_EQ(Attr(BANNER), MemCell(LIST_FIRST_ROW + 27, 100).attribute);
    EXPECT_EQ("Line= 96", MemRowText(37, 0, 8));
    const std::string& atEnter = MemKeyScreens().back();
    EXPECT_EQ("Find: 095", atEnter.substr(2 * 121 + 2, 9));
    EXPECT_EQ("1 of 1", atEnter.substr(2 * 121 + 60, 6));
}

TEST(NameMatchesSearch, PartsAnyCaseAndWildCards) {
    struct Case {
        const char* name;
        const char* text;
        bool matches;
    } cases[] = {
        {"Quarterly-Report.pdf", "report", true},
        {"Quarterly-Report.pdf", "REPORT.P", true},
        {"Quarterly-Report.pdf", "reports", false},
        {"readme", "", true},
        {"readme", "*", true},
        {"readme", "*.*", true},
        {"readme", "read*", true},
        {"readme", "*ead", false},
        {"readme", "r?adme", true},
        {"readme.TXT", "*.txt", true},
        {"readme.txt", "readme.t??", true},
        {"a.b.c", "*.c", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.matches, NameMatchesSearch(c.name, c.text)) << c.name << " / " << c.text;
}

}  // namespace
