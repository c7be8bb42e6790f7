// The options block: every setting of the file manager, stored as initialised
// data of the executable right behind its marker, so that the profile
// compiler can find it in a copy of the program file and rewrite it. The
// layout is a file format: offsets, sizes and filler bytes never change.
#pragma once

#include <cstddef>
#include <cstdint>

// Attribute roles, the index into each half of the attribute bytes.
enum AttrRole : int {
    MENUBARS = 0, BUTTONACTIVE, BUTTONCURRENT, DEFAULT, HEADER, FOOTING,
    MARKFILES, PFKEYS, MENU, INPUT, WINDA, BANNER, MENUBUTTON, MENUACTIVE,
    THERM, MERCURY, THERMB, POWER,
    ATTR_ROLE_COUNT
};

constexpr int OPTIONS_BLOCK_SIZE = 5124;
constexpr int OPTIONS_MARKER_SIZE = 16;  // 15 characters and a NUL
constexpr int PF_LABEL_LINE_SIZE = 81;
constexpr int COMMAND_SLOT_SIZE = 64;
constexpr int STRING_OPTION_SIZE = 32;

struct OptionsBlock {
    uint8_t monoAttributes[ATTR_ROLE_COUNT];    //    0: FMONO... bytes
    uint8_t colourAttributes[ATTR_ROLE_COUNT];  //   18: FCOLOR... bytes
    uint32_t monoCursors[3];    //   36: normal, insert, video segment
    uint32_t colourCursors[3];  //   48
    char pfLabels[8][PF_LABEL_LINE_SIZE];       //   60: plain, Shift, Ctrl, Alt pairs
    char pfCommands[40][COMMAND_SLOT_SIZE];     //  708: 10 x group + key - 1
    // String options, 32 bytes each (3268).
    char FORMAT[STRING_OPTION_SIZE];
    char DOSMARK[STRING_OPTION_SIZE];
    char DEFAULTSORT[STRING_OPTION_SIZE];
    char MAXLINES[STRING_OPTION_SIZE];
    char emptyString[STRING_OPTION_SIZE];
    // One-character options (3428).
    char STARTUP;
    char WINDOW;
    char SETMARK;
    char CENTERSCROLL;
    char WARNING;
    char MARKBEFORE;
    char LOGO;
    char LISTCHECK;
    char SCROLLBEEP;
    char EGAMODECO80;
    char MENUTOSTAY;
    char THERMO;
    char ESCTOQUIT;
    char QUICKDOS;
    char SAFECHAR;
    char SAFEMARK;
    char POWERMARK;
    char DISKSPACE;
    char CREATEDIRS;
    char SHOWDIRS;
    char SHADOWBOXES;
    char charFiller[11];  // blanks, not zeros
    char altCommands[26][COMMAND_SLOT_SIZE];  // 3460: Alt+A .. Alt+Z
};

// The marker and the block as one object, so that they stay adjacent in the
// executable's data.
struct OptionsImage {
    char marker[OPTIONS_MARKER_SIZE];
    OptionsBlock block;
};

static_assert(sizeof(OptionsBlock) == OPTIONS_BLOCK_SIZE);
static_assert(offsetof(OptionsBlock, monoCursors) == 36);
static_assert(offsetof(OptionsBlock, pfLabels) == 60);
static_assert(offsetof(OptionsBlock, pfCommands) == 708);
static_assert(offsetof(OptionsBlock, FORMAT) == 3268);
static_assert(offsetof(OptionsBlock, STARTUP) == 3428);
static_assert(offsetof(OptionsBlock, SHADOWBOXES) == 3448);
static_assert(offsetof(OptionsBlock, altCommands) == 3460);
static_assert(offsetof(OptionsImage, block) == OPTIONS_MARKER_SIZE);

// The one options image of the program. It is deliberately not const: the
// running program must read the bytes its executable file holds, and the
// profile compiler changes the in-memory copy before writing it out.
extern OptionsImage optionsImage;

// Every subsystem reads the options through this name: options.SETMARK, ...
inline OptionsBlock& options = optionsImage.block;
