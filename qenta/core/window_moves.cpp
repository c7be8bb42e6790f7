// The window movements: paging, top and bottom, and the placing of the
// window on a given line. They set the cursor and window lines and the row
// texts; the caller redraws.
#include "qenta/core/window_moves.h"

#include <cstdlib>

#include "qenta/config/options_block.h"
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/ui/screen.h"

namespace {

// W: the window rows minus one on this screen.
int PageLines() { return video.listSpan; }

bool ListEmpty() { return fileList.windowSpan < 0; }

}  // namespace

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

void PlaceCursorOn(int line) {
    FileList& list = fileList;
    if (ListEmpty() || line < 0 || line >= list.lineCount) return;
    bool inView = line >= list.topLine && line <= list.bottomLine;
    // With CENTERSCROLL the one-line moves keep the cursor on the middle
    // row; a cursor put elsewhere would break what they rely on.
    if (!inView || options.CENTERSCROLL == 'Y') {
        int top = line - list.windowSpan / 2;
        int highest = list.lineCount - 1 - list.windowSpan;
        if (top > highest) top = highest;
        if (top < 0) top = 0;
        list.topLine = top;
        list.bottomLine = top + list.windowSpan;
    }
    list.cursorLine = line;
}
