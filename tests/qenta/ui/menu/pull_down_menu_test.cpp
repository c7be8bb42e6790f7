// The pull-down menu: its frame and items on the screen, the keys that move
// the highlight, choose and leave, the letter choice, the Left/Right
// hand-back to the menu bar, and the description line.
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace {

// Runs the menu against scripted keys on the in-memory screen; the tests then read the screen as
// the menu left it. Run takes the frame's top left corner and fails the test if the menu stops
// reading early or asks for more keys than were given, so a wrong key path is noticed even when
// the result is right.
class PullDown : public MenuScreen {
protected:
    // Opens menu with keys scripted and checks that it read exactly them.
    int Run(CellPosition position, const int32_t* menu, int arrows,
            std::initializer_list<KeyCode> keys) {
        Keys(keys);
        int result = PullDownMenu(position, menu, arrows);
        EXPECT_EQ(MemPendingKeys(), 0u) << "keys left unread";
        EXPECT_EQ(MemKeyUnderruns(), 0) << "menu read more keys than scripted";
        return result;
    }
    // The inside of the menu as row texts (frame columns excluded).
    static std::string Inside(int row, int left, int width) {
        // left is the frame's own column, so the text starts one further on. RowRoles has no such
        // shift: the tests pass 30 here and 31 there for the same cells.
        return MemRowText(row, left + 1, width);
    }
};

// The result is two cells wider than the text, which must already be padded to the menu's width.
std::string Framed(const std::string& inside) { return "\xBA" + inside + "\xBA"; }

// The frame starts one column left of the button's column, 13 - 1 = 12. The width is that of the
// first label, "Normal " with its blank, so a row takes 7 + 2 = 9 cells, and three items with the
// two frame rows fill rows 3 to 7. The first item is highlighted as soon as the menu opens.
TEST_F(PullDown, EraseMenuUnderItsButtonIsFramedSevenWideThreeHigh) {
    std::vector<MenuBarButton> buttons(menuBarButtons, menuBarButtons + MENU_BAR_BUTTON_COUNT);
    LayoutMenuBar(buttons.data(), MENU_BAR_BUTTON_COUNT);
    CellPosition corner = MenuBarMenuPosition(buttons[ERASE_BUTTON].column);
    EXPECT_EQ(corner, Pos(3, 12));
    EXPECT_EQ(Run(corner, eraseMenu, 1, {KEY_ESC}), -1);
    const std::string picture[] = {
        "\xC9" + std::string(7, '\xCD') + "\xBB",
        Framed("Normal "),
        Framed("Secure "),
        Framed("Quit   "),
        "\xC8" + std::string(7, '\xCD') + "\xBC",
    };
    const std::string roles[] = {"fffffffff", "fhhhhhhhf", "fbbbbbbbf", "fbbbbbbbf", "fffffffff"};
    for (int r = 0; r < 5; r++) {
        EXPECT_EQ(MemRowText(3 + r, 12, 9), picture[r]) << "row " << 3 + r;
        EXPECT_EQ(RowRoles(3 + r, 12, 9), roles[r]) << "row " << 3 + r;
    }
    // Nothing outside the frame is touched on those rows.
    EXPECT_EQ(MemRowText(3, 0, 12), std::string(12, 'x'));
    EXPECT_EQ(MemRowText(3, 21, 59), std::string(59, 'x'));
    // The description line is columns 2 to 78: 45 characters and 32 blanks make its 77 cells. The
    // x cells of the set-up remain at columns 0, 1 and 79.
    EXPECT_EQ(MemRowText(2), "xx" + std::string("Perform the function with no special options.") +
                                 std::string(32, ' ') + "x");
    EXPECT_EQ(RowRoles(2, 2, 77), std::string(77, 'm'));
}

// expected is the item's index counted from 0, -1 when the menu is left, or the key itself when
// arrows is 1 and a Left or Right key goes back to the caller.
struct KeyCase {
    const char* name;
    const int32_t* menu;
    int arrows;
    std::vector<KeyCode> keys;
    int expected;
    int beeps;
};

class PullDownKeys : public PullDown, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PullDownKeys, ReturnsTheChoice) {
    const KeyCase& c = GetParam();
    // The keys are pushed one by one because Run takes an initializer list, which cannot be made
    // from the case's vector. The two checks that Run makes on the keys are therefore repeated
    // below.
    for (KeyCode k : c.keys) MemPushKey(k);
    EXPECT_EQ(PullDownMenu(Pos(5, 30), c.menu, c.arrows), c.expected);
    EXPECT_EQ(MemPendingKeys(), 0u);
    EXPECT_EQ(MemKeyUnderruns(), 0);
    EXPECT_EQ(int(MemBeeps().size()), c.beeps);
}

// Enter on Quit returns its index, 5 in the copy menu, while the letter q gives -1. 0x320D counts
// as Enter because its low byte is 0x0D. A refused key beeps and leaves the highlight alone: after
// Down, Home and End, Enter still returns 1. A letter is looked up from the top, so c gives 1 in
// the mark menu even with the highlight on item 4.
INSTANTIATE_TEST_SUITE_P(
    Menus, PullDownKeys,
    ::testing::Values(
        KeyCase{"EnterTakesTheFirstItem", copyMenu, 0, {KEY_ENTER}, 0, 0},
        KeyCase{"EnterIsTestedByItsCharacterOnly", copyMenu, 0, {0x320D}, 0, 0},
        KeyCase{"UpFromTheFirstWrapsToQuit", copyMenu, 1, {KEY_UP, KEY_ENTER}, 5, 0},
        KeyCase{"DownFromQuitWrapsToNormal", copyMenu, 1, {KEY_UP, KEY_DOWN, KEY_ENTER}, 0, 0},
        KeyCase{"GreyKeysMoveToo", copyMenu, 0, {KEY_GREY_DOWN, KEY_GREY_DOWN, KEY_GREY_UP, KEY_ENTER}, 1, 0},
        KeyCase{"EscLeaves", copyMenu, 0, {KEY_DOWN, KEY_ESC}, -1, 0},
        KeyCase{"ShiftQLeaves", copyMenu, 0, {Letter('Q')}, -1, 0},
        KeyCase{"QLeaves", sortFieldMenu, 0, {Letter('q')}, -1, 0},
        KeyCase{"LeftWithoutArrowsBeepsAndStays", sortFieldMenu, 0, {KEY_LEFT, KEY_GREY_RIGHT, KEY_ENTER}, 0, 2},
        KeyCase{"LeftWithArrowsIsHandedBack", copyMenu, 1, {KEY_DOWN, KEY_LEFT}, KEY_LEFT, 0},
        KeyCase{"GreyLeftWithArrowsIsHandedBack", copyMenu, 1, {KEY_GREY_LEFT}, KEY_GREY_LEFT, 0},
        KeyCase{"RightWithArrowsIsHandedBack", copyMenu, 1, {KEY_RIGHT}, KEY_RIGHT, 0},
        KeyCase{"GreyRightWithArrowsIsHandedBack", copyMenu, 1, {KEY_GREY_RIGHT}, KEY_GREY_RIGHT, 0},
        KeyCase{"HomeAndEndAreRefused", copyMenu, 0, {KEY_DOWN, KEY_HOME, KEY_END, KEY_ENTER}, 1, 2},
        KeyCase{"LetterEIsExtension", sortFieldMenu, 0, {Letter('e')}, 2, 0},
        KeyCase{"LetterDIsDate", sortFieldMenu, 0, {Letter('d')}, 7, 0},
        KeyCase{"CapitalLetterToo", sortFieldMenu, 0, {Letter('N')}, 1, 0},
        KeyCase{"LetterOfNoItemBeeps", sortFieldMenu, 0, {Letter('x'), Letter('7'), KEY_ENTER}, 0, 2},
        KeyCase{"LetterAfterMovingStillPicksTheFirstMatch", markMenu, 0,
                {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, Letter('c')}, 1, 0},
        KeyCase{"CriticalFormatLetterF", criticalFormatMenu, 0, {Letter('f')}, 2, 0},
        KeyCase{"CriticalRetryLetterR", criticalMenu, 0, {Letter('r')}, 1, 0},
        KeyCase{"QuitItemIsNeverTakenByItsLetter", quitMenu, 1, {Letter('q')}, -1, 0},
        KeyCase{"QuitMenuContinueByLetter", quitMenu, 1, {Letter('c')}, 0, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// Item i stands on row 5 + 1 + i, so two Downs put the highlight on row 8 and both items passed on
// the way must be back in b.
TEST_F(PullDown, HighlightFollowsTheCursorAndTheDescriptionIsReplaced) {
    // SORT field at row 5, column 30: ten wide ("Fullname  "), eleven items.
    EXPECT_EQ(Run(Pos(5, 30), sortFieldMenu, 0, {KEY_DOWN, KEY_DOWN, KEY_ESC}), -1);
    EXPECT_EQ(Inside(6, 30, 10), "Fullname  ");
    EXPECT_EQ(RowRoles(6, 31, 10), std::string(10, 'b'));
    EXPECT_EQ(RowRoles(7, 31, 10), std::string(10, 'b'));
    // The highlight covers the label itself, not the padding.
    EXPECT_EQ(Inside(8, 30, 10), "Extension ");
    EXPECT_EQ(RowRoles(8, 31, 10), "hhhhhhhhhb");
    EXPECT_EQ(MemRowText(2, 2, 77), "Sort by file extension." + std::string(54, ' '));
    // The frame: rows 5 to 17 (eleven items), columns 30 to 41.
    EXPECT_EQ(MemRowText(17, 30, 12), "\xC8" + std::string(10, '\xCD') + "\xBC");
    EXPECT_EQ(MemRowText(16, 30, 12), Framed("Quit      "));
}

// Quit is item 5 of the copy menu, on row 3 + 1 + 5 = 9, and only its four letters are
// highlighted. The 67 blanks after its text show that nothing of the first item's description is
// left.
TEST_F(PullDown, UpFromTheFirstItemHighlightsQuitAndClearsTheLongerDescription) {
    EXPECT_EQ(Run(Pos(3, 3), copyMenu, 1, {KEY_UP, KEY_ESC}), -1);
    EXPECT_EQ(RowRoles(4, 4, 7), std::string(7, 'b'));
    EXPECT_EQ(RowRoles(9, 4, 7), "hhhhbbb");
    EXPECT_EQ(MemRowText(2, 2, 77), "Quit menu." + std::string(67, ' '));
}

// The letter returns at once without Enter, yet the screen must already show the chosen item, here
// on row 8.
TEST_F(PullDown, LetterChoiceMovesTheHighlightBeforeReturning) {
    EXPECT_EQ(Run(Pos(5, 30), sortFieldMenu, 0, {Letter('e')}), 2);
    EXPECT_EQ(RowRoles(6, 31, 10), std::string(10, 'b'));
    EXPECT_EQ(RowRoles(8, 31, 10), "hhhhhhhhhb");
}

// 995 is 12 x 80 + 35, row 12 and column 35. Only the first 40 cells of the description are
// compared.
TEST_F(PullDown, CriticalMenuAtItsFixedPlace) {
    EXPECT_EQ(Run(995, criticalFormatMenu, 0, {KEY_ENTER}), 0);
    const std::string picture[] = {
        "\xC9" + std::string(9, '\xCD') + "\xBB", Framed("Continue "), Framed("Retry    "),
        Framed("Format   "), Framed("Quit     "), "\xC8" + std::string(9, '\xCD') + "\xBC",
    };
    for (int r = 0; r < 6; r++) EXPECT_EQ(MemRowText(12 + r, 35, 11), picture[r]) << r;
    EXPECT_EQ(MemRowText(2, 2, 40), "Don't quit Varodel, just quit operation ");
}

// The shadow style changes the frame's characters but not its size: eight cells inside, and rows 5
// to 9 for three items.
TEST_F(PullDown, ShadowBoxesGiveTheSingleLineFrame) {
    options.SHADOWBOXES = 'Y';
    EXPECT_EQ(Run(Pos(5, 30), sortDirectionMenu, 0, {KEY_ESC}), -1);
    EXPECT_EQ(MemRowText(5, 30, 10), "\xDA" + std::string(8, '\xC4') + "\xB7");
    // The literal is split after the frame byte because A is a hex digit and would otherwise be
    // read as part of the escape.
    EXPECT_EQ(MemRowText(6, 30, 10), "\xB3" "Ascend  " "\xDB");
    EXPECT_EQ(MemRowText(9, 30, 10), "\xC0" + std::string(8, '\xDC') + "\xDB");
}

// Only the text's own cells are in m here and the rest of the line is in w, unlike style A, where
// all 77 cells are in m.
TEST_F(PullDown, FramedWindowStyleBlanksTheDescriptionLineInWinda) {
    options.WINDOW = 'B';
    EXPECT_EQ(Run(Pos(5, 30), sortDirectionMenu, 0, {KEY_ESC}), -1);
    std::string description = "Sort produces list ordered low to high (alphabetical order).";
    EXPECT_EQ(MemRowText(2, 2, 77), description + std::string(77 - description.size(), ' '));
    EXPECT_EQ(RowRoles(2, 2, 77),
              Runs({{int(description.size()), 'm'}, {77 - int(description.size()), 'w'}}));
}

// A menu is its item count followed by item numbers. "Date" is first and sets the width to 4, so
// four letters of the second label remain. The roles are read one cell past the frame, and the
// closing dot shows that the cut text did not run over it.
TEST_F(PullDown, ALaterLabelWiderThanTheFirstIsCutAtTheWidth) {
    const int32_t narrowFirst[] = {2, 4, 24};  // "Date", "Clear & More"
    EXPECT_EQ(Run(Pos(5, 30), narrowFirst, 0, {KEY_DOWN, KEY_ESC}), -1);
    EXPECT_EQ(MemRowText(7, 30, 6), Framed("Clea"));
    EXPECT_EQ(RowRoles(7, 30, 7), "fhhhhf.");
}

}  // namespace
