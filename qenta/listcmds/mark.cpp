// Mark states and the operations that change them. The counters markedCount
// and markedSize follow every change here, so that the footer and the
// operations can trust them; bulk variants that rebuild the whole marking
// set both to 0 and count again. Drawing is left to the main loop's redraw.
#include "qenta/listcmds/mark.h"

#include "qenta/config/options_block.h"
#include "qenta/core/entry_attrib.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/ui/menu.h"

namespace {

// The values are the columns of markSteps. Only STATE_MARKED entries belong in markedCount and
// markedSize, so a change into or out of that state must go with the counters.
enum MarkState : int { STATE_UNMARKED = 0, STATE_MARKED, STATE_SAFE, STATE_ERASED };

// What a marking mode does to an entry in a given state.
enum MarkStep : int { STEP_NONE = 0, STEP_MARK, STEP_UNMARK, STEP_BLANK };

// Rows: MARK_TOGGLE, MARK_MARK, MARK_UNMARK; columns: MarkState.
constexpr MarkStep markSteps[3][4] = {
    {STEP_MARK, STEP_UNMARK, STEP_MARK, STEP_NONE},
    {STEP_MARK, STEP_NONE, STEP_MARK, STEP_NONE},
    {STEP_NONE, STEP_UNMARK, STEP_BLANK, STEP_NONE},
};

uint8_t SetMarkByte() { return static_cast<uint8_t>(options.SETMARK); }
uint8_t SafeMarkByte() { return static_cast<uint8_t>(options.SAFECHAR); }

// The tests run in order, so a byte that serves as both SETMARK and SAFECHAR reads as marked. A
// byte that matches none of the three reads as unmarked.
MarkState StateOf(int entry) {
    uint8_t mark = fileList.marks[entry];
    if (mark == SetMarkByte()) return STATE_MARKED;
    if (mark == SafeMarkByte()) return STATE_SAFE;
    if (mark == MARK_ERASED) return STATE_ERASED;
    return STATE_UNMARKED;
}

void ResetCounters() {
    fileList.markedCount = 0;
    fileList.markedSize = 0;
}

int EntryOfLine(int line) { return fileList.order[line]; }

}  // namespace

void MarkAtCursor(int mode) {
    // mode picks the row of markSteps, so a value outside the three modes has to stop here.
    if (fileList.lineCount <= 0 || mode < MARK_TOGGLE || mode > MARK_UNMARK) return;
    int line = fileList.cursorLine;
    if (line < 0 || line >= fileList.lineCount) return;
    int entry = EntryOfLine(line);
    if (!IsFileEntry(entry)) return;
    switch (markSteps[mode][StateOf(entry)]) {
    case STEP_MARK:
        MarkEntry(entry);
        break;
    case STEP_UNMARK:
        UncountEntry(entry);
        fileList.marks[entry] = MARK_BLANK;
        break;
    case STEP_BLANK:
        fileList.marks[entry] = MARK_BLANK;
        break;
    case STEP_NONE:
        break;
    }
}

// With the counters at 0, entries already marked can go through MarkEntry again without counting
// twice. Safe marks turn into ordinary ones; erased entries stay as they are.
void MarkAll() {
    ResetCounters();
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = EntryOfLine(line);
        if (IsFileEntry(entry) && StateOf(entry) != STATE_ERASED) MarkEntry(entry);
    }
}

void ClearMarks() {
    ResetCounters();
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = EntryOfLine(line);
        if (IsFileEntry(entry) && StateOf(entry) != STATE_ERASED) fileList.marks[entry] = MARK_BLANK;
    }
}

void InverseMarks() {
    ResetCounters();
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = EntryOfLine(line);
        if (!IsFileEntry(entry)) continue;
        // The state is taken once, before any change: read again after MarkEntry, it would be
        // STATE_MARKED and the next test would blank the new mark. Safe and erased entries match
        // neither test.
        MarkState state = StateOf(entry);
        if (state == STATE_UNMARKED) MarkEntry(entry);
        if (state == STATE_MARKED) fileList.marks[entry] = MARK_BLANK;
    }
}

// Adds to the present marking without a reset, so entries already marked must be passed over or
// they would count twice.
void MarkByAttribute(uint32_t attributeBit) {
    if ((attributeBit & (FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED)) != 0) ReadLineAttributes(0, fileList.lineCount);
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = EntryOfLine(line);
        if ((EntryAttrib(entry) & attributeBit) == 0 || !IsFileEntry(entry)) continue;
        MarkState state = StateOf(entry);
        if (state == STATE_UNMARKED || state == STATE_SAFE) MarkEntry(entry);
    }
}

// Zero is right here because each marked line gives up its mark; safe marks set earlier stay, so
// the set grows.
void PutSafeMarks() {
    ResetCounters();
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = EntryOfLine(line);
        if (StateOf(entry) == STATE_MARKED) fileList.marks[entry] = SafeMarkByte();
    }
}

// Safe entries are outside the counters, so each is counted once on top of the marks that stand: 2
// marked and 3 safe give 5.
void GetSafeMarks() {
    for (int line = 0; line < fileList.lineCount; line++) {
        int entry = EntryOfLine(line);
        if (IsFileEntry(entry) && StateOf(entry) == STATE_SAFE) MarkEntry(entry);
    }
}

// By MarkVariant; Quit has no action.
static void (*const markActions[MARK_VARIANT_COUNT])() = {
    MarkAll,
    ClearMarks,
    InverseMarks,
    [] { MarkByAttribute(FILE_ARCHIVED); },
    [] { MarkByAttribute(FILE_HIDDEN); },
    [] { MarkByAttribute(FILE_READONLY); },
    [] { MarkByAttribute(FILE_SYSTEM); },
    PutSafeMarks,
    GetSafeMarks,
    nullptr,
};

bool RunMarkVariant(int variant) {
    if (variant < 0 || variant >= MARK_VARIANT_COUNT || markActions[variant] == nullptr) return false;
    markActions[variant]();
    return true;
}

void MarkCommand(char* argument) {
    char* text = argument;
    int variant = text != nullptr ? MenuChoiceFromText(&text, markMenu) : -1;
    if (variant >= 0) {
        // A named variant runs once; MENUTOSTAY is for the menu only.
        RunMarkVariant(variant);
    } else {
        do {
            variant = PullDownMenu(Pos(5, 30), markMenu, 0);
        } while (RunMarkVariant(variant) && options.MENUTOSTAY == 'Y');
    }
    // -1 matches no sort key: after a mark change an order by marks may no longer hold, so the
    // list must not pass for sorted.
    fileList.sortKey = -1;
}
