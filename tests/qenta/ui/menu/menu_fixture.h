// Shared set-up of the menu tests: the in-memory console at 80 x 25 with a
// distinct attribute byte for every role, so that a row's attributes can be
// read back as a string of role letters and compared with a picture.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qenta/config/options_block.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/screen.h"
#include "tests/support/fixture_base.h"

// Role letters of the attribute pictures; '.' is a cell nothing wrote.
inline char RoleLetter(uint8_t attribute) {
    static const char letters[ATTR_ROLE_COUNT + 1] = "macdHFKpfIwNbhTUVP";
    for (int r = 0; r < ATTR_ROLE_COUNT; r++) {
        if (attribute == Attr(AttrRole(r))) return letters[r];
    }
    return '.';
}

// The roles of count cells of a row as letters: m MENUBARS, a BUTTONACTIVE,
// c BUTTONCURRENT, d DEFAULT, p PFKEYS, f MENU (frames), w WINDA,
// b MENUBUTTON, h MENUACTIVE.
inline std::string RowRoles(int row, int column = 0, int count = 80) {
    std::string roles;
    for (int c = column; c < column + count; c++) roles += RoleLetter(MemCell(row, c).attribute);
    return roles;
}

inline const OptionOverride MENU_OPTIONS[] = {
    {&OptionsBlock::WINDOW, 'A'},
    {&OptionsBlock::SHADOWBOXES, 'N'},
};

class MenuScreen : public QentaTest {
protected:
    MenuScreen() : QentaTest({.options = MENU_OPTIONS, .distinctRoles = true}) {}

    void SetUp() override {
        QentaTest::SetUp();
        // Something in every cell of the message area, to see what is blanked.
        for (int row = 0; row < 4; row++) FillCells('x', 80, 0x07, Pos(row, 0));
        MemClearRecords();
    }
};
