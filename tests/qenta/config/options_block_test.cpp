// The options block is a file format: these tests pin its bytes at their
// offsets, as the profile compiler and older program files rely on them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qenta/config/options_block.h"

namespace {

// Points into the live global rather than a copy. The tests read by raw offset, so a field that
// moved or gained padding fails here even if code using its name still works.
const uint8_t* BlockBytes() { return reinterpret_cast<const uint8_t*>(&options); }

// The explicit count keeps embedded NULs in the result, so fillers and terminators are compared
// too. The caller must keep offset + count within the block's 5124 bytes.
std::string BytesAt(int offset, int count) {
    return std::string(reinterpret_cast<const char*>(BlockBytes()) + offset, count);
}

TEST(OptionsBlock, MarkerStandsRightBeforeTheBlock) {
    const char* image = reinterpret_cast<const char*>(&optionsImage);
    // The length 16 takes in the NUL after the 15 marker characters; without it the string would
    // end at the NUL.
    EXPECT_EQ(std::string(image, 16), std::string("THE_PRO_OPTIONS\0", 16));
    EXPECT_EQ(image + 16, reinterpret_cast<const char*>(&options));
    EXPECT_EQ(sizeof(OptionsBlock), 5124u);
}

TEST(OptionsBlock, AttributeAndCursorDefaults) {
    const uint8_t mono[18] = {0x07, 0x70, 0x07, 0x07, 0x07, 0x70, 0x07, 0x07, 0x07,
                              0x07, 0x07, 0x70, 0x07, 0x70, 0x07, 0x77, 0x70, 0xF0};
    const uint8_t colour[18] = {0x02, 0x17, 0x03, 0x07, 0x03, 0x03, 0x0E, 0x07, 0x17,
                                0x03, 0x0E, 0x71, 0x17, 0x70, 0x17, 0x14, 0x70, 0xF0};
    EXPECT_EQ(0, std::memcmp(BlockBytes() + 0, mono, 18));
    // The two 18-byte tables lie back to back, which puts the cursor words at 36.
    EXPECT_EQ(0, std::memcmp(BlockBytes() + 18, colour, 18));
    // Little-endian 32-bit words at 36 and 48.
    const uint8_t cursors[24] = {0x0C, 0x0B, 0, 0, 0x0C, 0x06, 0, 0, 0x00, 0xB0, 0, 0,
                                 0x07, 0x06, 0, 0, 0x06, 0x03, 0, 0, 0x00, 0xB8, 0, 0};
    // The low byte comes first: 0C 0B 00 00 is the word 0x0B0C.
    EXPECT_EQ(0, std::memcmp(BlockBytes() + 36, cursors, 24));
}

TEST(OptionsBlock, LabelLinesAreEightyCharactersAndANul) {
    for (int line = 0; line < 8; line++) {
        // Eight lines of 81 bytes end at 60 + 648 = 708, where the command slots start.
        int offset = 60 + 81 * line;
        EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(BlockBytes()) + offset), 80u)
            << "line " << line;
        EXPECT_EQ(BlockBytes()[offset + 80], 0);
    }
    EXPECT_EQ(BytesAt(60, 16), "F1= Help        ");
    // Shift+F1's label field, columns 4-14 of line 2, begins with a blank.
    EXPECT_EQ(BytesAt(60 + 2 * 81 + 4, 11), " A: /D     ");
    EXPECT_EQ(BytesAt(60 + 7 * 81 + 63, 17), "F10A= Put Safe   ");
}

TEST(OptionsBlock, CommandSlotsHoldTheirStringsThenZeros) {
    struct Slot {
        int slot;
        const char* text;
    } slots[] = {
        {0, "                       "}, {1, "COMMAND TQB /"}, {2, "QUIT"},
        {9, "SHELL"}, {10, "LISTS CLEAR A:\\ /D"}, {17, "REFRESH"},
        {20, "SORT NAME A"}, {29, "SORT UNSORT A"}, {30, "MARK MARK"},
        {38, "COMMAND K / //ERR"}, {39, "MARK PUT"},
    };
    for (const Slot& s : slots) {
        // Slot 39, the last, starts at 3204 and ends at 3268, where the string options begin.
        int offset = 708 + 64 * s.slot;
        size_t length = std::strlen(s.text);
        EXPECT_EQ(BytesAt(offset, length), s.text) << "slot " << s.slot;
        // Slot 0 holds 23 blanks, so its zeros are checked from byte 23.
        for (int i = length; i < 64; i++)
            ASSERT_EQ(BlockBytes()[offset + i], 0) << "slot " << s.slot << " byte " << i;
    }
}

TEST(OptionsBlock, StringOptionsWithTheirFillers) {
    auto expect = [](int offset, std::string head, int blanks) {
        // Head and blanks together make 17 bytes, then come the NUL between them and 14 closing
        // NULs: "DD" needs 15 blanks.
        std::string want = head + std::string(1, '\0') + std::string(blanks, ' ') +
                           std::string(14, '\0');
        ASSERT_EQ(want.size(), 32u);
        EXPECT_EQ(BytesAt(offset, 32), want) << "offset " << offset;
    };
    expect(3268, "Format", 11);
    expect(3300, "\x9F", 16);
    expect(3332, "DD", 15);
    expect(3364, "25", 15);
    expect(3396, "", 17);
}

TEST(OptionsBlock, OneCharacterOptionsAndBlankFiller) {
    const std::string want = std::string("TB\x10NYNYYYYNYPN") + "\xF1" + "YSYPYN" +
                             std::string(11, ' ');
    EXPECT_EQ(BytesAt(3428, 32), want);
    EXPECT_EQ(options.SHADOWBOXES, 'N');
    // Plain char may be signed, and 0xF1 would then compare as a negative number.
    EXPECT_EQ(static_cast<uint8_t>(options.SAFECHAR), 0xF1);
}

TEST(OptionsBlock, AltSlotsAreEmptyUpToTheEnd) {
    for (int i = 3460; i < 5124; i++) ASSERT_EQ(BlockBytes()[i], 0) << "byte " << i;
    // Ties the named last slot to the raw end: 26 slots of 64 bytes fill 3460 to 5124.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&options.altCommands[25]) + 64,
              BlockBytes() + 5124);
}

}  // namespace
