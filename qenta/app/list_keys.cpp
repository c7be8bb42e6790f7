// The list keys of the main screen and the window movements behind them:
// one-line moves with rapid Shift marking, paging, top and bottom, and the
// placing of the window on a given line. The one-line move itself (and its
// redraw) belongs to the list display.
#include <cstdlib>

#include "qenta/config/options_block.h"
#include "qenta/app/command_interpreter.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/app/main_loop.h"
#include "qenta/listcmds/mark.h"

namespace {

// W: the window rows minus one on this screen.
int PageLines() { return video.listSpan; }

bool ListEmpty() { return fileList.windowSpan < 0; }

// A one-line move: refused at the ends of the list with the scroll beep.
// A move refused after a mark still shows the changed mark.
void StepLine(int delta, bool marked) {
    mainLoop.flushPending = true;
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
    RedrawList(0, 0);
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

void PageMove(int n) {
    FileList& list = fileList;
    if (ListEmpty() || n == 0) return;
    int oldCursor = list.cursorLine;
    int oldTop = list.topLine;
    bool center = options.CENTERSCROLL == 'Y';
    // Without centring a page goes from the window edge, so that the line
    // at the far edge becomes the first of the next page.
    if (abs(n) == PageLines() && !center)
        n = n < 0 ? n - (list.cursorLine - list.topLine) : n + (list.bottomLine - list.cursorLine);
    int step = n < 0 ? -1 : 1;
    for (int i = abs(n); i > 0; i--) MoveCursor(step);
    FillRowTexts(list.topLine, 0);
    if (center) return;
    list.cursorLine = oldCursor + list.topLine - oldTop;
    if (list.topLine == oldTop) list.cursorLine = step > 0 ? list.bottomLine : list.topLine;
}

void ShowFromLine(int line) {
    FileList& list = fileList;
    if (ListEmpty()) return;
    // A line past the end (a caller's count of lines, say) shows the end.
    if (line > list.lineCount - 1) line = list.lineCount - 1;
    if (line < 0) line = 0;
    list.bottomLine = line;
    list.topLine = line - list.windowSpan < 0 ? 0 : line - list.windowSpan;
    list.cursorLine = list.topLine + (list.bottomLine - list.topLine) / 2;
    if (options.CENTERSCROLL == 'Y') {
        PageMove(PageLines() / 2);
        return;
    }
    PageMove(PageLines());
    list.cursorLine = list.topLine + (list.bottomLine - list.topLine) / 2;
}

void TopCommand(char*) {
    if (ListEmpty()) return;
    fileList.cursorLine = 0;
    fileList.topLine = 0;
    fileList.bottomLine = fileList.windowSpan;
}

void BottomCommand(char*) {
    FileList& list = fileList;
    if (ListEmpty()) return;
    list.cursorLine = list.bottomLine = list.lineCount - 1;
    list.topLine = list.bottomLine - list.windowSpan < 0 ? 0 : list.bottomLine - list.windowSpan;
}

void PageUpCommand(char*) {
    if (fileList.cursorLine <= 0) ScrollBeep();
    PageMove(-PageLines());
}

void PageDownCommand(char*) {
    if (fileList.cursorLine >= fileList.lineCount - 1) ScrollBeep();
    PageMove(PageLines());
}
