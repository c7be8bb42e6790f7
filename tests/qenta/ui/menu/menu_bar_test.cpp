// The menu bar: button layout and its fatal checks, the three WINDOW styles
// of the bar, the highlight of the selected button and its description.
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "qenta/core/list_display.h"

namespace {

// The row 1 text of the default bar: Copy from column 5 ... Quit from 70.
const std::string defaultBarText =
    "     Copy     Erase     Move     Attribute     Rename     Subcopy     Quit      ";

// The seven buttons of the program, copied so that a test can lay them out
// without touching the program's own table.
std::vector<MenuBarButton> DefaultButtons() {
    // LayoutMenuBar writes columns, lengths and hot keys into the records it is given, so each
    // caller gets a vector of its own to pass to it.
    return std::vector<MenuBarButton>(menuBarButtons, menuBarButtons + MENU_BAR_BUTTON_COUNT);
}

// Role picture of row 1 from the text: labels in one role, the rest in bg,
// the corner cells in corner.
std::string LabelRoles(const std::string& text, char corner, char bg, char label) {
    // The text must be at least 80 characters long. Only its non-blank cells get the label role,
    // so this describes a bar with no button selected: the blanks beside a label stay in bg.
    std::string roles(80, bg);
    for (int c = 0; c < 80; c++) if (text[c] != ' ') roles[c] = label;
    roles[0] = roles[79] = corner;
    return roles;
}

// The zero lengths and column are left for LayoutMenuBar to fill, and hotKey 0 lets it take a
// capital from the label. The record is built from bare pointers, so the strings passed in must
// outlive it.
MenuBarButton Button(const char* label, const char* description = "d", char hotKey = 0) {
    return {label, 0, description, 0, hotKey, 1, nullptr, 0};
}

// The labels have 39 characters, and two blanks for each of the seven buttons make 53. The 27 free
// columns over 8 gaps give 3 each, so Copy starts at 1 + 3 = 4 and Erase at 4 + 6 + 3 = 13. A
// button's column is that of the blank before its label, one less than where the text begins.
TEST(MenuBarLayout, DefaultButtonsGetTheirColumnsLengthsAndHotKeys) {
    std::vector<MenuBarButton> buttons = DefaultButtons();
    LayoutMenuBar(buttons.data(), MENU_BAR_BUTTON_COUNT);
    const uint32_t columns[] = {4, 13, 23, 32, 46, 57, 69};
    const uint32_t lengths[] = {4, 5, 4, 9, 6, 7, 4};
    const char hotKeys[] = "CEMARSQ";
    for (int b = 0; b < MENU_BAR_BUTTON_COUNT; b++) {
        SCOPED_TRACE(buttons[b].label);
        EXPECT_EQ(buttons[b].column, columns[b]);
        EXPECT_EQ(buttons[b].labelLength, lengths[b]);
        EXPECT_EQ(buttons[b].hotKey, hotKeys[b]);
        EXPECT_EQ(buttons[b].descriptionLength, strlen(buttons[b].description));
    }
    EXPECT_EQ(buttons[QUIT_BUTTON].active, 0);
    EXPECT_STREQ(buttons[QUIT_BUTTON].description,
                 "Exit Varodel Version 0.06  Varodel file manager, free to use and to pass on");
}

// Each button takes its two letters and two blanks, 4 columns. The first stands at 1 + 17 = 18 and
// each next one 4 + 17 = 21 further on.
TEST(MenuBarLayout, GapIsTheIntegerShareOfTheFreeColumns) {
    // Sum 12, free 68 over 4 gaps: 17 each, the remainder is lost at the right.
    MenuBarButton buttons[] = {Button("Ab"), Button("Cd"), Button("Ef")};
    LayoutMenuBar(buttons, 3);
    EXPECT_EQ(buttons[0].column, 18u);
    EXPECT_EQ(buttons[1].column, 39u);
    EXPECT_EQ(buttons[2].column, 60u);
}

TEST(MenuBarLayout, HotKeyIsTheFirstCapitalUnlessTheTableGivesOne) {
    MenuBarButton buttons[] = {Button("exIt"), Button("a1B"), Button("Go", "d", 'o')};
    LayoutMenuBar(buttons, 3);
    EXPECT_EQ(buttons[0].hotKey, 'I');
    EXPECT_EQ(buttons[1].hotKey, 'B');
    EXPECT_EQ(buttons[2].hotKey, 'o');
}

// The last button covers columns 53 to 78, so columns 0 and 79 stay free even with no gap left.
// The first description is at its own limit of 78 as well; the fatal cases below go one past each
// limit.
TEST(MenuBarLayout, LabelsFillingExactlySeventyEightColumnsAreAccepted) {
    // 3 x (24 + 2) = 78; the gap is then 0.
    std::string a(24, 'A'), b(24, 'B'), c(24, 'C');
    std::string description(78, 'd');
    MenuBarButton buttons[] = {Button(a.c_str(), description.c_str()), Button(b.c_str()),
                               Button(c.c_str())};
    LayoutMenuBar(buttons, 3);
    EXPECT_EQ(buttons[0].column, 1u);
    EXPECT_EQ(buttons[1].column, 27u);
    EXPECT_EQ(buttons[2].column, 53u);
}

// The labels are owned strings because Button keeps only pointers to them. The message is matched
// as a regular expression, hence the escaped full stops in the cases, and name becomes part of the
// test's name.
struct FatalLayout {
    const char* name;
    std::vector<std::string> labels;
    int longDescription;  // length of button 0's description
    const char* message;
};

class MenuBarLayoutFatal : public ::testing::TestWithParam<FatalLayout> {};

// EXPECT_EXIT runs the layout in a child process, so ending the program does not end the test run.
// An exit with -1 is seen as 255, since only the low eight bits of the status are kept.
TEST_P(MenuBarLayoutFatal, PrintsOnStandardErrorAndEndsWithMinusOne) {
    const FatalLayout& c = GetParam();
    // One string serves all buttons of the case, and it has to live until the layout has run. The
    // loop below takes the labels by reference for the same reason: a copy would leave the record
    // pointing at a dead string.
    std::string description(c.longDescription, 'd');
    std::vector<MenuBarButton> buttons;
    for (const std::string& label : c.labels)
        buttons.push_back(Button(label.c_str(), description.c_str()));
    EXPECT_EXIT(LayoutMenuBar(buttons.data(), buttons.size()), ::testing::ExitedWithCode(255),
                c.message);
}

// The first case needs 73 characters and 6 blanks, 79 columns against the 78 allowed. In the last,
// the first label does have a capital, so the check has to go on to the later labels.
INSTANTIATE_TEST_SUITE_P(
    Checks, MenuBarLayoutFatal,
    ::testing::Values(
        FatalLayout{"LabelsOneColumnTooWide", {std::string(25, 'A'), std::string(24, 'B'),
                                                std::string(24, 'C')}, 10,
                    "Button Strings too long\\."},
        FatalLayout{"DescriptionOf79", {"Copy"}, 79, "Button Strings too long\\."},
        FatalLayout{"NoCapitalInALaterLabel", {"Copy", "erase"}, 10,
                    "No key_stroke cap letter\\."}),
    [](const ::testing::TestParamInfo<FatalLayout>& info) { return info.param.name; });

// The buttons are laid out before a test draws them. As a member the vector lasts for the whole
// test, so the records are still there when a later call draws the same bar again.
class MenuBarDrawing : public MenuScreen {
protected:
    void SetUp() override {
        MenuScreen::SetUp();
        buttons = DefaultButtons();
        LayoutMenuBar(buttons.data(), MENU_BAR_BUTTON_COUNT);
    }
    std::vector<MenuBarButton> buttons;
};

// What DrawMenuBar must leave on rows 0 to 3 in one WINDOW style: the characters, and beside them
// the role letters as RowRoles reads them.
struct StylePicture {
    char window;
    std::string text[4];
    std::string roles[4];
};

const std::string blanks(80, ' ');
const std::string doubleTop = "\xC9" + std::string(78, '\xCD') + "\xBB";
const std::string doubleBottom = "\xC8" + std::string(78, '\xCD') + "\xBC";
const std::string sides = "\xBA" + std::string(78, ' ') + "\xBA";

std::vector<StylePicture> StylePictures() {
    // The frame replaces the blank first and last cells of the bar, so the labels keep the same
    // columns in each style.
    std::string framedBar = "\xBA" + defaultBarText.substr(1, 78) + "\xBA";
    return {
        {'A', {blanks, defaultBarText, blanks, blanks},
         {std::string(80, 'd'), LabelRoles(defaultBarText, 'd', 'd', 'c'), std::string(80, 'd'),
          std::string(80, 'd')}},
        {'B', {doubleTop, framedBar, sides, doubleBottom},
         {std::string(80, 'w'), LabelRoles(defaultBarText, 'w', 'w', 'c'),
          Runs({{1, 'w'}, {78, 'd'}, {1, 'w'}}), std::string(80, 'w')}},
        {'C', {blanks, defaultBarText, blanks, blanks},
         {std::string(80, 'm'), LabelRoles(defaultBarText, 'd', 'd', 'c'), std::string(80, 'm'),
          std::string(80, 'd')}},
    };
}

// Rows 0 to 3 are refilled before each style, so a cell that DrawMenuBar skips shows as x instead
// of passing with what the style before it left there. These pictures hold before any SelectButton
// call, which changes the description row and, in style C, row 3.
TEST_F(MenuBarDrawing, EachWindowStyleDrawsItsPicture) {
    for (const StylePicture& picture : StylePictures()) {
        SCOPED_TRACE(std::string("WINDOW ") + picture.window);
        for (int row = 0; row < 4; row++) FillCells('x', 80, 0x07, Pos(row, 0));
        options.WINDOW = picture.window;
        DrawMenuBar(buttons.data(), MENU_BAR_BUTTON_COUNT);
        for (int row = 0; row < 4; row++) {
            EXPECT_EQ(MemRowText(row), picture.text[row]) << "row " << row;
            EXPECT_EQ(RowRoles(row), picture.roles[row]) << "row " << row;
        }
    }
}

TEST_F(MenuBarDrawing, DrawsTheFunctionKeyLabelLines) {
    // Positions run on from row to row, so 160 cells from row 23 cover row 24 as well.
    FillCells('x', 160, 0x07, Pos(23, 0));
    DrawMenuBar(buttons.data(), MENU_BAR_BUTTON_COUNT);
    EXPECT_EQ(MemRowText(23), std::string(options.pfLabels[0], 80));
    EXPECT_EQ(MemRowText(24), std::string(options.pfLabels[1], 80));
    EXPECT_EQ(RowRoles(23), std::string(80, 'p'));
    // With a Shift key held the bar brings up the Shift pair and the
    // shift-marking word of the footer in POWER.
    screenState.shiftMode = 3;
    // The footer word depends on the mark mode; with MARK_MARK it is expected to read "*Mark".
    listDisplay.markMode = MARK_MARK;
    DrawMenuBar(buttons.data(), MENU_BAR_BUTTON_COUNT);
    EXPECT_EQ(MemRowText(23), std::string(options.pfLabels[2], 80));
    EXPECT_EQ(MemRowText(22, 38, 7), "*Mark  ");
    EXPECT_EQ(RowRoles(22, 38, 7), std::string(7, 'P'));
    // listDisplay is shared with other tests, so the mode is set back. The checks above are
    // EXPECTs, which do not leave the test on failure, so this line is still reached.
    listDisplay.markMode = MARK_TOGGLE;
}

// DrawCurrentMenuBar takes no arguments and relies on an earlier DrawMenuBar for its buttons.
// Overwriting the rows in between proves that the text comes from the second drawing.
TEST_F(MenuBarDrawing, DrawCurrentMenuBarRepeatsTheLastBar) {
    DrawMenuBar(buttons.data(), MENU_BAR_BUTTON_COUNT);
    for (int row = 0; row < 4; row++) FillCells('x', 80, 0x07, Pos(row, 0));
    DrawCurrentMenuBar();
    EXPECT_EQ(MemRowText(1), defaultBarText);
    EXPECT_EQ(MemRowText(3), blanks);
}

// The highlight is the label's length plus 2, here 7 cells. The roles are read one cell wider on
// both sides, so a highlight that spills over would show.
TEST_F(MenuBarDrawing, DrawButtonFramesTheLabelWithBlanks) {
    DrawMenuBar(buttons.data(), MENU_BAR_BUTTON_COUNT);
    DrawButton(buttons.data(), ERASE_BUTTON, Attr(BUTTONACTIVE));
    // Erase's column is 13: blank at 13, label 14-18, blank at 19.
    EXPECT_EQ(RowRoles(1, 12, 9), "daaaaaaad");
    EXPECT_EQ(MemRowText(1, 13, 7), " Erase ");
}

// SelectButton takes the button to leave and then the one to highlight; passing Copy twice sets
// the first highlight. Afterwards Copy has 6 cells in c, its blanks included, while Erase and
// Move, never selected, have only their letters in c. Attribute has 9 + 2 = 11 cells in a.
TEST_F(MenuBarDrawing, SelectButtonMovesTheHighlightAndShowsTheDescription) {
    DrawMenuBar(buttons.data(), MENU_BAR_BUTTON_COUNT);
    SelectButton(buttons.data(), COPY_BUTTON, COPY_BUTTON);
    SelectButton(buttons.data(), COPY_BUTTON, ATTRIBUTE_BUTTON);
    EXPECT_EQ(RowRoles(1, 0, 50), Runs({{4, 'd'}, {6, 'c'}, {4, 'd'}, {5, 'c'}, {5, 'd'},
                                        {4, 'c'}, {4, 'd'}, {11, 'a'}, {4, 'd'}, {3, 'c'}}));
    EXPECT_EQ(MemRowText(2), "  Set attributes of marked files." + std::string(47, ' '));
    EXPECT_EQ(RowRoles(2), Runs({{1, 'd'}, {78, 'm'}, {1, 'd'}}));
    // Style A leaves rows 0 and 3 alone.
    EXPECT_EQ(RowRoles(0), std::string(80, 'd'));
}

TEST_F(MenuBarDrawing, StyleCCentresTheDescriptionBetweenBlankBars) {
    options.WINDOW = 'C';
    DrawMenuBar(buttons.data(), MENU_BAR_BUTTON_COUNT);
    // DrawMenuBar has already blanked row 3, so it is filled again to show that SelectButton
    // blanks it itself. Its role also changes, from d after the drawing to m.
    FillCells('x', 80, 0x07, Pos(3, 0));
    SelectButton(buttons.data(), COPY_BUTTON, RENAME_BUTTON);
    // 20 characters: offset (77 - 20) / 2 = 28, so from column 30.
    EXPECT_EQ(MemRowText(2), std::string(30, ' ') + "Rename marked files." +
                                 std::string(30, ' '));
    EXPECT_EQ(MemRowText(0), blanks);
    EXPECT_EQ(MemRowText(3), blanks);
    EXPECT_EQ(RowRoles(0), std::string(80, 'm'));
    EXPECT_EQ(RowRoles(3), std::string(80, 'm'));
}

// Subcopy's description goes first so that any part of it past Rename's 20 characters would be
// seen. The row adds up as frame, blank, 20 characters, 57 blanks and frame, 80 cells. On row 1
// Rename holds columns 46 to 53 and Subcopy, just left, keeps its 9 cells from column 57 in c.
TEST_F(MenuBarDrawing, ALongerDescriptionIsClearedByAShorterOne) {
    options.WINDOW = 'B';
    DrawMenuBar(buttons.data(), MENU_BAR_BUTTON_COUNT);
    SelectButton(buttons.data(), COPY_BUTTON, SUBCOPY_BUTTON);
    SelectButton(buttons.data(), SUBCOPY_BUTTON, RENAME_BUTTON);
    EXPECT_EQ(MemRowText(2), "\xBA Rename marked files." + std::string(57, ' ') + "\xBA");
    EXPECT_EQ(RowRoles(2), Runs({{1, 'w'}, {78, 'm'}, {1, 'w'}}));
    EXPECT_EQ(RowRoles(1, 45, 21), Runs({{1, 'w'}, {8, 'a'}, {3, 'w'}, {9, 'c'}}));
}

}  // namespace
