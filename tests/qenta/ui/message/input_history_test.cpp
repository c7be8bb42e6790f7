// The input history's store on its own: making room, the closing NUL, and
// the walks with their wrap-around.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qenta/ui/input_history.h"
#include "qenta/ui/message.h"
#include "tests/support/state_reset.h"

namespace {

// The store is global, so it is reset on both sides of a test; otherwise entries would leak into
// the next one.
class History : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobalState(); }
    void TearDown() override { ResetGlobalState(); }

    // Entries lie end to end, each with its NUL, so the text from an offset stops at the end of
    // that entry.
    static std::string Entry(int offset) { return inputHistory.text + offset; }
    // n entries of 49 characters: 50 bytes each, so used = 50 * n.
    static void FillWithEntries(int n) {
        // Each entry repeats its own letter, a for the oldest, so the first byte of the store
        // tells which entries were dropped.
        for (int i = 0; i < n; i++) HistoryAdd(std::string(49, char('a' + i)).c_str());
    }
};

TEST_F(History, AddKeepsEntriesOldestFirstWithTheClosingNul) {
    HistoryAdd("COPY A:\\");
    HistoryAdd("SORT NAME A");
    EXPECT_EQ(Entry(0), "COPY A:\\");
    EXPECT_EQ(Entry(9), "SORT NAME A");
    // 8 characters and a NUL make 9, 11 and a NUL make 12: 21 in all. The closing NUL at that
    // offset is not counted.
    EXPECT_EQ(inputHistory.used, 21);
    EXPECT_EQ(inputHistory.text[21], 0);
    EXPECT_EQ(inputHistory.current, 9);  // the new line becomes current
    HistoryAdd("");                      // ignored
    EXPECT_EQ(inputHistory.used, 21);
}

TEST_F(History, PrevAndNextWrapAround) {
    HistoryAdd("COPY A:\\");
    HistoryAdd("SORT NAME A");
    // The walk starts from the newest entry, which the last add made current, so the first step
    // already goes to the older one.
    EXPECT_STREQ(HistoryPrev(), "COPY A:\\");
    EXPECT_STREQ(HistoryPrev(), "SORT NAME A");  // from the oldest to the newest
    EXPECT_STREQ(HistoryNext(), "COPY A:\\");    // from the newest to the oldest
    EXPECT_STREQ(HistoryNext(), "SORT NAME A");
}

TEST_F(History, WalksOverEntriesOfOneCharacterAndASingleEntry) {
    HistoryAdd("X");
    EXPECT_STREQ(HistoryPrev(), "X");
    EXPECT_STREQ(HistoryNext(), "X");
    HistoryAdd("Y");
    HistoryAdd("Z");
    EXPECT_STREQ(HistoryPrev(), "Y");
    EXPECT_STREQ(HistoryPrev(), "X");
    EXPECT_STREQ(HistoryPrev(), "Z");
}

TEST_F(History, AFullStoreDropsTheOldestEntriesUntilTheLineFits) {
    FillWithEntries(4);
    ASSERT_EQ(inputHistory.used, 200);
    HistoryAdd(std::string(60, 'n').c_str());
    // 200 + 60 reaches 255: the oldest goes, 150 + 60 fits.
    EXPECT_EQ(Entry(0), std::string(49, 'b'));
    // The 61 is the new line's 60 characters and its NUL.
    EXPECT_EQ(inputHistory.used, 150 + 61);
    EXPECT_EQ(inputHistory.current, 150);
    EXPECT_EQ(Entry(150), std::string(60, 'n'));
    EXPECT_EQ(inputHistory.text[211], 0);
}

TEST_F(History, RoomIsMadeOnlyFromUsedPlusLength255) {
    struct Case { int length; int oldestLeft; };
    // 200 + 54 = 254 keeps the oldest entry, while 200 + 55 = 255 drops it.
    for (Case c : {Case{54, 'a'}, Case{55, 'b'}}) {
        HistoryClear();
        FillWithEntries(4);
        HistoryAdd(std::string(c.length, 'n').c_str());
        EXPECT_EQ(inputHistory.text[0], c.oldestLeft) << "length " << c.length;
    }
}

TEST_F(History, ALineLongerThanTheStoreIsKeptCutInsteadOfEmptyingItForEver) {
    HistoryAdd("OLD");
    HistoryAdd(std::string(300, 'L').c_str());
    // The line is cut to 254 characters; with its NUL that makes 255, and the closing NUL takes
    // the byte after. OLD had to go to make room.
    EXPECT_EQ(Entry(0), std::string(254, 'L'));
    EXPECT_EQ(inputHistory.used, 255);
    EXPECT_EQ(inputHistory.text[255], 0);
}

TEST_F(History, DeleteMovesTheRestDownAndIgnoresTheClosingNul) {
    HistoryAdd("ONE");
    HistoryAdd("TWO");
    HistoryAdd("THREE");
    HistoryDelete(inputHistory.used);  // the closing NUL: no entry there
    EXPECT_EQ(inputHistory.used, 14);
    // Offset 4 is where TWO starts. Its 4 bytes go, so 14 becomes 10 and THREE moves down to
    // offset 4.
    HistoryDelete(4);
    EXPECT_EQ(Entry(0), "ONE");
    EXPECT_EQ(Entry(4), "THREE");
    EXPECT_EQ(inputHistory.used, 10);
    EXPECT_EQ(inputHistory.text[10], 0);
}

TEST_F(History, WalksOnAnEmptyStoreGiveAnEmptyText) {
    // An empty store yields an empty string, not a null pointer, so the result can be read without
    // a test.
    EXPECT_STREQ(HistoryPrev(), "");
    EXPECT_STREQ(HistoryNext(), "");
    EXPECT_EQ(inputHistory.current, 0);
}

}  // namespace
