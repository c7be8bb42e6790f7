// The key codes by name: a keystroke as the keyboard service reports it,
// scan code x 256 + character code. Keys of the grey cursor block carry
// character 0xE0, the same keys on the keypad (Num Lock off) character 0;
// with Shift held the keypad gives its digit instead. Function keys carry
// character 0. Every file that tests for a particular key takes its name
// from here; the decoder of terminal bytes (qenta/platform/term_keys.cpp)
// has its own table of what each key reports with each modifier.
#pragma once

#include <cstdint>

using KeyCode = uint16_t;  // scan code << 8 | character code

constexpr uint8_t KeyScan(KeyCode key) { return static_cast<uint8_t>(key >> 8); }
constexpr uint8_t KeyChar(KeyCode key) { return static_cast<uint8_t>(key & 0xFF); }
constexpr KeyCode MakeKey(uint8_t scan, uint8_t character) {
    return static_cast<KeyCode>(scan << 8 | character);
}

constexpr uint8_t GREY_KEY_CHAR = 0xE0;  // the character of a grey cursor-block key

// Keys with a character.
constexpr KeyCode KEY_ESC = 0x011B;
constexpr KeyCode KEY_BACKSPACE = 0x0E08;
constexpr KeyCode KEY_ENTER = 0x1C0D;
constexpr KeyCode KEY_SPACE = 0x3920;
constexpr KeyCode KEY_Q = 0x1071;          // q
constexpr KeyCode KEY_SHIFT_Q = 0x1051;    // Q
constexpr KeyCode KEY_CTRL_A = 0x1E01;
constexpr KeyCode KEY_CTRL_R = 0x1312;
constexpr KeyCode KEY_CTRL_M = 0x320D;     // only from a keyboard that tells it from Enter

// The keypad's cursor keys (character 0).
constexpr KeyCode KEY_HOME = 0x4700;
constexpr KeyCode KEY_UP = 0x4800;
constexpr KeyCode KEY_PGUP = 0x4900;
constexpr KeyCode KEY_LEFT = 0x4B00;
constexpr KeyCode KEY_RIGHT = 0x4D00;
constexpr KeyCode KEY_END = 0x4F00;
constexpr KeyCode KEY_DOWN = 0x5000;
constexpr KeyCode KEY_PGDN = 0x5100;
constexpr KeyCode KEY_INSERT = 0x5200;
constexpr KeyCode KEY_DELETE = 0x5300;
constexpr KeyCode KEY_CTRL_END = 0x7500;
constexpr KeyCode KEY_CTRL_PGDN = 0x7600;

// The same keys in the grey cursor block (character 0xE0).
constexpr KeyCode KEY_GREY_HOME = 0x47E0;
constexpr KeyCode KEY_GREY_UP = 0x48E0;
constexpr KeyCode KEY_GREY_PGUP = 0x49E0;
constexpr KeyCode KEY_GREY_LEFT = 0x4BE0;
constexpr KeyCode KEY_GREY_RIGHT = 0x4DE0;
constexpr KeyCode KEY_GREY_END = 0x4FE0;
constexpr KeyCode KEY_GREY_DOWN = 0x50E0;
constexpr KeyCode KEY_GREY_PGDN = 0x51E0;
constexpr KeyCode KEY_GREY_INSERT = 0x52E0;
constexpr KeyCode KEY_GREY_DELETE = 0x53E0;
constexpr KeyCode KEY_GREY_CTRL_END = 0x75E0;
constexpr KeyCode KEY_GREY_CTRL_PGDN = 0x76E0;

// The keypad's arrows with Shift held: the digit on the key. The main loop
// turns every arrow into these while shift marking is active.
constexpr KeyCode KEY_MARK_UP = 0x4838;
constexpr KeyCode KEY_MARK_LEFT = 0x4B34;
constexpr KeyCode KEY_MARK_RIGHT = 0x4D36;
constexpr KeyCode KEY_MARK_DOWN = 0x5032;

// Function keys: F1-F10 scan codes 0x3B-0x44, Shift 0x54-0x5D, Ctrl
// 0x5E-0x67, Alt 0x68-0x71, all with character 0.
constexpr uint8_t SCAN_F1 = 0x3B, SCAN_F10 = 0x44;
constexpr uint8_t SCAN_SHIFT_F1 = 0x54, SCAN_SHIFT_F10 = 0x5D;
constexpr uint8_t SCAN_CTRL_F1 = 0x5E, SCAN_ALT_F1 = 0x68;
constexpr KeyCode KeyF(int n) { return MakeKey(static_cast<uint8_t>(SCAN_F1 + n - 1), 0); }
constexpr KeyCode KeyShiftF(int n) { return MakeKey(static_cast<uint8_t>(SCAN_SHIFT_F1 + n - 1), 0); }
constexpr KeyCode KeyCtrlF(int n) { return MakeKey(static_cast<uint8_t>(SCAN_CTRL_F1 + n - 1), 0); }
constexpr KeyCode KeyAltF(int n) { return MakeKey(static_cast<uint8_t>(SCAN_ALT_F1 + n - 1), 0); }
constexpr KeyCode KEY_F1 = KeyF(1);
constexpr KeyCode KEY_F2 = KeyF(2);
constexpr KeyCode KEY_F3 = KeyF(3);

// Not a key: a mouse report (screen.h keeps what it told). No keyboard
// sends scan code 0xFF, and with character 0 no field types it.
constexpr KeyCode KEY_MOUSE = 0xFF00;

// Alt with a letter: the letter's scan code and character 0.
constexpr KeyCode KEY_ALT_Q = 0x1000;
constexpr KeyCode KEY_ALT_C = 0x2E00;
constexpr KeyCode KEY_ALT_Z = 0x2C00;
