// The search for a line by its name. The field is the line editor with its
// history, framed in the message area; after each key that changed its
// text the cursor goes to the first line at or after the one the search
// began on (wrapping at the end) whose real file name the text matches,
// and the field tells which match of how many that is. Down and Up step to
// the next and previous match while the field holds a text (on an empty
// field they recall earlier input, as in every field; PgUp and PgDn always
// do). Enter keeps the cursor where it is, Esc puts it back.
#include "qenta/app/list_search.h"

#include <cstring>

#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/core/window_moves.h"
#include "qenta/platform/host_find.h"
#include "qenta/platform/host_text.h"
#include "qenta/platform/text_format.h"
#include "qenta/ui/message.h"
#include "qenta/ui/screen.h"

ListSearchState listSearch = {.field = {}, .text = {}, .last = {}, .origin = 0};

namespace {

const char TITLE[] = "Part of a name, or a wild card with * or ?.   \x18 \x19 go to the other matches";
static_assert(sizeof TITLE - 1 <= 77);
const char LABEL[] = "Find:";
const char NO_MATCH[] = "No match";

constexpr int LABEL_COLUMN = 2;
constexpr int FIELD_COLUMN = 8;
constexpr int COUNT_COLUMN = FIELD_COLUMN + SEARCH_FIELD_LENGTH + 2;
constexpr int COUNT_WIDTH = 78 - COUNT_COLUMN;

bool LineMatches(int line, const char* text) {
    char name[FULL_NAME_SIZE];
    return NameMatchesSearch(EntryFileName(name, fileList.order[line]), text);
}

// The first line from start on, in the direction of step (+1 or -1) and
// wrapping at the ends, that the text matches; -1 when none does.
int FindMatch(const char* text, int start, int step) {
    int count = fileList.lineCount;
    for (int i = 0; i < count; i++) {
        int line = ((start + step * i) % count + count) % count;
        if (LineMatches(line, text)) return line;
    }
    return -1;
}

void GoToLine(int line) {
    PlaceCursorOn(line);
    RedrawList(0, 0);
}

// "3 of 17" for the cursor's line among the lines the text matches.
void ShowCount(const char* text, bool found) {
    char count[COUNT_WIDTH + 1] = "";
    if (!found) {
        FormatText(count, sizeof count, "%s", NO_MATCH);
    } else if (text[0] != 0) {
        int index = 0, total = 0;
        for (int line = 0; line < fileList.lineCount; line++) {
            if (!LineMatches(line, text)) continue;
            total++;
            if (line <= fileList.cursorLine) index = total;
        }
        FormatText(count, sizeof count, "%d of %d", index, total);
    }
    WritePadded(count, COUNT_WIDTH, Attr(INPUT), Pos(2, COUNT_COLUMN));
}

// The field's text without the blanks that pad it.
void TakeText(const char* field, char* text) {
    int length = static_cast<int>(strnlen(field, SEARCH_FIELD_LENGTH));
    while (length > 0 && field[length - 1] == ' ') length--;
    memcpy(text, field, length);
    text[length] = 0;
}

// After a key the editor handled: a changed text searches again from the
// line the search began on; an emptied one goes back there.
void TextChanged(const char* field) {
    char text[SEARCH_FIELD_LENGTH + 1];
    TakeText(field, text);
    if (strcmp(text, listSearch.text) == 0) return;
    memcpy(listSearch.text, text, sizeof text);
    if (text[0] == 0) {
        GoToLine(listSearch.origin);
        ShowCount(text, true);
        return;
    }
    int line = FindMatch(text, listSearch.origin, +1);
    if (line >= 0) GoToLine(line);
    ShowCount(text, line >= 0);
}

// Down and Up step through the matches of the text; with nothing to step
// through they beep.
void StepMatch(int step) {
    int line = FindMatch(listSearch.text, fileList.cursorLine + step, step);
    if (line < 0) {
        ErrorBeep();
        return;
    }
    GoToLine(line);
    ShowCount(listSearch.text, true);
}

KeyCode FilterKey(KeyCode key, const char* field) {
    bool up = key == KEY_UP || key == KEY_GREY_UP;
    bool down = key == KEY_DOWN || key == KEY_GREY_DOWN;
    if ((up || down) && listSearch.text[0] != 0) {
        StepMatch(up ? -1 : +1);
        return 0;
    }
    if (key == KEY_PGUP || key == KEY_GREY_PGUP) return KEY_UP;
    if (key == KEY_PGDN || key == KEY_GREY_PGDN) return KEY_DOWN;
    return key;
}

const LineWatch searchWatch = {.filterKey = FilterKey, .changed = TextChanged};

void OpenField(void (*drawMessageArea)()) {
    uint8_t attribute = Attr(INPUT);
    listSearch.origin = fileList.cursorLine;
    listSearch.text[0] = 0;
    FillCells(' ', 79, attribute, Pos(1, 1));
    WriteText(TITLE, sizeof TITLE - 1, attribute, Pos(1, 2 + (77 - (sizeof TITLE - 1)) / 2));
    FillCells(' ', 79, attribute, Pos(2, 1));
    DrawBox(0, 0, 3, 79, attribute);
    WriteText(LABEL, sizeof LABEL - 1, attribute, Pos(2, LABEL_COLUMN));
    int result = WatchedLineInput(listSearch.field, SEARCH_FIELD_LENGTH, Pos(2, FIELD_COLUMN), attribute, 0,
                                  searchWatch);
    if (result < 0) {
        GoToLine(listSearch.origin);
    } else if (listSearch.text[0] != 0) {
        memcpy(listSearch.last, listSearch.text, sizeof listSearch.last);
    }
    drawMessageArea();
}

// n and N: the next or previous line the last text matches, from the
// cursor's.
void RepeatSearch(int step) {
    int line = listSearch.last[0] == 0 ? -1 : FindMatch(listSearch.last, fileList.cursorLine + step, step);
    if (line < 0) {
        ErrorBeep();
        return;
    }
    GoToLine(line);
}

}  // namespace

bool NameMatchesSearch(const char* name, const char* text) {
    if (strpbrk(text, "*?") != nullptr) return WildMatch(text, name);
    return HostTextContains(name, text);
}

bool SearchKey(KeyCode key, void (*drawMessageArea)()) {
    char character = static_cast<char>(KeyChar(key));
    if (KeyHasNoCharacter(key) || (character != '/' && character != 'n' && character != 'N')) return false;
    if (fileList.lineCount == 0) {
        ErrorBeep();
        return true;
    }
    if (character == '/')
        OpenField(drawMessageArea);
    else
        RepeatSearch(character == 'n' ? +1 : -1);
    return true;
}
