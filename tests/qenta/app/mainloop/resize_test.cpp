// A resize while something is open over the list: the main screen is drawn
// whole at the new size and what is open (a pull-down menu, the exit
// question with what is typed into it, the selected button with its
// description, the help window) is drawn again over it; a resize while the
// program waits is drawn at once, before any key.
#include "mainloop_fixture.h"
#include "qenta/app/help_window.h"
#include "qenta/app/startup.h"
#include "qenta/app/startup.h"
#include "qenta/platform/host_text.h"
#include "qenta/ui/message.h"

namespace {

using ResizeWithOverlay = MainLoopTest;

// The screen becomes 100 x 30 before the next key acts.
void ResizeAtNextKey() {
    MemConsoleResize(100, 30);
    MemConsoleSignalResize();
}

TEST_F(ResizeWithOverlay, AnOpenPullDownMenuIsDrawnWholeOverTheNewScreen) {
    AddFiles(40);
    SelectButton(menuBarButtons, 0, 2);
    ResizeAtNextKey();
    Keys({KEY_DOWN, KEY_ESC});
    EXPECT_EQ(-1, PullDownMenu(Pos(4, 20), markMenu, 0));
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_EQ(0, MemKeyUnderruns());
    // The list at the new size: 21 + 1 window rows, the footer on row 27.
    EXPECT_EQ(100, video.columns);
    EXPECT_EQ("Line= 1 ", MemRowText(27, 0, 8));
    EXPECT_EQ(" FILE0021 DAT", MemRowText(26, 0, 13));
    // The menu over it, frame and every item, the second one highlighted
    // with its description on row 2.
    EXPECT_EQ(static_cast<uint8_t>(0xC9), MemCell(4, 20).character);
    EXPECT_EQ(static_cast<uint8_t>(0xC8), MemCell(15, 20).character);
    EXPECT_EQ("Mark all    ", MemRowText(5, 21, 12));
    EXPECT_EQ("Clear       ", MemRowText(6, 21, 12));
    EXPECT_EQ("Quit        ", MemRowText(14, 21, 12));
    EXPECT_EQ(Attr(MENUACTIVE), MemCell(6, 21).attribute);
    EXPECT_EQ(Attr(MENUBUTTON), MemCell(5, 21).attribute);
    EXPECT_EQ("Clear all marks in the list (unmark).", MemRowText(2, 2, 37));
    // Beside the menu the list's rows are those of the new screen.
    EXPECT_EQ(" FILE0005 DAT", MemRowText(10, 0, 13));
}

TEST_F(ResizeWithOverlay, TheExitQuestionStaysWithWhatIsTypedInItsField) {
    AddFiles(40);
    ResizeAtNextKey();
    // x (no answer, echoed) is read at the resize, n after it: the screen
    // at that read is what the user sees while the question still waits.
    Keys({Letter('x'), Letter('n')});
    Prompt(startup.exitQuestionText, "Exit Varodel Y/N?", 1, 1);
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_EQ(0, MemKeyUnderruns());
    ASSERT_EQ(2u, MemKeyScreens().size());
    const std::string& waiting = MemKeyScreens()[1];
    EXPECT_NE(std::string::npos, waiting.find("Exit Varodel Y/N?"));
    EXPECT_NE(std::string::npos, waiting.find("Line= 1 "));
    EXPECT_EQ(27u, waiting.find("Line= 1 ") / 101);  // the footer of the 30-row screen
    EXPECT_EQ('x', waiting[2 * 101 + 3]);              // what was typed, in its field
    EXPECT_STREQ("N", startup.exitQuestionText);
}

TEST_F(ResizeWithOverlay, TheSelectedButtonKeepsItsHighlightAndDescription) {
    AddFiles(3);
    SelectButton(menuBarButtons, 0, 3);
    ResizeAtNextKey();
    Keys({KEY_DOWN});
    GetKey();
    int column = static_cast<int>(menuBarButtons[3].column) + 1;
    EXPECT_EQ(Attr(BUTTONACTIVE), MemCell(1, column).attribute);
    EXPECT_EQ(Attr(BUTTONCURRENT), MemCell(1, static_cast<int>(menuBarButtons[0].column) + 1).attribute);
    EXPECT_EQ("Set attributes of marked files.", MemRowText(2, 2, 31));
    EXPECT_EQ(30, video.rows);
}

// The screen at the read after the resize record: what the user sees with
// no key pressed since.
const std::string& ScreenAfterResize() {
    static const std::string none;
    return MemKeyScreens().size() >= 2 ? MemKeyScreens()[1] : none;
}
std::string RowOf(const std::string& screen, int row, int columns) {
    return screen.substr(static_cast<size_t>(row) * (columns + 1), columns);
}

TEST_F(ResizeWithOverlay, AResizeWhileTheListWaitsIsDrawnBeforeAnyKey) {
    AddFiles(40);
    MemPushResize(100, 30);
    MainLoop(menuBarButtons, MENU_BAR_BUTTON_COUNT, 1);  // Esc from the empty queue leaves
    EXPECT_EQ(1, MemKeyUnderruns());
    const std::string& shown = ScreenAfterResize();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ("Line= 1 ", RowOf(shown, 27, 100).substr(0, 8));
    EXPECT_EQ(" FILE0021 DAT", RowOf(shown, 26, 100).substr(0, 13));
    EXPECT_NE(std::string::npos, RowOf(shown, 2, 100).find("Copy marked files"));
    EXPECT_NE(std::string::npos, RowOf(shown, 4, 100).find(" Filename Ext "));
}

TEST_F(ResizeWithOverlay, TheHelpWindowIsDrawnAgainAtOnce) {
    AddFiles(40);
    MemPushResize(100, 30);
    Keys({Letter('x')});
    ShowHelpWindow();
    EXPECT_EQ(0u, MemPendingKeys());
    const std::string& shown = ScreenAfterResize();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(std::string::npos, RowOf(shown, 1, 100).find("Varodel help: keys, modes, buttons"));
    EXPECT_NE(std::string::npos, shown.find("Press any key to close."));
    EXPECT_EQ("Line= 1 ", RowOf(shown, 27, 100).substr(0, 8));
}

// The same under a UTF-8 locale, with a question that names a file: the
// name is drawn again as its characters, a double-width one in two cells,
// not as the glyphs of its bytes.
class ResizeWithHostNames : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        if (!HostTextLocale("C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale here";
    }
    void TearDown() override {
        HostTextLocale("C");
        MainLoopTest::TearDown();
    }
};

TEST_F(ResizeWithHostNames, AQuestionNamingAFileKeepsTheNamesCharacters) {
    AddFiles(40);
    ResizeAtNextKey();
    Keys({Letter('x'), Letter('n')});
    char text[80], answer[4] = "";
    // "C:\日本\résumé" takes 14 cells: the question 25, from column 28.
    const char* name = "C:\\\xE6\x97\xA5\xE6\x9C\xAC\\r\xC3\xA9sum\xC3\xA9";
    Prompt(answer, NameInText(text, sizeof text, "Erase ", name, " Y/N?"), 1, 1);
    EXPECT_EQ(0, MemKeyUnderruns());
    EXPECT_EQ(30, video.rows);
    EXPECT_EQ("Line= 1 ", MemRowText(27, 0, 8));
    EXPECT_EQ(MemRowUtf8(1, 1, 78), std::string(27, ' ') + "Erase C:\\日本\\résumé Y/N?" + std::string(26, ' '));
    EXPECT_EQ(MemCell(1, 37).width, 2);
    EXPECT_EQ(MemCell(1, 38).width, 0);
    EXPECT_EQ(MemCell(1, 37).attribute, Attr(INPUT));
    EXPECT_EQ(MemRowText(2, 3, 1), "n");  // what was typed, in its field
    EXPECT_STREQ("N", answer);
}

}  // namespace
