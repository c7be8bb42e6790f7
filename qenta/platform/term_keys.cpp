// The key decoder: terminal byte sequences to OS/2 key records (scan code,
// character, status, shift-state word), driven by static tables: the PC
// scan code of every ASCII character and the four key codes (plain, Shift,
// Ctrl, Alt) of every named key. The parsers below only find which key and
// which modifiers a sequence names; the tables say what OS/2 reports.
#include "qenta/platform/term_keys.h"

#include <cctype>
#include <cstddef>
#include <cstring>

#include "qenta/platform/cp437.h"
#include "qenta/platform/host_text.h"

namespace {

constexpr uint8_t ESC = 0x1B;

// Shift-state word bits.
constexpr uint16_t SS_RIGHT_SHIFT = 0x0001;
constexpr uint16_t SS_LEFT_SHIFT = 0x0002;
constexpr uint16_t SS_CTRL = 0x0004;
constexpr uint16_t SS_ALT = 0x0008;
constexpr uint16_t SS_NUM_LOCK = 0x0020;
constexpr uint16_t SS_CAPS_LOCK = 0x0040;
constexpr uint16_t SS_LEFT_CTRL = 0x0100;
constexpr uint16_t SS_LEFT_ALT = 0x0200;
constexpr uint16_t SS_RIGHT_CTRL = 0x0400;
constexpr uint16_t SS_RIGHT_ALT = 0x0800;

// The PC (US layout) scan code of each ASCII character.
const uint8_t asciiScan[128] = {
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x0E, 0x0F, 0x1C, 0x25, 0x26, 0x1C, 0x31, 0x18,  // 00
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x01, 0x2B, 0x1B, 0x07, 0x0C,  // 10
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // 20
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 30
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 40
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // 50
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 60
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29, 0x0E,  // 70
};

// The US layout's shifted characters, for a kitty terminal that sends the
// base key without its shifted form.
const char usShiftFrom[] = "1234567890-=[]\\;',./`";
const char usShiftTo[] = "!@#$%^&*()_+{}|:\"<>?~";

enum NamedKeyId : uint8_t {
    KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT, KEY_HOME, KEY_END, KEY_PGUP, KEY_PGDN, KEY_INS, KEY_DEL,
    KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12,
    KEY_ENTER, KEY_ESCAPE, KEY_BACKSPACE, KEY_TAB,
    KP_UP, KP_DOWN, KP_RIGHT, KP_LEFT, KP_HOME, KP_END, KP_PGUP, KP_PGDN, KP_INS, KP_DEL, KP_BEGIN,
    KP_ENTER,
    NAMED_KEY_COUNT
};

// What OS/2 reports for a named key, by the modifier held. The grey block
// carries character 0xE0, the keypad (Num Lock off) character 0; Shift on
// the keypad gives its digit, as the PC keyboard does.
struct NamedKeyCodes {
    uint16_t plain, shift, ctrl, alt;
};

const NamedKeyCodes namedKeys[NAMED_KEY_COUNT] = {
    {0x48E0, 0x48E0, 0x8DE0, 0x9800},  // Up
    {0x50E0, 0x50E0, 0x91E0, 0xA000},  // Down
    {0x4DE0, 0x4DE0, 0x74E0, 0x9D00},  // Right
    {0x4BE0, 0x4BE0, 0x73E0, 0x9B00},  // Left
    {0x47E0, 0x47E0, 0x77E0, 0x9700},  // Home
    {0x4FE0, 0x4FE0, 0x75E0, 0x9F00},  // End
    {0x49E0, 0x49E0, 0x84E0, 0x9900},  // PgUp
    {0x51E0, 0x51E0, 0x76E0, 0xA100},  // PgDn
    {0x52E0, 0x52E0, 0x92E0, 0xA200},  // Insert
    {0x53E0, 0x53E0, 0x93E0, 0xA300},  // Delete
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0x011B, 0x011B, 0x011B, 0x0100},  // Esc
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x4800, 0x4838, 0x8D00, 0x4800},  // keypad Up
    {0x5000, 0x5032, 0x9100, 0x5000},  // keypad Down
    {0x4D00, 0x4D36, 0x7400, 0x4D00},  // keypad Right
    {0x4B00, 0x4B34, 0x7300, 0x4B00},  // keypad Left
    {0x4700, 0x4737, 0x7700, 0x4700},  // keypad Home
    {0x4F00, 0x4F31, 0x7500, 0x4F00},  // keypad End
    {0x4900, 0x4939, 0x8400, 0x4900},  // keypad PgUp
    {0x5100, 0x5133, 0x7600, 0x5100},  // keypad PgDn
    {0x5200, 0x5230, 0x9200, 0x5200},  // keypad Insert
    {0x5300, 0x532E, 0x9300, 0x5300},  // keypad Delete
    {0x4C00, 0x4C35, 0x8F00, 0x4C00},  // keypad 5 (Begin)
    {0xE00D, 0xE00D, 0xE00A, 0xA600},  // keypad Enter
};

// Final bytes of CSI/SS3 sequences that name a key by letter.
struct FinalKey {
    uint8_t final;
    NamedKeyId key;
};

const FinalKey finalKeys[] = {
    {'A', KEY_UP}, {'B', KEY_DOWN}, {'C', KEY_RIGHT}, {'D', KEY_LEFT}, {'H', KEY_HOME},
    {'F', KEY_END}, {'E', KP_BEGIN}, {'P', KEY_F1}, {'Q', KEY_F2}, {'R', KEY_F3}, {'S', KEY_F4},
    {'Z', KEY_TAB},  // back tab: Shift is added below
    {'G', KP_BEGIN},  // the Linux console's keypad 5
};

// rxvt's arrows with a modifier: lower-case finals, Shift after CSI and
// Ctrl after SS3.
const FinalKey rxvtArrowFinals[] = {
    {'a', KEY_UP}, {'b', KEY_DOWN}, {'c', KEY_RIGHT}, {'d', KEY_LEFT},
};

// The numbers of CSI n ~ sequences (VT, xterm, rxvt). Numbers 25 to 34 are
// what the Linux console and rxvt send for Shift+F3 to Shift+F10 (their F13
// to F20); no PC terminal sends them for another key.
struct TildeKey {
    uint8_t number;
    NamedKeyId key;
    uint16_t shiftState;  // the modifier the number itself stands for
};

const TildeKey tildeKeys[] = {
    {1, KEY_HOME, 0},  {2, KEY_INS, 0},   {3, KEY_DEL, 0},   {4, KEY_END, 0},
    {5, KEY_PGUP, 0},  {6, KEY_PGDN, 0},  {7, KEY_HOME, 0},  {8, KEY_END, 0},
    {11, KEY_F1, 0},   {12, KEY_F2, 0},   {13, KEY_F3, 0},   {14, KEY_F4, 0},
    {15, KEY_F5, 0},   {17, KEY_F6, 0},   {18, KEY_F7, 0},   {19, KEY_F8, 0},
    {20, KEY_F9, 0},   {21, KEY_F10, 0},  {23, KEY_F11, 0},  {24, KEY_F12, 0},
    {25, KEY_F3, SS_LEFT_SHIFT}, {26, KEY_F4, SS_LEFT_SHIFT},  {28, KEY_F5, SS_LEFT_SHIFT},
    {29, KEY_F6, SS_LEFT_SHIFT}, {31, KEY_F7, SS_LEFT_SHIFT},  {32, KEY_F8, SS_LEFT_SHIFT},
    {33, KEY_F9, SS_LEFT_SHIFT}, {34, KEY_F10, SS_LEFT_SHIFT},
};

// On the Linux console and in rxvt, Shift+F1 and Shift+F2 send the codes of
// F11 and F12 (CSI 23 ~, CSI 24 ~), and the F11 and F12 keys send the same;
// there they are taken as Shift+F1 and Shift+F2, which the program uses.
const TildeKey shiftedF11Keys[] = {
    {23, KEY_F1, SS_LEFT_SHIFT}, {24, KEY_F2, SS_LEFT_SHIFT},
};

// rxvt's modifiers of CSI n ~ keys: the final byte names them.
struct TildeFinal {
    uint8_t final;
    uint16_t shiftState;
};

const TildeFinal tildeFinals[] = {
    {'~', 0}, {'$', SS_LEFT_SHIFT}, {'^', SS_CTRL}, {'@', SS_CTRL | SS_LEFT_SHIFT},
};

// Mouse reports: the SGR form CSI < button ; column ; row, M for a press
// and m for a release, and the older X10 form CSI M and three bytes (each
// number + 32), which terminals without the SGR mode send. Columns and rows
// count from 1. The button number names the button in its low bits and 64
// (the wheel), the modifiers held in 4, 8 and 16, and motion in 32; X10
// reports a release as button 3.
struct MouseButton {
    uint8_t number;
    ConsoleMouse event;
};

const MouseButton mouseButtons[] = {
    {0, MOUSE_LEFT}, {1, MOUSE_MIDDLE}, {2, MOUSE_RIGHT}, {64, MOUSE_WHEEL_UP}, {65, MOUSE_WHEEL_DOWN},
};

struct MouseModifier {
    uint8_t bit;
    uint16_t shiftState;
};

const MouseModifier mouseModifiers[] = {
    {4, SS_LEFT_SHIFT}, {8, SS_ALT}, {16, SS_CTRL},
};

constexpr uint32_t MOUSE_MOTION = 32;
constexpr int X10_MOUSE_LENGTH = 6;  // CSI M and three bytes
constexpr uint32_t X10_OFFSET = 32;

// What the decoder keeps between keys: how the terminal in use sends its
// function keys (TermKeysForTerminal) and which Shift keys are down.
struct TermKeyState {
    bool shiftedF11;         // CSI 23 ~ and CSI 24 ~ are Shift+F1 and Shift+F2
    uint16_t shiftKeysHeld;  // SS_LEFT_SHIFT / SS_RIGHT_SHIFT, from their own reports
};

TermKeyState keyState = {.shiftedF11 = false, .shiftKeysHeld = 0};

// Kitty key numbers (CSI number u) of the keys that are not characters.
struct KittyKey {
    uint32_t number;
    NamedKeyId key;
};

const KittyKey kittyKeys[] = {
    {13, KEY_ENTER},     {27, KEY_ESCAPE},   {9, KEY_TAB},       {127, KEY_BACKSPACE},
    {8, KEY_BACKSPACE},  {57414, KP_ENTER},  {57417, KP_LEFT},   {57418, KP_RIGHT},
    {57419, KP_UP},      {57420, KP_DOWN},   {57421, KP_PGUP},   {57422, KP_PGDN},
    {57423, KP_HOME},    {57424, KP_END},    {57425, KP_INS},    {57426, KP_DEL},
    {57427, KP_BEGIN},
};

// Kitty keypad keys that type a character (Num Lock on), with the keypad's
// scan code.
struct KittyKeypadChar {
    uint32_t number;
    uint8_t character;
    uint8_t scan;
};

const KittyKeypadChar kittyKeypadChars[] = {
    {57399, '0', 0x52}, {57400, '1', 0x4F}, {57401, '2', 0x50}, {57402, '3', 0x51},
    {57403, '4', 0x4B}, {57404, '5', 0x4C}, {57405, '6', 0x4D}, {57406, '7', 0x47},
    {57407, '8', 0x48}, {57408, '9', 0x49}, {57409, '.', 0x53}, {57410, '/', 0xE0},
    {57411, '*', 0x37}, {57412, '-', 0x4A}, {57413, '+', 0x4E}, {57415, '=', 0x0D},
};

// The keypad in application mode (DECKPAM, which a terminal's settings or
// an earlier program may leave on): SS3 and a final byte per key, typing
// the key's character with the keypad's scan code.
struct Ss3KeypadChar {
    uint8_t final;
    uint8_t character;
    uint8_t scan;
};

const Ss3KeypadChar ss3KeypadChars[] = {
    {'p', '0', 0x52}, {'q', '1', 0x4F}, {'r', '2', 0x50}, {'s', '3', 0x51}, {'t', '4', 0x4B},
    {'u', '5', 0x4C}, {'v', '6', 0x4D}, {'w', '7', 0x47}, {'x', '8', 0x48}, {'y', '9', 0x49},
    {'n', '.', 0x53}, {'o', '/', 0xE0}, {'j', '*', 0x37}, {'m', '-', 0x4A}, {'k', '+', 0x4E},
    {'l', ',', 0x53}, {'X', '=', 0x0D},
};

// Kitty numbers of the keys that only change the shift state, and the
// shift-state bits each one holds down (0 for the lock keys, whose state
// comes with the modifiers of the report).
struct KittyModifierKey {
    uint32_t number;
    uint16_t bits;
};

const KittyModifierKey kittyModifierKeys[] = {
    {57441, SS_LEFT_SHIFT},           {57447, SS_RIGHT_SHIFT},
    {57442, SS_CTRL | SS_LEFT_CTRL},  {57448, SS_CTRL | SS_RIGHT_CTRL},
    {57443, SS_ALT | SS_LEFT_ALT},    {57449, SS_ALT | SS_RIGHT_ALT},
    {57444, 0}, {57445, 0}, {57446, 0}, {57450, 0}, {57451, 0}, {57452, 0},  // Super, Hyper, Meta
    {57358, 0}, {57359, 0}, {57360, 0},                                      // the lock keys
};

// A parsed control sequence: up to four parameters of up to three
// colon-separated parts each.
struct CsiSequence {
    uint8_t prefix;           // '?', '<', '=' or '>' before the parameters, else 0
    uint8_t final;            // the final byte
    uint32_t params[4][3];    // missing parts are 0
    int paramCount;
};

void Deliver(ConsoleKey* key, uint16_t code, uint16_t shiftState) {
    key->character = static_cast<uint8_t>(code & 0xFF);
    key->scan = static_cast<uint8_t>(code >> 8);
    key->status = KEY_STATUS_CHARACTER;
    key->shiftState = shiftState;
    key->trailCount = 0;
    key->mouse = MOUSE_NONE;
}

void DeliverNothing(ConsoleKey* key) { *key = ConsoleKey{0, 0, 0, 0}; }

void DeliverShiftReport(ConsoleKey* key, uint16_t shiftState) {
    *key = ConsoleKey{0, 0, KEY_STATUS_SHIFT_REPORT, shiftState};
}

// Terminal modifier parameter (1 + bits: 1 Shift, 2 Alt, 4 Ctrl, 64 Caps
// Lock, 128 Num Lock) to the OS/2 shift-state word.
uint16_t ShiftStateOfModifiers(uint32_t parameter) {
    uint32_t bits = parameter > 0 ? parameter - 1 : 0;
    uint16_t state = 0;
    if (bits & 1) state |= SS_LEFT_SHIFT;
    if (bits & 2) state |= SS_ALT;
    if (bits & 4) state |= SS_CTRL;
    if (bits & 64) state |= SS_CAPS_LOCK;
    if (bits & 128) state |= SS_NUM_LOCK;
    return state;
}

uint16_t NamedKeyCode(NamedKeyId id, uint16_t shiftState) {
    const NamedKeyCodes& codes = namedKeys[id];
    if (shiftState & SS_ALT) return codes.alt;
    if (shiftState & SS_CTRL) return codes.ctrl;
    if (shiftState & (SS_LEFT_SHIFT | SS_RIGHT_SHIFT)) return codes.shift;
    return codes.plain;
}

void DeliverNamed(ConsoleKey* key, NamedKeyId id, uint16_t shiftState) {
    Deliver(key, NamedKeyCode(id, shiftState), shiftState);
}

// Alt with a character: the key's scan code and character 0; the digit row
// and - = have scan codes of their own under Alt. A shifted symbol (Alt+!)
// is its key's code, as the PC keyboard gives Alt+Shift+1 as Alt+1.
uint16_t AltCharacterCode(uint8_t c) {
    for (int i = 0; usShiftTo[i]; i++)
        if (usShiftTo[i] == static_cast<char>(c)) c = static_cast<uint8_t>(usShiftFrom[i]);
    if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + c - '1') << 8);
    if (c == '0') return 0x8100;
    if (c == '-') return 0x8200;
    if (c == '=') return 0x8300;
    return static_cast<uint16_t>(asciiScan[c & 0x7F] << 8);
}

// Ctrl with a character: the control character where ASCII has one.
uint16_t CtrlCharacterCode(uint8_t c) {
    uint16_t scan = static_cast<uint16_t>(asciiScan[c & 0x7F] << 8);
    if ((c >= '@' && c <= '_') || (c >= 'a' && c <= 'z')) {
        if (c == '@') return 0x0300;
        return scan | (c & 0x1F);
    }
    if (c == '2') return 0x0300;
    if (c == '6') return 0x071E;
    if (c == '-') return 0x0C1F;
    return scan | c;
}

// A character beyond ASCII under a UTF-8 locale: its UTF-8 bytes, the
// lead byte now and the others as the record's trail, so that what is typed
// reaches the line editor as the bytes a host name holds.
void DeliverUtf8(ConsoleKey* key, uint32_t codePoint, uint16_t shiftState) {
    uint8_t bytes[4];
    int count;
    if (codePoint < 0x800) {
        bytes[0] = static_cast<uint8_t>(0xC0 | codePoint >> 6);
        count = 2;
    } else if (codePoint < 0x10000) {
        bytes[0] = static_cast<uint8_t>(0xE0 | codePoint >> 12);
        count = 3;
    } else {
        bytes[0] = static_cast<uint8_t>(0xF0 | codePoint >> 18);
        count = 4;
    }
    for (int i = 1; i < count; i++)
        bytes[i] = static_cast<uint8_t>(0x80 | (codePoint >> (6 * (count - 1 - i)) & 0x3F));
    Deliver(key, bytes[0], shiftState);
    memcpy(key->trail, bytes + 1, count - 1);
    key->trailCount = static_cast<uint8_t>(count - 1);
}

// A character key (ASCII or any code point) with the shift state it came
// with.
void DeliverCharacter(ConsoleKey* key, uint32_t codePoint, uint16_t shiftState) {
    bool character = codePoint < 0xD800 || (codePoint > 0xDFFF && codePoint <= 0x10FFFF);
    if (codePoint >= 0x80 && hostText.utf8 && character) return DeliverUtf8(key, codePoint, shiftState);
    if (codePoint >= 0x80) {
        int byte = UnicodeToCp437(codePoint);
        if (byte < 0) return DeliverNothing(key);
        return Deliver(key, static_cast<uint16_t>(byte), shiftState);
    }
    uint8_t c = static_cast<uint8_t>(codePoint);
    if (shiftState & SS_ALT) return Deliver(key, AltCharacterCode(c), shiftState);
    if (shiftState & SS_CTRL) return Deliver(key, CtrlCharacterCode(c), shiftState);
    Deliver(key, static_cast<uint16_t>(asciiScan[c] << 8 | c), shiftState);
}

// A single byte below 0x80 as a legacy terminal sends it.
void DeliverByte(ConsoleKey* key, uint8_t c, uint16_t shiftState) {
    switch (c) {
        case 0x0D: return DeliverNamed(key, KEY_ENTER, shiftState);
        case 0x1B: return DeliverNamed(key, KEY_ESCAPE, shiftState);
        case 0x09: return DeliverNamed(key, KEY_TAB, shiftState);
        case 0x08:
        case 0x7F: return DeliverNamed(key, KEY_BACKSPACE, shiftState);
        case 0x0A: return Deliver(key, 0x1C0A, shiftState | SS_CTRL);
        default: break;
    }
    if (c < 0x20) {
        // Ctrl with a letter or one of @ [ \ ] ^ _.
        uint16_t code = c == 0 ? 0x0300 : static_cast<uint16_t>(asciiScan[c] << 8 | c);
        if (shiftState & SS_ALT) code = static_cast<uint16_t>(asciiScan[c] << 8);
        return Deliver(key, code, shiftState | SS_CTRL);
    }
    DeliverCharacter(key, c, shiftState);
}

// UTF-8: the length the lead byte announces, 0 for a byte that cannot lead.
int Utf8Length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

int DecodeUtf8(const uint8_t* bytes, int length, bool moreMayCome, ConsoleKey* key) {
    int need = Utf8Length(bytes[0]);
    if (need == 0) {
        DeliverNothing(key);
        return 1;
    }
    uint32_t codePoint = bytes[0] & (0x7F >> need);
    for (int i = 1; i < need; i++) {
        if (i >= length) {
            if (moreMayCome) return 0;
            DeliverNothing(key);
            return i;
        }
        if ((bytes[i] & 0xC0) != 0x80) {
            DeliverNothing(key);
            return i;
        }
        codePoint = codePoint << 6 | (bytes[i] & 0x3F);
    }
    DeliverCharacter(key, codePoint, 0);
    return need;
}

// Parses ESC [ ... final from bytes (which start with ESC [). Returns the
// sequence length, 0 when it is not complete yet, -1 when it is malformed.
int ParseCsi(const uint8_t* bytes, int length, CsiSequence* csi) {
    *csi = CsiSequence{};
    int i = 2;
    if (i < length && (bytes[i] == '?' || bytes[i] == '<' || bytes[i] == '=' || bytes[i] == '>'))
        csi->prefix = bytes[i++];
    int param = 0, part = 0;
    bool any = false;
    for (; i < length; i++) {
        uint8_t b = bytes[i];
        if (b >= '0' && b <= '9') {
            any = true;
            uint32_t& value = csi->params[param][part];
            if (value < 100000000) value = value * 10 + (b - '0');
        } else if (b == ':') {
            if (part < 2) part++;
        } else if (b == ';') {
            if (param < 3) param++;
            part = 0;
        } else if (b == '$' && csi->prefix == 0 && any) {
            // rxvt's Shift+Home and the like end in $, which elsewhere only
            // a reply (with a ? prefix) carries as an intermediate byte.
            csi->final = b;
            csi->paramCount = param + 1;
            return i + 1;
        } else if (b >= 0x20 && b <= 0x2F) {
            // Intermediate bytes: none of the key sequences use them.
        } else if (b >= 0x40 && b <= 0x7E) {
            csi->final = b;
            csi->paramCount = any || param > 0 ? param + 1 : 0;
            return i + 1;
        } else {
            return -1;
        }
    }
    return 0;
}

// The event type of a kitty report (1 press, 2 repeat, 3 release); legacy
// sequences have none and are presses.
uint32_t EventType(const CsiSequence& csi) {
    uint32_t type = csi.params[1][1];
    return type == 0 ? 1 : type;
}

constexpr uint16_t SS_SHIFTS = SS_LEFT_SHIFT | SS_RIGHT_SHIFT;

// The modifier field has one Shift bit; which Shift keys are down is known
// from their own press and release reports (kitty). A field without Shift
// means none is down, so a release that never came is forgotten.
uint16_t ShiftSides(uint16_t state) {
    if (!(state & SS_LEFT_SHIFT)) {
        keyState.shiftKeysHeld = 0;
        return state;
    }
    if (keyState.shiftKeysHeld == 0) return state;
    return static_cast<uint16_t>((state & ~SS_SHIFTS) | keyState.shiftKeysHeld);
}

uint16_t ModifiersOf(const CsiSequence& csi) { return ShiftSides(ShiftStateOfModifiers(csi.params[1][0])); }

void DecodeKittyModifier(const KittyModifierKey& modifier, const CsiSequence& csi, ConsoleKey* key) {
    uint16_t state = ShiftStateOfModifiers(csi.params[1][0]);
    bool release = EventType(csi) == 3;
    // The report's modifier field may or may not count the key itself; the
    // event type settles whether it is held now.
    if (modifier.bits & SS_SHIFTS) {
        if (release)
            keyState.shiftKeysHeld &= static_cast<uint16_t>(~modifier.bits);
        else
            keyState.shiftKeysHeld |= modifier.bits;
        state = static_cast<uint16_t>((state & ~SS_SHIFTS) | keyState.shiftKeysHeld);
    } else {
        if (release)
            state &= static_cast<uint16_t>(~modifier.bits);
        else
            state |= modifier.bits;
        state = ShiftSides(state);
    }
    DeliverShiftReport(key, state);
}

// The character a kitty report types: the shifted form when Shift is held
// (as the terminal gives it, else by the US layout), and Caps Lock
// inverting the case of letters.
uint32_t KittyCharacter(const CsiSequence& csi, uint16_t state) {
    uint32_t base = csi.params[0][0];
    bool shift = state & (SS_LEFT_SHIFT | SS_RIGHT_SHIFT);
    uint32_t c = base;
    if (shift && csi.params[0][1] != 0) {
        c = csi.params[0][1];
    } else if (shift && base < 0x80) {
        if (base >= 'a' && base <= 'z') c = base - 32;
        for (int i = 0; usShiftFrom[i]; i++)
            if (usShiftFrom[i] == static_cast<char>(base)) c = static_cast<uint8_t>(usShiftTo[i]);
    }
    if ((state & SS_CAPS_LOCK) && c < 0x80 && isalpha(static_cast<int>(c)))
        c = shift ? (c | 0x20) : (c & ~0x20u);
    return c;
}

void DecodeKittyKey(const CsiSequence& csi, ConsoleKey* key) {
    uint32_t number = csi.params[0][0];
    uint16_t state = ModifiersOf(csi);
    for (const KittyModifierKey& modifier : kittyModifierKeys)
        if (modifier.number == number) return DecodeKittyModifier(modifier, csi, key);
    if (EventType(csi) == 3) return DeliverNothing(key);
    for (const KittyKey& named : kittyKeys)
        if (named.number == number) return DeliverNamed(key, named.key, state);
    for (const KittyKeypadChar& pad : kittyKeypadChars)
        if (pad.number == number)
            return Deliver(key, static_cast<uint16_t>(pad.scan << 8 | pad.character), state);
    if (number < 0x20 || (number >= 57344 && number <= 63743)) return DeliverNothing(key);
    // The text the key typed (the third field, flag 16) is the layout's own
    // character, AltGr ones included, which neither the key number nor its
    // shifted form gives. Keys held with Ctrl or Alt are commands, not text.
    uint32_t text = csi.paramCount >= 3 ? csi.params[2][0] : 0;
    if (text >= 0x20 && !(state & (SS_CTRL | SS_ALT))) return DeliverCharacter(key, text, state);
    uint32_t c = KittyCharacter(csi, state);
    // Shift has been applied to the character; Alt and Ctrl still apply.
    DeliverCharacter(key, c, state);
}

const TildeKey* FindTildeKey(const TildeKey* table, size_t count, uint32_t number) {
    for (size_t i = 0; i < count; i++)
        if (table[i].number == number) return &table[i];
    return nullptr;
}

void DecodeTildeKey(const CsiSequence& csi, uint16_t state, ConsoleKey* key) {
    uint32_t number = csi.params[0][0];
    const TildeKey* tilde = nullptr;
    if (keyState.shiftedF11)
        tilde = FindTildeKey(shiftedF11Keys, sizeof shiftedF11Keys / sizeof shiftedF11Keys[0], number);
    if (tilde == nullptr) tilde = FindTildeKey(tildeKeys, sizeof tildeKeys / sizeof tildeKeys[0], number);
    if (tilde == nullptr) return DeliverNothing(key);
    DeliverNamed(key, tilde->key, state | tilde->shiftState);
}

// A press of a button or a turn of the wheel at a cell; releases, motion
// and buttons the table does not name carry nothing. The modifiers come
// with the report itself and do not change what is known of the keys held.
void DeliverMouse(ConsoleKey* key, uint32_t button, uint32_t column, uint32_t row, bool release) {
    uint16_t state = 0;
    uint32_t number = button;
    for (const MouseModifier& modifier : mouseModifiers) {
        if (button & modifier.bit) state |= modifier.shiftState;
        number &= ~static_cast<uint32_t>(modifier.bit);
    }
    if (release || (number & MOUSE_MOTION) || column == 0 || row == 0) return DeliverNothing(key);
    for (const MouseButton& entry : mouseButtons) {
        if (entry.number != number) continue;
        *key = ConsoleKey{0, 0, KEY_STATUS_MOUSE, state};
        key->mouse = entry.event;
        key->mouseRow = static_cast<uint16_t>(row - 1 < 0xFFFF ? row - 1 : 0xFFFF);
        key->mouseColumn = static_cast<uint16_t>(column - 1 < 0xFFFF ? column - 1 : 0xFFFF);
        return;
    }
    DeliverNothing(key);
}

// CSI M and three bytes.
int DecodeX10Mouse(const uint8_t* bytes, int length, bool moreMayCome, ConsoleKey* key) {
    if (length < X10_MOUSE_LENGTH) {
        if (moreMayCome) return 0;
        DeliverNothing(key);
        return length;
    }
    uint32_t values[3];
    for (int i = 0; i < 3; i++) values[i] = bytes[3 + i] >= X10_OFFSET ? bytes[3 + i] - X10_OFFSET : 0;
    DeliverMouse(key, values[0], values[1], values[2], values[0] == 3);
    return X10_MOUSE_LENGTH;
}

void DecodeCsiKey(const CsiSequence& csi, ConsoleKey* key) {
    if (csi.prefix == '<' && (csi.final == 'M' || csi.final == 'm'))
        return DeliverMouse(key, csi.params[0][0], csi.params[1][0], csi.params[2][0], csi.final == 'm');
    if (csi.prefix != 0) return DeliverNothing(key);  // replies
    if (csi.final == 'u') return DecodeKittyKey(csi, key);
    if (EventType(csi) == 3) return DeliverNothing(key);
    uint16_t state = ModifiersOf(csi);
    for (const TildeFinal& tildeFinal : tildeFinals)
        if (tildeFinal.final == csi.final) return DecodeTildeKey(csi, state | tildeFinal.shiftState, key);
    for (const FinalKey& final : finalKeys) {
        if (final.final != csi.final) continue;
        if (final.key == KEY_TAB) state |= SS_LEFT_SHIFT;
        return DeliverNamed(key, final.key, state);
    }
    for (const FinalKey& final : rxvtArrowFinals)
        if (final.final == csi.final) return DeliverNamed(key, final.key, state | SS_LEFT_SHIFT);
    DeliverNothing(key);
}

int DecodeCsi(const uint8_t* bytes, int length, bool moreMayCome, ConsoleKey* key) {
    // The Linux console's F1-F5: ESC [ [ A .. E.
    if (length >= 3 && bytes[2] == '[') {
        if (length < 4) {
            if (moreMayCome) return 0;
            DeliverNothing(key);
            return 3;
        }
        if (bytes[3] >= 'A' && bytes[3] <= 'E')
            DeliverNamed(key, static_cast<NamedKeyId>(KEY_F1 + bytes[3] - 'A'), 0);
        else
            DeliverNothing(key);
        return 4;
    }
    if (length >= 3 && bytes[2] == 'M') return DecodeX10Mouse(bytes, length, moreMayCome, key);
    CsiSequence csi;
    int taken = ParseCsi(bytes, length, &csi);
    if (taken == 0 && moreMayCome) return 0;
    if (taken <= 0) {
        // Cut off or malformed: Alt+[ as the terminal would have meant it
        // without the rest.
        DeliverCharacter(key, '[', SS_ALT);
        return 2;
    }
    DecodeCsiKey(csi, key);
    return taken;
}

// ESC O x, and the older form ESC O modifier x.
int DecodeSs3(const uint8_t* bytes, int length, bool moreMayCome, ConsoleKey* key) {
    int i = 2;
    uint32_t modifier = 0;
    while (i < length && bytes[i] >= '0' && bytes[i] <= '9') modifier = modifier * 10 + (bytes[i++] - '0');
    if (i >= length) {
        if (moreMayCome) return 0;
        DeliverCharacter(key, 'O', SS_ALT);
        return 2;
    }
    uint16_t state = ShiftStateOfModifiers(modifier);
    for (const FinalKey& final : finalKeys)
        if (final.final == bytes[i]) {
            DeliverNamed(key, final.key, state);
            return i + 1;
        }
    for (const FinalKey& final : rxvtArrowFinals)
        if (final.final == bytes[i]) {
            DeliverNamed(key, final.key, state | SS_CTRL);
            return i + 1;
        }
    for (const Ss3KeypadChar& pad : ss3KeypadChars)
        if (pad.final == bytes[i]) {
            Deliver(key, static_cast<uint16_t>(pad.scan << 8 | pad.character), state);
            return i + 1;
        }
    if (bytes[i] == 'M') DeliverNamed(key, KP_ENTER, state);
    else DeliverNothing(key);
    return i + 1;
}

int DecodeEscape(const uint8_t* bytes, int length, bool moreMayCome, ConsoleKey* key) {
    if (length >= TERM_KEY_MAX_SEQUENCE) moreMayCome = false;
    if (length == 1) {
        if (moreMayCome) return 0;
        DeliverNamed(key, KEY_ESCAPE, 0);
        return 1;
    }
    if (bytes[1] == '[') return DecodeCsi(bytes, length, moreMayCome, key);
    if (bytes[1] == 'O') return DecodeSs3(bytes, length, moreMayCome, key);
    if (bytes[1] == ESC) {
        // Two Esc keys in quick succession: the first stands alone.
        DeliverNamed(key, KEY_ESCAPE, 0);
        return 1;
    }
    if (bytes[1] >= 0x80) {
        DeliverNamed(key, KEY_ESCAPE, 0);
        return 1;
    }
    // Alt with a key, as terminals send it: Esc first.
    DeliverByte(key, bytes[1], SS_ALT);
    return 2;
}

}  // namespace

int DecodeTermKey(const uint8_t* bytes, int length, bool moreMayCome, ConsoleKey* key) {
    if (bytes[0] == ESC) return DecodeEscape(bytes, length, moreMayCome, key);
    if (bytes[0] >= 0x80) return DecodeUtf8(bytes, length, moreMayCome, key);
    DeliverByte(key, bytes[0], 0);
    return 1;
}

void TermKeysForTerminal(const char* termName) {
    const char* name = termName != nullptr ? termName : "";
    keyState.shiftedF11 = strncmp(name, "linux", 5) == 0 || strstr(name, "rxvt") != nullptr;
    keyState.shiftKeysHeld = 0;
}

TermReplies ScanTermReplies(const uint8_t* bytes, int length) {
    TermReplies replies = {false, false};
    for (int i = 0; i + 2 < length; i++) {
        if (bytes[i] != ESC || bytes[i + 1] != '[' || bytes[i + 2] != '?') continue;
        int j = i + 3;
        while (j < length && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) j++;
        if (j >= length) break;
        if (bytes[j] == 'u') replies.kittyFlags = true;
        if (bytes[j] == 'c') replies.deviceAttributes = true;
    }
    return replies;
}
