// The Alt+letter command keys of the file list and the pause after a child
// command.
#include <string>

#include "message_fixture.h"

namespace {

// Runner stands in for the child command. It is static, so it records into static members that
// outlive a test; SetUp clears ranText and runs so that no count carries over.
class AltKeys : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        ranText.clear();
        runs = 0;
    }
    static int Runner(const char* text) {
        ranText = text;
        runs++;
        // The cursor is sampled while the command runs, because the state the child sees can't be
        // checked after AltCommand returns. The row text is not needed and stays empty.
        runnerCursor = {MemCursorRow(), MemCursorColumn(), MemCursorShape(), MemCursorVisible(), ""};
        return 0;
    }
    static inline std::string ranText;
    static inline int runs;
    static inline CursorAtRead runnerCursor;
};

TEST_F(AltKeys, TheLettersFollowTheKeyboardsScanCodes) {
    // The PC keyboard's letter rows: q..p from 0x10, a..l from 0x1E, z..m from 0x2C.
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const int firstScan[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; r++) {
        for (int i = 0; rows[r][i]; i++) {
            char letter = rows[r][i];
            // An Alt key has its scan code in the high byte and a zero character byte: for w, r is
            // 0 and i is 1, so 0x11 becomes 0x1100 and the index is 22.
            KeyCode alt = static_cast<KeyCode>((firstScan[r] + i) << 8);
            EXPECT_EQ(AltLetterIndex(alt), letter - 'a') << letter;
            // The same scan code with a character is the letter typed, not Alt.
            EXPECT_EQ(AltLetterIndex(alt | letter), -1) << letter;
        }
    }
}

TEST_F(AltKeys, OtherKeysAreNotTaken) {
    for (KeyCode key : {KEY_F1, KEY_ENTER, KEY_ESC, KEY_HOME, KEY_GREY_HOME, KeyCode(0x7800)}) {
        // 0 tells the caller that the key was not taken; a letter key gives 1 even when its slot
        // is empty.
        EXPECT_EQ(AltCommand(key), 0) << std::hex << key;
    }
    EXPECT_TRUE(MemBeeps().empty());
}

TEST_F(AltKeys, AnEmptySlotBeeps) {
    messageState.altCommandRunner = Runner;
    EXPECT_EQ(AltCommand(KEY_ALT_Q), 1);
    EXPECT_EQ(ErrorBeeps(), 1);
    EXPECT_EQ(runs, 0);
    // No key was queued, so a pause after the beep would count as an underrun here.
    EXPECT_EQ(MemKeyUnderruns(), 0);
}

TEST_F(AltKeys, ASlotRunsItsTextThenPauses) {
    SetAltSlot(25, "+echo %1");
    messageState.altCommandRunner = Runner;
    // This key answers the pause; the pending count of 0 below shows that it was read.
    MemPushKey(Char(' '));
    EXPECT_EQ(AltCommand(KEY_ALT_Z), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranText, "+echo %1");
    // The child gets the cursor visible in the top-left corner.
    EXPECT_EQ(runnerCursor.row, 0);
    EXPECT_EQ(runnerCursor.column, 0);
    EXPECT_EQ(runnerCursor.shape, 0);
    EXPECT_TRUE(runnerCursor.visible);
    EXPECT_EQ(MemStdout(), "\nPress any key to continue...\n");
    EXPECT_EQ(MemPendingKeys(), 0u);
    EXPECT_EQ(MemKeyUnderruns(), 0);
    EXPECT_TRUE(MemBeeps().empty());
}

TEST_F(AltKeys, ASlotWithoutItsNulIsCutAtTheSlot) {
    // Every byte is filled, the last one too, so no NUL ends the slot. Reading on into slot 1
    // would show as f after the e's.
    memset(options.altCommands[0], 'e', COMMAND_SLOT_SIZE);
    memset(options.altCommands[1], 'f', COMMAND_SLOT_SIZE);
    messageState.altCommandRunner = Runner;
    messageState.CommandQuiet = true;
    EXPECT_EQ(AltCommand(0x1E00), 1);
    EXPECT_EQ(ranText, std::string(COMMAND_SLOT_SIZE, 'e'));
}

TEST_F(AltKeys, QuietCommandsDoNotWait) {
    SetAltSlot(2, "dir");
    messageState.altCommandRunner = Runner;
    messageState.CommandQuiet = true;
    // The key must still be pending at the end, which proves that a quiet command reads nothing.
    MemPushKey(Char(' '));
    EXPECT_EQ(AltCommand(KEY_ALT_C), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(MemStdout(), "");
    EXPECT_EQ(MemPendingKeys(), 1u);
}

TEST_F(AltKeys, WithoutARunnerTheSlotStillPauses) {
    SetAltSlot(2, "dir");
    MemPushKey(Char(' '));
    EXPECT_EQ(AltCommand(KEY_ALT_C), 1);
    EXPECT_EQ(MemStdout(), "\nPress any key to continue...\n");
    EXPECT_EQ(MemPendingKeys(), 0u);
}

}  // namespace
