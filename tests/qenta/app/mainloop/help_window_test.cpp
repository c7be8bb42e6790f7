// F1's help window: what it lists from this copy's function-key slots, that
// any key closes it, and that the main loop puts the screen back after it.
#include "mainloop_fixture.h"
#include "qenta/app/help_window.h"

namespace {

using HelpWindow = MainLoopTest;

// The row of the window that begins with text, or -1.
int RowStarting(const std::string& text) {
    for (int row = 1; row < 24; row++)
        if (MemRowText(row, 1, static_cast<int>(text.size())) == text) return row;
    return -1;
}

TEST_F(HelpWindow, ListsKeysModesButtonsAndTheSlotsAsSet) {
    strcpy(options.pfCommands[32], "A PROFILE'S OWN COMMAND TEXT");  // Alt+F3, longer than its column
    MemPushKey(KEY_ENTER);
    ShowHelpWindow();
    EXPECT_EQ(0u, MemPendingKeys());
    EXPECT_EQ(static_cast<uint8_t>(0xC9), MemCell(0, 0).character);  // framed
    EXPECT_EQ(static_cast<uint8_t>(0xBC), MemCell(24, 79).character);
    EXPECT_NE(-1, RowStarting("Cursor keys, Home, End, PgUp, PgDn move"));
    EXPECT_NE(-1, RowStarting("Marking modes: Toggle marks or unmarks, Mark marks, Unmark unmarks"));
    EXPECT_NE(-1, RowStarting("Dot files (.bashrc) are listed by a pattern that begins with a dot: .* .bash*"));
    EXPECT_NE(-1, RowStarting("Commands: COPY ERASE MOVE ATTRIBUTE RENAME SUBCOPY QUIT"));
    EXPECT_NE(-1, RowStarting("/ finds a line by a part of its name or a wild card; then n and N go on"));
    EXPECT_NE(-1, RowStarting("Mouse: click a line, button, menu item or label; double click toggles"));
    EXPECT_NE(-1, RowStarting("Press any key to close."));
    // The slot table: plain, Shift, Ctrl and Alt in columns of 19, the Alt
    // column ending at the frame.
    int heading = RowStarting("Key plain");
    ASSERT_NE(-1, heading);
    EXPECT_EQ("Key plain              Shift              Ctrl               Alt",
              MemRowText(heading, 1, 64));
    struct {
        int key;
        const char* row;  // columns 1 to 78
    } cases[] = {
        {1, "F1  (this help)        LISTS CLEAR A:\\ /D SORT NAME A        MARK MARK         "},
        {3, "F3  QUIT               LISTS CLEAR C:\\ /D SORT PATH A        A PROFILE'S OWN C "},
        {10, "F10 SHELL              LISTS DELDUP       SORT UNSORT A      MARK PUT          "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.row, MemRowText(heading + c.key, 1, 78) + " ");
    }
}

TEST_F(HelpWindow, F1InTheLoopShowsItAndAnyKeyGivesTheListBack) {
    AddFiles(3);
    Keys({KEY_F1, Letter('x')});
    MainLoop(menuBarButtons, MENU_BAR_BUTTON_COUNT, 1);
    // The screens as the keys were read: F1 over the list, x over the help
    // window, then the list again when the empty queue's Esc leaves.
    const std::vector<std::string>& screens = MemKeyScreens();
    ASSERT_EQ(3u, screens.size());
    EXPECT_NE(std::string::npos, screens[1].find("Press any key to close."));
    EXPECT_EQ(std::string::npos, screens[2].find("Press any key to close."));
    EXPECT_NE(std::string::npos, screens[2].find(" FILE0000 DAT"));
    EXPECT_NE(std::string::npos, screens[2].find("Copy marked files"));
}

}  // namespace
