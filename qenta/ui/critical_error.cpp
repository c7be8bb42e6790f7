// The critical-error dialog: after a failing file-system call it takes the
// pending code from LastError, explains it in the message area and lets the
// user continue, retry, format the diskette in drive A or quit. Recording the
// code is the file-system layer's job; repeating the call is the caller's.
#include "qenta/ui/critical_error.h"

#include <cstring>

#include "common/os_errors.h"
#include "qenta/base/fatal_exit.h"
#include "qenta/config/options_block.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/message.h"

int32_t LastError = 0;

// The format offer always formats drive A.
static const char* const DRIVE_TEXT = " A:";
constexpr CellPosition MENU_POSITION = Pos(12, 35);

// The choices of both menus, in menu order.
constexpr int CHOICE_CONTINUE = 0;
constexpr int CHOICE_RETRY = 1;
constexpr int CHOICE_FORMAT = 2;  // the four-item menu only

struct CriticalMessage {
    int code;          // OS/2 return code
    const char* text;  // the explanation on row 1
    bool canFormat;    // the diskette may need formatting: the four-item menu
};

static const CriticalMessage criticalMessages[] = {
    {5, "Access Denied", false},
    {8, "Out of Disk Space", false},
    {11, "Unknown Format on Diskette", false},
    {12, "Invalid Access", false},
    {15, "Invalid Drive", false},
    {19, "Disk is write protected", false},
    {21, "Drive door is open, please close the door", false},
    {23, "Disk is defective or may need formatting", true},
    {25, "Disk is defective or may need formatting", true},
    {26, "Disk is defective or may need formatting", true},
    {27, "Disk is defective or may need formatting", true},
    {31, "Disk is defective or may need formatting", true},
    {28, "Out of Paper", false},
    {32, "Sharing Violation, file is in use", false},
    {33, "Lock Violation", false},
};

static const CriticalMessage* FindMessage(int code) {
    for (const CriticalMessage& message : criticalMessages) {
        if (message.code == code) return &message;
    }
    return nullptr;
}

// Asks for options to add, runs the format command and redraws; CHECK_GIVE_UP
// when the question is left with Esc.
static CheckAnswer FormatDiskette() {
    char question[80];
    FormatText(question, sizeof question,
               "Formatting options maybe added, press enter to format %s", DRIVE_TEXT);
    char added[PROMPT_FIELD_MAX + 2] = "";
    if (PromptLine(added, question, 65, 0) < 0) return CHECK_GIVE_UP;
    // The option comes from the executable file: cut at its slot.
    char program[STRING_OPTION_SIZE + 1];
    memcpy(program, options.FORMAT, STRING_OPTION_SIZE);
    program[STRING_OPTION_SIZE] = 0;
    char command[STRING_OPTION_SIZE + 8 + sizeof added];
    FormatText(command, sizeof command, "%s%s%s", program, DRIVE_TEXT, added);
    ClearScreen();
    RunCommandLine(command);
    HideCursor();
    RedrawScreen();
    return CHECK_RETRY;
}

CheckAnswer CriticalErrorCheck() {
    if (LastError == 0) return CHECK_NOTHING;
    int code = LastError;
    LastError = 0;
    FillCells(' ', 79, Attr(INPUT), Pos(2, 1));
    DrawBox(0, 0, 3, 79, Attr(INPUT));
    if (code == ERROR_FILE_NOT_FOUND) return CHECK_NOT_FOUND;

    const CriticalMessage* message = FindMessage(code);
    char generic[48];
    FormatText(generic, sizeof generic, "Critical Error %d [%s]", code, DRIVE_TEXT);
    ShowTitle(message ? message->text : generic);
    bool canFormat = message && message->canFormat;
    const int32_t* menu = canFormat ? criticalFormatMenu : criticalMenu;
    int quit = canFormat ? 3 : 2;

    int choice = PullDownMenu(MENU_POSITION, menu, 0);
    if (choice == CHOICE_RETRY) return CHECK_RETRY;
    if (choice == quit) {
        ClearScreen();
        ExitProgram(-1);
    }
    if (canFormat && choice == CHOICE_FORMAT) return FormatDiskette();
    // Continue, or the menu left with Esc.
    return CHECK_GIVE_UP;
}
