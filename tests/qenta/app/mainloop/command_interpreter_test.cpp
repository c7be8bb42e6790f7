// Command strings: the lookup of command words with their abbreviations,
// the run of tilde-separated commands with the arguments each handler gets,
// QUIT, and the function-key slots. Recording handlers stand in the table,
// so each case shows exactly what the interpreter handed over.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qenta/app/command_interpreter.h"
#include "qenta/base/text_scan.h"
#include "qenta/config/options_block.h"
#include "tests/support/state_reset.h"

namespace {

// Filled by the Record handlers and emptied by Run. It is global because a handler receives
// nothing but its argument text.
std::vector<std::string> calls;

// One function is made for each table row, since a handler isn't told which row called it. The
// argument is copied at once, because the buffer it points into may change or go away after the
// call.
template <int Row>
void Record(char* argument) {
    std::string word = CommandTable[Row].word;
    calls.push_back(word.substr(0, word.find(' ')) + "[" + argument + "]");
}

// QUIT gets a null handler, so it shows only in the interpreter's result and never among the
// calls.
template <int... Rows>
void InstallRecorders(std::integer_sequence<int, Rows...>) {
    ((CommandTable[Rows].handler = Rows == QUIT_COMMAND ? nullptr : Record<Rows>), ...);
}

class CommandStrings : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        InstallRecorders(std::make_integer_sequence<int, COMMAND_COUNT>());
        calls.clear();
    }
    void TearDown() override { ResetGlobalState(); }

    // Runs text and gives the handler calls joined with blanks.
    std::string Run(const char* text, int* result) {
        char buffer[128];
        strcpy(buffer, text);
        *result = RunCommand(buffer);
        // RunCommand gets a writable buffer, and any change it makes to end an argument at a tilde
        // must be undone by the time it returns.
        EXPECT_STREQ(text, buffer) << "the string is given back as it was";
        std::string joined;
        for (const std::string& call : calls) joined += (joined.empty() ? "" : " ") + call;
        calls.clear();
        return joined;
    }

};

TEST_F(CommandStrings, WordsAndAbbreviationsFindTheirRow) {
    struct LookupCase {
        const char* text;
        int row;
        const char* rest;  // where the position stands afterwards
    };
    // A shared abbreviation goes to one fixed word: S is SHELL, and SORT needs SO. Letters beyond
    // the full word spoil the match. On success the position moves past the word and the blanks
    // after it; on failure it stays at the start, even before leading blanks.
    const LookupCase cases[] = {
        {"C", COMMAND_COMMAND, ""},     {"COP", COPY_COMMAND, ""},
        {"S", SHELL_COMMAND, ""},       {"SO", SORT_COMMAND, ""},
        {"SE", SELECT_COMMAND, ""},     {"SU", SUBCOPY_COMMAND, ""},
        {"M", MARK_COMMAND, ""},        {"MO", MOVE_COMMAND, ""},
        {"R", REFRESH_COMMAND, ""},     {"REN", RENAME_COMMAND, ""},
        {"P", PAGEUP_COMMAND, ""},      {"PAGED", PAGEDOWN_COMMAND, ""},
        {"T", TOP_COMMAND, ""},         {"B", BOTTOM_COMMAND, ""},
        {"A", ATTRIBUTE_COMMAND, ""},   {"E", ERASE_COMMAND, ""},
        {"L", LISTS_COMMAND, ""},       {"Q", QUIT_COMMAND, ""},
        {"ATTRIBUTE", ATTRIBUTE_COMMAND, ""},
        {"sort name a", SORT_COMMAND, "name a"},
        {"  SoRt    NAME  A", SORT_COMMAND, "NAME  A"},
        {"SORTX NAME", -1, "SORTX NAME"},
        {"ATTRIBUTES", -1, "ATTRIBUTES"},
        {"X", -1, "X"},
        {"COPYING", -1, "COPYING"},
        {"   ", -1, "   "},
        {"", -1, ""},
    };
    for (const LookupCase& c : cases) {
        char buffer[64];
        strcpy(buffer, c.text);
        char* position = buffer;
        EXPECT_EQ(c.row, LookupCommand(&position)) << c.text;
        EXPECT_STREQ(c.rest, position) << c.text;
    }
}

TEST_F(CommandStrings, EachCommandGetsItsArgumentUpToTheTilde) {
    struct RunCase {
        const char* text;
        const char* calls;
        int result;
    };
    // Unknown words are passed over until a command word turns up, so FOO SORT NAME A sorts. The
    // rest up to the tilde is then its argument, which is why SORT QUIT doesn't quit but SORT NAME
    // A~QUIT does, after the sort. Nothing behind a QUIT runs.
    const RunCase cases[] = {
        {"MARK MARK~SORT MARK A", "MARK[MARK] SORT[MARK A]", 0},
        {"FOO SORT NAME A", "SORT[NAME A]", 0},
        {"sort name a", "SORT[name a]", 0},
        {"FOO BAR", "", 0},
        {"QUIT~SORT", "", 1},
        {"SORT NAME A~QUIT", "SORT[NAME A]", 1},
        {"quit", "", 1},
        {"Q", "", 1},
        {"FOO QUIT", "", 1},
        {"SORT QUIT", "SORT[QUIT]", 0},
        {"TOP   ~  BOTTOM", "TOP[] BOTTOM[]", 0},
        {"SORT~~MARK", "SORT[] MARK[]", 0},
        {"~SORT", "SORT[]", 0},
        {"MARK~", "MARK[]", 0},
        {"COMMAND K / //ERR", "COMMAND[K / //ERR]", 0},
        {"LISTS CLEAR A:\\ /D", "LISTS[CLEAR A:\\ /D]", 0},
        {"SELECT~PAGEDOWN~PAGEUP", "SELECT[] PAGEDOWN[] PAGEUP[]", 0},
        {"", "", 0},
        {"      ", "", 0},
    };
    for (const RunCase& c : cases) {
        int result = -9;
        EXPECT_EQ(c.calls, Run(c.text, &result)) << c.text;
        EXPECT_EQ(c.result, result) << c.text;
    }
}

TEST_F(CommandStrings, FunctionKeysMapToTheirSlots) {
    struct SlotCase {
        KeyCode key;
        int slot;
    };
    // Four runs of ten codes give slots 0 to 39: plain from 0x3B, Shift from 0x54, Ctrl from 0x5E,
    // Alt from 0x68. So 0x5F00 is 0x5F - 0x5E + 20 = 21. Codes just outside the runs give -1, as
    // does 0x3B0D, whose low byte is not zero.
    const SlotCase cases[] = {
        {0x3B00, 0},  {0x4400, 9},  {0x5400, 10}, {0x5D00, 19}, {0x5E00, 20},
        {0x6700, 29}, {0x6800, 30}, {0x7100, 39},
        {0x3A00, -1}, {0x4500, -1}, {0x5300, -1}, {0x7200, -1}, {0x8500, -1},
        {0x3B0D, -1}, {0x1E00, -1}, {0x1C0D, -1},
    };
    for (const SlotCase& c : cases) EXPECT_EQ(c.slot, FunctionKeySlot(c.key)) << std::hex << c.key;
}

TEST_F(CommandStrings, FunctionKeyRunsItsSlot) {
    strcpy(options.pfCommands[21], "SORT EXT A");  // Ctrl+F2
    strcpy(options.pfCommands[2], "MARK~QUIT");    // F3
    // The results differ from RunCommand's: 1 means the slot ran, -1 that it asked to quit, and 0
    // that the key has no slot.
    EXPECT_EQ(1, RunFunctionKey(0x5F00));
    EXPECT_EQ(-1, RunFunctionKey(0x3D00));
    EXPECT_EQ(0, RunFunctionKey(0x1E00));
    std::string joined;
    for (const std::string& call : calls) joined += call + " ";
    EXPECT_EQ("SORT[EXT A] MARK[] ", joined);
    EXPECT_STREQ("MARK~QUIT", options.pfCommands[2]);
    // F1 runs a slot that a profile filled as any other key does (while it
    // is blank F1 opens the help window, see help_window_test.cpp).
    calls.clear();
    strcpy(options.pfCommands[0], "MARK CLEAR");
    EXPECT_EQ(1, RunFunctionKey(KEY_F1));
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("MARK[CLEAR]", calls[0]);
}

TEST_F(CommandStrings, FullSlotEndsAtItsOwnEnd) {
    // 64 bytes without a NUL, and the next slot right behind it.
    memcpy(options.pfCommands[4], "SORT ", 5);
    // Fills the slot to its last byte, so a reader that waited for a NUL would run on into slot 5
    // and bring its Bs into the argument.
    memset(options.pfCommands[4] + 5, 'A', COMMAND_SLOT_SIZE - 5);
    strcpy(options.pfCommands[5], "BBBB");
    EXPECT_EQ(1, RunFunctionKey(0x3F00));
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("SORT[" + std::string(COMMAND_SLOT_SIZE - 5, 'A') + "]", calls[0]);
}

TEST(TextScan, StepsOverBlanksAndWords) {
    char text[] = "  ONE   TWO";
    EXPECT_EQ(text + 2, SkipBlanks(text));
    EXPECT_EQ(text + 2, SkipBlanks(text + 2));
    EXPECT_EQ(text + 5, SkipWord(text + 2));
    // SkipToken passes the word and the blanks behind it: from ONE at offset 2 the word ends at 5
    // and the next one begins at 8.
    EXPECT_EQ(text + 8, SkipToken(text + 2));
    EXPECT_EQ(text + 11, SkipToken(text + 8));
    EXPECT_EQ(text + 11, SkipWord(text + 11));
    // A blank at the position: SkipWord stays, SkipToken only skips blanks.
    EXPECT_EQ(text, SkipWord(text));
    const char* constant = "A";
    EXPECT_EQ(constant + 1, SkipToken(constant));
}

}  // namespace
