// The item table and the menu definitions as data: every menu names real
// items, ends on its Quit item where it has one, fits its first label's
// width, and the menu-bar records line up with the buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qenta/ui/menu.h"

namespace {

struct NamedMenu {
    const char* name;
    const int32_t* menu;
    int lastItem;  // the item number that must close the menu
};

const NamedMenu allMenus[] = {
    {"copy", copyMenu, 35},           {"erase", eraseMenu, 35},
    {"move", moveMenu, 35},           {"attribute", attributeMenu, 35},
    {"rename", renameMenu, 35},       {"subcopy", subcopyMenu, 35},
    {"quit", quitMenu, 56},           {"sortField", sortFieldMenu, 35},
    {"sortDirection", sortDirectionMenu, 35}, {"mark", markMenu, 35},
    {"lists", listsMenu, 35},         {"setClear", setClearMenu, 35},
    {"eraseConfirm", eraseConfirmMenu, 35}, {"readOnlyErase", readOnlyEraseMenu, 47},
    {"readOnlyMove", readOnlyMoveMenu, 47}, {"targetExists", targetExistsMenu, 47},
    {"targetReadOnly", targetReadOnlyMenu, 47}, {"targetFull", targetFullMenu, 47},
    {"criticalFormat", criticalFormatMenu, 56}, {"critical", criticalMenu, 56},
};

TEST(MenuItems, EveryMenuIsWellFormed) {
    for (const NamedMenu& m : allMenus) {
        SCOPED_TRACE(m.name);
        int n = m.menu[0];
        ASSERT_GE(n, 2);
        size_t width = strlen(menuItems[m.menu[1]].label);
        for (int i = 1; i <= n; i++) {
            ASSERT_GE(m.menu[i], 0);
            ASSERT_LT(m.menu[i], MENU_ITEM_COUNT);
            // A label wider than the first would be cut in the menu.
            EXPECT_LE(strlen(menuItems[m.menu[i]].label), width) << "item " << m.menu[i];
        }
        EXPECT_EQ(m.menu[n], m.lastItem);
    }
}

TEST(MenuItems, MenuBarRecordsArePaddedAndMatchTheButtons) {
    for (int b = 0; b < MENU_BAR_BUTTON_COUNT; b++) {
        SCOPED_TRACE(menuBarButtons[b].label);
        int n = menuBarMenus[b][0];
        ASSERT_LT(n, MENU_BAR_RECORD_SIZE);
        for (int i = n + 1; i < MENU_BAR_RECORD_SIZE; i++) EXPECT_EQ(menuBarMenus[b][i], -1);
        EXPECT_EQ(menuBarButtons[b].active, b == QUIT_BUTTON ? 0 : 1);
    }
    EXPECT_EQ(std::string(menuItems[menuBarMenus[ERASE_BUTTON][2]].label), "Secure");
    EXPECT_EQ(std::string(menuItems[menuBarMenus[QUIT_BUTTON][1]].label), "Continue ");
}

TEST(MenuItems, DescriptionsFitTheDescriptionLine) {
    for (int i = 0; i < MENU_ITEM_COUNT; i++) {
        EXPECT_LE(strlen(menuItems[i].description), 77u) << i;
        EXPECT_TRUE(menuItems[i].label[0] >= 'A' && menuItems[i].label[0] <= 'Z') << i;
    }
}

}  // namespace
