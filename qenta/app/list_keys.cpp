// The list keys of the main screen: one-line moves with rapid Shift
// marking, paging, top and bottom. The one-line move itself (and its
// redraw) belongs to the list display, the window movements behind the
// other keys to qenta/core/window_moves.h.
#include "qenta/app/command_interpreter.h"
#include "qenta/app/main_loop.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/core/loader.h"
#include "qenta/core/window_moves.h"
#include "qenta/listcmds/mark.h"

namespace {

// A one-line move: refused at the ends of the list with the scroll beep.
// A move refused after a mark still shows the changed mark.
void StepLine(int delta, bool marked) {
    bool atEnd = delta < 0 ? fileList.cursorLine <= 0
                           : fileList.cursorLine >= fileList.lineCount - 1;
    if (atEnd) {
        ScrollBeep();
        if (marked) RedrawList(0, 0);
        return;
    }
    RedrawList(delta, 0);
}

void RefreshKey() {
    char none[1] = "";
    CommandTable[REFRESH_COMMAND].handler(none);
    mainLoop.redrawBarPending = true;
    // What the REFRESH word draws after it: the counts of the new list, the
    // header and footer a source that found nothing covered.
    RedrawWholeList();
    ReportPassedOver();
}
void SafeMarkKey() { GetSafeMarks(); RedrawList(0, 0); }
void SpaceKey() { MarkAtCursor(MARK_TOGGLE); RedrawList(0, 0); }
void HomeKey() { TopCommand(nullptr); RedrawList(0, 0); }
void EndKey() { BottomCommand(nullptr); RedrawList(0, 0); }
void PageUpKey() { PageUpCommand(nullptr); RedrawList(0, 0); }
void PageDownKey() { PageDownCommand(nullptr); RedrawList(0, 0); }
void UpKey() { StepLine(-1, false); }
void DownKey() { StepLine(+1, false); }
void MarkUpKey() { MarkAtCursor(listDisplay.markMode); StepLine(-1, true); }
void MarkDownKey() { MarkAtCursor(listDisplay.markMode); StepLine(+1, true); }

struct ListKey {
    KeyCode key;
    void (*action)();
};

const ListKey listKeys[] = {
    {KEY_CTRL_R, RefreshKey},   // Ctrl+R
    {KEY_CTRL_M, SafeMarkKey},  // Ctrl+M
    {KEY_SPACE, SpaceKey},     // the space bar
    {KEY_HOME, HomeKey},     {KEY_GREY_HOME, HomeKey},
    {KEY_UP, UpKey},       {KEY_GREY_UP, UpKey},
    {KEY_MARK_UP, MarkUpKey},    // Up while shift marking
    {KEY_PGUP, PageUpKey},   {KEY_GREY_PGUP, PageUpKey},
    {KEY_END, EndKey},      {KEY_GREY_END, EndKey},
    {KEY_DOWN, DownKey},     {KEY_GREY_DOWN, DownKey},
    {KEY_MARK_DOWN, MarkDownKey},  // Down while shift marking
    {KEY_PGDN, PageDownKey}, {KEY_GREY_PGDN, PageDownKey},
};

}  // namespace

bool HandleListKey(KeyCode key) {
    for (const ListKey& entry : listKeys) {
        if (entry.key == key) {
            entry.action();
            return true;
        }
    }
    return false;
}
