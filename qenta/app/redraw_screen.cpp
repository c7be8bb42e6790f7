// The whole main screen drawn again after a child program, a critical-error
// dialog or a resize of the terminal, on the screen size found now. The
// screen services reach it through their redrawAll hook (RedrawScreen).
#include "qenta/core/file_list.h"
#include "qenta/core/list_display.h"
#include "qenta/ui/menu.h"
#include "qenta/ui/screen.h"

namespace {

// The view of the list fitted to the list span of the new size.
void FitView() {
    int lastLine = fileList.lineCount - 1;
    fileList.windowSpan = video.listSpan < lastLine ? video.listSpan : lastLine;
    int bottom = fileList.topLine + fileList.windowSpan;
    fileList.bottomLine = bottom < lastLine ? bottom : lastLine;
    // An empty list has no line to put the cursor on; it stays on line 0.
    if (fileList.cursorLine > fileList.bottomLine && fileList.bottomLine >= 0)
        fileList.cursorLine = fileList.bottomLine;
}

}  // namespace

void RedrawMainScreen() {
    ClearScreen();
    VideoInit();
    FitView();
    DrawCurrentMenuBar();
    RedrawList(0, 1);
    HideCursor();
}
