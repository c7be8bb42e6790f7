// The choice of a menu item by the first word of a command's argument: the
// prefix rule, letter case, and where the text is left for the caller.
#include <gtest/gtest.h>

#include <string>

#include "qenta/ui/menu.h"

namespace {

struct ChoiceCase {
    const char* menuName;
    const int32_t* menu;
    const char* text;
    int expected;
    const char* rest;  // the text left for the caller
};

class MenuChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(MenuChoice, PicksTheFirstLabelBeginningWithTheWord) {
    const ChoiceCase& c = GetParam();
    std::string buffer = c.text;
    char* text = buffer.data();
    EXPECT_EQ(MenuChoiceFromText(&text, c.menu), c.expected)
        << c.menuName << " \"" << c.text << "\"";
    EXPECT_STREQ(text, c.rest) << c.menuName << " \"" << c.text << "\"";
    // The caller's buffer itself is never changed.
    EXPECT_EQ(buffer, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Words, MenuChoice,
    ::testing::Values(
        // Name comes after Fullname; the rest of the argument stays readable.
        ChoiceCase{"sort", sortFieldMenu, "NAME A", 1, "A"},
        ChoiceCase{"sort", sortFieldMenu, "FULL", 0, ""},
        ChoiceCase{"sort", sortFieldMenu, "N", 1, ""},
        ChoiceCase{"sort", sortFieldMenu, "NAMES", -1, "NAMES"},
        ChoiceCase{"sort", sortFieldMenu, "nAmE   a", 1, "a"},
        ChoiceCase{"sort", sortFieldMenu, "   ext   rest of it", 2, "rest of it"},
        // The padded label counts: a word as long as "Fullname  " with a
        // letter where the blank is does not match, the bare word does.
        ChoiceCase{"sort", sortFieldMenu, "fullname", 0, ""},
        ChoiceCase{"sort", sortFieldMenu, "FULLNAMEXY", -1, "FULLNAMEXY"},
        ChoiceCase{"sort", sortFieldMenu, "q", 10, ""},
        ChoiceCase{"sort", sortFieldMenu, "", -1, ""},
        ChoiceCase{"sort", sortFieldMenu, "    ", -1, "    "},
        ChoiceCase{"sort", sortFieldMenu, "X NAME", -1, "X NAME"},
        ChoiceCase{"direction", sortDirectionMenu, "d", 1, ""},
        ChoiceCase{"copy", copyMenu, "U C:\\SAVE", 4, "C:\\SAVE"},
        ChoiceCase{"copy", copyMenu, "APPEND C:\\ALL.TXT", 2, "C:\\ALL.TXT"},
        ChoiceCase{"copy", copyMenu, "d", 1, ""},
        ChoiceCase{"mark", markMenu, "MARK", 0, ""},
        ChoiceCase{"mark", markMenu, "INV", 2, ""},
        ChoiceCase{"mark", markMenu, "REA", 5, ""},
        ChoiceCase{"mark", markMenu, "P", 7, ""},
        ChoiceCase{"mark", markMenu, "put safemark", 7, "safemark"},
        ChoiceCase{"erase", eraseConfirmMenu, "ERASE", 1, ""},
        ChoiceCase{"erase", eraseConfirmMenu, "D", 0, ""},
        ChoiceCase{"setclear", setClearMenu, "CL", 1, ""},
        ChoiceCase{"lists", listsMenu, "clear", 1, ""},
        ChoiceCase{"lists", listsMenu, "R C:\\LIST.TXT", 2, "C:\\LIST.TXT"},
        ChoiceCase{"rename", renameMenu, "EXTENSION BAK", 2, "BAK"}));

}  // namespace
