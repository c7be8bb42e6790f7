// The help window that F1 opens while its slot is blank: the keys of the
// file list, the search and the mouse, the marking modes, the buttons with the words that run them,
// and the function-key slots as this copy of the program has them (a
// profile changes them). Drawn over the top 25 rows of the 80-column grid;
// the caller redraws the screen once a key has closed it.
#include "qenta/app/help_window.h"

#include <cctype>
#include <cstring>

#include "qenta/config/options_block.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/screen.h"

namespace {

constexpr int BOX_BOTTOM = 24;
constexpr int INNER_WIDTH = 78;
constexpr int SLOT_WIDTH = 18;  // one group's column in the function-key table

const char* const keyLines[] = {
    "Cursor keys, Home, End, PgUp, PgDn move    Space marks the line by the mode",
    "Shift+Up/Down marks the lines passed    Shift+Left/Right changes the mode",
    "Esc asks to exit    Q quits    Alt+letter runs its command    F1 this help",
    "/ finds a line by a part of its name or a wild card; then n and N go on",
    "Mouse: click a line, button, menu item or label; double click toggles a mark",
    "Marking modes: Toggle marks or unmarks, Mark marks, Unmark unmarks; while",
    "files are selected T, M and U choose one, Enter goes on and Esc gives up.",
    "Dot files (.bashrc) are listed by a pattern that begins with a dot: .* .bash*",
    "Buttons: Left and Right walk the bar, Enter or the capital letter opens one.",
};

void Line(int row, const char* text, uint8_t attribute) {
    FillCells(' ', INNER_WIDTH, attribute, Pos(row, 1));
    int length = static_cast<int>(strlen(text));
    WriteText(text, length < INNER_WIDTH ? length : INNER_WIDTH, attribute, Pos(row, 1));
}

// The buttons' command words: each is its label in capitals.
void CommandWords(char* out, size_t size) {
    size_t used = static_cast<size_t>(FormatText(out, size, "Commands:"));
    for (int b = 0; b < MENU_BAR_BUTTON_COUNT && used + 1 < size; b++) {
        out[used++] = ' ';
        for (const char* c = menuBarButtons[b].label; *c != 0 && used + 1 < size; c++)
            out[used++] = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
    }
    out[used] = 0;
    FormatText(out + used, size - used, "  (the buttons' words)");
}

// A slot's command text, cut to width; a blank F1 slot is this help.
void SlotText(char* out, int slot, int width) {
    const char* text = options.pfCommands[slot];
    int length = static_cast<int>(strnlen(text, COMMAND_SLOT_SIZE));
    int start = 0;
    while (start < length && text[start] == ' ') start++;
    if (start == length) {
        FormatText(out, SLOT_WIDTH + 1, "%s", slot == 0 ? "(this help)" : "-");
        return;
    }
    int shown = length - start < width ? length - start : width;
    memcpy(out, text + start, static_cast<size_t>(shown));
    out[shown] = 0;
}

// The Alt group ends at the frame, a column narrower than the others.
void SlotRow(int row, int key, uint8_t attribute) {
    char line[INNER_WIDTH + 8];
    int used = FormatText(line, sizeof line, "F%-3d", key + 1);
    for (int group = 0; group < 4; group++) {
        char text[SLOT_WIDTH + 1];
        SlotText(text, group * 10 + key, group < 3 ? SLOT_WIDTH : SLOT_WIDTH - 1);
        used += FormatText(line + used, sizeof line - used, "%-*s", SLOT_WIDTH + 1, text);
    }
    Line(row, line, attribute);
}

}  // namespace

bool HelpSlotIsBlank() {
    const char* text = options.pfCommands[0];
    for (int i = 0; i < COMMAND_SLOT_SIZE && text[i] != 0; i++)
        if (text[i] != ' ') return false;
    return true;
}

void ShowHelpWindow() {
    uint8_t attribute = Attr(MENU);
    HideCursor();
    OpenOverlay();
    int row = 1;
    Line(row++, "                    Varodel help: keys, modes, buttons, function keys", attribute);
    for (const char* text : keyLines) Line(row++, text, attribute);
    char words[INNER_WIDTH + 1];
    CommandWords(words, sizeof words);
    Line(row++, words, attribute);
    char heading[INNER_WIDTH + 1];
    FormatText(heading, sizeof heading, "%-4s%-*s%-*s%-*s%s", "Key", SLOT_WIDTH + 1, "plain",
               SLOT_WIDTH + 1, "Shift", SLOT_WIDTH + 1, "Ctrl", "Alt");
    Line(row++, heading, attribute);
    for (int key = 0; key < 10; key++) SlotRow(row++, key, attribute);
    Line(row++, "Press any key to close.", attribute);
    DrawBox(0, 0, BOX_BOTTOM, 79, attribute);
    GetKey();
    CloseOverlay();
}
