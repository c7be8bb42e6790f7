// The key decoder on recorded terminal byte sequences: legacy bytes, xterm
// and VT sequences with modifiers, the kitty keyboard protocol's key and
// modifier reports, mouse reports, and the lone-Esc timeout; and the rule
// that makes two left presses a double click.
#include <gtest/gtest.h>

#include <string>

#include "qenta/platform/term_keys.h"
#include "qenta/platform/term_mouse.h"

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    int taken;            // bytes the first key takes
    uint16_t code;        // scan << 8 | character (ignored for status 0)
    uint8_t status;       // KEY_STATUS_CHARACTER, KEY_STATUS_SHIFT_REPORT or 0
    uint16_t shiftState;
    // A mouse report (status MOUSE): the event and its cell, 0-based.
    ConsoleMouse mouse = MOUSE_NONE;
    int row = 0, column = 0;
};

constexpr uint8_t CHAR = KEY_STATUS_CHARACTER;
constexpr uint8_t SHIFT = KEY_STATUS_SHIFT_REPORT;
constexpr uint8_t MOUSE = KEY_STATUS_MOUSE;

const DecodeCase decodeCases[] = {
    // Plain bytes.
    {"letter", "a", 1, 0x1E61, CHAR, 0},
    {"capital", "Q", 1, 0x1051, CHAR, 0},
    {"digit", "7", 1, 0x0837, CHAR, 0},
    {"space", " ", 1, 0x3920, CHAR, 0},
    {"enter", "\r", 1, 0x1C0D, CHAR, 0},
    {"backspace del", "\x7f", 1, 0x0E08, CHAR, 0},
    {"backspace bs", "\x08", 1, 0x0E08, CHAR, 0},
    {"tab", "\t", 1, 0x0F09, CHAR, 0},
    {"ctrl r", "\x12", 1, 0x1312, CHAR, 0x04},
    {"utf8 e acute", "\xc3\xa9", 2, 0x0082, CHAR, 0},
    {"utf8 without cp437 glyph", "\xe2\x82\xac", 3, 0, 0, 0},
    // Alt as Esc prefix.
    {"alt x", "\x1bx", 2, 0x2D00, CHAR, 0x08},
    {"alt capital a", "\x1b" "A", 2, 0x1E00, CHAR, 0x08},
    {"alt digit 1", "\x1b" "1", 2, 0x7800, CHAR, 0x08},
    {"alt shift 1", "\x1b!", 2, 0x7800, CHAR, 0x08},
    {"alt shift equals", "\x1b+", 2, 0x8300, CHAR, 0x08},
    {"alt shift comma", "\x1b<", 2, 0x3300, CHAR, 0x08},
    // Function keys, every notation.
    {"f1 ss3", "\x1bOP", 3, 0x3B00, CHAR, 0},
    {"f4 ss3", "\x1bOS", 3, 0x3E00, CHAR, 0},
    {"f5", "\x1b[15~", 5, 0x3F00, CHAR, 0},
    {"f10", "\x1b[21~", 5, 0x4400, CHAR, 0},
    {"f1 linux console", "\x1b[[A", 4, 0x3B00, CHAR, 0},
    {"f1 rxvt", "\x1b[11~", 5, 0x3B00, CHAR, 0},
    {"shift f1", "\x1b[1;2P", 6, 0x5400, CHAR, 0x02},
    {"ctrl f3", "\x1b[1;5R", 6, 0x6000, CHAR, 0x04},
    {"alt f10", "\x1b[21;3~", 7, 0x7100, CHAR, 0x08},
    {"shift f10", "\x1b[21;2~", 7, 0x5D00, CHAR, 0x02},
    {"ctrl f10", "\x1b[21;5~", 7, 0x6700, CHAR, 0x04},
    // The grey cursor block.
    {"up", "\x1b[A", 3, 0x48E0, CHAR, 0},
    {"up ss3", "\x1bOA", 3, 0x48E0, CHAR, 0},
    {"shift down", "\x1b[1;2B", 6, 0x50E0, CHAR, 0x02},
    {"ctrl end", "\x1b[1;5F", 6, 0x75E0, CHAR, 0x04},
    {"ctrl pgdn", "\x1b[6;5~", 6, 0x76E0, CHAR, 0x04},
    {"insert", "\x1b[2~", 4, 0x52E0, CHAR, 0},
    {"delete", "\x1b[3~", 4, 0x53E0, CHAR, 0},
    {"home vt", "\x1b[1~", 4, 0x47E0, CHAR, 0},
    {"home xterm", "\x1b[H", 3, 0x47E0, CHAR, 0},
    {"end rxvt", "\x1b[8~", 4, 0x4FE0, CHAR, 0},
    {"alt left", "\x1b[1;3D", 6, 0x9B00, CHAR, 0x08},
    {"keypad 5 linux console", "\x1b[G", 3, 0x4C00, CHAR, 0},
    // The keypad in application mode.
    {"application keypad 7", "\x1bOw", 3, 0x4737, CHAR, 0},
    {"application keypad 0", "\x1bOp", 3, 0x5230, CHAR, 0},
    {"application keypad minus", "\x1bOm", 3, 0x4A2D, CHAR, 0},
    {"application keypad enter", "\x1bOM", 3, 0xE00D, CHAR, 0},
    // Shift+F3 to Shift+F10 of the Linux console and rxvt (their F13-F20);
    // F11 itself stays F11 on an xterm.
    {"linux console shift f3", "\x1b[25~", 5, 0x5600, CHAR, 0x02},
    {"linux console shift f5", "\x1b[28~", 5, 0x5800, CHAR, 0x02},
    {"linux console shift f10", "\x1b[34~", 5, 0x5D00, CHAR, 0x02},
    {"xterm f11", "\x1b[23~", 5, 0x8500, CHAR, 0},
    // rxvt's own modifier forms; the $ of Shift ends the sequence and does
    // not swallow the next key.
    {"rxvt ctrl f1", "\x1b[11^", 5, 0x5E00, CHAR, 0x04},
    {"rxvt ctrl shift f3", "\x1b[13@", 5, 0x6000, CHAR, 0x06},
    {"rxvt shift home then a key", "\x1b[7$a", 4, 0x47E0, CHAR, 0x02},
    {"rxvt ctrl pgdn", "\x1b[6^", 4, 0x76E0, CHAR, 0x04},
    {"rxvt shift up", "\x1b[a", 3, 0x48E0, CHAR, 0x02},
    {"rxvt ctrl left", "\x1bOd", 3, 0x73E0, CHAR, 0x04},
    {"back tab", "\x1b[Z", 3, 0x0F00, CHAR, 0x02},
    // Sequences that carry no key.
    {"focus in", "\x1b[I", 3, 0, 0, 0},
    {"device attributes reply", "\x1b[?62;22c", 9, 0, 0, 0},
    {"kitty flags reply", "\x1b[?0u", 5, 0, 0, 0},
    {"unknown tilde", "\x1b[99~", 5, 0, 0, 0},
    // The kitty keyboard protocol (flags 1, 2, 4, 8).
    {"kitty letter", "\x1b[97u", 5, 0x1E61, CHAR, 0},
    {"kitty letter press explicit", "\x1b[97;1:1u", 9, 0x1E61, CHAR, 0},
    {"kitty letter repeat", "\x1b[97;1:2u", 9, 0x1E61, CHAR, 0},
    {"kitty letter release", "\x1b[97;1:3u", 9, 0, 0, 0},
    {"kitty shifted with alternate", "\x1b[49:33;2u", 10, 0x0221, CHAR, 0x02},
    {"kitty shifted without alternate", "\x1b[97;2u", 7, 0x1E41, CHAR, 0x02},
    {"kitty caps lock letter", "\x1b[97;65u", 8, 0x1E41, CHAR, 0x40},
    {"kitty ctrl m is not enter", "\x1b[109;5u", 8, 0x320D, CHAR, 0x04},
    {"kitty enter", "\x1b[13u", 5, 0x1C0D, CHAR, 0},
    {"kitty esc", "\x1b[27u", 5, 0x011B, CHAR, 0},
    {"kitty backspace", "\x1b[127u", 6, 0x0E08, CHAR, 0},
    {"kitty alt q", "\x1b[113;3u", 8, 0x1000, CHAR, 0x08},
    {"kitty non-ascii", "\x1b[252u", 6, 0x0081, CHAR, 0},
    {"kitty keypad up", "\x1b[57419u", 8, 0x4800, CHAR, 0},
    {"kitty shift keypad up", "\x1b[57419;2u", 10, 0x4838, CHAR, 0x02},
    {"kitty keypad 8", "\x1b[57407u", 8, 0x4838, CHAR, 0},
    {"kitty arrow release", "\x1b[1;1:3A", 8, 0, 0, 0},
    {"kitty shift arrow press", "\x1b[1;2:1B", 8, 0x50E0, CHAR, 0x02},
    {"kitty f3", "\x1b[13~", 5, 0x3D00, CHAR, 0},
    // With the text of the key (flag 16): AltGr+Q of a German layout types
    // @, AltGr+sharp s a backslash; Shift and Caps Lock are in the text.
    {"kitty altgr text", "\x1b[113;1;64u", 11, 0x0340, CHAR, 0},
    {"kitty altgr backslash", "\x1b[223;;92u", 10, 0x2B5C, CHAR, 0},
    {"kitty non-ascii text", "\x1b[246:214;2;214u", 16, 0x0099, CHAR, 0x02},
    {"kitty caps lock text", "\x1b[97;65;65u", 11, 0x1E41, CHAR, 0x40},
    {"kitty ctrl ignores text", "\x1b[97;5;97u", 10, 0x1E01, CHAR, 0x04},
    // Modifiers pressed and released alone.
    {"left shift press", "\x1b[57441;2u", 10, 0, SHIFT, 0x02},
    {"left shift press without own bit", "\x1b[57441u", 8, 0, SHIFT, 0x02},
    {"left shift release", "\x1b[57441;1:3u", 12, 0, SHIFT, 0x00},
    {"left shift release with stale bit", "\x1b[57441;2:3u", 12, 0, SHIFT, 0x00},
    {"right shift press", "\x1b[57447;2u", 10, 0, SHIFT, 0x01},
    {"ctrl press", "\x1b[57442;5u", 10, 0, SHIFT, 0x0104},
    {"right alt press", "\x1b[57449;3u", 10, 0, SHIFT, 0x0808},
    {"alt release with shift held", "\x1b[57443;4:3u", 12, 0, SHIFT, 0x02},
    {"caps lock on", "\x1b[57358;65u", 11, 0, SHIFT, 0x40},
    {"shift while caps lock on", "\x1b[57441;66u", 11, 0, SHIFT, 0x42},
    // Mouse reports as xterm, tmux and kitty send them in the SGR form:
    // button ; column ; row from 1, M a press and m a release.
    {"sgr left press", "\x1b[<0;10;7M", 10, 0, MOUSE, 0, MOUSE_LEFT, 6, 9},
    {"sgr left release", "\x1b[<0;10;7m", 10, 0, 0, 0},
    {"sgr top left cell", "\x1b[<0;1;1M", 9, 0, MOUSE, 0, MOUSE_LEFT, 0, 0},
    {"sgr wide terminal column", "\x1b[<0;250;60M", 12, 0, MOUSE, 0, MOUSE_LEFT, 59, 249},
    {"sgr middle press", "\x1b[<1;4;3M", 9, 0, MOUSE, 0, MOUSE_MIDDLE, 2, 3},
    {"sgr right press", "\x1b[<2;4;3M", 9, 0, MOUSE, 0, MOUSE_RIGHT, 2, 3},
    {"sgr wheel up", "\x1b[<64;40;12M", 12, 0, MOUSE, 0, MOUSE_WHEEL_UP, 11, 39},
    {"sgr wheel down", "\x1b[<65;40;12M", 12, 0, MOUSE, 0, MOUSE_WHEEL_DOWN, 11, 39},
    {"sgr ctrl left press", "\x1b[<16;3;2M", 10, 0, MOUSE, 0x04, MOUSE_LEFT, 1, 2},
    {"sgr alt wheel down", "\x1b[<73;3;2M", 10, 0, MOUSE, 0x08, MOUSE_WHEEL_DOWN, 1, 2},
    {"sgr drag motion", "\x1b[<32;11;7M", 11, 0, 0, 0},
    {"sgr wheel right", "\x1b[<67;11;7M", 11, 0, 0, 0},
    // The older X10 form, each number + 32 in one byte; release is button 3.
    {"x10 left press", "\x1b[M *'", 6, 0, MOUSE, 0, MOUSE_LEFT, 6, 9},
    {"x10 release", "\x1b[M#*'", 6, 0, 0, 0},
    {"x10 wheel down then a key", "\x1b[Ma!!q", 6, 0, MOUSE, 0, MOUSE_WHEEL_DOWN, 0, 0},
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, RecordedSequence) {
    const DecodeCase& c = GetParam();
    TermKeysForTerminal(nullptr);  // no keys held from an earlier case
    ConsoleKey key = {0xEE, 0xEE, 0xEE, 0xEEEE};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
    int taken = DecodeTermKey(bytes, static_cast<int>(c.bytes.size()), true, &key);
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(key.status, c.status);
    if (c.status == MOUSE) {
        EXPECT_EQ(key.mouse, c.mouse);
        EXPECT_EQ(key.mouseRow, c.row);
        EXPECT_EQ(key.mouseColumn, c.column);
        EXPECT_EQ(key.shiftState, c.shiftState) << std::hex << key.shiftState;
    } else if (c.status != 0) {
        EXPECT_EQ(key.scan << 8 | key.character, c.code) << std::hex << (key.scan << 8 | key.character);
        EXPECT_EQ(key.shiftState, c.shiftState) << std::hex << key.shiftState;
        EXPECT_EQ(key.mouse, MOUSE_NONE);
    }
}

INSTANTIATE_TEST_SUITE_P(Recorded, DecodeTest, ::testing::ValuesIn(decodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

int Decode(const std::string& bytes, bool moreMayCome, ConsoleKey* key) {
    return DecodeTermKey(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                         moreMayCome, key);
}

TEST(DecodeTermKey, IncompleteSequencesWaitThenStandAlone) {
    ConsoleKey key;
    // While more may come, a prefix is not a key.
    for (const char* prefix :
         {"\x1b", "\x1b[", "\x1b[1;", "\x1b[1;2", "\x1bO", "\x1b[[", "\xc3", "\x1b[<0;10", "\x1b[M *"})
        EXPECT_EQ(Decode(prefix, true, &key), 0) << prefix + 1;

    // After the timeout: a lone Esc is the Esc key.
    EXPECT_EQ(Decode("\x1b", false, &key), 1);
    EXPECT_EQ(key.scan << 8 | key.character, 0x011B);
    // A cut-off CSI is Alt+[ and leaves the rest to decode as typed.
    EXPECT_EQ(Decode("\x1b[1;", false, &key), 2);
    EXPECT_EQ(key.shiftState, 0x08);
    // A cut-off UTF-8 character is dropped.
    EXPECT_EQ(Decode("\xc3", false, &key), 1);
    EXPECT_EQ(key.status, 0);
}

TEST(DecodeTermKey, ASequenceThatNeverEndsIsNotWaitedFor) {
    // Esc [ and a long run of digits (a paste, line noise): the decoder
    // gives up on it at its limit, so the reader's buffer cannot fill with
    // a sequence it waits on for ever.
    ConsoleKey key;
    std::string endless = "\x1b[" + std::string(TERM_KEY_MAX_SEQUENCE, '1');
    EXPECT_EQ(Decode(endless, true, &key), 2);
    EXPECT_EQ(key.status, KEY_STATUS_CHARACTER);
    std::string digits = "\x1bO" + std::string(TERM_KEY_MAX_SEQUENCE, '5');
    EXPECT_GT(Decode(digits, true, &key), 0);
    // Below the limit it still waits.
    EXPECT_EQ(Decode("\x1b[" + std::string(TERM_KEY_MAX_SEQUENCE - 3, '1'), true, &key), 0);
}

TEST(DecodeTermKey, KeysInOneReadComeOutOneByOne) {
    // Shift+Down, F1, Alt+x and Esc as one burst of bytes (Esc last, so it
    // waits for the timeout).
    std::string burst = "\x1b[1;2B\x1bOP\x1bx\x1b";
    const uint16_t expected[] = {0x50E0, 0x3B00, 0x2D00, 0x011B};
    size_t offset = 0;
    for (uint16_t code : expected) {
        ConsoleKey key;
        std::string rest = burst.substr(offset);
        int taken = Decode(rest, offset + 1 < burst.size(), &key);
        ASSERT_GT(taken, 0);
        EXPECT_EQ(key.scan << 8 | key.character, code);
        offset += taken;
    }
    EXPECT_EQ(offset, burst.size());
}

TEST(DecodeTermKey, TheLinuxConsoleAndRxvtSendShiftF1AndF2AsF11AndF12) {
    struct Case {
        const char* term;
        uint16_t f11, f12;      // what CSI 23 ~ and CSI 24 ~ decode to
        uint16_t shiftState;
    } cases[] = {
        {"linux", 0x5400, 0x5500, 0x02},
        {"rxvt-unicode-256color", 0x5400, 0x5500, 0x02},
        {"xterm-256color", 0x8500, 0x8600, 0},
        {"tmux-256color", 0x8500, 0x8600, 0},
        {nullptr, 0x8500, 0x8600, 0},
    };
    for (const Case& c : cases) {
        TermKeysForTerminal(c.term);
        ConsoleKey key;
        ASSERT_EQ(Decode("\x1b[23~", true, &key), 5);
        EXPECT_EQ(key.scan << 8 | key.character, c.f11) << (c.term ? c.term : "unset");
        EXPECT_EQ(key.shiftState, c.shiftState);
        Decode("\x1b[24~", true, &key);
        EXPECT_EQ(key.scan << 8 | key.character, c.f12) << (c.term ? c.term : "unset");
        // Shift+F3 is the same everywhere.
        Decode("\x1b[25~", true, &key);
        EXPECT_EQ(key.scan << 8 | key.character, 0x5600);
    }
    TermKeysForTerminal(nullptr);
}

TEST(DecodeTermKey, BothShiftKeysAreFollowedApart) {
    // Each step: a kitty report and the shift state it leaves.
    struct Step {
        const char* bytes;
        uint16_t shiftState;
    } steps[] = {
        {"\x1b[57441;2u", 0x02},    // left Shift down
        {"\x1b[57447;2u", 0x03},    // right Shift down as well
        {"\x1b[1;2B", 0x03},        // Shift+Down with both held
        {"\x1b[57441;2:3u", 0x01},  // left let go: right still held
        {"\x1b[97;2u", 0x01},       // a key: still the right one
        {"\x1b[57447;1:3u", 0x00},  // right let go
        {"\x1b[57447;2u", 0x01},    // right down again
        {"\x1b[97u", 0x00},         // a key without Shift: nothing held
        {"\x1b[1;2B", 0x02},        // then Shift comes with a key only
    };
    TermKeysForTerminal(nullptr);
    for (const Step& step : steps) {
        ConsoleKey key;
        Decode(step.bytes, true, &key);
        EXPECT_EQ(key.shiftState, step.shiftState) << step.bytes + 1;
    }
    TermKeysForTerminal(nullptr);
}

TEST(DecodeTermKey, TwoEscKeysAreTwoKeys) {
    ConsoleKey key;
    EXPECT_EQ(Decode("\x1b\x1b", true, &key), 1);
    EXPECT_EQ(key.scan << 8 | key.character, 0x011B);
}

TEST(IsDoubleClick, TwoQuickPressesOnOneCellAndNoThird) {
    struct Press {
        int64_t timeMs;
        int row, column;
        bool isDouble;
    } presses[] = {
        {1000, 5, 9, false},
        {1300, 5, 9, true},                       // within the interval, same cell
        {1350, 5, 9, false},                      // a third press starts anew
        {1350 + DOUBLE_CLICK_MS, 5, 9, true},     // at the limit still
        {2000, 5, 10, false},                     // another cell
        {2100, 6, 10, false},                     // another row
        {2101 + DOUBLE_CLICK_MS, 6, 10, false},   // too late
        {2000, 6, 10, false},                     // a clock that went back
    };
    MouseClickRecord last = {};
    for (const Press& press : presses)
        EXPECT_EQ(IsDoubleClick(&last, press.timeMs, press.row, press.column), press.isDouble) << press.timeMs;
}

TEST(ScanTermReplies, FindsTheKittyAnswerBeforeTheDeviceAttributes) {
    auto scan = [](const std::string& s) {
        return ScanTermReplies(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
    };
    TermReplies kitty = scan("\x1b[?0u\x1b[?62;22c");
    EXPECT_TRUE(kitty.kittyFlags);
    EXPECT_TRUE(kitty.deviceAttributes);
    TermReplies legacy = scan("a\x1b[?1;2c");
    EXPECT_FALSE(legacy.kittyFlags);
    EXPECT_TRUE(legacy.deviceAttributes);
    TermReplies partial = scan("\x1b[?6");
    EXPECT_FALSE(partial.kittyFlags);
    EXPECT_FALSE(partial.deviceAttributes);
}

}  // namespace
