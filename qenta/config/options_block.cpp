// The options block with its defaults: one initialised object of the
// executable, the marker right before the block. The profile compiler finds
// the marker in a program file and overwrites the 5124 bytes behind it, so
// every byte here, fillers included, is part of a file format.
#include "qenta/config/options_block.h"

// Used to keep the whole image: the linker must not drop or merge it, and
// the marker text must occur in the file only here, in front of the block.
__attribute__((used)) OptionsImage optionsImage = {
    .marker = "THE_PRO_OPTIONS",
    .block = {
        .monoAttributes = {0x07, 0x70, 0x07, 0x07, 0x07, 0x70, 0x07, 0x07, 0x07,
                           0x07, 0x07, 0x70, 0x07, 0x70, 0x07, 0x77, 0x70, 0xF0},
        .colourAttributes = {0x02, 0x17, 0x03, 0x07, 0x03, 0x03, 0x0E, 0x07, 0x17,
                             0x03, 0x0E, 0x71, 0x17, 0x70, 0x17, 0x14, 0x70, 0xF0},
        .monoCursors = {0x0B0C, 0x060C, 0xB000},
        .colourCursors = {0x0607, 0x0306, 0xB800},
        .pfLabels = {
            "F1= Help        F2= TQB         F3= Quit        F4= Mark        F5= Lists       ",
            "F6= Sort        F7= Command     F8= Execute     F9= K9 Editor  F10= OS/2        ",
            "F1S= A: /D      F2S= A: /T      F3S= C: /D      F4S= C:  /T     F5S= Space      ",
            "F6S= New Dir    F7S= Add Dir    F8S= Refresh    F9S= Write Lst F10S= Del Dup    ",
            "F1C= Sort Name  F2C= Sort Ext   F3C= Sort Path  F4C= Sort Size  F5C= Sort Mark  ",
            "F6C= Sort Attr  F7C= PageUp     F8C= PageDown   F9C= Sort Date F10C= Unsort     ",
            "F1A= Mark all   F2A= Mark Clear F3A= Mark Inver F4A= Mark Arch  F5A= Get Safe   ",
            "F6A= Mark Hiden F7A= Mark Syst  F8A= Mark R/O   F9A= K9 /err   F10A= Put Safe   ",
        },
        .pfCommands = {
            // Plain F1 holds blanks only: F1 then opens the help window its
            // label names.
            "                       ", "COMMAND TQB /", "QUIT", "MARK", "LISTS",
            "SORT", "COMMAND", "COMMAND /", "COMMAND K /", "SHELL",
            // Shift
            "LISTS CLEAR A:\\ /D", "LISTS CLEAR A:\\ /T", "LISTS CLEAR C:\\ /D",
            "LISTS CLEAR C:\\ /T", "LISTS SPACE", "LISTS NEWDIR", "LISTS ADDDIR",
            "REFRESH", "LISTS WRITE", "LISTS DELDUP",
            // Ctrl
            "SORT NAME A", "SORT EXT A", "SORT PATH A", "SORT SIZE D", "SORT MARK A",
            "SORT ATTR A", "PAGEUP", "PAGEDOWN", "SORT DATE D", "SORT UNSORT A",
            // Alt
            "MARK MARK", "MARK CLEAR", "MARK INV", "MARK ARCH", "MARK GET",
            "MARK HID", "MARK SYS", "MARK REA", "COMMAND K / //ERR", "MARK PUT",
        },
        .FORMAT = "Format\0           ",
        .DOSMARK = "\x9F\0                ",
        .DEFAULTSORT = "DD\0               ",
        .MAXLINES = "25\0               ",
        .emptyString = "\0                 ",
        .STARTUP = 'T',
        .WINDOW = 'B',
        .SETMARK = 0x10,
        .CENTERSCROLL = 'N',
        .WARNING = 'Y',
        .MARKBEFORE = 'N',
        .LOGO = 'Y',
        .LISTCHECK = 'Y',
        .SCROLLBEEP = 'Y',
        .EGAMODECO80 = 'Y',
        .MENUTOSTAY = 'N',
        .THERMO = 'Y',
        .ESCTOQUIT = 'P',
        .QUICKDOS = 'N',
        .SAFECHAR = static_cast<char>(0xF1),
        .SAFEMARK = 'Y',
        .POWERMARK = 'S',
        .DISKSPACE = 'Y',
        .CREATEDIRS = 'P',
        .SHOWDIRS = 'Y',
        .SHADOWBOXES = 'N',
        .charFiller = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
        .altCommands = {},
    },
};
